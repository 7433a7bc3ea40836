#include "catalogue/RecordBuilder.h"

#include "catalogue/CatalogueRows.h"
#include "catalogue/SortAlphabet.h"
#include "catalogue/StationDetails.h"
#include "catalogue/TController.h"
#include "core/OutsideText.h"

#include <QHash>

#include <map>
#include <memory>
#include <vector>

namespace {

// The positions of `records` in display order: grouped by the bucket of their names' first
// characters, document order within a bucket. The maker's catalogue leaves out names that start
// with any other character; a source of the whole world's stations cannot (Greek, Arabic,
// Japanese names, a name in quotes): those follow the alphabet's buckets, in source order.
template <typename Record>
std::vector<const Record*> inDisplayOrder(const std::vector<Record>& records) {
    const std::size_t otherCharacters = SortAlphabet::sortAlphabet.size();
    std::vector<std::vector<const Record*>> buckets(otherCharacters + 1);
    for (const Record& record : records) {
        const int bucket = SortAlphabet::bucketOfText(record.name);
        buckets[bucket >= 0 ? static_cast<std::size_t>(bucket) : otherCharacters].push_back(
            &record);
    }
    std::vector<const Record*> ordered;
    ordered.reserve(records.size());
    for (const auto& bucket : buckets) {
        ordered.insert(ordered.end(), bucket.begin(), bucket.end());
    }
    return ordered;
}

void buildList(const std::vector<FilterRecord>& records,
               std::vector<std::unique_ptr<TMainFilter>>& rows) {
    rows.clear();
    const QString style = QStringLiteral("itemfilters");
    for (const FilterRecord* record : inDisplayOrder(records)) {
        rows.push_back(TMainFilter::fromRecord(*record, style));
    }
}

// The genre texts of the stations: " " + each genre's name in the order of the genre list,
// one shared text per set of genres.
class GenreTexts {
public:
    explicit GenreTexts(const std::vector<FilterRecord>& genres) {
        for (std::size_t i = 0; i < genres.size(); ++i) {
            positions_.insert(genres[i].id, static_cast<int>(i));
            spaced_.push_back(QLatin1Char(' ') + OutsideText::isolated(genres[i].name));
        }
    }

    QString of(const std::vector<std::int32_t>& ids) {
        std::vector<int> positions;
        for (const std::int32_t id : ids) {
            if (const auto found = positions_.constFind(id); found != positions_.constEnd()) {
                positions.push_back(*found);
            }
        }
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        auto known = texts_.find(positions);
        if (known == texts_.end()) {
            QString text;
            for (const int position : positions) {
                text += spaced_[static_cast<std::size_t>(position)];
            }
            known = texts_.emplace(positions, std::move(text)).first;
        }
        return known->second;
    }

private:
    QHash<std::int32_t, int> positions_;
    std::vector<QString> spaced_;
    std::map<std::vector<int>, QString> texts_;
};

// The details of all stations in one piece each, sized before they are added.
void reserveDetails(StationDetails& details, const std::vector<StationRecord>& stations) {
    std::size_t ids = 0;
    std::size_t textBytes = 0;
    for (const StationRecord& station : stations) {
        ids += station.genres.size() + station.subgenres.size();
        textBytes += static_cast<std::size_t>(station.description.size() + station.logo.size() +
                                              station.created.size());
    }
    details.reserve(stations.size(), ids, textBytes);
}

}  // namespace

RecordBuilder::RecordBuilder(TController& controller, const StationRecords& records)
    : controller_(controller), records_(records) {}

int RecordBuilder::buildAll() {
    buildFilters();
    linkSubGenres();
    return buildStations();
}

void RecordBuilder::buildFilters() {
    buildList(records_.genres, controller_.itemsGenre);
    buildList(records_.subgenres, controller_.itemsSubGenre);
    buildList(records_.countries, controller_.itemsCountrie);
}

void RecordBuilder::linkSubGenres() {
    QHash<std::int32_t, TMainFilter*> subGenres;
    for (const auto& row : controller_.itemsSubGenre) {
        subGenres.insert(row->id, row.get());
    }
    QHash<std::int32_t, SubFilterList> lists;
    for (const auto& [genre, ids] : records_.subgenresOfGenre) {
        auto list = std::make_shared<SubFilterList::Rows>();
        for (const std::int32_t id : ids) {
            if (TMainFilter* row = subGenres.value(id)) {
                list->push_back(row);
            }
        }
        lists.insert(genre, SubFilterList(std::move(list)));
    }
    for (const auto& row : controller_.itemsGenre) {
        row->items_subfilters = lists.value(row->id);
    }
}

int RecordBuilder::buildStations() {
    CatalogueRows rows(controller_.itemsChannel);
    controller_.itemsChannel.reserve(records_.stations.size());
    auto details = std::make_shared<StationDetails>();
    reserveDetails(*details, records_.stations);
    GenreTexts genreTexts(records_.genres);
    for (const StationRecord* record : inDisplayOrder(records_.stations)) {
        rows.append(Tchannel::fromRecord(*record, pmain, genreTexts.of(record->genres), details));
    }
    details->shrink();
    return rows.lastPlayed();
}
