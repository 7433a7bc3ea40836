// Second process for the platform tests.
//   regwrite <file>   rewrites the store in a tight loop: "counter", then "echo" carry the round
//                     number, going on from the stored counter; prints "ready" after the first
//                     round; runs until killed.
//   listen <name>     becomes the running instance, prints "listening" (or "refused" and ends
//                     with 1), then prints "raised" for every second start; runs until killed.
//   ask <name>        a second start: ends with 0 when a running instance answered, else 1.
#include "platform/RegStore.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

int rewriteForever(const QString& file) {
    const platform::RegStore store(file);
    const int32_t first = store.readInteger("counter").value_or(0) + 1;
    for (int32_t round = first;; ++round) {
        store.writeInteger("counter", round);
        store.writeText("echo", QString("round %1 ").arg(round).repeated(20));
        if (round == first) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}

int listenForever(const QString& name) {
    platform::SingleInstance instance(name);
    if (!instance.listen()) {
        std::puts("refused");
        return 1;
    }
    QObject::connect(&instance, &platform::SingleInstance::raiseRequested, [] {
        std::puts("raised");
        std::fflush(stdout);
    });
    std::puts("listening");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: tvx_platform_helper regwrite|listen|ask <argument>\n", stderr);
        return 2;
    }
    const QString mode = argv[1];
    const QString argument = QString::fromLocal8Bit(argv[2]);
    if (mode == "regwrite") {
        return rewriteForever(argument);
    }
    if (mode == "listen") {
        return listenForever(argument);
    }
    if (mode == "ask") {
        return platform::SingleInstance(argument).askRunningInstanceToRaise() ? 0 : 1;
    }
    return 2;
}
