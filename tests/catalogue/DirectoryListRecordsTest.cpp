// The community directory's station lists of tests/catalogue/data/directory and of the fuzzer's
// seeds, each mapped and compared, field by field, with the records it is known to give (the
// ".records" file beside it): invalid UTF-8, missing fields, values of odd types, escapes,
// surrogate pairs, huge numbers. A change of the list reader must keep every one of them.
// With TVX_RECORD_FIXTURES=1 the ".records" files are written instead (for a new fixture; look
// at the difference before committing it).
#include "catalogue/DirectoryList.h"
#include "tools/directory/SyntheticDirectory.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <string>

namespace {

QString sourceDir() {
    return qEnvironmentVariable("TVX_SOURCE_DIR");
}

bool recording() {
    return qEnvironmentVariableIntValue("TVX_RECORD_FIXTURES") == 1;
}

// A text as one line: printable ASCII as it is, everything else as \u{...} of its code points
// (the UTF-16 units of broken surrogates would show as such).
QByteArray shown(const QString& text) {
    QByteArray line;
    for (const QChar c : text) {
        const ushort unit = c.unicode();
        if (unit >= 0x20 && unit < 0x7F && unit != '\\') {
            line += static_cast<char>(unit);
        } else {
            line += "\\u{" + QByteArray::number(unit, 16) + "}";
        }
    }
    return line;
}

// Bytes as one line: printable ASCII as it is, every other byte as \xNN.
QByteArray shown(const QByteArray& bytes) {
    QByteArray line;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            line += c;
        } else {
            line += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        }
    }
    return line;
}

QByteArray shown(const std::vector<std::int32_t>& ids) {
    QByteArray line;
    for (const std::int32_t id : ids) {
        line += (line.isEmpty() ? "" : " ") + QByteArray::number(id);
    }
    return line;
}

void dumpFilters(QByteArray& out, const char* kind, const std::vector<FilterRecord>& filters) {
    for (const FilterRecord& filter : filters) {
        out += kind + (" " + QByteArray::number(filter.id)) + " " + shown(filter.name) + "\n";
    }
}

