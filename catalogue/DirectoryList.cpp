#include "catalogue/DirectoryList.h"

#include "catalogue/CountryNames.h"
#include "catalogue/DirectoryTags.h"
#include "catalogue/JsonTextRepair.h"
#include "catalogue/ParsedJson.h"
#include "core/OutsideText.h"

#include <QHash>
#include <QStringList>

#include <simdjson.h>

#include <algorithm>
#include <array>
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

// A station as read, before the lists are known.
struct Candidate {
    StationRecord record;
    QStringList tags;
    QString countryCode;
    std::int64_t score = 0;  // votes and clicks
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

QString countryCodeOf(std::string_view code) {
    if (code.size() != 2) {
        return {};
    }
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
    const char second = static_cast<char>(std::toupper(static_cast<unsigned char>(code[1])));
    if (!isUpperLetter(first) || !isUpperLetter(second)) {
        return {};
    }
    const std::array<char, 2> letters = {first, second};
    return QString::fromLatin1(letters.data(), 2);
}

std::int32_t countryIdOf(const QString& code) {
    return code.isEmpty() ? 0 : (code[0].unicode() << 8) | code[1].unicode();
}

// What the information window shows, as UTF-8: codec and bitrate, tags, language and home page,
// a line each. The texts are taken as they came (valid UTF-8, the parser checked); the rows tame
// them where they are read (StationDetails).
QByteArray describe(const Members& members, std::int32_t bitrate) {
    QByteArray text;
    const auto add = [&text](std::string_view part, const char* separator) {
        if (!part.empty()) {
            if (!text.isEmpty()) {
                text += separator;
            }
            text.append(part.data(), static_cast<qsizetype>(part.size()));
        }
    };
    add(members.text(Codec), "");
    if (bitrate > 0) {
        text += (text.isEmpty() ? "" : ", ") + QByteArray::number(bitrate) + " kbit/s";
    }
    add(members.text(Tags), "\n");
    add(members.text(Language), "\n");
    add(members.text(Homepage), "\n");
    return text;
}

std::optional<Candidate> candidateOf(simdjson::dom::element element,
                                     DirectoryTags::Known& knownTags) {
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
    Candidate candidate;
    StationRecord& record = candidate.record;
    record.name = OutsideText::fromUtf8(members.text(Name)).simplified();
    if (!DirectoryList::isUuid(uuid) || !DirectoryList::isPlayableAddress(address) ||
        record.name.isEmpty()) {
        return std::nullopt;
    }
    record.uuid = QString::fromLatin1(uuid.data(), static_cast<qsizetype>(uuid.size()));
    for (QChar& c : record.uuid) {
        c = c.toLower();
    }
    record.stream = QByteArray(address.data(), static_cast<qsizetype>(address.size()));
    const std::string_view favicon = members.text(Favicon);
    if (DirectoryList::isPlayableAddress(favicon)) {
        record.logo = QByteArray(favicon.data(), static_cast<qsizetype>(favicon.size()));
    }
    candidate.tags = DirectoryTags::split(members.text(Tags), knownTags);
    record.codec = OutsideText::fromUtf8(members.text(Codec)).simplified();
    const std::int64_t bitrate = members.number(Bitrate);
    record.bitrate = bitrate > 0 && bitrate < 100'000 ? static_cast<std::int32_t>(bitrate) : 0;
    record.description = describe(members, record.bitrate);
    // Valid UTF-8 (the parser checked it); tamed where the rows read it (StationDetails).
    const std::string_view changed = members.text(Changed);
    record.created = QByteArray(changed.data(), static_cast<qsizetype>(changed.size()));
    candidate.countryCode = countryCodeOf(members.text(CountryCode));
    record.country = countryIdOf(candidate.countryCode);
    candidate.score = std::max<std::int64_t>(0, members.number(Votes)) +
                      std::max<std::int64_t>(0, members.number(Clicks));
    return candidate;
}

// The keys of `counts` most used first (ties by key, so a list always maps the same way), at
// most `limit`.
QStringList mostUsed(const QHash<QString, int>& counts, int limit) {
    QStringList keys = counts.keys();
    std::sort(keys.begin(), keys.end(), [&](const QString& a, const QString& b) {
        const int countA = counts.value(a);
        const int countB = counts.value(b);
        return countA != countB ? countA > countB : a < b;
    });
    if (keys.size() > limit) {
        keys.resize(limit);
    }
    return keys;
}

class ListMapping {
public:
    explicit ListMapping(std::vector<Candidate>& candidates) : candidates_(candidates) {}

