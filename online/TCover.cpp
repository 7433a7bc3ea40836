/*
 * Sends both requests of a lookup through one client, so the limits and the stop flag set once
 * cover the search reply and the picture alike.
 */
#include "online/TCover.h"

#include "platform/HttpClient.h"

#include <exception>
#include <utility>

TCover::TCover(QString host, QString search, CoverSearch::Pick pick,
               const std::atomic<bool>& stopping)
    : host_(std::move(host)),
      search_(std::move(search)),
      pick_(std::move(pick)),
      stopping_(stopping) {}

QImage TCover::searchCover() const {
    try {
        platform::HttpClient geter;
        geter.clearProxy();
        geter.setConnectTimeoutMs(kTimeoutMs);
        geter.setIdleTimeoutMs(kTimeoutMs);
        geter.setTotalTimeoutMs(kTotalTimeoutMs);
        geter.setMaxBytes(kMaxAnswerBytes);
        geter.setAbortFlag(&stopping_);
        // A title with fewer than two blanks gives an empty term, and the search is still sent.
        const QString term = CoverSearch::searchTerm(search_);
        const QByteArray answer = geter.get(CoverSearch::requestUrl(host_, term)).body;
        const std::optional<QString> artwork = CoverSearch::pickArtwork(answer, pick_);
        if (!artwork) {
            return {};
        }
        // Bytes that cannot be decoded give a null QImage without an exception, the same result as
        // a failed lookup.
        return QImage::fromData(geter.get(*artwork).body);
    } catch (const std::exception&) {
        return {};  // every failure ends in the default cover
    }
}
