/*
 * Drives TLoadImage against a local HTTP server and checks the requests it makes, the files it
 * leaves in the logo folder and what reaches the list view. Most of the tests build station rows
 * as JSON, load them through the fixture and then run a pass, which works from those rows, so
 * loading has to come first. The pass runs on its own thread while the test thread serves Qt
 * events. Fetching a single file is tested separately, by calling downLoadImage directly with one
 * address per kind of answer.
 */
#include "CatalogueFixture.h"
#include "LoopbackServer.h"
#include "catalogue/TLoadImage.h"
#include "core/ProcessState.h"
#include "tests/support/ClosingListener.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

namespace {

const QByteArray logoBytes = "\x89PNG logo bytes";

// Sends `sent` bytes of an answer that announces `announced` bytes, then closes the connection.
void answerWithZeros(httplib::Response& response, size_t announced, size_t sent) {
    // The provider is called again with a growing offset until the announced length is reached or
    // it returns false. With 100,000 announced and 10,000 sent, the first call writes 10,000 bytes
    // and the second, at offset 10,000, returns false, so the client is left 90,000 bytes short.
    // `sent` is captured by value because the provider runs after this function has returned.
    response.set_content_provider(
        announced, "image/png", [sent](size_t offset, size_t, httplib::DataSink& sink) {
            static const std::string zeros(64 * 1024, '\0');
            if (offset >= sent) {
                return false;
            }
            return sink.write(zeros.data(), std::min(zeros.size(), sent - offset));
        });
}

class TLoadImageTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        // Matches one path segment ending in .png under either folder, so two addresses can differ
        // in path and still share a file name.
        server.serveBytes(R"(/(l|x)/[^/]*\.png)", logoBytes);
        server.get("/missing.png", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
        });
        server.get("/cut.png", [](const httplib::Request&, httplib::Response& response) {
            answerWithZeros(response, 100'000, 10'000);
        });
        server.get("/huge.png", [](const httplib::Request&, httplib::Response& response) {
            // One byte over the cap and sent in full, so a refusal can only come from the size,
            // not from a broken answer.
            const auto size = static_cast<size_t>(TLoadImage::maxLogoBytes + 1);
            answerWithZeros(response, size, size);
        });
        server.start();
        // Cleared here so that a true value after a pass was set during the test.
        logosLoaded = false;
    }

    // The logo text goes into the JSON unescaped, so a backslash in it must already be doubled by
    // the caller. The fragment ends with a comma because further station fields follow it.
    std::string withLogo(int id, const std::string& name, const QString& logo) const {
        return station(id, name, R"("logo": ")" + logo.toStdString() + R"(", )");
    }

    // Runs a pass on its own thread, as the loader starts it, and waits for its end.
    void runPass() {
        ASSERT_TRUE(TLoadImage::start(controller, LoaderView::Link::to(&view)));
        const QDeadlineTimer deadline(60'000);
        // Events are served while waiting so that calls queued for the view can arrive. The
        // deadline turns a pass that hangs into a failed assertion below instead of a stuck test
        // run.
        while (TLoadImage::running() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        ASSERT_FALSE(TLoadImage::running());
    }

    // QDir sorts by name by default, so the result can be compared with a literal list.
    QStringList cacheFiles() const { return QDir(RConfig->PathLogo).entryList(QDir::Files); }

    LoopbackServer server;
};

}  // namespace

TEST_F(TLoadImageTest, FetchesEachMissingLogoOnceAndNeverAnExistingOne) {
    writeFile(RConfig->PathLogo + "a.png", "cached before");
    // Alpha's file is already there. Beta and Bravo have different addresses but the same file
    // name, b.png, so the first row's fetch serves both and /x/b.png is not requested.
    loadStations(withLogo(1, "Alpha", server.url("/l/a.png")) + "," +
                 withLogo(2, "Beta", server.url("/l/b.png")) + "," +
                 withLogo(3, "Bravo", server.url("/x/b.png")));

    runPass();

    EXPECT_EQ(server.requests(), QStringList({"GET /l/b.png"}));
    EXPECT_EQ(readFile(RConfig->PathLogo + "a.png"), "cached before");
    EXPECT_EQ(readFile(RConfig->PathLogo + "b.png"), logoBytes);
    EXPECT_EQ(cacheFiles(), QStringList({"a.png", "b.png"}));
    EXPECT_TRUE(logosLoaded);
    EXPECT_TRUE(messages.isEmpty() && plainMessages.isEmpty());
    // The list view hears of the new logo, so the rows in view show it without being touched.
    EXPECT_TRUE(waitFor([&] { return !view.callsStartingWith("logosArrived").isEmpty(); }));
}