    void mapGenres(StationRecords& records) {
        QHash<QString, int> tagCounts;
        for (const Candidate& candidate : candidates_) {
            for (const QString& tag : candidate.tags) {
                ++tagCounts[tag];
            }
        }
        const QStringList genres = mostUsed(tagCounts, DirectoryList::maxGenres);
        for (const QString& genre : genres) {
            genreIds_.insert(genre, static_cast<std::int32_t>(genreIds_.size() + 1));
            records.genres.push_back({genreIds_.value(genre), DirectoryTags::displayName(genre)});
        }
        mapSubgenres(records, genres);
        for (Candidate& candidate : candidates_) {
            for (const QString& tag : candidate.tags) {
                if (const auto genre = genreIds_.constFind(tag); genre != genreIds_.constEnd()) {
                    candidate.record.genres.push_back(*genre);
                } else if (const auto sub = subgenreIds_.constFind(tag);
                           sub != subgenreIds_.constEnd()) {
                    candidate.record.subgenres.push_back(*sub);
                }
            }
        }
    }

    void mapCountries(StationRecords& records, const QString& language) {
        const CountryNames names(language);
        QHash<QString, bool> seen;
        for (const Candidate& candidate : candidates_) {
            if (!candidate.countryCode.isEmpty() && !seen.contains(candidate.countryCode)) {
                seen.insert(candidate.countryCode, true);
                records.countries.push_back(
                    {candidate.record.country, names.name(candidate.countryCode)});
            }
        }
    }

    void markRecommended() {
        std::vector<std::size_t> order(candidates_.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        const std::size_t count =
            std::min<std::size_t>(order.size(), DirectoryList::recommendedCount);
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count),
                          order.end(), [&](std::size_t a, std::size_t b) {
                              return candidates_[a].score != candidates_[b].score
                                         ? candidates_[a].score > candidates_[b].score
                                         : a < b;
                          });
        for (std::size_t i = 0; i < count; ++i) {
            Candidate& candidate = candidates_[order[i]];
            candidate.record.recommended = candidate.score > 0;
        }
    }

private:
    // A genre's sub-genres: the tags that are no genre, most used among its stations.
    void mapSubgenres(StationRecords& records, const QStringList& genres) {
        QHash<QString, QHash<QString, int>> furtherTags;
        for (const Candidate& candidate : candidates_) {
            for (const QString& tag : candidate.tags) {
                if (!genreIds_.contains(tag)) {
                    continue;
                }
                QHash<QString, int>& counts = furtherTags[tag];
                for (const QString& further : candidate.tags) {
                    if (!genreIds_.contains(further)) {
                        ++counts[further];
                    }
                }
            }
        }
        for (const QString& genre : genres) {
            std::vector<std::int32_t> ids;
            for (const QString& sub :
                 mostUsed(furtherTags.value(genre), DirectoryList::maxSubgenresPerGenre)) {
                auto known = subgenreIds_.constFind(sub);
                if (known == subgenreIds_.constEnd()) {
                    const auto id = static_cast<std::int32_t>(subgenreIds_.size() + 1);
                    known = subgenreIds_.insert(sub, id);
                    records.subgenres.push_back({id, DirectoryTags::displayName(sub)});
                }
                ids.push_back(*known);
            }
            records.subgenresOfGenre.emplace_back(genreIds_.value(genre), std::move(ids));
        }
    }

    std::vector<Candidate>& candidates_;
    QHash<QString, std::int32_t> genreIds_;
    QHash<QString, std::int32_t> subgenreIds_;
};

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
    std::vector<Candidate> candidates;
    candidates.reserve(stations.size());
    DirectoryTags::Known knownTags;
    for (const simdjson::dom::element element : stations) {
        if (std::optional<Candidate> candidate = candidateOf(element, knownTags)) {
            candidates.push_back(std::move(*candidate));
        }
    }
    auto records = std::make_unique<StationRecords>();
    ListMapping mapping(candidates);
    mapping.mapGenres(*records);
    mapping.mapCountries(*records, language);
    mapping.markRecommended();
    records->stations.reserve(candidates.size());
    for (Candidate& candidate : candidates) {
        candidate.record.id = DirectoryList::stableIdOf(candidate.record.uuid);
        records->stations.push_back(std::move(candidate.record));
    }
    return {std::move(records), false};
}
