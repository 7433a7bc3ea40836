/*
 * Hands a playlist body to the reader that fits its kind, taking the kind from the caller without
 * a look at the body.
 */
#include "playback/PlaylistReader.h"

#include "playback/AsxPlaylist.h"
#include "playback/M3uPlaylist.h"
#include "playback/PlsPlaylist.h"
#include "playback/XspfPlaylist.h"

namespace PlaylistReader {

QList<PlaylistEntry> items(PlaylistKind::Kind kind, const QByteArray& body) {
    switch (kind) {
        case PlaylistKind::Pls:
            return PlsPlaylist::items(body);
        case PlaylistKind::M3u:
            return M3uPlaylist::items(body);
        case PlaylistKind::Xspf:
            return XspfPlaylist::items(body);
        case PlaylistKind::Asx: {
            QList<PlaylistEntry> entries;
            // The ASX reader yields bare addresses, so they are wrapped in entries with no title
            // or picture.
            for (const QByteArray& address : AsxPlaylist::entries(body)) {
                entries.append({address, {}, {}});
            }
            return entries;
        }
        default:
            return {};
    }
}

}  // namespace PlaylistReader
