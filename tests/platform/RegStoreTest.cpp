/*
 * Checks how RegStore keeps named integers and texts in a line-based file, from the exact bytes on
 * disk to parallel writers and a process killed while writing. Each test gets a fixture with its
 * own TempHome and a store inside it. Tests use the store's typed calls, while fileBytes and
 * writeBytes read or plant raw content behind its back. Three outcomes are kept apart: a value,
 * nothing when the name or file is absent, and RegError when a value is unreadable or a write
 * cannot be done. The kill test runs the platform helper on the same file.
 */
#include "platform/RegStore.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <climits>
#include <random>
#include <thread>

using platform::RegError;
using platform::RegStore;

namespace {

// A file that cannot be opened gives an empty array, just like an empty file. The tests below
// expect content, so either case fails them.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QFile does not create missing folders, hence the mkpath. A failed ASSERT_TRUE returns from this
// helper alone, so the calling test carries on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class RegStoreTest : public ::testing::Test {
protected:
    // Has to be declared before store: members are built in order of declaration, and forKey
    // resolves to a path below this home's root.
    TempHome home{false};
    RegStore store = RegStore::forKey("Software\\Tunavox\\TVX");
};

}  // namespace

TEST_F(RegStoreTest, KeyPathsMapToOneFilePerKeyInTheConfigFolder) {
    const QString folder = home.root() + "/config/Tunavox";
    EXPECT_EQ(RegStore::configFolder(), folder);
    EXPECT_EQ(store.filePath(), folder + "/TVX.reg");
    EXPECT_EQ(RegStore::forKey("Software\\\\Tunavox\\\\TVX").filePath(), folder + "/TVX.reg");
    EXPECT_EQ(RegStore::forKey("Software\\Tunavox\\Services").filePath(), folder + "/Services.reg");
}

TEST_F(RegStoreTest, IntegersRoundTripIncludingTheExtremes) {
    for (const int32_t value : {0, 1, -1, 400, INT_MIN, INT_MAX}) {
        store.writeInteger("vvol", value);
        EXPECT_EQ(store.readInteger("vvol"), value);
        // The signed and unsigned readers share the same 32 bits: -1 reads back as 0xffffffff and
        // INT_MIN as 0x80000000.
        EXPECT_EQ(store.readDword("vvol"), static_cast<uint32_t>(value));
    }
    for (const uint32_t value : {0u, 300u, 0x80000000u, 0xffffffffu}) {
        store.writeDword("pozit", value);
        EXPECT_EQ(store.readDword("pozit"), value);
    }
}

TEST_F(RegStoreTest, TextsRoundTripWithEveryCharacterThatNeedsEscaping) {
    // Each text targets a way escaping can go wrong. A trailing backslash would swallow the
    // closing quote unless doubled, a backslash followed by "n" must stay two characters, and the
    // last text imitates the end of a name followed by a dword.
    const QStringList texts = {"",
                               "ru",
                               "C:\\records\\",
                               "say \"hi\"",
                               "two\nlines\n",
                               "\\n is not a newline",
                               "пароль ✓ 😀",
                               "ends with a backslash\\",
                               "\"=dword:00000001"};
    for (const QString& text : texts) {
        store.writeText("onpath", text);
        EXPECT_EQ(store.readText("onpath"), text) << text.toStdString();
    }
}

TEST_F(RegStoreTest, FileHoldsExactlyOneValueALineInTheDocumentedFormat) {
    store.writeInteger("hheight", 400);
    store.writeText("lang", "ru");
    store.writeInteger("lastplayid", -1);
    store.writeText("onpath", "C:\\rec \"x\"\nnext");
    store.writeInteger("hheight", 300);  // replaced in place, not appended
    store.writeDword("one1", 15);
    // Integers take eight lowercase hex digits, padded with zeros: 300 is 0000012c and -1 is
    // ffffffff. Lines stay in the order of first writing, so hheight remains on top after its
    // second write.
    EXPECT_EQ(fileBytes(store.filePath()),
              "\"hheight\"=dword:0000012c\n"
              "\"lang\"=\"ru\"\n"
              "\"lastplayid\"=dword:ffffffff\n"
              "\"onpath\"=\"C:\\\\rec \\\"x\\\"\\nnext\"\n"
              "\"one1\"=dword:0000000f\n");
    // No helper file may remain next to the store after a write. QDir::Files leaves out hidden
    // files, so a dot-file would go unnoticed here.
    EXPECT_EQ(QDir(RegStore::configFolder()).entryList(QDir::Files), QStringList{"TVX.reg"});
}

