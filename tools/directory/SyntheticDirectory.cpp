/*
 * Builds a made-up station list as compact JSON from nothing but a station count and two base
 * addresses. list() calls stationOf() for each index from 0, and stationOf() takes the name, tags
 * and uuid from nameOf(), tagsOf() and uuidOf(). Variety comes from remainders of the index, not
 * from random numbers, so the same arguments give the same list on each run. leftOut() repeats the
 * two remainder tests that stationOf() uses to spoil a station, so the two must be changed
 * together.
 */
#include "SyntheticDirectory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <array>

namespace {

// Near-duplicates on purpose: spellings of one tag that differ in case, spaces or punctuation. The
// array sizes here and below also set how often a value comes round again.
constexpr std::array<const char*, 16> tagSpellings = {
    "Rock", " rock ", "ROCK",      "pop",     "Pop",  "hip-hop", "HipHop", "jazz",
    "news", "talk",   "classical", "Classic", "80's", "80s",     "dance",  "electronic"};
constexpr std::array<const char*, 12> furtherTags = {
    "indie",   "hard rock", "smooth jazz", "oldies", "top 40", "chillout",
    "ambient", "sports",    "local news",  "folk",   "house",  "drum & bass"};
constexpr std::array<const char*, 9> codecs = {"MP3",     "AAC", "AAC+", "OGG", "FLAC",
                                               "UNKNOWN", "",    "mp3",  "OPUS"};
constexpr std::array<const char*, 10> countryCodes = {"DE", "US", "RU", "FR", "JP",
                                                      "GR", "EG", "BR", "",   "de"};
constexpr std::array<const char*, 6> nameStems = {"Radio",       "Радио Волна", "Ράδιο Κύμα",
                                                  "راديو الموج", "ラジオ波",    "<b>Bold</b> FM"};

// Station 0 has a fixed name; the others take a stem by remainder and end in their index, which
// keeps names distinct. Index 8 gives stem 8 % 6 = 2, so "Ράδιο Κύμα 8".
QString nameOf(int index) {
    if (index == 0) {
        return QStringLiteral("Alpha Directory FM");
    }
    QString name =
        QString::fromUtf8(nameStems[static_cast<std::size_t>(index) % nameStems.size()]) +
        QStringLiteral(" %1").arg(index);
    // Stations 97, 194 and so on get a very long name; index 0 has already returned above.
    if (index % 97 == 0) {
        name += QStringLiteral(" — the longest name of all stations on the air ").repeated(4);
    }
    return name;
}

// Joins one to seven entries of the first table and one of the second with commas. Index 3 gives 1
// + 3 % 7 = 4 entries at positions 21, 24, 27 and 30 modulo 16, and then entry 3 of furtherTags:
// "hip-hop,news,Classic,dance,oldies".
QString tagsOf(int index) {
    if (index == 0) {
        return QStringLiteral("jazz,smooth jazz");
    }
    // Stations 23, 46 and so on have an empty tag text; the field itself stays in the object.
    if (index % 23 == 0) {
        return {};
    }
    QStringList tags;
    const int count = 1 + index % 7;
    for (int t = 0; t < count; ++t) {
        // The step of 3 shares no factor with the 16 entries, so the at most seven picks of one
        // station are all different entries.
        tags << QString::fromUtf8(
            tagSpellings[static_cast<std::size_t>(index * 7 + t * 3) % tagSpellings.size()]);
    }
    tags << QString::fromUtf8(furtherTags[static_cast<std::size_t>(index) % furtherTags.size()]);
    return tags.join(QLatin1Char(','));
}

// Fills the whole object first and then removes or overwrites fields for the special stations, so
// the later steps win over the initial values.
QJsonObject stationOf(int index, const QString& streamBase, const QString& logoBase) {
    const QString stream = streamBase + QStringLiteral("/s%1").arg(index);
    // Stations whose index is a multiple of 11, station 0 among them, have an empty "url_resolved"
    // and carry their stream address in "url" alone.
    const bool resolved = index % 11 != 0;
    QJsonObject station{
        {"changeuuid",
         QStringLiteral("11111111-0000-4000-8000-%1").arg(index, 12, 10, QLatin1Char('0'))},
        {"stationuuid", SyntheticDirectory::uuidOf(index)},
        {"serveruuid", QJsonValue::Null},
        {"name", nameOf(index)},
        {"url", stream},
        {"url_resolved", resolved ? stream : QString()},
        {"homepage", QStringLiteral("https://station%1.example/").arg(index)},
        {"favicon", index % 5 == 4 ? QString() : logoBase + QStringLiteral("/f%1.png").arg(index)},
        {"tags", tagsOf(index)},
        {"country", QStringLiteral("Some Country")},
        {"countrycode",
         index == 0 ? QStringLiteral("DE")
                    : QString::fromUtf8(
                          countryCodes[static_cast<std::size_t>(index) % countryCodes.size()])},
        {"iso_3166_2", QJsonValue::Null},
        {"state", QStringLiteral("")},
        {"language", index % 3 == 0 ? QStringLiteral("english") : QStringLiteral("german,french")},
        {"languagecodes", QStringLiteral("en")},
        {"votes", index == 0 ? 1'000'000 : static_cast<int>((qint64(index) * 7919) % 5000)},
        {"lastchangetime", QStringLiteral("2025-11-02 10:20:30")},
        {"lastchangetime_iso8601", QStringLiteral("2025-11-02T10:20:30Z")},
        {"codec", QString::fromUtf8(codecs[static_cast<std::size_t>(index) % codecs.size()])},
        {"bitrate", index % 13 == 0 ? 0 : 32 * (1 + index % 10)},
        {"hls", 0},
        {"lastcheckok", 1},
        {"lastchecktime", QStringLiteral("2025-12-30 08:00:00")},
        {"lastchecktime_iso8601", QStringLiteral("2025-12-30T08:00:00Z")},
        {"lastcheckoktime", QStringLiteral("2025-12-30 08:00:00")},
        {"lastcheckoktime_iso8601", QStringLiteral("2025-12-30T08:00:00Z")},
        {"lastlocalchecktime", QStringLiteral("2025-12-30 07:00:00")},
        {"lastlocalchecktime_iso8601", QStringLiteral("2025-12-30T07:00:00Z")},
        {"clicktimestamp", QStringLiteral("2025-12-31 23:59:59")},
        {"clicktimestamp_iso8601", QStringLiteral("2025-12-31T23:59:59Z")},
        {"clickcount", static_cast<int>((qint64(index) * 104729) % 3000)},
        {"clicktrend", index % 9 - 4},
        {"ssl_error", 0},
        {"geo_lat", 52.52},
        {"geo_long", 13.405},
        {"has_extended_info", false},
    };
    // Here the two keys are missing altogether, unlike the empty texts that the tables above also
    // produce. Station 0 is excepted because it must keep its country.
    if (index % 17 == 0 && index > 0) {
        station.remove(QStringLiteral("codec"));
        station.remove(QStringLiteral("countrycode"));
    }
    // Inserting under an existing key replaces its value. Stations 1, 402, 803 and so on lose
    // their uuid, and 2, 403, 804 and so on lose both http addresses.
    if (index % 401 == 1) {
        station.insert(QStringLiteral("stationuuid"), QString());  // left out: no identity
    } else if (index % 401 == 2) {
        station.insert(QStringLiteral("url"), QStringLiteral("ftp://files.example/s"));
        station.insert(QStringLiteral("url_resolved"), QString());  // left out: no http address
    }
    return station;
}

}  // namespace

namespace SyntheticDirectory {

// Pads the index with zeros to the twelve digits of the last group, so 42 ends in "000000000042"
// and different indexes give different uuids.
QString uuidOf(int index) {
    return QStringLiteral("9a0b1c2d-0000-4000-8000-%1").arg(index, 12, 10, QLatin1Char('0'));
}

// Counts by the same remainders as stationOf(): for 500 stations these are 1, 2, 402 and 403, so
// the result is 4. A count of 0 or less gives 0.
int leftOut(int count) {
    int left = 0;
    for (int index = 0; index < count; ++index) {
        left += index % 401 == 1 || index % 401 == 2 ? 1 : 0;
    }
    return left;
}

QByteArray list(int count, const QString& streamBase, const QString& logoBase) {
    QJsonArray stations;
    for (int index = 0; index < count; ++index) {
        stations.append(stationOf(index, streamBase, logoBase));
    }
    return QJsonDocument(stations).toJson(QJsonDocument::Compact);
}

}  // namespace SyntheticDirectory
