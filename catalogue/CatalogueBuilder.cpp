#include "catalogue/CatalogueBuilder.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/CatalogueRows.h"
#include "catalogue/JsonField.h"
#include "catalogue/SortAlphabet.h"
#include "catalogue/StationDetails.h"
#include "catalogue/TController.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Runs one build step; any failure becomes a CatalogueError with the step's section text.
template <typename Step>
auto inSection(const char* section, Step step) {
    // Returning the step's result directly lets one wrapper serve both the void steps and
    // buildStations(), which yields an index.
    try {
        return step();
    } catch (const std::exception& error) {
        throw CatalogueError(QString::fromLatin1(section) + QString::fromUtf8(error.what()));
    }
}

simdjson::dom::object documentRoot(const TController& controller) {
    // CatalogueDocument::parse() returns null on failure; this check turns that into an error
    // before the pointer is used.
    if (!controller.jsonChannel) {
        throw CatalogueError(QStringLiteral("error json2"));
    }
    return controller.jsonChannel->root();
}

// The last sub-genre row of each id.
std::unordered_map<std::int32_t, TMainFilter*> subGenresById(const TController& controller) {
    std::unordered_map<std::int32_t, TMainFilter*> byId;
    for (const auto& row : controller.itemsSubGenre) {
        // Assignment lets a later row with the same id win. The pointers are borrowed from
        // itemsSubGenre and dangle once it is cleared.
        byId[row->id] = row.get();
    }
    return byId;
}

// The genre rows of each id.
std::unordered_map<std::int32_t, std::vector<TMainFilter*>> genresById(
    const TController& controller) {
    std::unordered_map<std::int32_t, std::vector<TMainFilter*>> byId;
    for (const auto& row : controller.itemsGenre) {
        byId[row->id].push_back(row.get());
    }
    return byId;
}

}  // namespace

CatalogueBuilder::CatalogueBuilder(TController& controller) : controller_(controller) {}

void CatalogueBuilder::inDisplayOrder(const char* key, const ElementVisitor& visit) {
    const SortAlphabet::Ordered ordered =
        SortAlphabet::order(JsonField::arrayMember(documentRoot(controller_), key));
    for (simdjson::dom::element element : ordered.elements) {
        try {
            visit(element);
        } catch (const CatalogueError&) {
            // A broken record (a member missing or of the wrong kind) is left out; the list
            // around it is still built.
        }
    }
}

void CatalogueBuilder::buildFilters(const char* key,
                                    std::vector<std::unique_ptr<TMainFilter>>& rows) {
    rows.clear();
    const QString style = QStringLiteral("itemfilters");
    inDisplayOrder(key, [&](simdjson::dom::element element) {
        rows.push_back(TMainFilter::Create(element, style));
    });
}

void CatalogueBuilder::buildGenres() {
    inSection("create Genre - ", [&] { buildFilters("genres", controller_.itemsGenre); });
}

void CatalogueBuilder::buildSubGenres() {
    inSection("create SubGenre - ", [&] { buildFilters("subgenres", controller_.itemsSubGenre); });
}

void CatalogueBuilder::buildCountries() {
    inSection("create Countryes - ", [&] { buildFilters("countries", controller_.itemsCountrie); });
}

int CatalogueBuilder::buildAll() {
    buildGenres();
    buildSubGenres();
    linkSubGenres();
    buildCountries();
    return buildStations();
}

// Each member's list is built once and shared by every genre row of its id, so the work and the
// memory follow the size of the document, not its genre rows times its lists.
void CatalogueBuilder::linkSubGenres() {
    inSection("create genres_subgenres - ", [&] {
        const auto subGenres = subGenresById(controller_);
        const auto genres = genresById(controller_);
        const simdjson::dom::object links =
            JsonField::objectMember(documentRoot(controller_), "genres_subgenres");
        for (const simdjson::dom::key_value_pair link : links) {
            const std::string what =
                "member name \"" + std::string(link.key) + "\" of \"genres_subgenres\"";
            // The member name is converted before the checks below, so a conversion error ends the
            // step even for a member that would have been skipped.
            const auto rows = genres.find(JsonField::textToInteger(link.key, what));
            simdjson::dom::array subGenreIds;
            // An id with no genre row, or a value that is not an array, leaves the existing lists
            // of the rows as they are.
            if (rows == genres.end() || link.value.get(subGenreIds) != simdjson::SUCCESS) {
                continue;
            }
            auto list = std::make_shared<SubFilterList::Rows>();
            for (simdjson::dom::element subGenreId : subGenreIds) {
                const auto found = subGenres.find(
                    JsonField::toInteger(subGenreId, "an element of \"genres_subgenres\""));
                // Unknown sub-genre ids are dropped, while repeats and the document's order are
                // kept: [3,999,3] gives row 3 twice when no row has id 999.
                if (found != subGenres.end()) {
                    list->push_back(found->second);
                }
            }
            // A later member for the same genre replaces the list of an earlier one.
            const SubFilterList shared(std::move(list));
            for (TMainFilter* genre : rows->second) {
                genre->items_subfilters = shared;
            }
        }
    });
}

int CatalogueBuilder::buildStations() {
    return inSection("create Channel - ", [&] {
        CatalogueRows rows(controller_.itemsChannel);
        auto details = std::make_shared<StationDetails>();
        inDisplayOrder("stations", [&](simdjson::dom::element element) {
            rows.append(Tchannel::Create(element, pmain, controller_.jsonChannel.get(), details));
        });
        details->shrink();
        return rows.lastPlayed();
    });
}