// Every field of every record, in order.
QByteArray dump(const DirectoryList::Result& result) {
    QByteArray out = result.tooLarge ? "too large\n" : "";
    if (!result.records) {
        return out + "no records\n";
    }
    const StationRecords& records = *result.records;
    dumpFilters(out, "genre", records.genres);
    dumpFilters(out, "subgenre", records.subgenres);
    dumpFilters(out, "country", records.countries);
    for (const auto& [genre, subgenres] : records.subgenresOfGenre) {
        out += "subgenres of " + QByteArray::number(genre) + ": " + shown(subgenres) + "\n";
    }
    for (const StationRecord& s : records.stations) {
        out += "station " + QByteArray::number(s.id) + " uid " + QByteArray::number(s.uid) +
               " uuid " + shown(s.uuid) + (s.recommended ? " recommended" : "") + "\n";
        out += "  name " + shown(s.name) + "\n";
        out += "  stream " + shown(s.stream) + "\n";
        out += "  description " + shown(s.description) + "\n";
        out += "  logo " + shown(s.logo) + "\n";
        out += "  created " + shown(s.created) + "\n";
        out += "  country " + QByteArray::number(s.country) + " genres " + shown(s.genres) +
               " subgenres " + shown(s.subgenres) + "\n";
        out += "  codec " + shown(s.codec) + " bitrate " + QByteArray::number(s.bitrate) + "\n";
    }
    return out;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

DirectoryList::Result parsed(const QByteArray& json, const QString& language) {
    return DirectoryList::parse(std::string_view(json.constData(), json.size()), language);
}

// Compares the dump of `json` with the file `expected`, or writes it there when recording.
void expectRecords(const QByteArray& json, const QString& language, const QString& expected) {
    const QByteArray actual = dump(parsed(json, language));
    if (recording()) {
        QFile file(expected);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(actual);
        return;
    }
    const QByteArray known = readFile(expected);
    ASSERT_FALSE(known.isEmpty()) << "no " << expected.toStdString();
    EXPECT_EQ(actual.toStdString(), known.toStdString());
}

QString fixtureDir() {
    return sourceDir() + "/tests/catalogue/data/directory/";
}

TEST(DirectoryListRecordsTest, EachFixtureGivesTheRecordsItIsKnownToGive) {
    QStringList inputs;
    for (const QFileInfo& file : QDir(fixtureDir()).entryInfoList({"*.json"}, QDir::Files)) {
        inputs << file.filePath();
    }
    const QString seeds = sourceDir() + "/tests/fuzz/corpus/DirectoryList/";
    for (const QFileInfo& file : QDir(seeds).entryInfoList(QDir::Files)) {
        inputs << file.filePath();
    }
    ASSERT_GE(inputs.size(), 6);
    for (const QString& input : inputs) {
        SCOPED_TRACE(input.toStdString());
        const QString name = QFileInfo(input).completeBaseName();
        const QString origin = input.startsWith(seeds) ? "seed-" : "";
        for (const QString language : {"en", "ru"}) {
            expectRecords(readFile(input), language,
                          fixtureDir() + origin + name + "." + language + ".records");
        }
    }
}

// Lists refused whole: not JSON, not an array, numbers beyond any range, too deep.
TEST(DirectoryListRecordsTest, AnswersThatAreNoStationListGiveNoRecords) {
    const std::string station = R"({"stationuuid": "a-1", "name": "N", "url": "http://h/")";
    const std::string cases[] = {
        "",
        " ",
        "[",
        "[]]",
        "[,]",
        "[" + station + "},]",
        "[" + station + ", \"votes\": 1e400}]",
        "[" + station + ", \"votes\": -1e400}]",
        "[" + station + ", \"votes\": 18446744073709551616}]",
        "[" + station + ", \"votes\": -9223372036854775809}]",
        "[" + station + ", \"votes\": 01}]",
        "[" + station + ", \"votes\": 1.}]",
        "[" + station + ", \"votes\": .5}]",
        "[" + station + ", \"votes\": +5}]",
        "[" + station + ", \"votes\": 0x10}]",
        "[" + station + ", \"votes\": NaN}]",
        "[" + station + ", \"votes\": tru}]",
        "[" + station + ", \"name\": \"\\x41\"}]",
        "[" + station + ", \"name\": \"\\u12\"}]",
        "[" + station + " \"name\": \"\"}]",
        "[" + station + ", \"name\" \"\"}]",
        "[" + station + ", 5: 1}]",
        "[" + station + "}] x",
        "[" + station + "}]\xEF\xBB\xBF",
        "\xEF\xBB\xBF\xEF\xBB\xBF[]",
        "[" + station + ", \"x\": " + std::string(2000, '[') + std::string(2000, ']') + "}]",
        "[" + station + ", \"x\": \xFF}]",
        "[" + station + ", \"x\": 'single'}]",
        "{\"stations\": []}",
        "null",
    };
    for (const std::string& json : cases) {
        SCOPED_TRACE(json.substr(0, 120));
        const DirectoryList::Result result = DirectoryList::parse(json, "en");
        EXPECT_FALSE(result.records);
        EXPECT_FALSE(result.tooLarge);
    }
}

// The synthetic list of the benchmark, a few thousand stations of real-world variety: its records'
// digest is known. On a difference the whole dump is left in a file to compare.
TEST(DirectoryListRecordsTest, AListOfRealWorldVarietyGivesTheRecordsItIsKnownToGive) {
    const QByteArray json =
        SyntheticDirectory::list(3000, "http://127.0.0.1:1", "http://127.0.0.1:2");
    const QByteArray records = dump(parsed(json, "en"));
    const QByteArray digest = QCryptographicHash::hash(records, QCryptographicHash::Sha256).toHex();
    const QString expected = fixtureDir() + "synthetic-3000.sha256";
    if (recording()) {
        QFile file(expected);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(digest + "\n");
        return;
    }
    if (digest + "\n" != readFile(expected)) {
        QTemporaryFile kept(QDir::tempPath() + "/synthetic-3000.XXXXXX.records");
        kept.setAutoRemove(false);
        ASSERT_TRUE(kept.open());
        kept.write(records);
        ADD_FAILURE() << "the records differ from the known ones; they are in "
                      << kept.fileName().toStdString();
    }
}

}  // namespace
