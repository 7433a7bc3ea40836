/*
 * Composes a title from two labels that do not paint themselves. A change in a label or the holder
 * reaches eventFilter(), which schedules a repaint; paintEvent() then lays down the background
 * picture and draws each visible label over it. Label positions can be used unchanged because the
 * holder starts at the band's corner and follows its size. Until setLabels() is called, the empty
 * label entries are skipped.
 */
#include "ui/mainwindow/TitleBand.h"

#include "ui/mainwindow/TitleLabel.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPaintEvent>
#include <QPainter>

TitleBand::TitleBand(QWidget* parent) : QWidget(parent), holder_(new QWidget(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // This covers the labels inside the holder too, so mouse events over the text go to the band.
    holder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    holder_->setUpdatesEnabled(false);
    // A label's new text asks its parent to lay it out again: the band shows the text.
    holder_->installEventFilter(this);
}

void TitleBand::setLabels(TitleLabel* first, TitleLabel* second) {
    labels_ = {first, second};
    for (TitleLabel* label : labels_) {
        label->installEventFilter(this);
    }
}

void TitleBand::resizeEvent(QResizeEvent* event) {
    holder_->resize(size());
    QWidget::resizeEvent(event);
}

bool TitleBand::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::EnabledChange:
        case QEvent::LayoutRequest:
        case QEvent::ChildAdded:  // a fade
            update();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

// The fade the view controller gives a label, followed while it runs.
qreal TitleBand::opacityOf(const TitleLabel* label) {
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(label->graphicsEffect());
    if (fade == nullptr) {
        return 1.0;
    }
    QPointer<QGraphicsOpacityEffect>& followed = followed_[label == labels_[0] ? 0 : 1];
    // The signal is connected once per effect; connecting on each paint would pile up connections.
    // The QPointer clears itself when an effect is deleted, so its successor is followed even at
    // the same address.
    if (followed != fade) {
        followed = fade;
        connect(fade, &QGraphicsOpacityEffect::opacityChanged, this, qOverload<>(&QWidget::update));
    }
    return fade->isEnabled() ? fade->opacity() : 1.0;
}

void TitleBand::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    under_.paint(painter, event->region());
    for (TitleLabel* label : labels_) {
        if (label == nullptr || label->isHidden() || label->size().isEmpty()) {
            continue;
        }
        const qreal opacity = opacityOf(label);
        if (opacity <= 0.0) {
            continue;
        }
        painter.setOpacity(opacity);
        painter.drawPixmap(label->pos(), label->picture());
    }
}
