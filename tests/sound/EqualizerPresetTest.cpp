/*
 * Writes small preset files into a temporary directory and loads them through a callback that
 * stores positions in a map standing in for the ten sliders. The map starts at 15 throughout, so a
 * band still at 15 was left alone, and partial loads can be seen after an error. Load failures
 * arrive as exceptions, which the fixture turns into text to search. A last test checks how the
 * path of a preset is built from its list entry.
 */
#include "playback/EqualizerPreset.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace {

class EqualizerPresetFile : public ::testing::Test {
protected:
    QString write(const QByteArray& content) {
        const QString path = dir_.filePath("Preset.txt");
        QFile file(path);
        // EXPECT is used because ASSERT cannot return from a function with a result. The file is
        // flushed and closed when `file` goes out of scope, before a caller loads the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }
    // Loads `path` into sliders that start at 15, returning the error text (empty when none).
    std::string load(const QString& path) {
        try {
            // Positions are stored as they are reported, so those delivered before an exception
            // stay in the map.
            EqualizerPreset::load(path, [&](int band, int position) { sliders_[band] = position; });
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return {};
    }

    QTemporaryDir dir_;
    std::map<int, int> sliders_{{0, 15}, {1, 15}, {2, 15}, {3, 15}, {4, 15},
                                {5, 15}, {6, 15}, {7, 15}, {8, 15}, {9, 15}};
};

TEST_F(EqualizerPresetFile, setsTheTenBandsFromTheFirstTenLinesAndIgnoresTheRest) {
    const std::string error =
        load(write("0\r\n30\r\n15\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n99\r\nx\r\n"));
    EXPECT_EQ(error, "");
    const std::map<int, int> expected{{0, 0}, {1, 30}, {2, 15}, {3, 7},  {4, 8},
                                      {5, 9}, {6, 10}, {7, 11}, {8, 12}, {9, 13}};
    EXPECT_EQ(sliders_, expected);
}

struct BrokenCase {
    const char* name;
    QByteArray content;
    int bandsSet;          // bands that take the file's value before the failure
    const char* errorHas;  // part of the error text
};

class EqualizerPresetBroken : public EqualizerPresetFile,
                              public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(EqualizerPresetBroken, stopsWithAReadableErrorAndKeepsTheBandsAlreadySet) {
    const BrokenCase& c = GetParam();
    const std::string error = load(write(c.content));
    EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    for (int band = 0; band < 10; ++band) {
        // The files give band n the value n, so with `bandsSet` at 3 bands 0 to 2 hold 0 to 2 and
        // the rest stay at 15, even though valid numbers follow the bad line.
        EXPECT_EQ(sliders_[band], band < c.bandsSet ? band : 15) << "band " << band;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, EqualizerPresetBroken,
    ::testing::Values(BrokenCase{"notANumber", "0\n1\n2\nloud\n4\n5\n6\n7\n8\n9\n", 3, "loud"},
                      BrokenCase{"sevenLines", "0\n1\n2\n3\n4\n5\n6\n", 7, "7 lines"},
                      BrokenCase{"empty", "", 0, "0 lines"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EqualizerPresetFile, aMissingFileIsReportedByItsPathAndChangesNoBand) {
    const QString path = dir_.filePath("Nothing.txt");
    const std::string error = load(path);
    // An empty error text would fail here too, so this also proves that the load did not silently
    // succeed.
    EXPECT_NE(error.find(path.toStdString()), std::string::npos) << error;
    for (const auto& [band, position] : sliders_) {
        EXPECT_EQ(position, 15) << "band " << band;
    }
}

// Entry 0 maps to default.txt whatever its text, so a translated label still finds the file. Other
// entries use their text as the file name, and the directory may come with or without its final
// slash.
TEST(EqualizerPresetPath, theFirstEntryIsAlwaysDefaultAndTheOthersTheirListText) {
    EXPECT_EQ(EqualizerPreset::filePath("/data/eq/", 0, QString::fromUtf8("По умолчанию")),
              "/data/eq/default.txt");
    EXPECT_EQ(EqualizerPreset::filePath("/data/eq/", 0, "Default"), "/data/eq/default.txt");
    EXPECT_EQ(EqualizerPreset::filePath("/data/eq", 4, "Fullbasstremble"),
              "/data/eq/Fullbasstremble.txt");
}

}  // namespace
