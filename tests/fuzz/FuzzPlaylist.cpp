// A station address's answer on any bytes, as the engine reads it when the sound library could
// not play it: the playlist kind told from a content type (chosen by the first byte) and the
// body, and the entries of every playlist reader. No input is a crash or a read out of bounds;
// every entry is a non-empty line of the body without surrounding white space, and the entries
// each reader gives with titles and pictures are its addresses, with one-line texts.
#include "playback/AsxPlaylist.h"
#include "playback/M3uPlaylist.h"
#include "playback/PlaylistKind.h"
#include "playback/PlaylistReader.h"
#include "playback/PlsPlaylist.h"
#include "playback/XspfPlaylist.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

void checkLines(const QList<QByteArray>& entries, const QByteArray& body) {
    for (const QByteArray& entry : entries) {
        if (entry.isEmpty() || entry != entry.trimmed() || entry.contains('\n') ||
            !body.contains(entry)) {
            std::abort();
        }
    }
}

void checkText(const QList<QByteArray>& entries) {
    for (const QByteArray& entry : entries) {
        if (entry.isEmpty() || entry != entry.trimmed()) {
            std::abort();
        }
    }
}

void checkItems(const QList<PlaylistEntry>& items, const QList<QByteArray>& entries) {
    if (PlaylistEntry::addresses(items) != entries) {
        std::abort();
    }
    for (const PlaylistEntry& item : items) {
        for (const QString& text : {item.title, item.image, item.genre}) {
            if (text != text.trimmed() || text.contains(QLatin1Char('\n')) ||
                text.contains(QLatin1Char('\r'))) {
                std::abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::array<QByteArray, 8> types{"",
                                                 "audio/x-scpls",
                                                 "audio/x-mpegurl; charset=utf-8",
                                                 "application/vnd.apple.mpegurl",
                                                 "application/xspf+xml",
                                                 "video/x-ms-asf",
                                                 "text/html",
                                                 "TEXT/PLAIN"};
    if (size == 0) {
        return 0;
    }
    const QByteArray contentType = types[data[0] % types.size()];
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const PlaylistKind::Kind kind = PlaylistKind::detect(contentType, body);
    if (kind < PlaylistKind::None || kind > PlaylistKind::Asx) {
        std::abort();
    }
    checkLines(M3uPlaylist::entries(body), body);
    checkText(PlsPlaylist::entries(body));
    checkText(XspfPlaylist::entries(body));
    checkText(AsxPlaylist::entries(body));
    checkItems(M3uPlaylist::items(body), M3uPlaylist::entries(body));
    checkItems(PlsPlaylist::items(body), PlsPlaylist::entries(body));
    checkItems(XspfPlaylist::items(body), XspfPlaylist::entries(body));
    checkItems(PlaylistReader::items(kind, body),
               PlaylistEntry::addresses(PlaylistReader::items(kind, body)));
    return 0;
}
