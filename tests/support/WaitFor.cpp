/*
 * Polls the condition between 20 ms turns of the event loop, testing it before the clock.
 */
#include "tests/support/WaitFor.h"

#include <QElapsedTimer>
#include <QTest>

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > qint64(timeoutMs) * kTimeScale) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}
