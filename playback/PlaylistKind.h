#pragma once

#include <QByteArray>

// Which kind of playlist a station address serves, told by its content type or, when a server
// names a wrong one (many send text/plain or text/html), by the content itself. An HLS playlist
// (media or master) is its own kind: the sound library plays it, it is not a list of stations.
namespace PlaylistKind {

enum Kind { None, Pls, M3u, Hls, Xspf, Asx };

// The kind of a fetched answer, from its Content-Type header value and its body.
Kind detect(const QByteArray& contentType, const QByteArray& body);

}  // namespace PlaylistKind
