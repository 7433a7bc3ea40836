#pragma once

#include <QString>

#include <simdjson.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// One parsed catalogue document. It owns the parsed values (simdjson's tape and strings), so
// elements taken from it (a station's `jsstring`) stay valid as long as the document lives; the
// document is never moved or copied for the same reason (hold it by pointer).
//
// It also keeps the genre names by id as the station rows read them: by the POSITION of the
// members in each object of "genres" (first member = id, second = name), in document order.
class CatalogueDocument {
public:
    struct GenreLabel {
        std::int32_t id = 0;
        QString name;
        QString spacedName;  // " " + name, as the station rows' genre text holds it
    };

    // The document of a JSON text whose top-level value is an object; nullptr for anything else
    // (not JSON, invalid UTF-8, another top-level value). A leading UTF-8 byte-order mark is
    // skipped.
    static std::unique_ptr<CatalogueDocument> parse(std::string_view json);

    CatalogueDocument(const CatalogueDocument&) = delete;
    CatalogueDocument& operator=(const CatalogueDocument&) = delete;

    simdjson::dom::object root() const { return root_; }

    // The genre labels in document order. Throws CatalogueError when "genres" cannot be read by
    // position (missing, not an array, an element that is not an object with at least two members,
    // a first member that is not an integer, a second member that is not a text).
    const std::vector<GenreLabel>& genreLabels() const;

private:
    CatalogueDocument() = default;
    bool parseText(std::string_view json);
    void readGenreLabels();

    simdjson::dom::document values_;
    simdjson::dom::object root_;
    std::vector<GenreLabel> genreLabels_;
    QString genreLabelsError_;
};
