#pragma once

#include <QString>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// What the station rows of one catalogue keep in bulk instead of in each row: the ids of their
// genres and sub-genres, and the texts that only a few places read (description, logo address,
// date). Tens of thousands of rows then cost two growing arrays instead of several small
// allocations each, and the parsed catalogue document need not be kept for them.
//
// Filled on one thread while the rows are built; read-only once they are handed over. Rows share
// it (std::shared_ptr), so a row released late never reads freed details.
class StationDetails {
public:
    // Where one station's details are.
    struct Entry {
        std::uint32_t ids = 0;
        std::uint32_t texts = 0;
    };

    struct Texts {
        std::string_view description;
        std::string_view logo;  // the logo address
        std::string_view created;
    };

    // Keeps one station's details. Throws std::length_error when they no longer fit the 32-bit
    // places (far above the largest catalogue document that is read).
    Entry add(std::span<const std::int32_t> genres, std::span<const std::int32_t> subgenres,
              const Texts& texts);
    // Makes room for the details of stations with `ids` genre and sub-genre ids and `textBytes`
    // bytes of texts in all, when they are known before they are added.
    void reserve(std::size_t stations, std::size_t ids, std::size_t textBytes);
    // Gives back the room kept for more stations, once every station has been added.
    void shrink();

    std::span<const std::int32_t> genres(Entry entry) const;
    std::span<const std::int32_t> subgenres(Entry entry) const;
    QString description(Entry entry) const;
    QString logo(Entry entry) const;
    QString created(Entry entry) const;

private:
    // ids_: per station its genre count, the genre ids, its sub-genre count, the sub-genre ids.
    // texts_: per station each text's byte length (4 bytes) followed by its UTF-8.
    std::span<const std::int32_t> idList(std::uint32_t at) const;
    QString text(Entry entry, int index) const;

    std::vector<std::int32_t> ids_;
    std::vector<char> texts_;
};
