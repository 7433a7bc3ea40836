#include "catalogue/DirectoryList.h"

#include "catalogue/CountryNames.h"
#include "catalogue/DirectoryGenres.h"
#include "catalogue/DirectoryTagTable.h"
#include "catalogue/JsonTextRepair.h"
#include "catalogue/ParsedJson.h"
#include "core/OutsideText.h"

#include <QHash>
#include <QSet>

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>

namespace {

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

enum Member {
    Uuid,
    Name,
    UrlResolved,
    Url,
    Favicon,
    Tags,
    CountryCode,
    Votes,
    Clicks,
    Codec,
    Bitrate,
    Changed,
    Homepage,
    Language,
    memberCount
};

constexpr std::array<std::string_view, memberCount> memberKeys = {
    "stationuuid", "name",           "url_resolved", "url",        "favicon",
    "tags",        "countrycode",    "votes",        "clickcount", "codec",
    "bitrate",     "lastchangetime", "homepage",     "language"};

// One station object's members, collected in one pass; the first of repeated keys counts.
class Members {
public:
    explicit Members(simdjson::dom::object station) {
        for (const simdjson::dom::key_value_pair field : station) {
            const auto key = std::find(memberKeys.begin(), memberKeys.end(), field.key);
            const auto member = static_cast<std::size_t>(key - memberKeys.begin());
            if (key != memberKeys.end() && !found_[member]) {
                found_[member] = true;
                values_[member] = field.value;
            }
        }
    }
    // The text of a member; empty when it is missing or not a text.
    std::string_view text(Member member) const {
        std::string_view value;
        if (!found_[member] || values_[member].get(value) != simdjson::SUCCESS) {
            return {};
        }
        return value;
    }
    // A whole number of a member (a JSON number, or a text of one); 0 otherwise.
    std::int64_t number(Member member) const {
        if (!found_[member]) {
            return 0;
        }
        std::int64_t value = 0;
        if (values_[member].get(value) == simdjson::SUCCESS) {
            return value;
        }
        bool ok = false;
        const std::int64_t parsed =
            QByteArray(text(member).data(), static_cast<qsizetype>(text(member).size()))
                .toLongLong(&ok);
        return ok ? parsed : 0;
    }

private:
    std::array<simdjson::dom::element, memberCount> values_;
    std::array<bool, memberCount> found_{};
};

// What a list's stations share while they are read: their tags and their codecs' texts (a few
// dozen distinct ones), and beside each station what the lists are mapped from once all are read.
struct Reading {
    DirectoryTagTable tagTable;
    std::vector<DirectoryTagTable::Tag> tags;
    std::vector<DirectoryGenres::Span> tagSpans;  // by station
    std::vector<std::int64_t> scores;             // by station: votes and clicks
    QHash<QByteArray, QString> codecs;            // as written, as kept

    const QString& codecOf(std::string_view written) {
        const QByteArray raw =
            QByteArray::fromRawData(written.data(), static_cast<qsizetype>(written.size()));
        auto known = codecs.constFind(raw);
        if (known == codecs.constEnd()) {
            known = codecs.insert(QByteArray(raw.constData(), raw.size()),
                                  OutsideText::fromUtf8(written).simplified());
        }
        return *known;
    }
};

}  // namespace

std::int32_t DirectoryList::stableIdOf(const QString& uuid) {
    std::uint32_t hash = 2166136261U;
    for (const QChar c : uuid) {
        hash = (hash ^ c.unicode()) * 16777619U;
    }
    const auto id = static_cast<std::int32_t>(hash & 0x7fffffffU);
    return id == 0 ? 1 : id;
}

