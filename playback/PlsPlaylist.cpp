#include "playback/PlsPlaylist.h"

#include <map>

QList<QByteArray> PlsPlaylist::entries(const QByteArray& body) {
    std::map<long long, QByteArray> byNumber;
    for (const QByteArray& raw : body.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype equals = line.indexOf('=');
        if (equals < 5 || !line.left(4).toLower().startsWith("file")) {
            continue;
        }
        bool numbered = false;
        const long long number = line.mid(4, equals - 4).trimmed().toLongLong(&numbered);
        const QByteArray address = line.mid(equals + 1).trimmed();
        if (numbered && !address.isEmpty()) {
            byNumber.emplace(number, address);
        }
    }
    QList<QByteArray> addresses;
    for (const auto& [number, address] : byNumber) {
        addresses.append(address);
    }
    return addresses;
}
