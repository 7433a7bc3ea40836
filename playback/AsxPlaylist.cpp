/*
 * Scans the playlist text with one regular expression and returns the cleaned, non-empty addresses
 * in the order they occur.
 */
#include "playback/AsxPlaylist.h"

#include <QRegularExpression>

QList<QByteArray> AsxPlaylist::entries(const QByteArray& body) {
    static const QRegularExpression reference(
        QStringLiteral(
            R"re(<\s*(?:entry)?ref\b[^>]*?\bhref\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    QList<QByteArray> addresses;
    auto matches = reference.globalMatch(QString::fromUtf8(body));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // One quoting form matches at a time and captured() is empty for the other two, so joining
        // them gives the address.
        QString address = match.captured(1) + match.captured(2) + match.captured(3);
        address = address.trimmed().replace(QLatin1String("&amp;"), QLatin1String("&"));
        if (!address.isEmpty()) {
            addresses.append(address.toUtf8());
        }
    }
    return addresses;
}
