#include "LoopbackServer.h"
#include "catalogue/DirectoryList.h"
#include "catalogue/DirectorySource.h"
#include "core/TRConfig.h"
#include "platform/RegStore.h"
#include "tests/support/DnsResponder.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "tools/directory/SyntheticDirectory.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <chrono>
#include <future>

namespace {

// Entries in the synthetic list. A fetch yields fewer, since some of them are left out on reading;
// see listed().
constexpr int kStations = 50;

// home is declared ahead of config and the servers, so the temporary folders exist before them and
// are destroyed after them.
class DirectorySourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        config = std::make_unique<TRConfig>();
        // RConfig is a plain global pointer; config keeps the ownership.
        RConfig = config.get();
        server.get("/json/stations",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       note(request);
                       // answer is read at the time of the request, so a test can change it
                       // between two fetches without restarting the server.
                       response.set_content(answer.toStdString(), "application/json");
                   });
        server.get(R"(/json/url/.*)",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       // Noted before the wait, so a test can see that the click has arrived while
                       // its answer is still held back.
                       note(request);
                       // A directory that takes the click and does not answer yet.
                       waitFor([this] { return !holdClicks; }, 60'000);
                       // Sent once holdClicks is false or the wait runs out. Its limit of 60'000
                       // is above the 30'000 the last test grants stopClicks(), so a stop that
                       // merely sat out the answer would fail there.
                       response.set_content(R"({"ok": true})", "application/json");
                   });
        server.get("/json/servers", [this](const httplib::Request&, httplib::Response& response) {
            ++serverLists;
            // A dead server first: the next one is tried.
            const std::string self = server.host().toStdString();
            // Of the three names the first refuses connections, the second is this server, and the
            // third holds a slash and so is no host name. Two usable servers remain.
            response.set_content(
                R"([{"name": "127.0.0.1:1"}, {"name": ")" + self + R"("}, {"name": "bad/name"}])",
                "application/json");
        });
        server.start();
        answer = SyntheticDirectory::list(kStations, "http://127.0.0.1:9", "http://127.0.0.1:9");
    }
    // config is destroyed with the fixture, so the global must not keep pointing at it.
    void TearDown() override { RConfig = nullptr; }

    // Runs on a server thread. Paths pile up in seen, without their query, while the two headers
    // and the parameter are overwritten and so describe the latest noted request.
    void note(const httplib::Request& request) {
        QMutexLocker lock(&mutex);
        seen << QString::fromStdString(request.path);
        agent = QString::fromStdString(request.get_header_value("User-Agent"));
        encodings = QString::fromStdString(request.get_header_value("Accept-Encoding"));
        hidebroken = QString::fromStdString(request.get_param_value("hidebroken"));
    }
    // Atomic because the test thread sets it while a handler thread is polling it.
    std::atomic<bool> holdClicks{false};
    // Returns a copy taken under the lock, so the caller can examine it while further requests
    // arrive.
    QStringList requests() {
        QMutexLocker lock(&mutex);
        return seen;
    }

    DirectorySource::Settings overrideWith(const QString& address) {
        DirectorySource::Settings settings;
        settings.override = address;
        return settings;
    }
    DirectorySource::Settings viaServer() { return overrideWith("http://" + server.host()); }
    // No override: the servers are discovered, the service record asked of the test's own DNS
    // server, the list of servers of the loopback server.
    DirectorySource::Settings discovering() {
        DirectorySource::Settings settings;
        settings.discovery = "http://" + server.host();
        settings.nameserver = dns.address();
        return settings;
    }
    quint16 serverPort() const { return server.host().section(':', 1).toUShort(); }

    static std::size_t listed() {
        return static_cast<std::size_t>(kStations - SyntheticDirectory::leftOut(kStations));
    }

    TempHome home;
    std::unique_ptr<TRConfig> config;
    LoopbackServer server;
    DnsResponder dns;
    std::atomic<int> serverLists{0};
    QByteArray answer;
    QMutex mutex;
    QStringList seen;
    QString agent, encodings, hidebroken;
};