TEST_F(TLoadImageTest, NeverFetchesALogoWhoseNameIsNotAPlainFileName) {
    const struct {
        QString name;
        bool plain;
    } names[] = {
        {"logo.png", true},   {"", false},        {".", false},       {"..", false},
        {"..\\x.png", false}, {"c:x.png", false}, {"a/b.png", false}, {"...", true},
    };
    for (const auto& c : names) {
        EXPECT_EQ(TLoadImage::isPlainFileName(c.name), c.plain) << c.name.toStdString();
    }

    // The four backslashes become two in the JSON and one in the parsed name, `..\x.png`. The
    // Folder address ends in a slash, which leaves an empty file name.
    loadStations(withLogo(1, "Empty", "") + "," + withLogo(2, "Folder", server.url("/l/")) + "," +
                 withLogo(3, "Backslash", server.url("/l/..\\\\x.png")) + "," +
                 withLogo(4, "Dots", server.url("/l/..")));

    runPass();

    EXPECT_TRUE(server.requests().isEmpty()) << server.requests().join(' ').toStdString();
    EXPECT_TRUE(cacheFiles().isEmpty());
    // Looks outside the logo folder, where that name could lead if its backslash were taken as a
    // separator.
    EXPECT_FALSE(QFile::exists(home.dataDir() + "x.png"));
    EXPECT_TRUE(logosLoaded);
}

TEST_F(TLoadImageTest, WithTheNetworkDownThePassEndsQuietlyAndAllowsARefresh) {
    loadStations(withLogo(1, "Alpha", "http://127.0.0.1:1/l/a.png") + "," +
                 withLogo(2, "Beta", "http://127.0.0.1:1/l/b.png"));

    runPass();

    EXPECT_TRUE(logosLoaded);
    EXPECT_TRUE(cacheFiles().isEmpty());
    EXPECT_TRUE(messages.isEmpty() && plainMessages.isEmpty());
    // Serves whatever is still queued first; otherwise a late notice could be missed and the check
    // below would pass too early.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.callsStartingWith("logosArrived").isEmpty());
}

TEST_F(TLoadImageTest, StoresALogoOnlyWhenItsWholeAnswerArrived) {
    const struct {
        const char* name;
        QString url;
        bool stored;
    } cases[] = {
        {"success", server.url("/l/ok.png"), true},
        {"not found", server.url("/missing.png"), false},
        {"connection dropped mid-body", server.url("/cut.png"), false},
        {"larger than the cap", server.url("/huge.png"), false},
        {"no server", "http://127.0.0.1:1/l/ok.png", false},
        {"not http", "file:///etc/hostname", false},
        {"not an address", "::", false},
    };
    for (const auto& c : cases) {
        const QString file = RConfig->PathLogo + "case.png";
        // All cases share one target file, so the one stored by the success case has to go before
        // a failing case is judged.
        QFile::remove(file);
        EXPECT_EQ(TLoadImage::downLoadImage(c.url, file), c.stored) << c.name;
        EXPECT_EQ(QFile::exists(file), c.stored) << c.name;
        if (c.stored) {
            EXPECT_EQ(readFile(file), logoBytes) << c.name;
        }
        // Nothing half-written is left beside it either.
        EXPECT_EQ(cacheFiles(), c.stored ? QStringList({"case.png"}) : QStringList()) << c.name;
    }
}

TEST_F(TLoadImageTest, OnlyOnePassRunsAtATime) {
    std::string stations;
    // Empty addresses give the pass 200 rows to go through without any fetch.
    for (int id = 1; id <= 200; ++id) {
        stations += (id > 1 ? "," : "") + withLogo(id, "Station", "");
    }
    loadStations(stations);

    // runPass would also wait for the end, so the pass is started by hand to make the second
    // attempt while the first is still under way.
    ASSERT_TRUE(TLoadImage::start(controller, LoaderView::Link::to(&view)));
    EXPECT_FALSE(TLoadImage::start(controller, LoaderView::Link::to(&view)));
    const QDeadlineTimer deadline(60'000);
    while (TLoadImage::running() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_TRUE(logosLoaded);
}

// A logo host that takes connections but never answers is given up after its third failed
// connection, counted where they arrive; rows of other hosts behind its rows are still fetched,
// and the pass ends quietly.
TEST_F(TLoadImageTest, AHostThatFailsThreeConnectionsIsGivenUpInOnePass) {
    ClosingListener dead;
    std::string stations;
    // Each row gets its own file name, since rows sharing a name are fetched once and would not
    // produce repeated connections. The dead rows come first, so the live one is reached only if
    // the pass moves on.
    for (int id = 1; id <= 50; ++id) {
        stations += withLogo(id, "Dead", dead.url(QStringLiteral("/l/%1.png").arg(id))) + ",";
    }
    stations += withLogo(99, "Alive", server.url("/l/alive.png"));
    loadStations(stations);

    runPass();

    EXPECT_EQ(dead.accepted(), TLoadImage::maxFailedConnections);
    EXPECT_EQ(server.requests(), QStringList({"GET /l/alive.png"}));
    EXPECT_EQ(cacheFiles(), QStringList({"alive.png"}));
    EXPECT_TRUE(logosLoaded);
    EXPECT_TRUE(messages.isEmpty() && plainMessages.isEmpty());
}
