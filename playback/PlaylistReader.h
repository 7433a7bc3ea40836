#pragma once

#include "playback/PlaylistEntry.h"
#include "playback/PlaylistKind.h"

#include <QByteArray>
#include <QList>

// The entries of a playlist of a known kind, read by the reader of that kind; none for a kind
// that is no list of stations (None, Hls).
namespace PlaylistReader {

QList<PlaylistEntry> items(PlaylistKind::Kind kind, const QByteArray& body);

}  // namespace PlaylistReader