TEST_F(DirectorySourceTest, TheListIsAskedNamingTheProgramCompressedWithoutBrokenStationsAndKept) {
    // The temporary home holds no list yet, so the server is asked even though the last argument
    // does not force a refresh.
    const DirectorySource::Fetch fetch = DirectorySource::fetch(viaServer(), "en", false);
    ASSERT_TRUE(fetch.records);
    EXPECT_EQ(fetch.records->stations.size(), listed());
    EXPECT_FALSE(fetch.stored);
    EXPECT_FALSE(fetch.serversDown);
    EXPECT_TRUE(agent.startsWith("Tunavox/")) << agent.toStdString();
    EXPECT_TRUE(encodings.contains("gzip")) << encodings.toStdString();
    EXPECT_EQ(hidebroken, "true");
    EXPECT_TRUE(QFile::exists(DirectorySource::listPath()));
    // The kept list must lie in the temporary home, or the tests would write into the user's own
    // cache.
    EXPECT_TRUE(DirectorySource::listPath().startsWith(home.cacheDir()));
}

TEST_F(DirectorySourceTest, AKeptListYoungerThanADayIsUsedAndAnOlderOneOrARefreshFetchedAgain) {
    ASSERT_TRUE(DirectorySource::fetch(viaServer(), "en", false).records);
    ASSERT_EQ(requests().size(), 1);
    EXPECT_TRUE(DirectorySource::fetch(viaServer(), "en", false).records);
    EXPECT_EQ(requests().size(), 1) << "a kept list of today asks no server";

    EXPECT_TRUE(DirectorySource::fetch(viaServer(), "en", true).records);
    EXPECT_EQ(requests().size(), 2) << "the refresh button asks";

    // The age is taken from the file's modification time, so setting it back makes the list old
    // without waiting. 25 hours are 90,000 seconds, an hour past the limit of a day.
    QFile kept(DirectorySource::listPath());
    ASSERT_TRUE(kept.open(QIODevice::ReadWrite));
    ASSERT_TRUE(kept.setFileTime(QDateTime::currentDateTime().addSecs(-25 * 3600),
                                 QFileDevice::FileModificationTime));
    kept.close();
    EXPECT_TRUE(DirectorySource::fetch(viaServer(), "en", false).records);
    EXPECT_EQ(requests().size(), 3) << "a list older than a day is fetched again";
}

TEST_F(DirectorySourceTest, WithTheServerDownTheKeptListIsUsedAndSaysSo) {
    ASSERT_TRUE(DirectorySource::fetch(viaServer(), "en", false).records);
    // The refresh is forced, as the young kept list would otherwise be used without noticing that
    // the server is down.
    const DirectorySource::Fetch fetch =
        DirectorySource::fetch(overrideWith("http://127.0.0.1:1"), "en", true);
    ASSERT_TRUE(fetch.records);
    EXPECT_EQ(fetch.records->stations.size(), listed());
    EXPECT_TRUE(fetch.stored);
    EXPECT_TRUE(fetch.serversDown);
    EXPECT_FALSE(fetch.connectFailure.isEmpty());
}

// No fetch came before in this home, so there is nothing to fall back on.
TEST_F(DirectorySourceTest, WithTheServerDownAndNothingKeptThereIsNoList) {
    const DirectorySource::Fetch fetch =
        DirectorySource::fetch(overrideWith("http://127.0.0.1:1"), "en", false);
    EXPECT_FALSE(fetch.records);
    EXPECT_TRUE(fetch.serversDown);
}

