/*
 * Runs TController against real HTTP servers on the loopback address and checks which server is
 * asked, what ends up on disk and what the user is told. A CatalogueServer answers HEAD and GET
 * independently and logs the requests, while the TControllerTest fixture points the global
 * configuration and language at a primary and a fallback host. Each test archive carries a version
 * text that names its origin, so the version of the returned document tells where it came from.
 * Table rows that need a clean start create their own home and servers and then call
 * pointServicesAt again.
 */
#include "catalogue/TController.h"
#include "core/Notifier.h"
#include "core/ProcessState.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "platform/RegStore.h"
#include "tests/support/TempHome.h"
#include "tools/publisher/ZipWriter.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTemporaryDir>

#include <thread>

namespace {

const QByteArray archivePassword = "46028170634062";
// The tests rely on no process listening on this port, so that connecting fails.
const QString unreachableHost = "127.0.0.1:1";

// How a loopback catalogue server answers one kind of request.
enum class Answer {
    Archive,             // the archive of its path, 404 for other paths
    NotFound,            // 404
    Unavailable,         // 503
    LargerThanTheLimit,  // a 64 MiB + 1 byte body
    DropsMidBody,        // announces 1 MB and closes the connection after 100 kB
};

// A catalogue server on 127.0.0.1 that serves one archive and records every request.
class CatalogueServer {
public:
    // The handler is registered and the port bound before the thread starts, so host() is valid as
    // soon as the constructor returns. The pattern matches any path, and HEAD requests reach the
    // same handler as GET.
    CatalogueServer() {
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            answer(request, response);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The thread and the handler both hold this, so the server object must stay where it was
        // built.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~CatalogueServer() {
        // listen_after_bind returns only after the stop, so joining first would wait forever.
        // Leaving out the join would end the program, as a thread must not be destroyed while
        // joinable.
        server_.stop();
        thread_.join();
    }

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

