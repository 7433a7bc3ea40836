#pragma once

#include <QImage>

// Equal but for the rounding of blending a pixel through a picture (an anti-aliased edge drawn
// once into a picture, translucent layers blended in another order): at most `levels` levels
// per colour channel.
bool sameLook(const QImage& a, const QImage& b, int levels = 1);
