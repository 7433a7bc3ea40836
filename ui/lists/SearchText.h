#pragma once

#include <QString>

// The form in which names and typed search texts are compared: lower-cased by the locale's rules,
// with "ё" written as "е" (Russian users rarely type the dotted letter), so that "елка" finds
// "Ёлка" and the other way round.
namespace SearchText {

QString fold(const QString& text);

// True when the folded `name` contains the folded `text` anywhere.
bool matches(const QString& name, const QString& text);

}  // namespace SearchText
