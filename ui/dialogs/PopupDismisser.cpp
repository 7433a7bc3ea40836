/*
 * Filters the application's events from watch() until release(), which Escape, an outside press or
 * a pop-up found hidden or destroyed all lead to.
 */
#include "ui/dialogs/PopupDismisser.h"

#include <QApplication>
#include <QKeyEvent>

PopupDismisser::~PopupDismisser() {
    release();
}

void PopupDismisser::watch(QWidget* popup, QWidget* opener) {
    popup_ = popup;
    opener_ = opener;
    // A second watch() just changes the pointers; the filter is installed once.
    if (!listening_) {
        qApp->installEventFilter(this);
        listening_ = true;
    }
}

void PopupDismisser::release() {
    if (listening_) {
        qApp->removeEventFilter(this);
        listening_ = false;
    }
    popup_ = nullptr;
    opener_ = nullptr;
}

bool PopupDismisser::eventFilter(QObject* watched, QEvent* event) {
    if (popup_ == nullptr || !popup_->isVisible()) {
        release();
        return false;
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        popup_->hide();
        release();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        return pressOutside(watched);
    }
    return false;
}

bool PopupDismisser::pressOutside(QObject* watched) {
    auto* target = qobject_cast<QWidget*>(watched);
    // Presses can also be delivered to objects that are not widgets, such as the native window;
    // these must not close the pop-up.
    if (target == nullptr || target == popup_ || popup_->isAncestorOf(target)) {
        return false;
    }
    // Worked out before release() empties opener_. True swallows the press, so the opener does not
    // reopen the pop-up.
    const bool onOpener =
        target == opener_ || (opener_ != nullptr && opener_->isAncestorOf(target));
    popup_->hide();
    release();
    return onOpener;
}
