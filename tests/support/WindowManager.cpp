/*
 * Keeps openbox running as a child process for the lifetime of the object and learns about the
 * display through xprop. The constructor returns once the root window names the managing window,
 * or after a test failure. The list and state readers parse the text that `property` returns, so
 * an xprop run without output reads as no windows or an empty state.
 */
#include "tests/support/WindowManager.h"

#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

WindowManager::WindowManager() : openbox_(new QProcess) {
    openbox_->start("openbox", {"--sm-disable"});
    EXPECT_TRUE(openbox_->waitForStarted(10000));
    EXPECT_TRUE(
        waitFor([] { return property("_NET_SUPPORTING_WM_CHECK").contains("window id"); }, 20000))
        << "openbox manages the display";
}

WindowManager::~WindowManager() {
    openbox_->terminate();
    openbox_->waitForFinished(10000);
    delete openbox_;
}

QString WindowManager::property(const char* name, WId window) {
    QProcess xprop;
    const QStringList which =
        window == 0 ? QStringList{"-root"} : QStringList{"-id", QString::number(window)};
    xprop.start("xprop", which + QStringList{QString::fromLatin1(name)});
    xprop.waitForFinished(10000);
    return QString::fromLatin1(xprop.readAllStandardOutput());
}

QList<WId> WindowManager::stackingOrder() {
    QList<WId> order;
    const QRegularExpression id("0x[0-9a-f]+");
    // The ids follow a '#', as in "...: window id # 0x1, 0x2". Section 1 is what comes after it,
    // and is empty when the text has no '#'.
    const QString list = property("_NET_CLIENT_LIST_STACKING").section('#', 1);
    for (auto match = id.globalMatch(list); match.hasNext();) {
        order << match.next().captured().toULongLong(nullptr, 16);
    }
    return order;
}

QString WindowManager::state(WId window) {
    const QRegularExpression state("window state: (\\w+)");
    return state.match(property("WM_STATE", window)).captured(1);
}
