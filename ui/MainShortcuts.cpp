#include "ui/MainShortcuts.h"

#include "ui/TMain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSlider>

namespace {
constexpr int kVolumeStep = 5;
}  // namespace

MainShortcuts::MainShortcuts(TMain& window, std::function<void()> showHotKeys)
    : QObject(&window), window_(window), showHotKeys_(std::move(showHotKeys)) {
    qApp->installEventFilter(this);
}

// Watches the whole application, since a focused text field keeps its key releases from the
// window. A release the shortcuts answer is taken, so it runs once and goes no further.
bool MainShortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyRelease || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != &window_ || !window_.isActiveWindow()) {
        return false;
    }
    return keyReleased(*static_cast<QKeyEvent*>(event));
}

bool MainShortcuts::keyReleased(const QKeyEvent& event) {
    if (functionKey(event.key())) {
        return true;
    }
    if (textInputActive) {
        return false;
    }
    return typingKey(event);
}

bool MainShortcuts::functionKey(int key) {
    switch (key) {
        case Qt::Key_F1:
            if (showHotKeys_) {
                showHotKeys_();
            }
            return true;
        case Qt::Key_F2:
            window_.btnprev->click();
            return true;
        case Qt::Key_F3:
            window_.btnnext->click();
            return true;
        default:
            return false;
    }
}

bool MainShortcuts::typingKey(const QKeyEvent& event) {
    const bool ctrl = event.modifiers().testFlag(Qt::ControlModifier);
    if (ctrl && event.key() == Qt::Key_P) {
        window_.btnshowconfig->click();
    } else if (ctrl && event.key() == Qt::Key_F) {
        // Pressing the panel button switches the list, its title and its filters.
        window_.BtnShowFavorites->click();
    } else if (event.key() == Qt::Key_Up) {
        moveVolume(kVolumeStep);
    } else if (event.key() == Qt::Key_Down) {
        moveVolume(-kVolumeStep);
    } else if (event.isAutoRepeat()) {
        return false;  // a held Space or "v" toggles once
    } else if (event.text() == QLatin1String(" ")) {
        (window_.BtnPlay->isHidden() ? window_.BtnPause : window_.BtnPlay)->click();
    } else if (event.text() == QLatin1String("v")) {
        window_.BtnVolume->isHidden() ? window_.unmute() : window_.mute();
    } else {
        return false;
    }
    return true;
}

void MainShortcuts::moveVolume(int step) {
    window_.VolumeSlide->setValue(window_.VolumeSlide->value() + step);
}
