/*
 * Checks how DataFileLines reads a text file into lines and writes it back without losing or
 * altering text. read() works out the encoding from a byte order mark or from the bytes
 * themselves, and the object carries that choice along so that a later write() can keep it. Most
 * tests therefore compare both the raw bytes on disk and the lines read back. The last one kills a
 * writing process to see that the file stays whole.
 */
#include "catalogue/DataFileLines.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

class DataFileLinesTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("favorites.vx"); }

    void writeBytes(const QByteArray& bytes) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray bytes() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    static QByteArray utf16(const QString& text, QStringConverter::Encoding encoding) {
        return QStringEncoder(encoding, QStringConverter::Flag::WriteBom).encode(text);
    }

    QTemporaryDir dir;
};

const QString jazz = QString::fromUtf8("Джаз");
// The same word in Windows-1251. It is not valid UTF-8: C4 opens a two-byte sequence, but E6 is
// not a continuation byte. Any unmarked file containing it is thus recognised as not UTF-8.
const QByteArray jazz1251 = "\xC4\xE6\xE0\xE7";

}  // namespace

TEST_F(DataFileLinesTest, SplitsLinesAtEveryKindOfLineBreak) {
    // CR LF is one break, but LF CR is two, so "101\n\r202" has an empty line in the middle. A
    // break at the end closes the last line without adding another, and an empty file has no
    // lines.
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"101\r\n202\r\n", {"101", "202"}},
        {"101\n202", {"101", "202"}},
        {"101\r202\r", {"101", "202"}},
        {"101\r\n\r\n202", {"101", "", "202"}},
        {"\r\n", {""}},
        {"101\n\r202", {"101", "", "202"}},
    };
    for (const auto& c : cases) {
        writeBytes(c.bytes);
        EXPECT_EQ(DataFileLines::read(path()).lines, c.lines) << c.bytes.toStdString();
    }
}

TEST_F(DataFileLinesTest, WritesUtf8WithCrLfAfterEveryLine) {
    const struct {
        QStringList lines;
        QByteArray bytes;
    } cases[] = {
        {{}, ""},
        {{"101"}, "101\r\n"},
        {{jazz, "", "202"}, jazz.toUtf8() + "\r\n\r\n202\r\n"},
    };
    for (const auto& c : cases) {
        DataFileLines file;
        file.lines = c.lines;
        file.write(path());
        EXPECT_EQ(bytes(), c.bytes);
        EXPECT_EQ(DataFileLines::read(path()).lines, c.lines);
    }
}

TEST_F(DataFileLinesTest, ReadsAFileThatIsNotUtf8AsWindows1251AndWritesItBackSo) {
    writeBytes("@TITLE@_" + jazz1251 + "|\r\n");

    DataFileLines file = DataFileLines::read(path());
    ASSERT_EQ(file.lines, QStringList({"@TITLE@_" + jazz + "|"}));
    file.lines << QString::fromUtf8("Рок");
    file.write(path());

    // The added line is written in the encoding found on reading: "Рок" becomes D0 EE EA.
    EXPECT_EQ(bytes(), "@TITLE@_" + jazz1251 + "|\r\n\xD0\xEE\xEA\r\n");
}

TEST_F(DataFileLinesTest, MovesAWindows1251FileToUtf8RatherThanLoseText) {
    writeBytes(jazz1251 + "\r\n");

    DataFileLines file = DataFileLines::read(path());
    // Windows-1251 has no codes for these characters, so the whole file changes to UTF-8,
    // including the line that was there before.
    file.lines << QString::fromUtf8("東京 FM");
    file.write(path());

    EXPECT_EQ(bytes(), (jazz + "\r\n" + QString::fromUtf8("東京 FM") + "\r\n").toUtf8());
    EXPECT_EQ(DataFileLines::read(path()).lines, QStringList({jazz, QString::fromUtf8("東京 FM")}));
}

