/*
 * Decides by text alone, without any network access, which addresses may be opened: a lenient
 * check for what goes to the audio library, and a stricter one, through QUrl, for what a user
 * enters.
 */
#include "playback/StreamAddress.h"

#include <QUrl>

#include <array>

namespace StreamAddress {

bool isPlayable(const QByteArray& url) {
    static constexpr std::array<const char*, 4> schemes{"http", "https", "icy", "icyx"};
    const qsizetype separator = url.indexOf("://");
    // Rejects both a missing "://" and an empty scheme before it.
    if (separator <= 0) {
        return false;
    }
    const QByteArray scheme = url.left(separator).toLower();
    const QByteArray rest = url.mid(separator + 3);
    if (rest.isEmpty() || rest.startsWith('/') || rest.startsWith('?') || rest.startsWith('#')) {
        return false;  // no host
    }
    for (const char* allowed : schemes) {
        if (scheme == allowed) {
            return true;
        }
    }
    return false;
}

bool isWebAddress(const QString& address) {
    // Strict mode makes malformed text invalid instead of letting QUrl repair it.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

}  // namespace StreamAddress
