#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class CoverWatch;
class QTimer;
class ScreenLockWatch;
class QWidget;
class QWindow;

// Keeps a window's animation timers (spectrum, title) from running while the window shows
// nothing: hidden (also in the tray), minimised, no longer exposed by the display server (where
// it reports a covered window so), wholly under other windows on X11 (which does not report that
// for a translucent window: CoverWatch reads the stacking order), or on a locked screen (as the
// desktop's screen saver tells on the session bus). The timers that run when the window
// stops showing are stopped and started again when it shows again; a timer started meanwhile stops
// at its first tick (its handler asks admit()).
class UnseenPause : public QObject {
public:
    explicit UnseenPause(QWidget& window);

    void watch(QTimer* timer);
    // For a watched timer's handler: false while the window shows nothing; the timer is then
    // stopped until the window shows again.
    bool admit(QTimer* timer);
    // A deliberate stop: the timer stays stopped when the window shows again.
    void cancel(QTimer* timer);
    bool windowSeen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followHandle();
    void update();
    void pause(QTimer* timer);

    QWidget& window_;
    ScreenLockWatch* screenLock_;
    CoverWatch* cover_;
    QPointer<QWindow> handle_;
    std::vector<QPointer<QTimer>> timers_;
    std::vector<QPointer<QTimer>> paused_;
};
