/*
 * Turns a title into a search term and a request address, then draws one picture address from the
 * JSON reply. An empty result list gives nullopt, while a malformed reply throws, so a caller can
 * tell the two apart.
 */
#include "online/CoverSearch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace CoverSearch {

QString searchTerm(const QString& title) {
    const qsizetype first = title.indexOf(QLatin1Char(' '));
    if (first < 0) {
        return {};
    }
    // For "One Two - Three" the blanks are at 3 and 7, so left(8) gives "One Two " with its
    // trailing blank.
    const qsizetype second = title.indexOf(QLatin1Char(' '), first + 1);
    return second < 0 ? QString() : title.left(second + 1);
}

QString requestUrl(const QString& host, const QString& term) {
    return host + QLatin1String(kSearchPath) + QStringLiteral("?term=") +
           QString::fromLatin1(QUrl::toPercentEncoding(term)) +
           QStringLiteral("&country=us&entity=album");
}

std::optional<QString> pickArtwork(const QByteArray& answer, const Pick& pick) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        throw std::runtime_error("The cover search answer is not a JSON object");
    }
    const QJsonValue results = document.object().value(QLatin1String("results"));
    if (!results.isArray()) {
        throw std::runtime_error("The cover search answer has no list of results");
    }
    const QJsonArray entries = results.toArray();
    const int count = int(entries.size());
    if (count <= 0) {
        return std::nullopt;
    }
    // Five results call pick(4) for an index from 0 to 3, and one result calls pick(1). The clamp
    // keeps the index inside the list even if a supplied pick ignores its bound.
    const int index = std::clamp(pick(std::max(count - 1, 1)), 0, count - 1);
    const QJsonValue artwork = entries.at(index).toObject().value(QLatin1String("artworkUrl100"));
    if (!artwork.isString()) {
        throw std::runtime_error("The chosen cover search result has no picture address");
    }
    return artwork.toString();
}

}  // namespace CoverSearch
