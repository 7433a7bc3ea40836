#include "playback/PlaylistKind.h"

#include <QList>

#include <array>
#include <utility>

namespace PlaylistKind {

namespace {

QByteArray withoutBom(const QByteArray& body) {
    const QByteArray trimmed = body.trimmed();
    return trimmed.startsWith("\xEF\xBB\xBF") ? trimmed.mid(3).trimmed() : trimmed;
}

// An M3U file is HLS when it carries the tags only HLS defines.
Kind m3uOrHls(const QByteArray& body) {
    for (const char* tag :
         {"#EXT-X-TARGETDURATION", "#EXT-X-STREAM-INF", "#EXT-X-MEDIA-SEQUENCE"}) {
        if (body.contains(tag)) {
            return Hls;
        }
    }
    return M3u;
}

// A plain list: text whose every line is a comment or an address.
bool isAddressList(const QByteArray& text) {
    if (text.isEmpty() || text.contains('\0') || text.startsWith('<')) {
        return false;
    }
    bool any = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (!line.contains("://") || line.contains(' ')) {
            return false;
        }
        any = true;
    }
    return any;
}

Kind byContent(const QByteArray& body) {
    const QByteArray text = withoutBom(body);
    const QByteArray head = text.left(512).toLower();
    if (head.startsWith("[playlist]")) {
        return Pls;
    }
    if (head.startsWith("#extm3u")) {
        return m3uOrHls(text);
    }
    if (head.startsWith("<asx")) {
        return Asx;
    }
    if (head.startsWith('<') && head.contains("<playlist") && head.contains("xspf.org/ns/0")) {
        return Xspf;
    }
    return isAddressList(text) ? m3uOrHls(text) : None;
}

Kind byContentType(const QByteArray& contentType) {
    static const std::array<std::pair<const char*, Kind>, 11> types{{
        {"audio/x-scpls", Pls},
        {"audio/scpls", Pls},
        {"audio/x-mpegurl", M3u},
        {"audio/mpegurl", M3u},
        {"application/x-mpegurl", M3u},
        {"application/vnd.apple.mpegurl", M3u},
        {"application/xspf+xml", Xspf},
        {"video/x-ms-asx", Asx},
        {"video/x-ms-asf", Asx},
        {"audio/x-ms-wax", Asx},
        {"video/x-ms-wvx", Asx},
    }};
    const QByteArray type = contentType.split(';').value(0).trimmed().toLower();
    for (const auto& [name, kind] : types) {
        if (type == name) {
            return kind;
        }
    }
    return None;
}

}  // namespace

// The content decides where it is plain: a server names a playlist's type wrongly far more
// often than it sends one kind of playlist as another.
Kind detect(const QByteArray& contentType, const QByteArray& body) {
    const Kind content = byContent(body);
    if (content != None) {
        return content;
    }
    const Kind named = byContentType(contentType);
    if (named == M3u) {
        return m3uOrHls(body);
    }
    // An ASF content type is also sent with real ASF audio: only an ASX document counts.
    return named == Asx ? None : named;
}

}  // namespace PlaylistKind
