#pragma once

#include "catalogue/ParsedJson.h"

#include <QString>

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

// One parsed catalogue document. It owns the parsed values (simdjson's tape and strings), so
// elements taken from it stay valid as long as the document lives; the document is never moved
// or copied for the same reason (hold it by pointer). The rows built from it keep nothing of it.
//
// It also keeps the genre names by id as the station rows read them: by the POSITION of the
// members in each object of "genres" (first member = id, second = name), in document order.
class CatalogueDocument {
public:
    struct GenreLabel {
        std::int32_t id = 0;
        QString name;
        QString spacedName;  // " " + name, isolated when right-to-left (OutsideText), as the
                             // station rows' genre text holds it
    };

    // The real catalogue is a few megabytes; its parsed values take several times the text's
    // size, so a text above this is refused before anything is allocated for it.
    static constexpr std::size_t maxTextBytes = 64 * 1024 * 1024;

    // The document of a JSON text whose top-level value is an object; nullptr for anything else
    // (not JSON, another top-level value, more than maxTextBytes). A leading UTF-8 byte-order
    // mark is skipped. Byte sequences that are not UTF-8, and escapes of lone surrogates, are
    // read as U+FFFD where they stand, so a damaged name costs that character, not the list.
    static std::unique_ptr<CatalogueDocument> parse(std::string_view json);
    // True for a text that parse() refuses for its size alone.
    static bool isOverLimit(std::string_view json);

    CatalogueDocument(const CatalogueDocument&) = delete;
    CatalogueDocument& operator=(const CatalogueDocument&) = delete;

    simdjson::dom::object root() const { return root_; }

    // The genre labels in document order. Throws CatalogueError when "genres" is missing or not
    // an array. An element that cannot be read by position (not an object with at least two
    // members, a first member that is not an integer, a second member that is not a text) is
    // left out.
    const std::vector<GenreLabel>& genreLabels() const;
    // The positions in genreLabels() of the labels with `id`, in document order; empty for none.
    // Throws like genreLabels().
    const std::vector<std::size_t>& labelsWithId(std::int32_t id) const;

    // The genre text of the labels at `positions` (sorted, from labelsWithId): their spaced names
    // in that order. Rows with the same labels share one text. The distinct texts of one document
    // together hold at most maxGenreTextCharacters; a text past it throws CatalogueError.
    static constexpr qsizetype maxGenreTextCharacters = 64 * 1024 * 1024;
    QString genreText(const std::vector<std::size_t>& positions) const;

private:
    CatalogueDocument() = default;
    bool parseText(std::string_view json);
    void readGenreLabels();

    ParsedJson values_;
    simdjson::dom::object root_;
    std::vector<GenreLabel> genreLabels_;
    std::unordered_map<std::int32_t, std::vector<std::size_t>> labelsById_;
    QString genreLabelsError_;
    // Rows are built on one thread at a time (the loader, or the UI thread while it waits).
    struct PositionsHash {
        std::size_t operator()(const std::vector<std::size_t>& positions) const noexcept;
    };
    mutable std::unordered_map<std::vector<std::size_t>, QString, PositionsHash> genreTexts_;
    mutable qsizetype genreTextCharacters_ = 0;
};
