/*
 * Finds where a song began by walking back through the live buffer's metadata changes until the
 * raw title before a change differs.
 */
#include "playback/SongStart.h"

#include "playback/LiveBuffer.h"

namespace SongStart {

std::optional<std::uint64_t> find(const LiveBuffer& buffer, std::uint64_t offset) {
    std::uint64_t nextChange = 0;
    const QByteArray title = titleOf(buffer.metadataAt(offset, &nextChange));
    std::uint64_t at = offset;
    for (;;) {
        // With changes at 1000 (A), 5000 (B) and 9000 (B again) and offset 9500, the search passes
        // 9000, goes on from 8999 and returns 5000.
        const std::int64_t change = buffer.metadataChangeAtOrBefore(at);
        // Zero stops here too: change - 1 below would wrap around.
        if (change <= 0) {
            return std::nullopt;
        }
        const QByteArray before = buffer.metadataAt(std::uint64_t(change) - 1, &nextChange);
        if (before.isEmpty()) {
            return std::nullopt;  // the first metadata: where its song began is unknown
        }
        if (titleOf(before) != title) {
            return std::uint64_t(change);
        }
        at = std::uint64_t(change) - 1;
    }
}

QByteArray titleOf(const QByteArray& metadata) {
    static const QByteArray key = "StreamTitle='";
    const qsizetype from = metadata.indexOf(key);
    if (from < 0) {
        return {};
    }
    const qsizetype begin = from + key.size();
    // Ends at quote plus semicolon, so an apostrophe within a title stays.
    const qsizetype end = metadata.indexOf("';", begin);
    return metadata.mid(begin, end < 0 ? -1 : end - begin);
}

}  // namespace SongStart
