/*
 * Runs two labels as one band: step() moves a label and reports when the other must follow, tick()
 * turns that into the other's tag, and place() applies both positions.
 */
#include "ui/mainwindow/TitleScroller.h"

#include <QLabel>

TitleScroller::TitleScroller(QLabel* first, QLabel* second) : first_(first), second_(second) {}

void TitleScroller::setText(const QString& text) {
    for (QLabel* label : {first_, second_}) {
        label->setText(text);
        label->resize(label->sizeHint());
    }
}

void TitleScroller::reset() {
    Titlepos = kStartPos;
    Titlepos2 = kWaitPos;
    tag1 = 0;
    tag2 = 1;
    place();
}

void TitleScroller::tick() {
    if (first_->text().isEmpty()) {
        setText(QString::fromLatin1(kEmptyTitle));
        return;
    }
    if (tag1 == 0 && step(first_, Titlepos, tag1)) {
        tag2 = 0;
    }
    if (tag2 == 0 && step(second_, Titlepos2, tag2)) {
        tag1 = 0;
    }
    place();
}

bool TitleScroller::step(const QLabel* label, int& pos, int& tag) {
    const int width = label->sizeHint().width();
    pos -= 1;
    if (width + pos < 0) {
        tag = 1;
        pos = kWaitPos;
        return false;
    }
    // At width 300 this turns true at pos -201, with 99 pixels left. The test pos < 0 keeps a
    // short title from releasing the other label at once.
    return pos < 0 && width + pos < kFollowDistance;
}

void TitleScroller::place() {
    first_->move(Titlepos, first_->y());
    second_->move(Titlepos2, second_->y());
}
