#pragma once

#include "catalogue/DirectoryTagTable.h"
#include "catalogue/StationRecords.h"

#include <cstdint>
#include <vector>

// The genres and sub-genres of a directory list, from its stations' tags: the most used tags are
// the genres (ties by key, so a list always maps the same way), each station's tags among them
// its genres; a genre's sub-genres are the further tags most used by its stations, and a
// station's further tags among them its sub-genres.
class DirectoryGenres {
public:
    using Tag = DirectoryTagTable::Tag;
    // Where one station's tags are in the list of all tags.
    struct Span {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    // `spans[i]` holds the tags of `records.stations[i]`.
    DirectoryGenres(const DirectoryTagTable& table, const std::vector<Tag>& tags,
                    const std::vector<Span>& spans);

    // Fills the genre lists of `records` and the genres and sub-genres of its stations.
    void map(StationRecords& records, int maxGenres, int maxSubgenresPerGenre);

private:
    template <typename Counts>
    std::vector<Tag> mostUsed(const Counts& counts, int limit) const;
    void mapSubgenres(StationRecords& records, const std::vector<Tag>& genres, int limit);
    void assign(StationRecords& records) const;
    std::int32_t genreIdOf(Tag tag) const { return genreIds_[static_cast<std::size_t>(tag)]; }
    bool isGenre(Tag tag) const { return genreIdOf(tag) != 0; }

    const DirectoryTagTable& table_;
    const std::vector<Tag>& tags_;
    const std::vector<Span>& spans_;
    std::vector<std::int32_t> genreIds_;     // by tag; 0: no genre
    std::vector<std::int32_t> subgenreIds_;  // by tag; 0: no sub-genre
};