TEST_F(RegStoreTest, ValueNamesAreCaseInsensitiveLikeTheRegistry) {
    store.writeInteger("mRandom", 1);
    store.writeInteger("MRANDOM", 0);
    EXPECT_EQ(store.readInteger("mrandom"), 0);
    // The second write replaces the line and also takes over its own spelling of the name.
    EXPECT_EQ(fileBytes(store.filePath()), "\"MRANDOM\"=dword:00000000\n");
}

TEST_F(RegStoreTest, MissingFileOrValueReadsAsNothingAndCreatesNoFile) {
    EXPECT_EQ(store.readInteger("hheight"), std::nullopt);
    EXPECT_EQ(store.readText("lang"), std::nullopt);
    EXPECT_FALSE(QFile::exists(store.filePath()));
    store.writeText("lang", "en");
    // Now the file exists but lacks the value, a different path from the missing file above with
    // the same result.
    EXPECT_EQ(store.readInteger("hheight"), std::nullopt);
    EXPECT_EQ(store.readText("sk"), std::nullopt);
}

TEST_F(RegStoreTest, ValueOfTheOtherTypeOrUnreadableValueIsAReadError) {
    store.writeText("hheight", "400");
    store.writeInteger("lang", 1);
    EXPECT_THROW(store.readInteger("hheight"), RegError);
    EXPECT_THROW(store.readDword("hheight"), RegError);
    EXPECT_THROW(store.readText("lang"), RegError);

    // Near misses of the format: three digits, a 0x prefix that still makes eight characters, a
    // non-hex digit, an open quote, an unknown escape and a bare number. Both readers must throw,
    // because returning nothing would make a damaged value look like one that was not set.
    const QStringList broken = {"\"vvol\"=dword:12c",          "\"vvol\"=dword:0x00012c",
                                "\"vvol\"=dword:0000012g",     "\"vvol\"=\"open",
                                "\"vvol\"=\"bad \\t escape\"", "\"vvol\"=42"};
    for (const QString& line : broken) {
        writeBytes(store.filePath(), line.toUtf8() + '\n');
        EXPECT_THROW(store.readInteger("vvol"), RegError) << line.toStdString();
        EXPECT_THROW(store.readText("vvol"), RegError) << line.toStdString();
    }
}

TEST_F(RegStoreTest, LinesItCannotParseAreKeptVerbatimOnRewrite) {
    const QByteArray foreign =
        "; written by hand\n"
        "garbage without quotes\n"
        "\"vvol\"=dword:zzzzzzzz\n"
        "\"unterminated=dword:00000001\n"
        "\r\n"
        "\"lang\"=\"en\"\n";
    writeBytes(store.filePath(), foreign);
    // The name on this line is still readable, so the write finds it and puts 50 (0x32) there. The
    // unterminated name matches nothing and stays as it is, and hheight, being new, goes to the
    // end.
    store.writeInteger("vvol", 50);  // replaces its malformed line in place
    store.writeInteger("hheight", 500);
    EXPECT_EQ(fileBytes(store.filePath()),
              "; written by hand\n"
              "garbage without quotes\n"
              "\"vvol\"=dword:00000032\n"
              "\"unterminated=dword:00000001\n"
              "\r\n"
              "\"lang\"=\"en\"\n"
              "\"hheight\"=dword:000001f4\n");
    EXPECT_EQ(store.readText("lang"), "en");
}

TEST_F(RegStoreTest, LinesEndingInCarriageReturnAreReadAndKept) {
    writeBytes(store.filePath(), "\"sk\"=\"zskin1\"\r\n\"vvol\"=dword:00000064\r\n");
    EXPECT_EQ(store.readText("sk"), "zskin1");
    EXPECT_EQ(store.readInteger("vvol"), 100);
    store.writeInteger("vvol", 50);
    // The rewritten line ends in a plain newline, while the untouched one keeps its carriage
    // return.
    EXPECT_EQ(fileBytes(store.filePath()), "\"sk\"=\"zskin1\"\r\n\"vvol\"=dword:00000032\n");
}

