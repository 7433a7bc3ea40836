#include "app/QuitSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kQuitSignals{SIGTERM, SIGINT};

// The self-pipe: written by the signal handler, read on the UI thread.
int pipeRead = -1;
int pipeWrite = -1;
std::array<struct sigaction, kQuitSignals.size()> previousActions{};

// Runs in signal context: only async-signal-safe calls, errno left as it was found.
extern "C" void onQuitSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeWrite, &byte, 1);
    errno = savedErrno;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    if (pipeRead >= 0) {
        throw std::logic_error("QuitSignals: only one instance may exist");
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("QuitSignals: cannot create the signal pipe");
    }
    pipeRead = fds[0];
    pipeWrite = fds[1];
    notifier_ = new QSocketNotifier(pipeRead, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::drainPipe);

    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
        ::sigaction(kQuitSignals[i], &action, &previousActions[i]);
    }
}

QuitSignals::~QuitSignals() {
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
        ::sigaction(kQuitSignals[i], &previousActions[i], nullptr);
    }
    delete notifier_;
    ::close(pipeRead);
    ::close(pipeWrite);
    pipeRead = -1;
    pipeWrite = -1;
}

void QuitSignals::drainPipe() {
    // Several signals in a row ask for the same thing once.
    char bytes[64];
    bool received = false;
    while (::read(pipeRead, bytes, sizeof bytes) > 0) {
        received = true;
    }
    if (received) {
        Q_EMIT quitRequested();
    }
}
