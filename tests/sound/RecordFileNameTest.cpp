/*
 * Checks how a title becomes a file name and how a free path is found for it. The cleaning tests
 * compare fixed texts and very long titles; the path tests create real files in a temporary
 * folder, because the answer depends on what is already there.
 */
#include "playback/RecordFileName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CleanCase {
    const char* text;
    const char* clean;
};

class CleanFileName : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanFileName, removesTheTwelveForbiddenCharactersAndKeepsTheRestInOrder) {
    EXPECT_EQ(RecordFileName::cleanFileName(QString::fromUtf8(GetParam().text)),
              QString::fromUtf8(GetParam().clean));
}

// Spaces, square brackets, ampersands, quotes and non-Latin letters stay. A text with nothing left
// after cleaning, or empty from the start, becomes "Unknown".
INSTANTIATE_TEST_SUITE_P(Titles, CleanFileName,
                         ::testing::Values(CleanCase{"Artist: Song (Live).", "Artist Song Live"},
                                           CleanCase{"Rock \"FM\" (Live) 1", "Rock FM Live 1"},
                                           CleanCase{"a/b\\c*d\"e:f|g<h>i?j(k)l.m",
                                                     "abcdefghijklm"},
                                           CleanCase{"/\\*\":|<>?().", "Unknown"},
                                           CleanCase{"...", "Unknown"}, CleanCase{"", "Unknown"},
                                           CleanCase{"Кино – Группа крови [1988] & 'more'",
                                                     "Кино – Группа крови [1988] & 'more'"}));

// A station may send a title of any length; its file must still be one the disk accepts.
TEST(CleanFileNameLength, aLongTitleIsCutToAFileNameTheDiskAcceptsAtACharacterBoundary) {
    QTemporaryDir dir;
    // The three units take 1, 2 and 4 bytes in UTF-8, so 400 of them make 400, 800 and 1600 bytes.
    for (const QString& unit : {QStringLiteral("a"), QStringLiteral("Ж"), QStringLiteral("😀")}) {
        const QString clean = RecordFileName::cleanFileName(unit.repeated(400));
        EXPECT_LE(clean.toUtf8().size(), RecordFileName::maxNameBytes);
        // A 4-byte character that no longer fits can leave up to 3 bytes unused, but not more.
        EXPECT_GT(clean.toUtf8().size(), RecordFileName::maxNameBytes - 4);
        // The emoji is two UTF-16 units. Were it cut in half, an odd length such as 3 would give 3
        // / 2 = 1 repeat, and the texts would differ.
        EXPECT_EQ(clean, unit.repeated(clean.size() / unit.size())) << "no character cut in two";
        QFile file(RecordFileName::freePath(dir.path(), clean, "mp3"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
        // The first file exists by now, so the path needs a number as well and must still fit.
        QFile again(RecordFileName::freePath(dir.path(), clean, "mp3"));
        EXPECT_TRUE(again.open(QIODevice::WriteOnly)) << again.errorString().toStdString();
    }
}

TEST(FreeRecordPath, neverOverwritesAnEarlierRecording) {
    QTemporaryDir dir;
    const QString first = RecordFileName::freePath(dir.path(), "X", "mp3");
    EXPECT_EQ(first, QDir(dir.path()).filePath("X.mp3"));
    for (const char* expected : {"X (2).mp3", "X (3).mp3"}) {
        // Opening for writing creates the file, and the temporary QFile closes it at once. Each
        // round thus takes the name that was free before.
        QFile(RecordFileName::freePath(dir.path(), "X", "mp3")).open(QIODevice::WriteOnly);
        EXPECT_EQ(RecordFileName::freePath(dir.path(), "X", "mp3"),
                  QDir(dir.path()).filePath(expected));
    }
    // The extension counts too: X.mp3 does not block X.wav.
    EXPECT_EQ(RecordFileName::freePath(dir.path(), "X", "wav"), QDir(dir.path()).filePath("X.wav"));
}

}  // namespace
