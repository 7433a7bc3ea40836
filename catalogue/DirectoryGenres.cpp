/*
 * Counts how often each tag occurs, makes the most frequent ones numbered genres, then counts the
 * other tags of each genre's stations for its sub-genres and writes the ids into the station
 * records. Each step of map reads what the one before left: genreIds_ must be filled before
 * isGenre can tell genres from further tags, and subgenreIds_ before assign runs. Only the
 * constructor sets both id vectors to zero, so an object serves one list.
 */
#include "catalogue/DirectoryGenres.h"

#include "catalogue/DirectoryTags.h"

#include <QHash>

#include <algorithm>
#include <span>

// Table, tags and spans are held by reference and must outlive the object. The id vectors take the
// table's size here, so the table must already hold all its tags.
DirectoryGenres::DirectoryGenres(const DirectoryTagTable& table, const std::vector<Tag>& tags,
                                 const std::vector<Span>& spans)
    : table_(table),
      tags_(tags),
      spans_(spans),
      genreIds_(table.size(), 0),
      subgenreIds_(table.size(), 0) {}

namespace {

std::span<const DirectoryGenres::Tag> tagsOf(const std::vector<DirectoryGenres::Tag>& tags,
                                             DirectoryGenres::Span span) {
    return {tags.data() + span.first, span.count};
}

int countOf(const std::vector<int>& counts, DirectoryGenres::Tag tag) {
    return counts[static_cast<std::size_t>(tag)];
}
int countOf(const QHash<DirectoryGenres::Tag, int>& counts, DirectoryGenres::Tag tag) {
    return counts.value(tag);
}

// Tags with a count of zero are skipped, so a list with fewer used tags than the limit gets no
// empty genres.
std::vector<DirectoryGenres::Tag> usedTags(const std::vector<int>& counts) {
    std::vector<DirectoryGenres::Tag> used;
    for (std::size_t tag = 0; tag < counts.size(); ++tag) {
        if (counts[tag] > 0) {
            used.push_back(static_cast<DirectoryGenres::Tag>(tag));
        }
    }
    return used;
}
std::vector<DirectoryGenres::Tag> usedTags(const QHash<DirectoryGenres::Tag, int>& counts) {
    return {counts.keyBegin(), counts.keyEnd()};
}

}  // namespace

// The tags of `counts` most used first, ties by key, at most `limit`.
template <typename Counts>
std::vector<DirectoryGenres::Tag> DirectoryGenres::mostUsed(const Counts& counts, int limit) const {
    std::vector<Tag> tags = usedTags(counts);
    const auto moreUsed = [&](Tag a, Tag b) {
        const int countA = countOf(counts, a);
        const int countB = countOf(counts, b);
        // Equal counts need the key comparison because QHash gives its keys in no fixed order and
        // partial_sort is not stable.
        return countA != countB ? countA > countB : table_.key(a) < table_.key(b);
    };
    // With 3 tags and a limit of 20 this is 3, which keeps the middle iterator within the vector.
    // The limit must not be negative, as the cast would make it huge.
    const std::size_t kept = std::min(tags.size(), static_cast<std::size_t>(limit));
    std::partial_sort(tags.begin(), tags.begin() + static_cast<std::ptrdiff_t>(kept), tags.end(),
                      moreUsed);
    tags.resize(kept);
    return tags;
}

void DirectoryGenres::map(StationRecords& records, int maxGenres, int maxSubgenresPerGenre) {
    std::vector<int> counts(table_.size(), 0);
    for (const Tag tag : tags_) {
        ++counts[static_cast<std::size_t>(tag)];
    }
    const std::vector<Tag> genres = mostUsed(counts, maxGenres);
    for (const Tag genre : genres) {
        // Ids start at 1 because 0 marks a tag that is no genre. mapSubgenres uses id - 1 as an
        // index, so records.genres must be empty when map begins.
        const auto id = static_cast<std::int32_t>(records.genres.size() + 1);
        genreIds_[static_cast<std::size_t>(genre)] = id;
        records.genres.push_back({id, DirectoryTags::displayName(table_.key(genre))});
    }
    mapSubgenres(records, genres, maxSubgenresPerGenre);
    assign(records);
}

// A genre's sub-genres: the tags that are no genre, most used among its stations.
void DirectoryGenres::mapSubgenres(StationRecords& records, const std::vector<Tag>& genres,
                                   int limit) {
    std::vector<QHash<Tag, int>> furtherTags(genres.size());  // by genre id - 1
    for (const Span span : spans_) {
        const std::span<const Tag> tags = tagsOf(tags_, span);
        // A station tagged pop, rock and live, with pop and rock as genres, adds one to live under
        // both.
        for (const Tag tag : tags) {
            if (!isGenre(tag)) {
                continue;
            }
            QHash<Tag, int>& counts = furtherTags[static_cast<std::size_t>(genreIdOf(tag) - 1)];
            for (const Tag further : tags) {
                if (!isGenre(further)) {
                    ++counts[further];
                }
            }
        }
    }
    for (const Tag genre : genres) {
        std::vector<std::int32_t> ids;
        const std::int32_t genreId = genreIdOf(genre);
        for (const Tag sub : mostUsed(furtherTags[static_cast<std::size_t>(genreId - 1)], limit)) {
            // A tag kept under several genres shares one id: if live gets 1 under rock, pop lists
            // 1 again and records.subgenres gains no second entry.
            std::int32_t& id = subgenreIds_[static_cast<std::size_t>(sub)];
            if (id == 0) {
                id = static_cast<std::int32_t>(records.subgenres.size() + 1);
                records.subgenres.push_back({id, DirectoryTags::displayName(table_.key(sub))});
            }
            ids.push_back(id);
        }
        records.subgenresOfGenre.emplace_back(genreId, std::move(ids));
    }
}

// Spans and stations must run in parallel; stationOf adds a span only for a station it returns.
void DirectoryGenres::assign(StationRecords& records) const {
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        StationRecord& record = records.stations[i];
        const std::span<const Tag> tags = tagsOf(tags_, spans_[i]);
        const auto genres =
            std::count_if(tags.begin(), tags.end(), [this](Tag tag) { return isGenre(tag); });
        const auto subgenres = std::count_if(tags.begin(), tags.end(), [this](Tag tag) {
            return subgenreIds_[static_cast<std::size_t>(tag)] != 0;
        });
        record.genres.reserve(static_cast<std::size_t>(genres));
        record.subgenres.reserve(static_cast<std::size_t>(subgenres));
        for (const Tag tag : tags) {
            // A further tag kept under no genre has id 0 and is dropped. One kept under any genre
            // counts, even if the station lacks that genre.
            if (isGenre(tag)) {
                record.genres.push_back(genreIdOf(tag));
            } else if (const std::int32_t sub = subgenreIds_[static_cast<std::size_t>(tag)]) {
                record.subgenres.push_back(sub);
            }
        }
    }
}
