/*
 * Tries an address with the audio library first and, if that fails, fetches it over HTTP to learn
 * whether it is a playlist or why it failed. A playlist's entries go back through the same steps
 * one level deeper, in order, until one opens. Cancellation is checked between the steps and
 * passes up through every level, while the error number reported stays that of the outermost
 * address.
 */
#include "playback/StationOpener.h"

#include "platform/HttpClient.h"
#include "playback/PlaylistKind.h"
#include "playback/PlaylistReader.h"
#include "playback/StreamAddress.h"

#include <QUrl>

namespace {

// A playlist is small; an address that sends more than this is a stream or a page.
constexpr qint64 kPlaylistMaxBytes = 256 * 1024;
constexpr long kFetchConnectMs = 5000;
constexpr long kFetchIdleMs = 5000;
// Bounds the whole fetch: a server that keeps sending slowly would not trip the idle limit.
constexpr long kFetchTotalMs = 10000;

QList<QByteArray> entriesOf(PlaylistKind::Kind kind, const QByteArray& body) {
    return PlaylistEntry::addresses(PlaylistReader::items(kind, body));
}

// An entry relative to its playlist ("stream.mp3", "/live") is read against the playlist's address.
QByteArray resolved(const QByteArray& entry, const QByteArray& base) {
    const QUrl url = QUrl(QString::fromUtf8(base)).resolved(QUrl(QString::fromUtf8(entry)));
    return url.toString(QUrl::FullyEncoded).toUtf8();
}

// The order matters where several causes are set: the more specific ones are tested first, and the
// general lack of a connection comes after refusal and time-out. The client is needed to name the
// certificate it was shown.
OpeningFailure failureOf(const platform::HttpError& error, platform::HttpClient& client,
                         const QByteArray& url) {
    const platform::HttpErrorCause& cause = error.cause();
    if (cause.certificateRejected) {
        return {OpeningFailure::CertificateUntrusted,
                client.certificateName(QString::fromUtf8(url))};
    }
    if (cause.status != 0) {
        return {OpeningFailure::HttpStatus,
                QString::number(cause.status) + ' ' + QString::fromUtf8(cause.reason)};
    }
    if (cause.refused) {
        return {OpeningFailure::Refused, {}};
    }
    if (cause.timedOut) {
        // A server that answered and then sent on past the time limit serves no playlist.
        return {error.noAnswer() ? OpeningFailure::TimedOut : OpeningFailure::NotAudio, {}};
    }
    if (error.noConnection()) {
        return {OpeningFailure::NoServer, {}};
    }
    if (cause.tooLarge) {
        return {OpeningFailure::NotAudio, {}};  // too large for a playlist, and no sound that plays
    }
    return {};  // a failure the words do not tell apart (a broken TLS handshake...): the number
}

StationOpener::Result cancelledResult() {
    StationOpener::Result result;
    result.errorNumber = EngineError::Cancelled;
    result.cancelled = true;
    return result;
}

}  // namespace

StationOpener::StationOpener(AudioLibrary& library, PrepareClient prepare,
                             const std::atomic<bool>& cancelled)
    : library_(library), prepare_(std::move(prepare)), cancelled_(cancelled) {}

StationOpener::Result StationOpener::open(const QByteArray& url) {
    return openAddress(url, 0);
}

// Depth is 0 for the station's own address and grows by one per playlist. Entries pass the same
// address check as the station, so a playlist cannot lead to a local file.
StationOpener::Result StationOpener::openAddress(const QByteArray& url, int depth) {
    if (!StreamAddress::isPlayable(url)) {
        return {0, EngineError::RefusedAddress, {OpeningFailure::NotWebAddress, {}}};
    }
    const AudioLibrary::StreamHandle h = library_.open(url, [this] { return isCancelled(); });
    // Read right after open(), before nested attempts make further library calls.
    const int number = library_.lastErrorCode();
    if (h != 0) {
        return {h, 0, {}};
    }
    // The flag is tested as well as the number, since a cancel may arrive just as the open fails
    // for another reason.
    if (number == EngineError::Cancelled || isCancelled()) {
        return cancelledResult();
    }
    const Fetched answer = fetch(url);
    if (isCancelled()) {
        return cancelledResult();
    }
    // The words come from the fetch, the number from the library.
    if (!answer.ok) {
        return {0, number, answer.failure};
    }
    const PlaylistKind::Kind kind = PlaylistKind::detect(answer.contentType, answer.body);
    // An HLS playlist is itself a stream, which the library has just failed to open, so its
    // entries are not tried one by one.
    if (kind == PlaylistKind::None || kind == PlaylistKind::Hls) {
        return {0, number, {OpeningFailure::NotAudio, QString::fromUtf8(answer.contentType)}};
    }
    // With a limit of 3, playlists at depths 0, 1 and 2 are expanded; an address at depth 3 may
    // still play, but a playlist there is not followed. This also ends a playlist that names
    // itself.
    if (depth >= kMaxDepth) {
        return {0, number, {OpeningFailure::NoPlayableEntry, {}}};  // playlists nested too deep
    }
    return openEntries(entriesOf(kind, answer.body), url, depth, number);
}

StationOpener::Result StationOpener::openEntries(const QList<QByteArray>& entries,
                                                 const QByteArray& base, int depth,
                                                 int errorNumber) {
    for (const QByteArray& entry : entries) {
        if (isCancelled()) {
            return cancelledResult();
        }
        Result result = openAddress(resolved(entry, base), depth + 1);
        // A cancelled entry ends the loop like a success; a failed one is dropped, its own reason
        // included, and the next is tried.
        if (result.handle != 0 || result.cancelled) {
            return result;
        }
    }
    // Also reached when the playlist has no entries at all.
    return {0, errorNumber, {OpeningFailure::NoPlayableEntry, {}}};
}

StationOpener::Fetched StationOpener::fetch(const QByteArray& url) const {
    Fetched answer;
    try {
        platform::HttpClient client;
        if (prepare_) {
            // Runs before the settings below, so the fetch's own limits have the last word.
            prepare_(client);
        }
        client.setCertificateAuthorities(QString::fromLocal8Bit(library_.certificateAuthorities()));
        client.setAbortFlag(&cancelled_);
        client.setFollowRedirects(true);
        client.setConnectTimeoutMs(kFetchConnectMs);
        client.setIdleTimeoutMs(kFetchIdleMs);
        client.setTotalTimeoutMs(kFetchTotalMs);
        client.setMaxBytes(kPlaylistMaxBytes);
        // The inner try keeps the client alive for failureOf(), which asks it for the
        // certificate's name; the outer one catches failures to create or prepare it.
        try {
            const platform::HttpResponse response = client.get(QString::fromUtf8(url));
            answer.ok = true;
            answer.contentType = response.header("Content-Type");
            answer.body = response.body;
        } catch (const platform::HttpError& error) {
            answer.failure = failureOf(error, client, url);
        }
    } catch (const std::exception&) {
        answer.failure = {};  // no client to ask (or a proxy setting it cannot read): no words
    }
    return answer;
}
