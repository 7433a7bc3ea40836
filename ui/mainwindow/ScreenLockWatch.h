#pragma once

#include <QObject>

// Follows whether the desktop's screen saver (which locks the screen) is active, as its service
// tells on the session bus under the freedesktop name (also at KDE's older path) or GNOME's own:
// the ActiveChanged signal, and GetActive asked once at the start. Without a session bus or such
// a service the screen counts as not locked.
class ScreenLockWatch : public QObject {
    Q_OBJECT
public:
    explicit ScreenLockWatch(QObject* parent);

    bool locked() const { return locked_; }

Q_SIGNALS:
    void lockedChanged(bool locked);

private Q_SLOTS:
    void activeChanged(bool active);

private:
    bool locked_ = false;
};
