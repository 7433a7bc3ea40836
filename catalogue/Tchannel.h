#pragma once

#include "catalogue/StationDetails.h"
#include "catalogue/TMainItem.h"

#include <QString>

#include <simdjson.h>

#include <cstdint>
#include <memory>
#include <span>

class CatalogueDocument;
struct StationRecord;

// A catalogue station row, used in the catalogue list (pmain) and, as a second row object for the
// same station, in the favourites list (pfavorites).
class Tchannel : public TMainItem {
public:
    // Builds a row from one station object of `jsonChannel` (the current catalogue document; the
    // row keeps nothing of it). Its ids and rarely read texts go to `details`, shared by the rows
    // of one catalogue; without it the row keeps them alone. Throws CatalogueError: "error json"
    // when `Value` is not an object, a missing-member or conversion error for the required
    // members, "error json2" when there is no document, or an error reading the genre names.
    static std::unique_ptr<Tchannel> Create(simdjson::dom::element Value, play_type ptp,
                                            const CatalogueDocument* jsonChannel,
                                            std::shared_ptr<StationDetails> details = {});
    // Builds a row from a source's record; `genreText` is its genre text (shared by the rows with
    // the same genres).
    static std::unique_ptr<Tchannel> fromRecord(const StationRecord& record, play_type ptp,
                                                const QString& genreText,
                                                std::shared_ptr<StationDetails> details = {});
    // A second row of the same station (the favourites copy): the station's data, fresh marks.
    std::unique_ptr<Tchannel> copyAs(play_type ptp) const;

    // `row` as a community directory station (one address, no quality suffix), or nullptr.
    static const Tchannel* asDirectoryStation(const TMainItem* row);

    // The part of a logo address after its last "/" (the whole text when it has none).
    static QString get_imagename(const QString& _imagename);

    // Texts of the station object that only the information window and the logo pass read.
    QString descr() const { return details_->description(entry_); }
    QString logo() const { return details_->logo(entry_); }  // logo address
    QString created() const { return details_->created(entry_); }
    // The station's genre and sub-genre ids, in document order.
    std::span<const std::int32_t> genres() const { return details_->genres(entry_); }
    std::span<const std::int32_t> subgenres() const { return details_->subgenres(entry_); }

    std::int32_t uid = 0;  // favourites of the maker's catalogue are stored by it
    // A directory station's uuid, its identity (favourites, the click call); empty for the
    // maker's stations, whose address takes the quality suffix.
    QString uuid;
    std::int32_t recomended = 0;  // 1 = listed under the recommended header
    std::int32_t country = 0;
    // Names of the station's genres, each preceded by a space; shared by every row with the same
    // genres.
    QString Fgenretxt;
    bool InFavorites = false;
    std::int32_t addrF = -1;  // index of the favourites copy in itemsFavChannel
    std::int32_t addrC = -1;  // index of the catalogue row in itemsChannel

private:
    explicit Tchannel(play_type ptp);
    void buildGenreText(std::span<const std::int32_t> genreIds, const CatalogueDocument& document);

    std::shared_ptr<const StationDetails> details_;
    StationDetails::Entry entry_;
};
