#include "catalogue/Tchannel.h"

#include "catalogue/CatalogueDocument.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/JsonField.h"

namespace {

// An optional list of ids: absent or not an array gives no ids.
std::vector<std::int32_t> optionalIntegers(simdjson::dom::object station, std::string_view key) {
    std::vector<std::int32_t> ids;
    simdjson::dom::array array;
    if (station.at_key(key).get(array) != simdjson::SUCCESS) {
        return ids;
    }
    const std::string what = "an element of \"" + std::string(key) + "\"";
    ids.reserve(array.size());
    for (simdjson::dom::element element : array) {
        ids.push_back(JsonField::toInteger(element, what));
    }
    return ids;
}

}  // namespace

Tchannel::Tchannel(play_type ptp) : TMainItem(QStringLiteral("itemchans"), ptp) {}

std::unique_ptr<Tchannel> Tchannel::Create(simdjson::dom::element Value, play_type ptp,
                                           const CatalogueDocument* jsonChannel) {
    std::unique_ptr<Tchannel> row(new Tchannel(ptp));
    row->jsstring = Value;
    simdjson::dom::object station;
    if (Value.get(station) != simdjson::SUCCESS) {
        throw CatalogueError(QStringLiteral("error json"));
    }
    row->readMembers(station);
    row->image = get_imagename(row->logo);
    row->genres = optionalIntegers(station, "genres_ids");
    row->subgenres = optionalIntegers(station, "subgenres_ids");
    if (jsonChannel == nullptr) {
        throw CatalogueError(QStringLiteral("error json2"));
    }
    row->buildGenreText(*jsonChannel);
    return row;
}

void Tchannel::readMembers(simdjson::dom::object station) {
    using namespace JsonField;
    id = integerMember(station, "id");
    uid = integerMember(station, "uid");
    recomended = integerMember(station, "recomended");
    name = textMember(station, "name");
    descr = textMember(station, "descr");
    // Qt on Unix takes the local 8-bit encoding to be UTF-8, so every address survives.
    stream = textMember(station, "stream").toLocal8Bit();
    logo = textMember(station, "logo");
    created = textMember(station, "created");
    country = integerMember(station, "country_id");
}

void Tchannel::buildGenreText(const CatalogueDocument& document) {
    if (genres.empty()) {
        return;
    }
    // The document order of "genres" decides the order of the names, not the station's list.
    for (const CatalogueDocument::GenreLabel& label : document.genreLabels()) {
        for (const std::int32_t genre : genres) {
            if (genre == label.id) {
                Fgenretxt += QLatin1Char(' ') + label.name;
            }
        }
    }
}

QString Tchannel::get_imagename(const QString& _imagename) {
    return _imagename.mid(_imagename.lastIndexOf(QLatin1Char('/')) + 1);
}
