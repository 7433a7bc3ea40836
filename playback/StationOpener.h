#pragma once

#include "playback/AudioLibrary.h"
#include "playback/OpeningFailure.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>

namespace platform {
class HttpClient;
}

// Opens a station's address as the user means it: a stream plays; an address that serves a
// playlist (PLS, M3U, XSPF, ASX; told by content type or content, whatever its name) plays the
// first of its entries that opens, trying the next when one fails, through nested playlists up to
// kMaxDepth; an HLS playlist is a stream. Every entry must be a web address, like a station's.
// When nothing opens it says why: it asks the address once more with the program's HTTP client,
// which tells a refused connection, a silent server, an untrusted certificate (and whom it was
// issued for), an HTTP error answer and a page that is no sound apart.
//
// Runs on the engine's opening thread; `cancelled` (a new request, Stop) ends it between steps
// and ends a fetch under way.
class StationOpener {
public:
    struct Result {
        AudioLibrary::StreamHandle handle = 0;
        int errorNumber = 0;  // the library's number for the station's own address
        OpeningFailure failure;
        bool cancelled = false;  // ended by `cancelled`: nothing to report
    };
    using PrepareClient = std::function<void(platform::HttpClient&)>;

    static constexpr int kMaxDepth = 3;

    // `prepare` gives a client the program's proxy and user agent.
    StationOpener(AudioLibrary& library, PrepareClient prepare, const std::atomic<bool>& cancelled);

    Result open(const QByteArray& url);

private:
    struct Fetched {
        bool ok = false;
        QByteArray contentType, body;
        OpeningFailure failure;
    };

    Result openAddress(const QByteArray& url, int depth);
    Result openEntries(const QList<QByteArray>& entries, const QByteArray& base, int depth,
                       int errorNumber);
    Fetched fetch(const QByteArray& url) const;
    bool isCancelled() const { return cancelled_.load(); }

    AudioLibrary& library_;
    PrepareClient prepare_;
    const std::atomic<bool>& cancelled_;
};