TEST_F(DirectorySourceTest, AnAnswerThatIsNoStationListLeavesTheKeptListInPlace) {
    ASSERT_TRUE(DirectorySource::fetch(viaServer(), "en", false).records);
    const QByteArray good = answer;
    // The server still answers normally, but with a page instead of JSON, as a login portal does.
    // The client has to judge the content, not just the connection.
    answer = "<html>Please log in to the hotel network</html>";
    const DirectorySource::Fetch fetch = DirectorySource::fetch(viaServer(), "en", true);
    ASSERT_TRUE(fetch.records);
    EXPECT_TRUE(fetch.stored);
    QFile kept(DirectorySource::listPath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Compared byte for byte: the page must not have replaced the list on disk.
    EXPECT_EQ(kept.readAll(), good);
}

TEST_F(DirectorySourceTest, AListAboveTheStationLimitIsRefusedAsTooLarge) {
    answer = "[";
    // The <= makes one entry more than the limit. With a limit of 2 the text would be
    // "[{},{},{},".
    for (std::size_t i = 0; i <= DirectoryList::maxStations; ++i) {
        answer += "{},";
    }
    // Turns the last comma into the closing bracket, which makes the array valid JSON; the refusal
    // is then due to its size alone.
    answer.back() = ']';
    const DirectorySource::Fetch fetch = DirectorySource::fetch(viaServer(), "en", true);
    EXPECT_FALSE(fetch.records);
    EXPECT_TRUE(fetch.tooLarge);
}

TEST_F(DirectorySourceTest, TheServersOfTheServiceRecordAreTriedInPriorityOrder) {
    ASSERT_TRUE(dns.listening()) << "binding port 53 of a loopback address needs root";
    const QString name = DirectorySource::Settings().serviceRecord;
    // The responder answers for this name, so a changed default shows here and not as a puzzling
    // lookup failure below.
    ASSERT_EQ(name, "_api._tcp.radio-browser.info");
    // A dead server first, the live one next; a target of "." offers nothing.
    dns.serve(name, {{30, 1, 2, "127.0.0.1"},
                     {20, 5, serverPort(), "127.0.0.1"},
                     {10, 1, 1, "127.0.0.1"},
                     {15, 1, 3, "."}});
    const DirectorySource::Settings settings = discovering();
    // Lowest priority number first, whatever order the records were served in: 10 gives port 1, 15
    // is dropped for its ".", 20 gives this server and 30 gives port 2.
    EXPECT_EQ(DirectorySource::servers(settings),
              QStringList({"http://127.0.0.1:1", "http://" + server.host(), "http://127.0.0.1:2"}));
    const DirectorySource::Fetch fetch = DirectorySource::fetch(settings, "en", true);
    ASSERT_TRUE(fetch.records);
    EXPECT_EQ(fetch.records->stations.size(), listed());
    // Port 1 failed first, but one server that answers is enough for the servers not to count as
    // down.
    EXPECT_FALSE(fetch.serversDown);
    EXPECT_EQ(serverLists, 0) << "the list of servers is not asked when the record names some";
    // servers() and fetch() each look the record up; a resolver may repeat a question, hence no
    // exact count.
    EXPECT_GE(dns.questions(), 2);
}

TEST_F(DirectorySourceTest, WithoutServersFromTheServiceRecordTheListedServersAreTriedInTurn) {
    ASSERT_TRUE(dns.listening()) << "binding port 53 of a loopback address needs root";
    // Three ways to get no server from DNS. In the second the responder does answer, but it only
    // knows another name than the one asked for.
    const struct {
        const char* what;
        DnsResponder::Mode mode;
        QString name;
    } cases[] = {
        {"no records", DnsResponder::Mode::NoRecords, DirectorySource::Settings().serviceRecord},
        {"no such name", DnsResponder::Mode::Answer, "_other._tcp.example.org"},
        {"a server failure", DnsResponder::Mode::ServerFailure,
         DirectorySource::Settings().serviceRecord},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dns.setMode(c.mode);
        dns.serve(c.name, {{10, 1, 1, "127.0.0.1"}});
        // The counter runs on through the cases, so each one compares with its own starting value.
        const int listsBefore = serverLists;
        const DirectorySource::Settings settings = discovering();
        const QStringList servers = DirectorySource::servers(settings);
        EXPECT_EQ(servers.size(), 2) << "a name that is no host name is dropped";
        EXPECT_TRUE(servers.contains("http://" + server.host()));
        const DirectorySource::Fetch fetch = DirectorySource::fetch(settings, "en", true);
        ASSERT_TRUE(fetch.records);
        EXPECT_FALSE(fetch.serversDown);
        // One request for the list comes from servers() and one from fetch(), which discovers the
        // servers anew.
        EXPECT_EQ(serverLists, listsBefore + 2);
    }
}

TEST_F(DirectorySourceTest, WhenNeitherWayOfDiscoveryGivesAServerTheKeptListIsUsedAndSaysWhy) {
    ASSERT_TRUE(dns.listening()) << "binding port 53 of a loopback address needs root";
    // Leaves a kept list for the fallback below.
    ASSERT_TRUE(DirectorySource::fetch(viaServer(), "en", false).records);
    dns.setMode(DnsResponder::Mode::ServerFailure);
    DirectorySource::Settings settings = discovering();
    settings.discovery = "http://127.0.0.1:1";
    // servers() passes the failure on as an exception, whereas fetch() turns the same failure into
    // a result with the kept list.
    EXPECT_THROW(DirectorySource::servers(settings), platform::HttpError);
    const DirectorySource::Fetch fetch = DirectorySource::fetch(settings, "en", true);
    ASSERT_TRUE(fetch.records);
    EXPECT_TRUE(fetch.stored);
    EXPECT_TRUE(fetch.serversDown);
    EXPECT_TRUE(fetch.connectFailure.contains(settings.serviceRecord))
        << fetch.connectFailure.toStdString();
}

TEST_F(DirectorySourceTest, TheServicesValueOverridesTheDiscovery) {
    const auto services = platform::RegStore::forKey("Software\\Tunavox\\Services");
    services.writeText("directory", "http://" + server.host());
    // A dead address under the second value: it would show up in the result if it were used
    // besides or instead of "directory".
    services.writeText("directoryall", "http://127.0.0.1:1");
    const DirectorySource::Settings settings = DirectorySource::Settings::current();
    EXPECT_EQ(DirectorySource::servers(settings), QStringList{"http://" + server.host()});
}

TEST_F(DirectorySourceTest, APlayIsReportedWithTheClickCallInTheBackground) {
    // click() takes no Settings, so the test server's address has to reach it through the Services
    // values.
    const auto services = platform::RegStore::forKey("Software\\Tunavox\\Services");
    services.writeText("directory", "http://" + server.host());
    const QString uuid = SyntheticDirectory::uuidOf(7);
    DirectorySource::click(uuid);
    // click() works in the background, so the request has to be waited for.
    EXPECT_TRUE(waitFor([&] { return requests().contains("/json/url/" + uuid); }, 20'000));
    // Put into the click path, this text would lead to another resource. sendClick() reports the
    // refusal by returning false.
    EXPECT_FALSE(DirectorySource::sendClick(viaServer(), "../json/stations"));
    EXPECT_EQ(requests().size(), 1) << "a malformed uuid is never sent";
}

// The program's end stops the clicks under way: this must stay the file's last test, since no
// click starts in this process afterwards.
TEST_F(DirectorySourceTest, TheProgramsEndEndsAClickUnderWayAndWaitsForIt) {
    const auto services = platform::RegStore::forKey("Software\\Tunavox\\Services");
    services.writeText("directory", "http://" + server.host());
    // Set before the click, so that the handler is sure to find it.
    holdClicks = true;
    const QString uuid = SyntheticDirectory::uuidOf(9);
    DirectorySource::click(uuid);
    ASSERT_TRUE(waitFor([&] { return requests().contains("/json/url/" + uuid); }, 20'000));
    // On a thread of its own, so the test can put a limit on it and still release the handler if
    // stopClicks() hangs.
    auto stopped = std::async(std::launch::async, [] { DirectorySource::stopClicks(); });
    EXPECT_TRUE(waitFor(
        [&] { return stopped.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        30'000))
        << "the click still held the end of the program";
    // Lets the handler thread finish. Were stopClicks() still waiting for the answer, this would
    // free it too, and the wait below could end.
    holdClicks = false;
    stopped.wait();
}

}  // namespace
