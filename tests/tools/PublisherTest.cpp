// tvx-publish run as a process on the sample catalogue and on broken lists; its archives are read
// back with libArclet, as the player reads them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "arclet/Arclet.h"
#include "tests/support/ArchiveEntry.h"

namespace {

// Both ways of giving the password must come down to these bytes, because each archive is unpacked
// with exactly them. The password file ends in a newline, so that newline must not become part of
// the password.
const QByteArray kPassword = "46028170634062";

struct PublishRun {
    int exitCode = -1;
    QString errors;
};

// A file that cannot be opened marks the test as failed but does not stop it; the caller then gets
// empty bytes.
QByteArray readAll(const QString& path) {
    QFile in(path);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    return in.readAll();
}

class PublisherTest : public ::testing::Test {
protected:
    // Runs the program to its end and waits at most 60 seconds. Exit code and messages mean
    // something only once the process has finished, so a failed start or a timeout is reported
    // here as a test failure of its own.
    PublishRun publish(const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral(PUBLISHER_FILE), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
    }
    QString out() const { return dir_.filePath(QStringLiteral("www")); }
    // For "ru" this gives <out>/list/list_ru/list_ru.zip. Nothing in the fixture creates these
    // directories, so the program has to make them itself.
    QString archive(const char* language) const {
        return QStringLiteral("%1/list/list_%2/list_%2.zip").arg(out(), QLatin1String(language));
    }
    // Opening for writing truncates, so a name used again, like bad.json in a loop, holds only the
    // newest bytes. The file is flushed and closed when f goes out of scope, before the caller can
    // hand the path to the process.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QString sample(const char* language) {
        return QStringLiteral(CATALOGUE_DIR "/list_%1.json").arg(QLatin1String(language));
    }

    // Fresh for each test and deleted with it, but shared by the rounds of a loop inside one test.
    QTemporaryDir dir_;
};

TEST_F(PublisherTest, PublishesTheSampleListsThatTheLibraryReadsBackByteForByte) {
    const QString passwordFile = file(QStringLiteral("secret"), kPassword + "\n");
    const QStringList ways[] = {
        {QStringLiteral("--password"), QString::fromLatin1(kPassword)},
        {QStringLiteral("--password-file"), passwordFile, QStringLiteral("--aes256")},
    };
    // The second way publishes into the directory the first one has already filled, so it also has
    // to cope with existing archives.
    for (const QStringList& way : ways) {
        SCOPED_TRACE(way.join(QLatin1Char(' ')).toStdString());
        const PublishRun run =
            publish(way + QStringList{QStringLiteral("--out"), out(), QStringLiteral("--ru"),
                                      sample("ru"), QStringLiteral("--en"), sample("en")});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        for (const char* language : {"ru", "en"}) {
            const ArchiveEntry entry = ArchiveEntry::unpack(archive(language), kPassword);
            EXPECT_EQ(entry.status, ARCLET_OK) << language;
            EXPECT_EQ(entry.bytes, readAll(sample(language))) << language;
        }
    }
}

TEST_F(PublisherTest, RefusesABadListWithAClearMessageAndWritesNothing) {
    // The last case is valid JSON with both members present: {"name":"Pop","id":1} is refused at
    // index 0 purely because of the member order, so the check has to see members in the order
    // they were written.
    const struct {
        const char* what;
        QByteArray json;
        const char* message;
    } cases[] = {
        {"not JSON", "{\"genres\": [", "not valid JSON"},
        {"an array", "[]", "not a JSON object"},
        {"no stations", R"({"genres":[],"subgenres":[],"countries":[],"genres_subgenres":{}})",
         "missing member \"stations\""},
        {"links as an array",
         R"({"genres":[],"subgenres":[],"countries":[],"genres_subgenres":[],"stations":[]})",
         "member \"genres_subgenres\" must be an object"},
        {"genre name first",
         R"({"genres":[{"name":"Pop","id":1}],"subgenres":[],"countries":[],)"
         R"("genres_subgenres":{},"stations":[]})",
         "genre 0 must have \"id\" first and \"name\" second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bad = file(QStringLiteral("bad.json"), c.json);
        // The good Russian list comes first: it must not be published either.
        const PublishRun run = publish(
            {QStringLiteral("--password"), QString::fromLatin1(kPassword), QStringLiteral("--out"),
             out(), QStringLiteral("--ru"), sample("ru"), QStringLiteral("--en"), bad});
        EXPECT_EQ(run.exitCode, 1);
        // The message has to name the offending file as well as the fault, since two lists were
        // passed.
        EXPECT_TRUE(run.errors.contains(bad)) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.message))) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(archive("ru")));
        EXPECT_FALSE(QFile::exists(archive("en")));
    }
}

TEST_F(PublisherTest, RefusesToRunWithoutAPasswordOrAList) {
    // In turn: no password, an empty password, no list at all, and a list file that does not
    // exist.
    const QStringList cases[] = {
        {QStringLiteral("--out"), out(), QStringLiteral("--ru"), sample("ru")},
        {QStringLiteral("--password"), QString(), QStringLiteral("--out"), out(),
         QStringLiteral("--ru"), sample("ru")},
        {QStringLiteral("--password"), QString::fromLatin1(kPassword), QStringLiteral("--out"),
         out()},
        {QStringLiteral("--password"), QString::fromLatin1(kPassword), QStringLiteral("--out"),
         out(), QStringLiteral("--ru"), dir_.filePath(QStringLiteral("absent.json"))},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const PublishRun run = publish(arguments);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.errors.startsWith(QLatin1String("tvx-publish: ")))
            << run.errors.toStdString();
        // Looking for the Russian archive is enough, as none of these argument lists names an
        // English one.
        EXPECT_FALSE(QFile::exists(archive("ru")));
    }
}

}  // namespace
