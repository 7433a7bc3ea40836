#pragma once

#include <QImage>

class QWidget;

// Equal but for the rounding of blending a pixel through a picture (an anti-aliased edge drawn
// once into a picture, translucent layers blended in another order): at most `levels` levels
// per colour channel.
bool sameLook(const QImage& a, const QImage& b, int levels = 1);

// What `area` shows on the screen now: its window's pixels as the display has them.
QImage onScreen(QWidget& area);

// Whether `a` and `b` come to look alike on the screen (sameLook within `levels`) once the updates
// asked for so far are painted; waits up to 5 s for them.
bool comeToLookAlike(QWidget& a, QWidget& b, int levels);
