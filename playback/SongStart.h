#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

class LiveBuffer;

// Where, in the live buffer, the song playing at a given byte began: the station's change to its
// title, when that change is still kept. A station's first metadata names what it had sent before,
// but not where that began, so a song whose title is the first one known has no start; nor has a
// song whose change has left the buffer. A change of the metadata that keeps the title (a new
// "StreamUrl", say) is no new song.
namespace SongStart {

std::optional<std::uint64_t> find(const LiveBuffer& buffer, std::uint64_t offset);

// The raw "StreamTitle" of a station's metadata text, as sent; empty when it has none.
QByteArray titleOf(const QByteArray& metadata);

}  // namespace SongStart