TEST_F(RegStoreTest, WriteCreatesTheMissingFolder) {
    ASSERT_TRUE(QDir(RegStore::configFolder()).removeRecursively());
    store.writeText("lang", "ru");
    EXPECT_EQ(store.readText("lang"), "ru");
}

TEST_F(RegStoreTest, WriteIntoAFolderThatCannotBeCreatedIsAWriteError) {
    // With a regular file as the parent, creating the folder fails whatever rights the user
    // running the test has.
    writeBytes(home.root() + "/blocker", "a file where a folder should be");
    const RegStore blocked(home.root() + "/blocker/TVX.reg");
    EXPECT_THROW(blocked.writeInteger("vvol", 1), RegError);
}

TEST_F(RegStoreTest, RemoveDropsOnlyThatValue) {
    store.writeInteger("vvol", 1);
    store.writeText("lang", "ru");
    store.remove("VVOL");
    EXPECT_EQ(store.readInteger("vvol"), std::nullopt);
    EXPECT_EQ(store.readText("lang"), "ru");
}

TEST_F(RegStoreTest, ConcurrentWritersNeverLoseEachOthersValues) {
    // A write puts one value into a file shared with all the others, so two unserialised writers
    // could each save a copy lacking the other's value. The names are distinct and the numbers
    // tell thread and index apart (t2v7 holds 2007), so a lost or swapped value shows up below.
    constexpr int kThreads = 4;
    constexpr int kValuesEach = 25;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([this, t] {
            for (int i = 0; i < kValuesEach; ++i) {
                store.writeInteger(QString("t%1v%2").arg(t).arg(i), t * 1000 + i);
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kValuesEach; ++i) {
            EXPECT_EQ(store.readInteger(QString("t%1v%2").arg(t).arg(i)), t * 1000 + i);
        }
    }
}

TEST_F(RegStoreTest, KillingAWriterAtAnyMomentLeavesTheOldOrTheNewFile) {
    store.writeText("anchor", "kept across every kill");
    // The fixed seed repeats the same delays on each run. They spread the kills over 0 to 3 ms, so
    // that they land at different points of the helper's write loop.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    const QRegularExpression validLine(R"re(^"[^"]+"=(dword:[0-9a-f]{8}|"[^"]*")$)re");
    int32_t lastCounter = 0;
    for (int kill = 0; kill < 40; ++kill) {
        QProcess writer;
        writer.start(TVX_PLATFORM_HELPER, {"regwrite", store.filePath()});
        // The helper prints "ready" once its first round is complete, so both counter and echo
        // have been written before the kill.
        ASSERT_TRUE(writer.waitForReadyRead(20000)) << writer.errorString().toStdString();
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        writer.kill();  // SIGKILL
        ASSERT_TRUE(writer.waitForFinished(20000));

        for (const QByteArray& line : fileBytes(store.filePath()).split('\n')) {
            // Splitting after the final newline yields one empty piece, which is why an empty line
            // is accepted.
            EXPECT_TRUE(line.isEmpty() || validLine.match(QString::fromUtf8(line)).hasMatch())
                << line.toStdString();
        }
        EXPECT_TRUE(fileBytes(store.filePath()).endsWith('\n'));
        EXPECT_EQ(store.readText("anchor"), "kept across every kill");
        const auto counter = store.readInteger("counter");
        ASSERT_TRUE(counter.has_value());
        // The helper goes on from the stored counter: after 7 it starts with round 8 and reports
        // ready only when that is written, so at least 8 must be found here.
        EXPECT_GT(*counter, lastCounter);
        const QString echo = store.readText("echo").value_or(QString());
        // Every round writes "counter" first, then "echo": the echo is of this round or the one
        // before.
        EXPECT_TRUE(echo.startsWith(QString("round %1 ").arg(*counter)) ||
                    echo.startsWith(QString("round %1 ").arg(*counter - 1)))
            << echo.left(20).toStdString() << " / " << *counter;
        lastCounter = *counter;
    }
}
