/*
 * Collects the file and title lines into two maps keyed by number and then joins them. The join
 * runs over the files, so titles may stand before or after their files, and a title with no file
 * is dropped.
 */
#include "playback/PlsPlaylist.h"

#include "core/OutsideText.h"

#include <map>

namespace {

// Reads a "<key>N=value" line into `byNumber`; false when the line is no such line.
bool readNumbered(const QByteArray& line, const QByteArray& key,
                  std::map<long long, QByteArray>& byNumber) {
    const qsizetype equals = line.indexOf('=');
    // Also turns away a line with no equals sign (-1) and a key with no number: "File=x" has
    // equals 4, not above 4. `key` must be lower case.
    if (equals <= key.size() || line.left(key.size()).toLower() != key) {
        return false;
    }
    bool numbered = false;
    const long long number =
        line.mid(key.size(), equals - key.size()).trimmed().toLongLong(&numbered);
    const QByteArray value = line.mid(equals + 1).trimmed();
    // A bad number or empty value stores nothing, yet the line counts as read.
    if (numbered && !value.isEmpty()) {
        byNumber.emplace(number, value);
    }
    return true;
}

}  // namespace

QList<QByteArray> PlsPlaylist::entries(const QByteArray& body) {
    return PlaylistEntry::addresses(items(body));
}

QList<PlaylistEntry> PlsPlaylist::items(const QByteArray& body) {
    std::map<long long, QByteArray> files;
    std::map<long long, QByteArray> titles;
    for (const QByteArray& raw : body.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!readNumbered(line, "file", files)) {
            readNumbered(line, "title", titles);
        }
    }
    QList<PlaylistEntry> entries;
    for (const auto& [number, address] : files) {
        const auto title = titles.find(number);
        entries.append({address,
                        title == titles.end()
                            ? QString()
                            : OutsideText::oneLine(QString::fromUtf8(title->second)),
                        {}});
    }
    return entries;
}
