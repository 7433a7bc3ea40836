/*
 * Packs the id lists and texts of many stations into two flat arrays and reads them back by
 * offset. Adding a station appends its record to both arrays and returns where it starts; the
 * accessors walk from there over the stored counts and lengths, so writing and reading must keep
 * the same order. An Entry holds offsets, so it survives growth of the arrays, while a returned
 * span does not.
 */
#include "catalogue/StationDetails.h"

#include "core/OutsideText.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

constexpr std::size_t placeLimit = std::numeric_limits<std::uint32_t>::max();

// Copied bytewise because a length follows text of any size and so may be unaligned.
std::uint32_t lengthAt(const std::vector<char>& bytes, std::size_t at) {
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + at, sizeof length);
    return length;
}

void appendText(std::vector<char>& bytes, std::string_view text) {
    const auto length = static_cast<std::uint32_t>(text.size());
    const char* lengthBytes = reinterpret_cast<const char*>(&length);
    bytes.insert(bytes.end(), lengthBytes, lengthBytes + sizeof length);
    bytes.insert(bytes.end(), text.begin(), text.end());
}

void appendIds(std::vector<std::int32_t>& ids, std::span<const std::int32_t> list) {
    ids.push_back(static_cast<std::int32_t>(list.size()));
    ids.insert(ids.end(), list.begin(), list.end());
}

}  // namespace

StationDetails::Entry StationDetails::add(std::span<const std::int32_t> genres,
                                          std::span<const std::int32_t> subgenres,
                                          const Texts& texts) {
    const std::size_t idCount = 2 + genres.size() + subgenres.size();
    const std::size_t textBytes = 3 * sizeof(std::uint32_t) + texts.description.size() +
                                  texts.logo.size() + texts.created.size();
    // Checked before anything is appended, so a refused station leaves both arrays unchanged.
    if (ids_.size() + idCount > placeLimit || texts_.size() + textBytes > placeLimit) {
        throw std::length_error("the station details are too large");
    }
    const Entry entry{static_cast<std::uint32_t>(ids_.size()),
                      static_cast<std::uint32_t>(texts_.size())};
    appendIds(ids_, genres);
    appendIds(ids_, subgenres);
    for (const std::string_view text : {texts.description, texts.logo, texts.created}) {
        appendText(texts_, text);
    }
    return entry;
}

void StationDetails::reserve(std::size_t stations, std::size_t ids, std::size_t textBytes) {
    ids_.reserve(ids_.size() + 2 * stations + ids);
    texts_.reserve(texts_.size() + 3 * sizeof(std::uint32_t) * stations + textBytes);
}

void StationDetails::shrink() {
    ids_.shrink_to_fit();
    texts_.shrink_to_fit();
}

// The count sits at `at` and the ids follow it; a count of 0 gives an empty span.
std::span<const std::int32_t> StationDetails::idList(std::uint32_t at) const {
    return {ids_.data() + at + 1, static_cast<std::size_t>(ids_[at])};
}

std::span<const std::int32_t> StationDetails::genres(Entry entry) const {
    return idList(entry.ids);
}

std::span<const std::int32_t> StationDetails::subgenres(Entry entry) const {
    // Steps over the genre count and ids: with 2 genres at offset 10, the sub-genre count is at 10
    // + 1 + 2 = 13.
    return idList(entry.ids + 1 + static_cast<std::uint32_t>(ids_[entry.ids]));
}

QString StationDetails::text(Entry entry, int index) const {
    std::size_t at = entry.texts;
    for (int skipped = 0; skipped < index; ++skipped) {
        // A 3-byte first text at offset 0 puts the second one's length at 4 + 3 = 7.
        at += sizeof(std::uint32_t) + lengthAt(texts_, at);
    }
    return OutsideText::fromUtf8(
        {texts_.data() + at + sizeof(std::uint32_t), lengthAt(texts_, at)});
}

QString StationDetails::description(Entry entry) const {
    return text(entry, 0);
}

QString StationDetails::logo(Entry entry) const {
    return text(entry, 1);
}

QString StationDetails::created(Entry entry) const {
    return text(entry, 2);
}