// Without a mark the reader guesses the encoding from the bytes, so removing a line can change how
// the others read; the writer then names the encoding with a UTF-8 mark.
TEST_F(DataFileLinesTest, LinesThatWouldReadBackOtherwiseAfterAnEditGetAUtf8Mark) {
    // In each case the first line decides how the file is read, and removing it would let the
    // second be taken for something else. The literal is split before "b" because b is a hex digit
    // and would otherwise be drawn into the \xBF escape.
    const struct {
        const char* what;
        QByteArray file;
        QString remaining;  // the one line left after removing the first
    } cases[] = {
        // "Рѕ" in Windows-1251 is the UTF-8 of "о"; the Windows-1251 word above it was not UTF-8.
        {"Windows-1251 text that is valid UTF-8", jazz1251 + "\r\n\xD0\xBE\r\n",
         QString::fromUtf8("Рѕ")},
        {"a UTF-8 line that starts with a mark character",
         "a\r\n\xEF\xBB\xBF"
         "b\r\n",
         QChar(QChar::ByteOrderMark) + QStringLiteral("b")},
        // "яю" in Windows-1251 is the UTF-16 mark.
        {"Windows-1251 text that starts like the UTF-16 mark", jazz1251 + "\r\n\xFF\xFE\xF2\r\n",
         QString::fromUtf8("яют")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(c.file);
        DataFileLines file = DataFileLines::read(path());
        ASSERT_EQ(file.lines.size(), 2);
        ASSERT_EQ(file.lines[1], c.remaining);
        file.lines.removeFirst();
        file.write(path());

        // In the second case the mark bytes appear twice: the first is the file's mark, which the
        // reader drops, and the second belongs to the line.
        EXPECT_EQ(bytes(), "\xEF\xBB\xBF" + (c.remaining + "\r\n").toUtf8());
        EXPECT_EQ(DataFileLines::read(path()).lines, QStringList({c.remaining}));
    }
}

TEST_F(DataFileLinesTest, KeepsTheEncodingAndMarkOfAFileWithAByteOrderMark) {
    const QString text = jazz + "\r\n101\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
        QByteArray mark;
    } cases[] = {
        {"UTF-8", "\xEF\xBB\xBF" + text.toUtf8(), "\xEF\xBB\xBF"},
        {"UTF-16LE", utf16(text, QStringConverter::Utf16LE), "\xFF\xFE"},
        {"UTF-16BE", utf16(text, QStringConverter::Utf16BE), "\xFE\xFF"},
    };
    for (const auto& c : cases) {
        writeBytes(c.bytes);

        DataFileLines file = DataFileLines::read(path());
        EXPECT_EQ(file.lines, QStringList({jazz, "101"})) << c.name;
        file.write(path());
        EXPECT_EQ(bytes(), c.bytes) << c.name;

        // The mark belongs to the file and not to its lines, so it must remain when no line is
        // left.
        file.lines.clear();
        file.write(path());
        EXPECT_EQ(bytes(), c.mark) << c.name;
        EXPECT_TRUE(DataFileLines::read(path()).lines.isEmpty()) << c.name;
    }
}

// Found by fuzzing: an out-of-range UTF-32 value decodes to half a surrogate pair, which no
// encoding writes back; the damaged line must read the same after the file is written.
TEST_F(DataFileLinesTest, ADamagedByteOrderMarkedFileReadsTheSameAfterAWrite) {
    // FF FE 00 00 is the UTF-32LE mark, and the next four bytes give 0x120000, above the Unicode
    // limit of 0x10FFFF. Its low ten bits are 0, which yields the surrogate half 0xDC00 checked
    // below. The length is passed explicitly because the data contains zero bytes.
    writeBytes(
        QByteArray("\xFF\xFE\0\0\0\0\x12\0"
                   "1\0\0\0\r\0\0\0\n\0\0\0",
                   20));
    DataFileLines file = DataFileLines::read(path());
    ASSERT_EQ(file.lines.size(), 1);
    EXPECT_FALSE(file.lines[0].contains(QChar(0xDC00)));
    file.write(path());
    EXPECT_EQ(DataFileLines::read(path()).lines, file.lines);
}

TEST_F(DataFileLinesTest, ReportsAFileThatCannotBeReadOrWrittenByItsPath) {
    const QString missing = dir.filePath("mychanel.vx");
    const QString inMissingFolder = dir.filePath("gone/mychanel.vx");
    try {
        DataFileLines::read(missing);
        FAIL() << "read a missing file";
    } catch (const DataFileError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(missing)) << error.what();
    }
    try {
        DataFileLines().write(inMissingFolder);
        FAIL() << "wrote into a missing folder";
    } catch (const DataFileError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(inMissingFolder)) << error.what();
    }
    // A failed write must not create the missing folder or leave a file behind.
    EXPECT_FALSE(QFile::exists(inMissingFolder));
}

// A process that rewrites the file with one content and then the other until it is killed.
TEST_F(DataFileLinesTest, AKillDuringAWriteLeavesTheOldOrTheNewFileWhole) {
    DataFileLines first;
    DataFileLines second;
    // Many lines make a write take longer, so that a kill has a chance to land inside one. The two
    // contents differ in length as well as in text.
    for (int i = 0; i < 10'000; ++i) {
        first.lines << QStringLiteral("%1 first line of a long file").arg(i);
        second.lines << QStringLiteral("%1 second").arg(i);
    }
    first.write(path());
    const QByteArray firstBytes = bytes();
    second.write(path());
    const QByteArray secondBytes = bytes();

    int roundsEndingWithTheFirst = 0;
    for (int round = 0; round < 12; ++round) {
        const pid_t writer = fork();
        // A failed fork returns -1, and kill() with -1 would signal every process this user may
        // signal, so the test has to stop here.
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // The child loops until it is killed and so does not return into the test framework or
            // run the fixture's destructor, which would delete the folder the parent is using.
            for (;;) {
                first.write(path());
                second.write(path());
            }
        }
        // The delay grows from 5 ms to 5 + 37 * 11 = 412 ms, so the kills fall at different points
        // of the write cycle.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 37 * round));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);

        // waitpid has returned by now, so the writer is gone and the file can no longer change
        // while it is read.
        const QByteArray left = bytes();
        roundsEndingWithTheFirst += left == firstBytes ? 1 : 0;
        EXPECT_TRUE(left == firstBytes || left == secondBytes)
            << "round " << round << ": " << left.size() << " bytes";
    }
    // The file held the second content before the first kill: the writer did run.
    EXPECT_GT(roundsEndingWithTheFirst, 0);
}
