/*
 * Returns fixed Qt resource paths; opening and decoding the pictures is left to the caller.
 */
#include "resources/BuiltinPictures.h"

QString BuiltinPictures::cover() {
    return QStringLiteral(":/builtin/cover.jpg");
}

QString BuiltinPictures::logo() {
    return QStringLiteral(":/builtin/logo.png");
}

QString BuiltinPictures::station() {
    return QStringLiteral(":/builtin/def.jpg");
}
