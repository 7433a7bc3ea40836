/*
 * Raises real SIGTERM and SIGINT in the test process and watches through a QSignalSpy how a live
 * QuitSignals answers: by quitRequested once the event loop runs, with one request for a burst.
 * The object must exist before the raise, as the default action of either signal would end the
 * test program. The other tests check that its destructor puts the earlier handlers back and that
 * a second instance throws.
 */
#include "app/QuitSignals.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <csignal>

namespace {

struct SignalCase {
    const char* name;
    int number;
};

constexpr SignalCase kQuitSignalCases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};

TEST(QuitSignalsTest, TermAndInterruptAskTheProgramToQuitOnTheEventLoop) {
    for (const SignalCase& c : kQuitSignalCases) {
        SCOPED_TRACE(c.name);
        QuitSignals quitSignals;
        QSignalSpy quit(&quitSignals, &QuitSignals::quitRequested);
        std::raise(c.number);
        EXPECT_EQ(quit.count(), 0);  // nothing happens inside the signal handler itself
        EXPECT_TRUE(quit.wait(5000));
        EXPECT_EQ(quit.count(), 1);
    }
}

TEST(QuitSignalsTest, BurstOfSignalsAsksOnce) {
    QuitSignals quitSignals;
    QSignalSpy quit(&quitSignals, &QuitSignals::quitRequested);
    std::raise(SIGTERM);
    std::raise(SIGINT);
    std::raise(SIGTERM);
    ASSERT_TRUE(quit.wait(5000));
    // The first wait returns at the first emission; this one gives a late duplicate time to
    // arrive.
    EXPECT_FALSE(quit.wait(200));
    EXPECT_EQ(quit.count(), 1);
}

TEST(QuitSignalsTest, PreviousHandlersComeBackWhenItGoesAway) {
    for (const SignalCase& c : kQuitSignalCases) {
        SCOPED_TRACE(c.name);
        struct sigaction before {};
        ::sigaction(c.number, nullptr, &before);
        { QuitSignals quitSignals; }
        struct sigaction after {};
        ::sigaction(c.number, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler);
    }
}

TEST(QuitSignalsTest, SecondInstanceIsRefused) {
    QuitSignals first;
    EXPECT_THROW(QuitSignals second, std::logic_error);
}

}  // namespace