    void serve(const QString& path, const QByteArray& archive,
               const QByteArray& lastModified = {}) {
        // Path, bytes and date change under one lock, so a request never sees a mix of two
        // archives. An empty date means that no Last-Modified header is sent.
        QMutexLocker lock(&mutex_);
        path_ = path.toStdString();
        archive_ = archive;
        lastModified_ = lastModified;
    }
    void answerHead(Answer answer) {
        QMutexLocker lock(&mutex_);
        head_ = answer;
    }
    void answerGet(Answer answer) {
        QMutexLocker lock(&mutex_);
        get_ = answer;
    }
    // "HEAD /path" and "GET /path" in arrival order.
    QStringList requests() const {
        QMutexLocker lock(&mutex_);
        return requests_;
    }

private:
    // Runs on a server thread.
    void answer(const httplib::Request& request, httplib::Response& response) {
        QMutexLocker lock(&mutex_);
        // Logged before the answer is chosen, so refused and broken requests appear in requests()
        // too.
        requests_ << QString::fromStdString(request.method + " " + request.path);
        switch (request.method == "HEAD" ? head_ : get_) {
            case Answer::Archive:
                // A request for a wrong path fails like a missing file, so a test that gets its
                // archive has also proved the path.
                if (request.path != path_) {
                    response.status = 404;
                    return;
                }
                if (!lastModified_.isEmpty()) {
                    response.set_header("Last-Modified", lastModified_.toStdString());
                }
                response.set_content(archive_.toStdString(), "application/zip");
                return;
            case Answer::NotFound:
                response.status = 404;
                return;
            case Answer::Unavailable:
                response.status = 503;
                return;
            case Answer::LargerThanTheLimit:
                // Announced and sent sizes are equal here: the body is complete and just one byte
                // over the limit.
                streamZeros(response, TController::maxArchiveBytes + 1,
                            TController::maxArchiveBytes + 1);
                return;
            case Answer::DropsMidBody:
                streamZeros(response, 1'000'000, 100'000);
                return;
        }
    }

    static void streamZeros(httplib::Response& response, qint64 announced, qint64 sent) {
        // The provider runs after answer() has returned and released the mutex, so it captures its
        // number by value and touches no member.
        response.set_content_provider(
            static_cast<size_t>(announced), "application/zip",
            [sent](size_t offset, size_t, httplib::DataSink& sink) {
                static const std::string zeros(64 * 1024, '\0');
                // Returning false breaks off the connection. For DropsMidBody the chunks are
                // 65,536 and then 34,464 bytes; at offset 100,000 the body stops, although
                // 1,000,000 bytes were announced.
                if (static_cast<qint64>(offset) >= sent) {
                    return false;
                }
                return sink.write(zeros.data(), std::min<size_t>(zeros.size(), sent - offset));
            });
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Guards the fields below, which the test thread sets and reads while server threads answer;
    // mutable so that the const requests() can lock it.
    mutable QMutex mutex_;
    std::string path_;
    QByteArray archive_;
    QByteArray lastModified_;
    Answer head_ = Answer::Archive;
    Answer get_ = Answer::Archive;
    QStringList requests_;
};

// The version is pasted in unescaped, so it must not contain quotes or backslashes.
QByteArray catalogueJson(const char* version) {
    return QByteArray(R"({"version": ")") + version + R"(", "stations": []})";
}

// The bytes of an archive holding `entry` as its only file.
QByteArray zipOf(const QByteArray& entry, const QByteArray& password = archivePassword) {
    QTemporaryDir dir;
    // ZipWriter writes to a path, so the archive takes a detour through a temporary folder and is
    // read back before the folder goes.
    const QString path = dir.filePath("catalogue.zip");
    ZipWriter::write(path, {{"list.json", entry}}, password);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QString versionOf(const CatalogueDocument* document) {
    // A missing document becomes a text, so a failed load shows up as a version mismatch instead
    // of a null dereference.
    if (document == nullptr) {
        return QStringLiteral("(none)");
    }
    const std::string_view version = document->root()["version"].get_string().value();
    return QString::fromUtf8(version.data(), static_cast<qsizetype>(version.size()));
}

const QString englishPath = "/list/list_en/list_en.zip";

// Owns the objects behind the globals RConfig and MyLang. The home is declared first, so it is
// built before the other members and destroyed after them.
class TControllerTest : public ::testing::Test {
protected:
    void SetUp() override { pointServicesAt(primary.host(), fallback.host()); }

    void TearDown() override {
        // The message box callback holds this, and the two globals point into config and lang, so
        // they are cleared before the members are destroyed. serverOnline is global as well and
        // would otherwise carry over into the next test.
        Notifier::setMessageBox({});
        RConfig = nullptr;
        MyLang = nullptr;
        serverOnline = true;
    }

    // Gives a fresh start in the middle of a test: new settings, new configuration, English, no
    // messages and online. Call it after creating a row's own home, and before useLanguage or any
    // write through RConfig, because it replaces both the language and the configuration.
    void pointServicesAt(const QString& primaryHost, const QString& fallbackHost) {
        const auto services = platform::RegStore::forKey("Software\\Tunavox\\Services");
        services.writeText("catalogue1", primaryHost);
        services.writeText("catalogue2", fallbackHost);
        services.writeText("zippass", QString::fromLatin1(archivePassword));
        // Built after the settings are written, so that it can pick them up.
        config = std::make_unique<TRConfig>();
        RConfig = config.get();
        useLanguage("en");
        messages.clear();
        Notifier::setMessageBox([this](const QString& text) { messages << text; });
        serverOnline = true;
    }

    void useLanguage(const QString& id) {
        // This frees the previous language object, so MyLang must be pointed at the new one
        // straight away.
        lang = std::make_unique<TMyLang>(id);
        MyLang = lang.get();
    }

    // The parts are joined without a separator, so Pathapp has to end in one. For "en" the file is
    // called len.zip.
    QString archivePath() const { return RConfig->Pathapp + "l" + MyLang->Activlang + ".zip"; }

    void placeLocalArchive(const QByteArray& bytes) const {
        QFile file(archivePath());
        // A failed ASSERT leaves just this helper; the calling test carries on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray localArchive() const {
        QFile file(archivePath());
        // A missing archive reads as an empty array, so it differs from any real one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void serveBoth(const QString& path, const QByteArray& archive,
                   const QByteArray& lastModified = {}) {
        primary.serve(path, archive, lastModified);
        fallback.serve(path, archive, lastModified);
    }

    QString connectFailure() const { return MyLang->gs("connect_faill"); }

    TempHome home;
    CatalogueServer primary;
    CatalogueServer fallback;
    std::unique_ptr<TRConfig> config;
    std::unique_ptr<TMyLang> lang;
    QStringList messages;
    TController controller;
};

}  // namespace

TEST_F(TControllerTest, DownloadsTheArchiveOfTheActiveLanguageAndKeepsItUnderItsId) {
    // The server path and the local name follow different rules. "de" is served the English list
    // but stored as lde.zip, and "RU" also gets the English list, because the language id is
    // compared with its case.
    const struct {
        const char* language;
        const char* path;
        const char* archiveName;
    } cases[] = {
        {"ru", "/list/list_ru/list_ru.zip", "lru.zip"},
        {"de", "/list/list_en/list_en.zip", "lde.zip"},
        {"en", "/list/list_en/list_en.zip", "len.zip"},
        {"RU", "/list/list_en/list_en.zip", "lRU.zip"},
    };
    for (const auto& c : cases) {
        TempHome caseHome;
        CatalogueServer server;
        pointServicesAt(server.host(), unreachableHost);
        // Must follow pointServicesAt, which sets the language back to English.
        useLanguage(c.language);
        const QByteArray archive = zipOf(catalogueJson(c.language));
        server.serve(c.path, archive);

        const auto document = controller.downloadChannelJSON(MyLang->Activlang);

        EXPECT_EQ(versionOf(document.get()), c.language);
        // One load is exactly one HEAD followed by one GET.
        EXPECT_EQ(server.requests(),
                  QStringList({QString("HEAD ") + c.path, QString("GET ") + c.path}));
        QFile stored(RConfig->Pathapp + c.archiveName);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << c.archiveName;
        EXPECT_EQ(stored.readAll(), archive);
        EXPECT_TRUE(messages.isEmpty());
    }
}

TEST_F(TControllerTest, AsksThePrimaryServerFirstForEachRequestAndFallsBack) {
    // The fallback is chosen for each request separately. In the second row the primary refuses
    // HEAD, so the fallback answers that one, yet GET goes to the primary again and succeeds
    // there. The last two rows show that a body that is too large or cut off counts as a failed
    // request, just like an error status.
    const struct {
        Answer primaryHead;
        Answer primaryGet;
        QStringList fallbackRequests;
    } cases[] = {
        {Answer::Unavailable, Answer::Unavailable, {"HEAD " + englishPath, "GET " + englishPath}},
        {Answer::NotFound, Answer::Archive, {"HEAD " + englishPath}},
        {Answer::Archive, Answer::Unavailable, {"GET " + englishPath}},
        {Answer::Archive, Answer::LargerThanTheLimit, {"GET " + englishPath}},
        {Answer::Archive, Answer::DropsMidBody, {"GET " + englishPath}},
    };
    for (const auto& c : cases) {
        TempHome caseHome;
        CatalogueServer first;
        CatalogueServer second;
        pointServicesAt(first.host(), second.host());
        first.serve(englishPath, zipOf(catalogueJson("primary")));
        first.answerHead(c.primaryHead);
        first.answerGet(c.primaryGet);
        second.serve(englishPath, zipOf(catalogueJson("fallback")));

        const auto document = controller.downloadChannelJSON(MyLang->Activlang);

        // The GET alone decides the origin of the document; who answered HEAD makes no difference.
        const bool fromPrimary = c.primaryGet == Answer::Archive;
        EXPECT_EQ(versionOf(document.get()), fromPrimary ? "primary" : "fallback");
        // The primary gets both requests in each row, even after its HEAD has failed.
        EXPECT_EQ(first.requests(), QStringList({"HEAD " + englishPath, "GET " + englishPath}));
        EXPECT_EQ(second.requests(), c.fallbackRequests);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        EXPECT_TRUE(serverOnline);
    }
}

TEST_F(TControllerTest, UsesTheFallbackWhenThePrimaryServerIsUnreachable) {
    pointServicesAt(unreachableHost, fallback.host());
    fallback.serve(englishPath, zipOf(catalogueJson("fallback")));
    // The temporary document lives until the end of the full expression, so the raw pointer is
    // still valid inside versionOf.
    EXPECT_EQ(versionOf(controller.downloadChannelJSON(MyLang->Activlang).get()), "fallback");
    EXPECT_EQ(fallback.requests(), QStringList({"HEAD " + englishPath, "GET " + englishPath}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(TControllerTest, DownloadsOnlyWhenThereIsNoLocalArchiveOrItIsOutOfDate) {
    // Without a local archive the download happens whatever the dates say. With one, it happens
    // when Last-Modified is present and not exactly equal to the stored "updatenew" text, so even
    // a change of case counts. Without the header there is nothing to compare and the local
    // archive is used.
    const struct {
        const char* name;
        bool localArchive;
        QByteArray lastModified;
        std::optional<QString> updatenew;
        bool downloads;
    } cases[] = {
        {"no local archive, no Last-Modified", false, {}, std::nullopt, true},
        {"no local archive, Last-Modified equal", false, "Mon, 15 Dec 2025 10:00:00 GMT",
         "Mon, 15 Dec 2025 10:00:00 GMT", true},
        {"Last-Modified, nothing stored", true, "Mon, 15 Dec 2025 10:00:00 GMT", std::nullopt,
         true},
        {"Last-Modified differs only in case", true, "Mon, 15 Dec 2025 10:00:00 GMT",
         "mon, 15 dec 2025 10:00:00 gmt", true},
        {"Last-Modified equal", true, "Mon, 15 Dec 2025 10:00:00 GMT",
         "Mon, 15 Dec 2025 10:00:00 GMT", false},
        {"no Last-Modified, nothing stored", true, {}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        TempHome caseHome;
        CatalogueServer server;
        pointServicesAt(server.host(), unreachableHost);
        if (c.localArchive) {
            placeLocalArchive(zipOf(catalogueJson("on disk")));
        }
        if (c.updatenew) {
            // Has to come after pointServicesAt, because the value is written through the
            // configuration which that call creates.
            RConfig->WriteString("updatenew", *c.updatenew);
        }
        server.serve(englishPath, zipOf(catalogueJson("served")), c.lastModified);

        const auto document = controller.downloadChannelJSON(MyLang->Activlang);

        // An archive that is up to date is unpacked from the disk.
        EXPECT_EQ(versionOf(document.get()), c.downloads ? "served" : "on disk") << c.name;
        // Two requests are HEAD and GET; a single one is the HEAD that found the local archive up
        // to date.
        EXPECT_EQ(server.requests().size(), c.downloads ? 2 : 1) << c.name;
        EXPECT_TRUE(messages.isEmpty()) << c.name;
    }
}

TEST_F(TControllerTest, ReportsOnceGoesOfflineAndUsesTheKeptArchiveWhenBothServersFail) {
    // In the second row GET would deliver an archive, yet the load fails: a HEAD refused by both
    // servers is enough. In the first row the answers play no part, as no request arrives.
    const struct {
        const char* name;
        Answer head;
        Answer get;
        bool reachable;
    } cases[] = {
        {"both unreachable", Answer::Archive, Answer::Archive, false},
        {"HEAD refused by both", Answer::NotFound, Answer::Archive, true},
        {"GET refused by both", Answer::Archive, Answer::Unavailable, true},
        {"GET cut off on both", Answer::Archive, Answer::DropsMidBody, true},
        {"GET too large on both", Answer::Archive, Answer::LargerThanTheLimit, true},
    };
    for (const auto& c : cases) {
        TempHome caseHome;
        CatalogueServer first;
        CatalogueServer second;
        if (c.reachable) {
            pointServicesAt(first.host(), second.host());
        } else {
            pointServicesAt(unreachableHost, "127.0.0.1:2");
        }
        for (CatalogueServer* server : {&first, &second}) {
            // The date matters: nothing is stored under "updatenew", so the header makes the local
            // archive out of date and forces the GET. Without it the local archive would be used
            // at once and the GET rows would test nothing.
            server->serve(englishPath, zipOf(catalogueJson("served")),
                          "Mon, 15 Dec 2025 10:00:00 GMT");
            server->answerHead(c.head);
            server->answerGet(c.get);
        }
        const QByteArray previous = zipOf(catalogueJson("previous"));
        placeLocalArchive(previous);

        // The archive of the earlier load stands in for the servers'.
        const auto fetch = controller.fetchChannelJSON(MyLang->Activlang);
        EXPECT_EQ(versionOf(fetch.document.get()), "previous") << c.name;
        EXPECT_TRUE(fetch.stored) << c.name;
        // fetchChannelJSON leaves the reporting to this call, which shows the message and sets
        // serverOnline to false. Tests that call downloadChannelJSON get both steps in one.
        TController::reportFetch(fetch);

        // Stops here on a wrong count, since the next checks index messages[0].
        ASSERT_EQ(messages.size(), 1) << c.name;
        EXPECT_TRUE(messages[0].startsWith(connectFailure())) << c.name;
        // A longer text means that a reason follows the translated prefix.
        EXPECT_GT(messages[0].size(), connectFailure().size()) << c.name;
        EXPECT_FALSE(serverOnline) << c.name;
        // A failed download never touches the archive on disk.
        EXPECT_EQ(localArchive(), previous) << c.name;
        // The exact listing shows that a failed download leaves no partial file beside the
        // archive.
        EXPECT_EQ(QDir(RConfig->Pathapp).entryList(QDir::Files),
                  QStringList({"favorites.vx", "len.zip", "mychanel.vx"}))
            << c.name;
    }
}

TEST_F(TControllerTest, NamesTheFallbackErrorInTheMessage) {
    // The two servers fail differently, by a refused connection and by a 404, so the message shows
    // whose error is reported: that of the last one tried.
    pointServicesAt(unreachableHost, fallback.host());
    fallback.answerHead(Answer::NotFound);
    EXPECT_EQ(controller.downloadChannelJSON(MyLang->Activlang), nullptr);
    EXPECT_EQ(messages, QStringList({connectFailure() + "HTTP 404 Not Found"}));
}

TEST_F(TControllerTest, GivesNothingForAnArchiveThatCannotBeUsedAndStaysOnline) {
    // Each row arrives with status 200 but fails at a later stage: opening the zip, decrypting it
    // or parsing its entry. As the server did answer, this is no connection failure, so there is
    // no message and the state stays online.
    const struct {
        const char* name;
        QByteArray archive;
    } cases[] = {
        {"not a zip archive", "this is not a zip archive"},
        {"empty file", ""},
        {"wrong password", zipOf(catalogueJson("x"), "12345678901234")},
        {"entry is an array", zipOf("[1, 2, 3]")},
        {"entry is not JSON", zipOf("{\"stations\": [")},
        {"a byte that is not UTF-8 outside any text", zipOf("{\"name\": \"a\"\xE9}")},
    };
    for (const auto& c : cases) {
        TempHome caseHome;
        CatalogueServer server;
        pointServicesAt(server.host(), unreachableHost);
        server.serve(englishPath, c.archive);

        EXPECT_EQ(controller.downloadChannelJSON(MyLang->Activlang), nullptr) << c.name;
        EXPECT_TRUE(messages.isEmpty()) << c.name;
        EXPECT_TRUE(serverOnline) << c.name;
        // What could not be used is not kept.
        EXPECT_EQ(QDir(RConfig->Pathapp).entryList(QDir::Files),
                  QStringList({"favorites.vx", "mychanel.vx"}))
            << c.name;
    }
}

// A captive portal answers every address with its own page and 200; an archive can also be one
// the player cannot use. Neither may replace the archive that worked: that one is used instead.
TEST_F(TControllerTest, ADownloadThatIsNoUsableCatalogueKeepsAndUsesThePreviousArchive) {
    const struct {
        const char* name;
        QByteArray served;
    } cases[] = {
        {"captive portal page", "<html><body>Please log in to the hotel network</body></html>"},
        {"wrong password", zipOf(catalogueJson("x"), "12345678901234")},
        {"entry is not JSON", zipOf("{\"stations\": [")},
    };
    for (const auto& c : cases) {
        TempHome caseHome;
        CatalogueServer server;
        pointServicesAt(server.host(), unreachableHost);
        const QByteArray previous = zipOf(catalogueJson("previous"));
        placeLocalArchive(previous);
        // The date again forces the download, because a local archive is present.
        server.serve(englishPath, c.served, "Mon, 15 Dec 2025 10:00:00 GMT");

        const auto document = controller.downloadChannelJSON(MyLang->Activlang);

        EXPECT_EQ(versionOf(document.get()), "previous") << c.name;
        // Both requests were made, so the document with the version "previous" comes from falling
        // back after the download and not from skipping it.
        EXPECT_EQ(server.requests(), QStringList({"HEAD " + englishPath, "GET " + englishPath}))
            << c.name;
        // Compared byte for byte: the unusable download must not have overwritten the archive,
        // even for a moment that outlasts the call.
        EXPECT_EQ(localArchive(), previous) << c.name;
        EXPECT_EQ(QDir(RConfig->Pathapp).entryList(QDir::Files),
                  QStringList({"favorites.vx", "len.zip", "mychanel.vx"}))
            << c.name;
        EXPECT_TRUE(messages.isEmpty()) << c.name;
    }
}
