#pragma once

#include "playback/TEqualaizer.h"
#include "ui/mainwindow/OverlayPicture.h"
#include "ui/mainwindow/UnderPicture.h"

#include <QColor>
#include <QWidget>

#include <array>

// The main window's spectrum picture. It paints the spectrum's bars itself, each a solid
// rectangle standing on the bottom edge, and after a frame repaints only the strip of each bar
// that grew or shrank, so that the player bar lying over the bars repaints as little as possible.
// It paints what lies beneath it and the player bar over it from pictures and is opaque: a frame
// repaints only the changed strips of the view, neither the window's backgrounds beneath nor the
// player bar's buttons.
class SpectrumView : public QWidget {
public:
    explicit SpectrumView(QWidget* parent);

    // Shows the bars' heights after a frame of `bars`, in `color` (alpha included: the buttons
    // over the bars must stay readable).
    void showBars(const TEqualaizer& bars, QColor color);
    // No bars (the display was switched off).
    void clear();
    int shownHeight(int bar) const { return shown_[bar]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect barRect(int bar, int height) const;
    void showHeight(int bar, int height);

    UnderPicture under_{*this};
    OverlayPicture overlay_{*this};
    std::array<int, TEqualaizer::kBars> shown_{};
    QColor color_;
};
