#include "settings/ChoiceBox.h"

#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent) {
    setCursor(Qt::PointingHandCursor);
    connect(this, &QComboBox::activated, this, &ChoiceBox::entryActivated);
}

void ChoiceBox::showPopup() {
    comboOpenedByUser_ = true;
    QComboBox::showPopup();
}

// The list closes before the box announces the activated entry; the arming is dropped only after
// that announcement has had its turn, so a list closed without a choice leaves nothing armed.
void ChoiceBox::hidePopup() {
    QComboBox::hidePopup();
    QTimer::singleShot(0, this, [this] { comboOpenedByUser_ = false; });
}

void ChoiceBox::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void ChoiceBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            showPopup();
            return;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F4:
        case Qt::Key_Escape:
            QComboBox::keyPressEvent(event);
            return;
        default:
            event->ignore();  // typing would pick an entry with the list closed
    }
}

void ChoiceBox::entryActivated(int index) {
    if (!comboOpenedByUser_) {
        return;
    }
    comboOpenedByUser_ = false;
    Q_EMIT chosen(index);
}
