#pragma once

#include "catalogue/TMainItem.h"

#include <QString>

#include <simdjson.h>

#include <cstdint>
#include <memory>
#include <vector>

class CatalogueDocument;

// A catalogue station row, used in the catalogue list (pmain) and, as a second row object for the
// same station, in the favourites list (pfavorites).
class Tchannel : public TMainItem {
public:
    // Builds a row from one station object of `jsonChannel` (the current catalogue document, which
    // must outlive the row: `jsstring` points into it). Throws CatalogueError: "error json" when
    // `Value` is not an object, a missing-member or conversion error for the required members,
    // "error json2" when there is no document, or an error reading the genre names.
    static std::unique_ptr<Tchannel> Create(simdjson::dom::element Value, play_type ptp,
                                            const CatalogueDocument* jsonChannel);

    // The part of a logo address after its last "/" (the whole text when it has none).
    static QString get_imagename(const QString& _imagename);

    // Texts of the station object, read from the document when asked: tens of thousands of rows
    // do not each keep a copy of what only the information window and the logo pass read.
    QString descr() const;
    QString logo() const;  // logo address
    QString created() const;

    std::int32_t uid = 0;         // favourites are stored by it
    std::int32_t recomended = 0;  // 1 = listed under the recommended header
    QString site;                 // not in the catalogue
    QString email;                // not in the catalogue
    std::int32_t country = 0;
    // Names of the station's genres, each preceded by a space; shared by every row with the same
    // genres.
    QString Fgenretxt;
    bool InFavorites = false;
    bool Featured = false;             // not in the catalogue
    std::vector<std::int32_t> cities;  // not in the catalogue
    std::vector<std::int32_t> genres;
    std::vector<std::int32_t> subgenres;
    simdjson::dom::element jsstring;  // the station object inside the document; not owned
    std::int32_t addrF = -1;          // index of the favourites copy in itemsFavChannel
    std::int32_t addrC = -1;          // index of the catalogue row in itemsChannel

private:
    explicit Tchannel(play_type ptp);
    void buildGenreText(const CatalogueDocument& document);
};
