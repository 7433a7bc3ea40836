#pragma once

#include <QString>

// The directory's tags are typed freely by its users: "Rock", " rock ", "ROCK" and "hip-hop",
// "HipHop", "hip hop" each name one genre. normalised() folds case, blanks and the common
// spellings into one key; displayName() is the key as a list shows it
// (DirectoryTagTable numbers the keys of a list).
namespace DirectoryTags {

constexpr qsizetype maxTagCharacters = 40;

// One tag folded: lower case, blanks trimmed and joined, "_" and "-" as blanks, common spellings.
QString normalised(const QString& tag);
// The key with its first letter in capitals ("hip hop" -> "Hip hop").
QString displayName(const QString& key);

}  // namespace DirectoryTags
