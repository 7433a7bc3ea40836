#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <string_view>

// The directory's tags are typed freely by its users: "Rock", " rock ", "ROCK" and "hip-hop",
// "HipHop", "hip hop" each name one genre. normalised() folds case, blanks and the common
// spellings into one key; displayName() is the key as a list shows it.
namespace DirectoryTags {

constexpr qsizetype maxTagCharacters = 40;

// The tags already seen and their keys (empty: dropped). The same few thousand tags recur across
// tens of thousands of stations, so each is folded once.
using Known = QHash<QByteArray, QString>;

// The station's distinct normalised tags in their order, from the comma-separated UTF-8 text;
// tags that are empty or longer than maxTagCharacters are dropped.
QStringList split(std::string_view tags, Known& known);
// One tag folded: lower case, blanks trimmed and joined, "_" and "-" as blanks, common spellings.
QString normalised(const QString& tag);
// The key with its first letter in capitals ("hip hop" -> "Hip hop").
QString displayName(const QString& key);

}  // namespace DirectoryTags
