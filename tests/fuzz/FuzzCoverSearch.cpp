// The cover lookup on any track title and any answer of the store's search: the search term and
// request address are built from the title, and the cover address is chosen from the answer; an
// answer that cannot be used is refused with std::runtime_error, never more.
#include "online/CoverSearch.h"

#include <QUrl>
#include <QUrlQuery>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

void pickFrom(const QByteArray& answer, bool last) {
    const CoverSearch::Pick pick = [last](int bound) {
        if (bound < 1) {
            std::abort();
        }
        return last ? bound - 1 : 0;
    };
    try {
        const std::optional<QString> artwork = CoverSearch::pickArtwork(answer, pick);
        if (artwork && artwork->isNull()) {
            std::abort();
        }
    } catch (const std::runtime_error&) {
        // an answer without a usable cover: the default cover is shown
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    pickFrom(bytes, false);
    pickFrom(bytes, true);

    // The same bytes as a stream's title: the term stays one query value of the store's host.
    const QString term = CoverSearch::searchTerm(QString::fromUtf8(bytes));
    const QUrl request(CoverSearch::requestUrl(QStringLiteral("https://itunes.example"), term));
    if (request.host() != QLatin1String("itunes.example") ||
        request.path() != QLatin1String(CoverSearch::kSearchPath)) {
        std::abort();
    }
    return 0;
}
