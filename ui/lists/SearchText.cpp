/*
 * Both strings go through the same folding before a plain substring test, so an empty text matches
 * every name.
 */
#include "ui/lists/SearchText.h"

#include <QLocale>

namespace SearchText {

QString fold(const QString& text) {
    QString folded = QLocale().toLower(text);
    // Lower-casing has already run, so this one replacement covers the capital letter too.
    folded.replace(QChar(0x0451), QChar(0x0435));  // ё -> е
    return folded;
}

bool matches(const QString& name, const QString& text) {
    return fold(name).contains(fold(text));
}

}  // namespace SearchText
