#pragma once

#include "ui/mainwindow/UnderPicture.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QGraphicsOpacityEffect;
class TitleLabel;

// The title area of the main window. Its two title labels carry the text, place, visibility and
// fade of the scrolling title, but the area paints them: each from its label's picture of the
// text, at the label's place and with its fade's opacity, over a picture of what lies beneath.
// The labels sit in a holder whose updates are off, so that a label moved a pixel per tick
// costs no repaint of its own; the area is opaque and repaints only itself.
class TitleBand : public QWidget {
public:
    explicit TitleBand(QWidget* parent);

    // The parent for the two labels; `first` and `second` are then the ones the band paints.
    QWidget* labelHolder() const { return holder_; }
    void setLabels(TitleLabel* first, TitleLabel* second);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qreal opacityOf(const TitleLabel* label);

    UnderPicture under_{*this};
    QWidget* holder_;
    std::array<TitleLabel*, 2> labels_{};
    std::array<QPointer<QGraphicsOpacityEffect>, 2> followed_{};
};
