#include "ui/desktop/TrayIcon.h"

#include "playback/PlayerModel.h"
#include "resources/BuiltinPictures.h"
#include "ui/desktop/StatusNotifierItem.h"
#include "ui/desktop/Tmenutray.h"
#include "ui/desktop/TrayMenuExporter.h"
#include "ui/desktop/TrayStatus.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QEvent>
#include <QIcon>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QWidget>

#include <utility>

namespace {
QIcon programIcon() {
    const QIcon icon = QApplication::windowIcon();
    return icon.isNull() ? QIcon(BuiltinPictures::logo()) : icon;
}
const QString kToolTip = QStringLiteral("Tunavox");
}  // namespace

void TrayIcon::follow(PlayerModel& player) {
    player_ = &player;
    connect(&player, &PlayerModel::changed, this, &TrayIcon::showPlayerState, Qt::QueuedConnection);
    showPlayerState();
}

// By what the model holds when this runs, so a late change never shows an older state.
void TrayIcon::showPlayerState() {
    if (player_ == nullptr) {
        return;
    }
    const QString text = TrayStatus::toolTipText(*player_);
    const QIcon picture = TrayStatus::picture(programIcon(), player_->state());
    if (item_ != nullptr) {
        item_->setLook(picture, text);
    }
    if (icon_ != nullptr) {
        icon_->setIcon(picture);
        icon_->setToolTip(text.isEmpty() ? kToolTip : kToolTip + QLatin1Char('\n') + text);
    }
    if (menuSeen_ != nullptr) {
        offerPlayPause(*menuSeen_);
        if (exporter_ != nullptr) {
            exporter_->changed();
        }
    }
}

// A failed opening leaves them as they were, as it leaves the window's buttons (a lost station
// is being opened again).
void TrayIcon::offerPlayPause(Tmenutray& menu) const {
    if (player_ == nullptr || player_->state() == PlayerModel::State::Failed) {
        return;
    }
    const bool sounding = TrayStatus::sounding(player_->state());
    menu.btnmPlay->setEnabled(!sounding);
    menu.btnmPause->setEnabled(sounding);
}

// A child of the window: the icon goes when the window goes at program end.
TrayIcon::TrayIcon(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
}

// However the window comes back, the icon goes. The windows that went with it come back once it
// is shown, not minimised: before the window itself is mapped, so the window lands on top of
// them and keeps the keyboard (a window that came back minimised gets them when it is restored).
bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    const bool shown = event->type() == QEvent::Show;
    if (watched != &window_ || (!shown && event->type() != QEvent::WindowStateChange)) {
        return QObject::eventFilter(watched, event);
    }
    if (shown && iconShown()) {
        hideIcons();
    }
    if (window_.isVisible() && !window_.isMinimized()) {
        showWindowsHiddenWith();
    }
    return QObject::eventFilter(watched, event);
}

// The program's other windows on screen (equalizer, information, settings, a notice...) go into
// the tray with the main window; menus and hint pop-ups close by themselves.
void TrayIcon::hideWindowsWith() {
    hiddenWith_.clear();
    for (QWidget* other : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = other->windowType();
        const bool ownWindow = type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
        if (other != &window_ && ownWindow && other->isVisible()) {
            hiddenWith_ << other;
            other->hide();
        }
    }
}

void TrayIcon::showWindowsHiddenWith() {
    for (const QPointer<QWidget>& other : std::exchange(hiddenWith_, {})) {
        if (other != nullptr) {
            other->show();
        }
    }
}

Tmenutray* TrayIcon::trayMenu() {
    if (!menu_) {
        return nullptr;
    }
    Tmenutray* menu = &menu_();
    if (menuSeen_ != menu) {
        menuSeen_ = menu;
        offerPlayPause(*menu);
    }
    if (exporter_ != nullptr && menuFollowed_ != menu) {
        menuFollowed_ = menu;
        connect(menu, &Tmenutray::textsSet, exporter_, &TrayMenuExporter::changed);
    }
    return menu;
}

void TrayIcon::openMenu(QPoint at) {
    if (Tmenutray* menu = trayMenu()) {
        menu->PopUp(at);
    }
}

void TrayIcon::hideToTray() {
    if (StatusNotifierItem::panelPresent()) {
        showItem();
        watchTheHost();
    } else if (QSystemTrayIcon::isSystemTrayAvailable()) {
        showQtIcon();
    } else {
        window_.showMinimized();
        return;
    }
    hideWindowsWith();
    window_.hide();
}

void TrayIcon::showItem() {
    if (item_ == nullptr) {
        if (menu_) {
            exporter_ = new TrayMenuExporter(
                [this] {
                    QList<TrayMenuExporter::Entry> entries;
                    if (Tmenutray* menu = trayMenu()) {
                        for (QPushButton* entry : menu->entries()) {
                            entries << TrayMenuExporter::Entry{entry->text(), entry->isEnabled(),
                                                               [entry] { entry->click(); }};
                        }
                    }
                    return entries;
                },
                this);
        }
        item_ = new StatusNotifierItem(
            programIcon(), kToolTip,
            {[this] { restoreFromTray(); }, [this](QPoint at) { openMenu(at); }}, exporter_, this);
        showPlayerState();
    }
    item_->show();
}

void TrayIcon::showQtIcon() {
    if (icon_ == nullptr) {
        icon_ = new QSystemTrayIcon(programIcon(), this);
        icon_->setToolTip(kToolTip);
        connect(icon_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger) {
                        restoreFromTray();
                    } else if (reason == QSystemTrayIcon::Context) {
                        openMenu(QCursor::pos());
                    }
                });
        showPlayerState();
    }
    icon_->show();
}

void TrayIcon::hideIcons() {
    if (item_ != nullptr) {
        item_->hide();
    }
    if (icon_ != nullptr) {
        icon_->hide();
    }
}

// The panel's side of the protocol on the session bus: when it leaves while the window is hidden
// in it, nobody shows the icon, so the window comes back minimised.
void TrayIcon::watchTheHost() {
    if (hostWatch_ != nullptr || !QDBusConnection::sessionBus().isConnected()) {
        return;
    }
    hostWatch_ = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                         QDBusConnection::sessionBus(),
                                         QDBusServiceWatcher::WatchForUnregistration, this);
    connect(hostWatch_, &QDBusServiceWatcher::serviceUnregistered, this, &TrayIcon::hostLeft);
}

void TrayIcon::hostLeft() {
    if (item_ == nullptr || !item_->isShown()) {
        return;
    }
    hideIcons();
    window_.showMinimized();
}

void TrayIcon::restoreFromTray() {
    if (!iconShown()) {
        return;
    }
    hideIcons();
    window_.showNormal();
    window_.raise();
    window_.activateWindow();
}

bool TrayIcon::iconShown() const {
    return (item_ != nullptr && item_->isShown()) || (icon_ != nullptr && icon_->isVisible());
}
