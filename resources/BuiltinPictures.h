#pragma once

#include <QString>

// Resource paths of the pictures compiled into the program: the cover placeholder (JPEG 102x102),
// the app logo (PNG 34x35) and the default station picture (JPEG 41x43).
class BuiltinPictures {
public:
    static QString cover();
    static QString logo();
    static QString station();
};