namespace {

bool isUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

// The country's id: its two-letter code in capitals as two bytes, 0 for none.
std::int32_t countryIdOf(std::string_view code) {
    if (code.size() != 2) {
        return 0;
    }
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
    const char second = static_cast<char>(std::toupper(static_cast<unsigned char>(code[1])));
    if (!isUpperLetter(first) || !isUpperLetter(second)) {
        return 0;
    }
    return (first << 8) | second;
}

QString countryCodeOf(std::int32_t id) {
    const std::array<char, 2> letters = {static_cast<char>(id >> 8), static_cast<char>(id & 0xFF)};
    return QString::fromLatin1(letters.data(), 2);
}

QByteArray bytesOf(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// What the information window shows, as UTF-8: codec and bitrate, tags, language and home page,
// a line each. The texts are taken as they came (valid UTF-8, the parser checked); the rows tame
// them where they are read (StationDetails). Made in one piece of the size it needs.
QByteArray describe(const Members& members, std::int32_t bitrate) {
    char number[16];
    const auto [numberEnd, error] = std::to_chars(number, number + sizeof number, bitrate);
    const std::string_view codec = members.text(Codec);
    const std::string_view speed = bitrate > 0 ? std::string_view(number, numberEnd - number) : "";
    const std::string_view unit = bitrate > 0 ? DirectoryList::bitrateUnit : "";
    const std::string_view lines[] = {members.text(Tags), members.text(Language),
                                      members.text(Homepage)};
    std::size_t size = codec.size() + speed.size() + unit.size() + 2 + 3;
    for (const std::string_view line : lines) {
        size += line.size();
    }
    QByteArray text;
    text.reserve(static_cast<qsizetype>(size));
    const auto add = [&text](std::string_view part, std::string_view separator) {
        if (!part.empty()) {
            if (!text.isEmpty()) {
                text.append(separator.data(), static_cast<qsizetype>(separator.size()));
            }
            text.append(part.data(), static_cast<qsizetype>(part.size()));
        }
    };
    add(codec, "");
    if (!speed.empty()) {
        add(speed, ", ");
        text.append(unit.data(), static_cast<qsizetype>(unit.size()));
    }
    for (const std::string_view line : lines) {
        add(line, "\n");
    }
    return text;
}

// The uuid in lower case (isUuid checked it: ASCII, at most 64 characters).
QString lowerUuid(std::string_view uuid) {
    std::array<char, 64> lower{};
    std::transform(uuid.begin(), uuid.end(), lower.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return QString::fromLatin1(lower.data(), static_cast<qsizetype>(uuid.size()));
}

// The station of one element of the list, or none when it is left out.
std::optional<StationRecord> stationOf(simdjson::dom::element element, Reading& reading) {
    simdjson::dom::object object;
    if (element.get(object) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    const Members members(object);
    const std::string_view uuid = members.text(Uuid);
    std::string_view address = members.text(UrlResolved);
    if (!DirectoryList::isPlayableAddress(address)) {
        address = members.text(Url);
    }
    StationRecord record;
    record.name = OutsideText::fromUtf8(members.text(Name)).simplified();
    if (!DirectoryList::isUuid(uuid) || !DirectoryList::isPlayableAddress(address) ||
        record.name.isEmpty()) {
        return std::nullopt;
    }
    record.uuid = lowerUuid(uuid);
    record.id = DirectoryList::stableIdOf(record.uuid);
    record.stream = bytesOf(address);
    const std::string_view favicon = members.text(Favicon);
    if (DirectoryList::isPlayableAddress(favicon)) {
        record.logo = bytesOf(favicon);
    }
    const auto firstTag = static_cast<std::uint32_t>(reading.tags.size());
    reading.tagTable.split(members.text(Tags), reading.tags);
    reading.tagSpans.push_back(
        {firstTag, static_cast<std::uint32_t>(reading.tags.size()) - firstTag});
    record.codec = reading.codecOf(members.text(Codec));
    const std::int64_t bitrate = members.number(Bitrate);
    record.bitrate = bitrate > 0 && bitrate < 100'000 ? static_cast<std::int32_t>(bitrate) : 0;
    record.description = describe(members, record.bitrate);
    // Valid UTF-8 (the parser checked it); tamed where the rows read it (StationDetails).
    record.created = bytesOf(members.text(Changed));
    record.country = countryIdOf(members.text(CountryCode));
    reading.scores.push_back(std::max<std::int64_t>(0, members.number(Votes)) +
                             std::max<std::int64_t>(0, members.number(Clicks)));
    return record;
}

void mapCountries(StationRecords& records, const QString& language) {
    const CountryNames names(language);
    QSet<std::int32_t> seen;
    for (const StationRecord& station : records.stations) {
        if (station.country != 0 && !seen.contains(station.country)) {
            seen.insert(station.country);
            records.countries.push_back(
                {station.country, names.name(countryCodeOf(station.country))});
        }
    }
}

// The stations with the most votes and clicks (the first of equals), as long as they have any.
void markRecommended(StationRecords& records, const std::vector<std::int64_t>& scores) {
    std::vector<std::size_t> order(scores.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    const std::size_t count = std::min<std::size_t>(order.size(), DirectoryList::recommendedCount);
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count),
                      order.end(), [&](std::size_t a, std::size_t b) {
                          return scores[a] != scores[b] ? scores[a] > scores[b] : a < b;
                      });
    for (std::size_t i = 0; i < count; ++i) {
        records.stations[order[i]].recommended = scores[order[i]] > 0;
    }
}

}  // namespace

bool DirectoryList::isPlayableAddress(std::string_view address) {
    if (address.size() > static_cast<std::size_t>(maxAddressBytes) ||
        !(address.starts_with("http://") || address.starts_with("https://"))) {
        return false;
    }
    const std::size_t hostStart = address.find("://") + 3;
    if (hostStart >= address.size() || address[hostStart] == '/') {
        return false;  // no host
    }
    return std::none_of(address.begin(), address.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

bool DirectoryList::isUuid(std::string_view uuid) {
    return !uuid.empty() && uuid.size() <= 64 && std::all_of(uuid.begin(), uuid.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '-';
    });
}

DirectoryList::Result DirectoryList::parse(std::string_view json, const QString& language) {
    if (json.starts_with(utf8ByteOrderMark)) {
        json.remove_prefix(utf8ByteOrderMark.size());
    }
    if (json.size() > maxTextBytes) {
        return {nullptr, true};
    }
    // The usual list parses as it is; only one that does not is looked at for faults to mend.
    auto parsed = std::make_unique<ParsedJson>();
    std::optional<std::string> mended;
    if (!parsed->parse(json)) {
        mended = JsonTextRepair::repaired(json);
        parsed = std::make_unique<ParsedJson>();
        if (!mended || !parsed->parse(*mended)) {
            return {};
        }
    }
    simdjson::dom::array stations;
    if (parsed->root().get(stations) != simdjson::SUCCESS) {
        return {};
    }
    if (stations.size() > maxStations) {
        return {nullptr, true};
    }
    auto records = std::make_unique<StationRecords>();
    records->stations.reserve(stations.size());
    Reading reading;
    reading.tagSpans.reserve(stations.size());
    reading.scores.reserve(stations.size());
    for (const simdjson::dom::element element : stations) {
        if (std::optional<StationRecord> station = stationOf(element, reading)) {
            records->stations.push_back(std::move(*station));
        }
    }
    DirectoryGenres(reading.tagTable, reading.tags, reading.tagSpans)
        .map(*records, maxGenres, maxSubgenresPerGenre);
    mapCountries(*records, language);
    markRecommended(*records, reading.scores);
    return {std::move(records), false};
}
