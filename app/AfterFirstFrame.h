#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs a job once a shown window has drawn its first frame: its first expose is served by
// painting the window and flushing it to the screen, and the job runs on the next turn of the
// event loop after that. Work that the first frame does not need waits so, and the window
// appears sooner. The job never runs when the window is gone before it was exposed. UI thread
// only.
class AfterFirstFrame : public QObject {
    Q_OBJECT
public:
    // `window` has been shown (it has its native window).
    static void run(QWidget& window, std::function<void()> job);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AfterFirstFrame(QWidget& window, std::function<void()> job);
    void post();

    QWidget& window_;
    std::function<void()> job_;
};
