#include "playback/M3uPlaylist.h"

QList<QByteArray> M3uPlaylist::entries(const QByteArray& body) {
    QList<QByteArray> addresses;
    const QByteArray text = body.startsWith("\xEF\xBB\xBF") ? body.mid(3) : body;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith('#')) {
            addresses.append(line);
        }
    }
    return addresses;
}
