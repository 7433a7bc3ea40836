#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <vector>

class QPainter;
class QRegion;

// A picture of what the window paints beneath one of its widgets: the backgrounds of the
// widget's ancestors and the lower siblings that overlap it. A widget that paints this picture
// first paints every pixel of its rectangle and can be marked opaque; a change of its own then
// repaints only it instead of every widget beneath it (which a translucent window otherwise
// composes anew for each frame of an animation).
// The picture is drawn anew when a widget beneath it changes its size, place, visibility, style,
// palette, font or style name (the ways the window's regions change their look).
class UnderPicture : public QObject {
public:
    explicit UnderPicture(QWidget& owner);

    // Paints the picture's part within `region` (owner coordinates), replacing what is there.
    void paint(QPainter& painter, const QRegion& region);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Layer {
        QWidget* widget;
        QWidget::RenderFlags flags;
    };
    std::vector<Layer> layersBeneath() const;
    void draw();
    void watch(QWidget* widget);

    QWidget& owner_;
    QPixmap picture_;
    bool stale_ = true;
    bool drawing_ = false;
    std::vector<QPointer<QWidget>> watched_;
};
