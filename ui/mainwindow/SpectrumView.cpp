/*
 * Keeps the height last shown for each bar, and every change goes through showHeight(), which
 * compares and asks for the smallest repaint. Painting then works from the stored heights and
 * colour alone.
 */
#include "ui/mainwindow/SpectrumView.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

SpectrumView::SpectrumView(QWidget* parent) : QWidget(parent) {
    // Qt then paints nothing beneath this view, so paintEvent() has to fill the whole region
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SpectrumView::showBars(const TEqualaizer& bars, QColor color) {
    if (color != color_) {
        color_ = color;
        overlay_.ownUpdate(rect());
    }
    for (int bar = 0; bar < TEqualaizer::kBars; ++bar) {
        showHeight(bar, bars.barHeight(bar));
    }
}

void SpectrumView::clear() {
    for (int bar = 0; bar < TEqualaizer::kBars; ++bar) {
        showHeight(bar, 0);
    }
}

void SpectrumView::showHeight(int bar, int height) {
    const int before = shown_[bar];
    if (height == before) {
        return;
    }
    shown_[bar] = height;
    // Only the strip between the old and the new top changes.
    const QRect taller = barRect(bar, std::max(before, height));
    // In a view 100 high, a bar going from 30 to 50 has its taller rectangle in rows 50 to 99;
    // cutting 30 from the bottom leaves rows 50 to 69.
    overlay_.ownUpdate(taller.adjusted(0, 0, 0, -std::min(before, height)));
}

QRect SpectrumView::barRect(int bar, int height) const {
    return {TEqualaizer::kBarPitch * bar, this->height() - height, TEqualaizer::kBarWidth, height};
}

void SpectrumView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    under_.paint(painter, event->region());
    for (int bar = 0; bar < TEqualaizer::kBars; ++bar) {
        const QRect rect = barRect(bar, shown_[bar]).intersected(event->rect());
        if (!rect.isEmpty()) {
            painter.fillRect(rect, color_);
        }
    }
    // Last, so that the children's picture lies over the bars.
    overlay_.paint(painter, event->region());
}
