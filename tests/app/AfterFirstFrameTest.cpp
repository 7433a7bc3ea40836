/*
 * Checks when AfterFirstFrame::run executes a job relative to a window's paints. Paints and jobs
 * write into one log, so their order and number can be read from it after the event loop has run.
 * The cases are a window just shown, one already exposed, and one destroyed before it drew.
 */
#include "app/AfterFirstFrame.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace {

// A window whose child writes each of its paints into a log, as the job writes its run.
struct LoggedWindow {
    // Keeps a reference, so the log must outlive the window; the tests declare it first.
    class Child : public QWidget {
    public:
        Child(QWidget* parent, QStringList& log) : QWidget(parent), log_(log) {}

    protected:
        void paintEvent(QPaintEvent*) override { log_.append("paint"); }

    private:
        QStringList& log_;
    };

    // The child is as large as the window, so a repaint of the window reaches it. The window owns
    // and deletes it.
    explicit LoggedWindow(QStringList& log) {
        window.resize(200, 100);
        (new Child(&window, log))->resize(200, 100);
    }

    QWidget window;
};

TEST(AfterFirstFrameTest, JobRunsOnceAfterTheWindowHasPaintedItsFirstFrame) {
    QStringList log;
    LoggedWindow shown(log);
    shown.window.show();
    AfterFirstFrame::run(shown.window, [&log] { log.append("job"); });
    EXPECT_FALSE(log.contains("job"));  // never inside run() itself

    ASSERT_TRUE(waitFor([&] { return log.contains("job"); }));
    EXPECT_EQ(log.first().toStdString(), "paint");
    // Forces a paint after the job, to show that later frames do not run it again.
    shown.window.update();
    ASSERT_TRUE(waitFor([&] { return log.lastIndexOf("paint") > log.indexOf("job"); }));
    EXPECT_EQ(log.count("job"), 1);
}

TEST(AfterFirstFrameTest, WindowAlreadyOnScreenRunsTheJobOnTheNextTurnOfTheEventLoop) {
    QStringList log;
    LoggedWindow shown(log);
    shown.window.show();
    // Without this wait the test would repeat the not-yet-painted case.
    ASSERT_TRUE(waitFor([&] { return shown.window.windowHandle()->isExposed(); }));
    AfterFirstFrame::run(shown.window, [&log] { log.append("job"); });
    EXPECT_FALSE(log.contains("job"));
    EXPECT_TRUE(waitFor([&] { return log.contains("job"); }));
}

TEST(AfterFirstFrameTest, WindowGoneBeforeItDrewNeverRunsTheJob) {
    QStringList log;
    auto gone = std::make_unique<LoggedWindow>(log);
    gone->window.show();
    AfterFirstFrame::run(gone->window, [&log] { log.append("gone"); });
    // Destroyed before the event loop has had a turn, so the job is still pending.
    gone.reset();

    // A second window's job runs once the event loop has served the first window's turn too.
    LoggedWindow shown(log);
    shown.window.show();
    AfterFirstFrame::run(shown.window, [&log] { log.append("shown"); });
    ASSERT_TRUE(waitFor([&] { return log.contains("shown"); }));
    EXPECT_FALSE(log.contains("gone"));
}

}  // namespace
