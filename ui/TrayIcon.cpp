/*
 * Swaps the main window for a tray icon and back. hideToTray hides the window and shows the icon;
 * a left click, the window's own Show event or the loss of the panel's bus service takes the icon
 * off again. The icon's visibility is the shared state: the ways back test it first, so a repeated
 * or late call does nothing.
 */
#include "ui/TrayIcon.h"

#include "resources/BuiltinPictures.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QEvent>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {
QIcon programIcon() {
    const QIcon icon = QApplication::windowIcon();
    return icon.isNull() ? QIcon(BuiltinPictures::logo()) : icon;
}
}  // namespace

// A child of the window: the icon goes when the window goes at program end.
TrayIcon::TrayIcon(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: the base result lets the window still handle its Show.
    if (watched == &window_ && event->type() == QEvent::Show && iconShown()) {
        icon_->hide();
    }
    return QObject::eventFilter(watched, event);
}

void TrayIcon::hideToTray() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        window_.showMinimized();
        return;
    }
    if (icon_ == nullptr) {
        icon_ = new QSystemTrayIcon(programIcon(), this);
        icon_->setToolTip(QStringLiteral("Tunavox"));
        connect(icon_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger) {
                        restoreFromTray();
                    } else if (reason == QSystemTrayIcon::Context && openMenu_) {
                        openMenu_(QCursor::pos());
                    }
                });
    }
    watchTheHost();
    window_.hide();
    icon_->show();
}

// The panel's side of the protocol on the session bus: when it leaves, nobody shows the icon.
void TrayIcon::watchTheHost() {
    // Without a bus hostWatch_ stays null and the next hideToTray tries again; an existing watcher
    // is kept, so hostLeft is connected once.
    if (hostWatch_ != nullptr || !QDBusConnection::sessionBus().isConnected()) {
        return;
    }
    hostWatch_ = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                         QDBusConnection::sessionBus(),
                                         QDBusServiceWatcher::WatchForUnregistration, this);
    connect(hostWatch_, &QDBusServiceWatcher::serviceUnregistered, this, &TrayIcon::hostLeft);
}

void TrayIcon::hostLeft() {
    if (!iconShown()) {
        return;
    }
    // Hidden before the window is shown, so the Show event that follows finds no visible icon in
    // eventFilter.
    icon_->hide();
    window_.showMinimized();
}

void TrayIcon::restoreFromTray() {
    if (icon_ == nullptr || !icon_->isVisible()) {
        return;
    }
    icon_->hide();
    window_.showNormal();
    window_.raise();
    window_.activateWindow();
}

bool TrayIcon::iconShown() const {
    return icon_ != nullptr && icon_->isVisible();
}
