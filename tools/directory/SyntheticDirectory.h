#pragma once

#include <QByteArray>
#include <QString>

// A community directory station list in the shape of its API's "/json/stations" answer, made up
// with the variety of the real one: many tags per station in many spellings, fields missing or
// empty, odd codecs, long names, names in Cyrillic, Greek, Arabic and Japanese, markup in names,
// votes and clicks spread widely, and a few stations the player must leave out (no uuid, an
// address that is no http one). Every field the real list carries is there, so that 50,000
// stations are about as large as the real list (some 40 MB).
//
// Station i (from 0) has the uuid uuidOf(i) and plays from `streamBase` + "/s<i>"; every fifth
// has no favicon, the others `logoBase` + "/f<i>.png". Station 0 is named "Alpha Directory FM",
// tagged "jazz" and "smooth jazz", from Germany ("DE"), with the most votes.
namespace SyntheticDirectory {

QByteArray list(int count, const QString& streamBase, const QString& logoBase);
QString uuidOf(int index);
// How many of the first `count` stations the player leaves out.
int leftOut(int count);

}  // namespace SyntheticDirectory
