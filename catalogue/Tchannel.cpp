#include "catalogue/Tchannel.h"

#include "catalogue/CatalogueDocument.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/JsonField.h"
#include "catalogue/StationRecords.h"

#include <algorithm>
#include <array>

namespace {

// The station members a row reads. A catalogue holds tens of thousands of stations, so their
// values are collected in one pass over each object instead of one key look-up per member.
enum StationMember {
    Id,
    Uid,
    Recomended,
    Name,
    Descr,
    Stream,
    Logo,
    Created,
    CountryId,
    GenresIds,
    SubgenresIds,
    memberCount
};

constexpr std::array<std::string_view, memberCount> memberKeys = {
    "id",   "uid",     "recomended", "name",       "descr",        "stream",
    "logo", "created", "country_id", "genres_ids", "subgenres_ids"};

int memberOf(std::string_view key) {
    for (int member = 0; member < memberCount; ++member) {
        if (memberKeys[member] == key) {
            return member;
        }
    }
    return -1;
}

class StationMembers {
public:
    // Like a key look-up, the first of several members with the same key is the one read.
    explicit StationMembers(simdjson::dom::object station) {
        for (const simdjson::dom::key_value_pair field : station) {
            const int member = memberOf(field.key);
            if (member >= 0 && !found_[member]) {
                found_[member] = true;
                values_[member] = field.value;
            }
        }
    }

    simdjson::dom::element required(StationMember member) const {
        if (!found_[member]) {
            throw CatalogueError(QStringLiteral("member \"%1\" not found")
                                     .arg(JsonField::toQString(memberKeys[member])));
        }
        return values_[member];
    }

    std::int32_t integer(StationMember member) const {
        return JsonField::memberInteger(required(member), memberKeys[member]);
    }

    std::string_view utf8(StationMember member) const {
        return JsonField::memberUtf8(required(member), memberKeys[member]);
    }

    QString text(StationMember member) const { return JsonField::toQString(utf8(member)); }

    // An optional list of ids: absent or not an array gives no ids.
    std::vector<std::int32_t> integers(StationMember member) const {
        std::vector<std::int32_t> ids;
        simdjson::dom::array array;
        if (!found_[member] || values_[member].get(array) != simdjson::SUCCESS) {
            return ids;
        }
        ids.reserve(array.size());
        for (const simdjson::dom::element element : array) {
            ids.push_back(JsonField::toIntegerNamedBy(element, [member] {
                return "an element of \"" + std::string(memberKeys[member]) + "\"";
            }));
        }
        return ids;
    }

private:
    std::array<simdjson::dom::element, memberCount> values_;
    std::array<bool, memberCount> found_{};
};

// The required members, read in this order so that the first missing or unreadable one is the
// one reported. Returns the texts the row keeps in its details.
StationDetails::Texts readMembers(Tchannel& row, const StationMembers& members) {
    StationDetails::Texts texts;
    row.id = members.integer(Id);
    row.uid = members.integer(Uid);
    row.recomended = members.integer(Recomended);
    row.name = members.text(Name);
    texts.description = members.utf8(Descr);
    // The local 8-bit encoding on Unix is UTF-8, so the address keeps its bytes as they are.
    const std::string_view address = members.utf8(Stream);
    row.stream = QByteArray(address.data(), static_cast<qsizetype>(address.size()));
    texts.logo = members.utf8(Logo);
    row.image = Tchannel::get_imagename(JsonField::toQString(texts.logo));
    texts.created = members.utf8(Created);
    row.country = members.integer(CountryId);
    return texts;
}

}  // namespace

Tchannel::Tchannel(play_type ptp) : TMainItem(QStringLiteral("itemchans"), ptp) {}

std::unique_ptr<Tchannel> Tchannel::Create(simdjson::dom::element Value, play_type ptp,
                                           const CatalogueDocument* jsonChannel,
                                           std::shared_ptr<StationDetails> details) {
    std::unique_ptr<Tchannel> row(new Tchannel(ptp));
    simdjson::dom::object station;
    if (Value.get(station) != simdjson::SUCCESS) {
        throw CatalogueError(QStringLiteral("error json"));
    }
    const StationMembers members(station);
    const StationDetails::Texts texts = readMembers(*row, members);
    const std::vector<std::int32_t> genres = members.integers(GenresIds);
    const std::vector<std::int32_t> subgenres = members.integers(SubgenresIds);
    if (jsonChannel == nullptr) {
        throw CatalogueError(QStringLiteral("error json2"));
    }
    row->buildGenreText(genres, *jsonChannel);
    if (!details) {
        details = std::make_shared<StationDetails>();
    }
    row->entry_ = details->add(genres, subgenres, texts);
    row->details_ = std::move(details);
    return row;
}

std::unique_ptr<Tchannel> Tchannel::fromRecord(const StationRecord& record, play_type ptp,
                                               const QString& genreText,
                                               std::shared_ptr<StationDetails> details) {
    std::unique_ptr<Tchannel> row(new Tchannel(ptp));
    row->id = record.id;
    row->uid = record.uid;
    row->uuid = record.uuid;
    row->recomended = record.recommended ? 1 : 0;
    row->name = record.name;
    row->stream = record.stream;
    row->country = record.country;
    row->Fgenretxt = genreText;
    // A directory station's favicon addresses often end alike ("favicon.ico"): its logo file is
    // named after its uuid instead.
    row->image = record.uuid.isEmpty()   ? get_imagename(QString::fromUtf8(record.logo))
                 : record.logo.isEmpty() ? QString()
                                         : QStringLiteral("rb-") + record.uuid;
    const QByteArray& description = record.description;
    const QByteArray& logo = record.logo;
    const QByteArray& created = record.created;
    if (!details) {
        details = std::make_shared<StationDetails>();
    }
    row->entry_ = details->add(record.genres, record.subgenres,
                               {std::string_view(description.constData(), description.size()),
                                std::string_view(logo.constData(), logo.size()),
                                std::string_view(created.constData(), created.size())});
    row->details_ = std::move(details);
    return row;
}

std::unique_ptr<Tchannel> Tchannel::copyAs(play_type ptp) const {
    std::unique_ptr<Tchannel> copy(new Tchannel(ptp));
    copy->id = id;
    copy->name = name;
    copy->stream = stream;
    copy->image = image;
    copy->uid = uid;
    copy->uuid = uuid;
    copy->recomended = recomended;
    copy->country = country;
    copy->Fgenretxt = Fgenretxt;
    copy->details_ = details_;
    copy->entry_ = entry_;
    return copy;
}

// The names of the labels of the station's genres in the document order of "genres". Each id
// counts once, however often the station lists it: a few bytes of ids repeated must not multiply
// the text.
void Tchannel::buildGenreText(std::span<const std::int32_t> genreIds,
                              const CatalogueDocument& document) {
    if (genreIds.empty()) {
        return;
    }
    std::vector<std::int32_t> ids(genreIds.begin(), genreIds.end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<std::size_t> positions;
    for (const std::int32_t id : ids) {
        const std::vector<std::size_t>& labels = document.labelsWithId(id);
        positions.insert(positions.end(), labels.begin(), labels.end());
    }
    std::sort(positions.begin(), positions.end());
    Fgenretxt = document.genreText(positions);
}

const Tchannel* Tchannel::asDirectoryStation(const TMainItem* row) {
    const auto* station = dynamic_cast<const Tchannel*>(row);
    return station != nullptr && !station->uuid.isEmpty() ? station : nullptr;
}

QString Tchannel::get_imagename(const QString& _imagename) {
    return _imagename.mid(_imagename.lastIndexOf(QLatin1Char('/')) + 1);
}
