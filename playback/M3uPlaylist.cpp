/*
 * Turns the text of an M3U list into entries, line by line: an #EXTINF line fills a pending entry,
 * and the next address line completes and appends it. entries() is the same pass reduced to the
 * addresses.
 */
#include "playback/M3uPlaylist.h"

#include "core/OutsideText.h"

#include <QRegularExpression>

namespace {

// The title, picture and genre of an "#EXTINF:" line (after the tag).
PlaylistEntry described(const QString& info) {
    PlaylistEntry entry;
    bool quoted = false;
    qsizetype comma = -1;
    // In `-1 group-title="Pop, Rock",Radio` the comma inside the quotes is passed over and the
    // title is "Radio". Without a comma outside quotes the entry stays empty.
    for (qsizetype i = 0; i < info.size() && comma < 0; ++i) {
        if (info[i] == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (info[i] == QLatin1Char(',') && !quoted) {
            comma = i;
        }
    }
    if (comma < 0) {
        return entry;
    }
    entry.title = OutsideText::oneLine(info.mid(comma + 1));
    static const QRegularExpression logo(QStringLiteral(R"re(\btvg-logo\s*=\s*"([^"]*)")re"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression group(QStringLiteral(R"re(\bgroup-title\s*=\s*"([^"]*)")re"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Only the part before the comma is searched, so a title that looks like an attribute is not
    // taken for one.
    entry.image = OutsideText::oneLine(logo.match(info.left(comma)).captured(1));
    entry.genre = OutsideText::oneLine(group.match(info.left(comma)).captured(1));
    return entry;
}

}  // namespace

QList<QByteArray> M3uPlaylist::entries(const QByteArray& body) {
    return PlaylistEntry::addresses(items(body));
}

QList<PlaylistEntry> M3uPlaylist::items(const QByteArray& body) {
    QList<PlaylistEntry> entries;
    PlaylistEntry pending;
    const QByteArray text = body.startsWith("\xEF\xBB\xBF") ? body.mid(3) : body;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.left(8).toUpper() == "#EXTINF:") {
            pending = described(QString::fromUtf8(line.mid(8)));
        } else if (!line.isEmpty() && !line.startsWith('#')) {
            pending.address = line;
            entries.append(pending);
            // Cleared so that an address without its own #EXTINF line does not inherit the last
            // description.
            pending = {};
        }
    }
    return entries;
}
