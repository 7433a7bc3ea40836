/*
 * Keeps a drawing of the label's text that moving the label leaves valid: picture() draws on
 * demand, and the change and resize handlers only drop the old drawing.
 */
#include "ui/mainwindow/TitleLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

TitleLabel::TitleLabel(QWidget* parent) : QLabel(parent) {}

const QPixmap& TitleLabel::picture() {
    // QLabel::setText() is not virtual, so a new text is noticed here by comparison.
    if (picture_.isNull() || drawnText_ != text()) {
        drawText();
    }
    return picture_;
}

// The same call a plain-text label makes, into a transparent picture of the label's size.
void TitleLabel::drawText() {
    const qreal ratio = devicePixelRatioF();
    // The picture is sized in device pixels: a 100 x 20 label at ratio 1.5 gets 150 x 30. Setting
    // the ratio lets the painter go on using label coordinates.
    picture_ = QPixmap(size() * ratio);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(Qt::transparent);
    QPainter painter(&picture_);
    painter.setFont(font());
    style()->drawItemText(&painter, contentsRect(),
                          static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), text(), foregroundRole());
    drawnText_ = text();
}

void TitleLabel::changeEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::EnabledChange:
            picture_ = QPixmap();
            break;
        default:
            break;
    }
    QLabel::changeEvent(event);
}

void TitleLabel::resizeEvent(QResizeEvent* event) {
    picture_ = QPixmap();
    QLabel::resizeEvent(event);
}
