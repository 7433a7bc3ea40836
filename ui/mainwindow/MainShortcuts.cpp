#include "ui/mainwindow/MainShortcuts.h"

#include "ui/mainwindow/TMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace {
constexpr int kVolumeStep = 5;
constexpr int kShiftSeconds = 15;
}  // namespace

MainShortcuts::MainShortcuts(TMain& window, std::function<void()> showHotKeys)
    : QObject(&window), window_(window), showHotKeys_(std::move(showHotKeys)) {
    qApp->installEventFilter(this);
}

// Watches the whole application, since a focused text field keeps its key releases from the
// window. A release the shortcuts answer is taken, so it runs once and goes no further.
bool MainShortcuts::eventFilter(QObject* watched, QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!key || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &window_ ||
        !window_.isActiveWindow()) {
        return false;
    }
    const auto& keyEvent = *static_cast<QKeyEvent*>(event);
    if (pressesFocusedButton(keyEvent)) {
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        rememberCtrlChord(keyEvent);
        // The release plays, pauses or mutes; the press must not also reach the focused control,
        // where a list would jump to a station whose name starts with that character.
        return !window_.typingInField() && isTypedCommand(keyEvent);
    }
    return keyReleased(keyEvent);
}

// A chord counts from its press: whoever lets go of Ctrl a moment before the letter still means
// Ctrl+letter, although the letter's release no longer carries Ctrl.
void MainShortcuts::rememberCtrlChord(const QKeyEvent& press) {
    if (!press.isAutoRepeat()) {
        ctrlChordKey_ = press.modifiers().testFlag(Qt::ControlModifier) ? press.key() : 0;
    }
}

bool MainShortcuts::keyReleased(const QKeyEvent& event) {
    const bool answered =
        functionKey(event.key()) || (!window_.typingInField() && typingKey(event));
    if (event.key() == ctrlChordKey_ && !event.isAutoRepeat()) {
        ctrlChordKey_ = 0;
    }
    return answered;
}

// Space on a button reached with Tab presses that button, as everywhere on the desktop; play and
// pause keep their Space wherever else the focus is.
bool MainShortcuts::pressesFocusedButton(const QKeyEvent& event) {
    return event.key() == Qt::Key_Space &&
           qobject_cast<QAbstractButton*>(QApplication::focusWidget()) != nullptr;
}

bool MainShortcuts::isTypedCommand(const QKeyEvent& event) {
    return event.text() == QLatin1String(" ") || event.text() == QLatin1String("v");
}

bool MainShortcuts::functionKey(int key) {
    switch (key) {
        case Qt::Key_F1:
            if (showHotKeys_) {
                showHotKeys_();
            }
            return true;
        case Qt::Key_F2:
            window_.playPrevious();
            return true;
        case Qt::Key_F3:
            window_.playNext();
            return true;
        default:
            return false;
    }
}

bool MainShortcuts::typingKey(const QKeyEvent& event) {
    const bool ctrl =
        event.modifiers().testFlag(Qt::ControlModifier) || event.key() == ctrlChordKey_;
    if (ctrl && event.key() == Qt::Key_P) {
        window_.openSettings();
    } else if (ctrl && event.key() == Qt::Key_F) {
        // As the panel button, which switches the list, its title and its filters.
        window_.showFavourites();
    } else if (event.key() == Qt::Key_Up) {
        moveVolume(kVolumeStep);
    } else if (event.key() == Qt::Key_Down) {
        moveVolume(-kVolumeStep);
    } else if (event.isAutoRepeat()) {
        return false;  // a held Space or "v" toggles once, a held arrow jumps once
    } else if (event.key() == Qt::Key_Left) {
        window_.shiftBy(-kShiftSeconds);
    } else if (event.key() == Qt::Key_Right) {
        window_.shiftBy(kShiftSeconds);
    } else if (!ctrl && event.key() == Qt::Key_L) {
        window_.pressLive();
    } else if (event.text() == QLatin1String(" ")) {
        window_.playOrPause();
    } else if (event.text() == QLatin1String("v")) {
        window_.toggleMute();
    } else {
        return false;
    }
    return true;
}

void MainShortcuts::moveVolume(int step) {
    window_.setPlayerVolume(window_.volume() + step);
}
