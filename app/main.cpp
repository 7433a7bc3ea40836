#include "app/TStartup.h"

// No command-line arguments are read; Qt takes its own (such as -platform) from them.
int main(int argc, char** argv) {
    return TStartup::run(argc, argv);
}
