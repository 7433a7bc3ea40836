/*
 * Opens playlists and failing addresses with the real engine and judges the outcome by its
 * notices. The servers are shared by the suite; a test first registers its pages under a path on
 * `pages` and then plays that page's address. A title notice together with running playback counts
 * as success, while a failure has to carry the expected language key and detail. Both helpers
 * clear the log first, so that notices of an earlier opening in the same test do not decide the
 * next.
 */
#include "playback/OpeningFailure.h"
#include "playback/PlayerCodes.h"
#include "playback/TMultimedia.h"
#include "tests/playback/EngineFixture.h"
#include "tests/support/IcyMp3Server.h"
#include "tests/support/PlaylistServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/WaitFor.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// Used by the server and by the checks, so a matching title notice shows that this station was
// reached and not merely that something opened.
constexpr char kTitle[] = "Listed - Tone";

// An address where nothing listens: a port that was free a moment ago.
QByteArray refusedUrl() {
    // Listening without a port number lets the system pick a free one. Once it is closed, a
    // connection there is refused at once instead of running into a timeout.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return "http://127.0.0.1:" + QByteArray::number(port) + "/stream";
}

struct PlaylistCase {
    const char* name;
    const char* path;
    const char* contentType;
    const char* body;  // "%1" is the dead entry, "%2" the station
};

// Every kind, first with its own content type, then with a wrong one and under a name that says
// nothing; each lists a dead address before the station.
const PlaylistCase kPlaylists[] = {
    {"PLS", "/radio.pls", "audio/x-scpls",
     "[playlist]\nNumberOfEntries=2\nFile1=%1\nTitle1=Dead\nFile2=%2\nTitle2=Live\nVersion=2\n"},
    {"PLS as text", "/listen-pls", "text/html",
     "[Playlist]\r\nfile2=%2\r\nFILE1=%1\r\nNumberOfEntries=2\r\n"},
    {"extended M3U", "/radio.m3u", "audio/x-mpegurl",
     "#EXTM3U\n#EXTINF:-1,Dead\n%1\n#EXTINF:-1,Live\n%2\n"},
    {"plain M3U as text", "/listen-m3u", "text/plain", "%1\n%2\n"},
    {"M3U8 that is no HLS", "/radio.m3u8", "application/vnd.apple.mpegurl",
     "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:-1,Live\r\n%1\r\n%2\r\n"},
    {"XSPF", "/radio.xspf", "application/xspf+xml",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" "
     "xmlns=\"http://xspf.org/ns/0/\"><trackList><track><location>%1</location></track>"
     "<track><title>Live</title><location>%2</location></track></trackList></playlist>\n"},
    {"XSPF as octets", "/listen-xspf", "application/octet-stream",
     "<?xml version=\"1.0\"?><playlist xmlns=\"http://xspf.org/ns/0/\" version=\"1\"><trackList>"
     "<track><location>%1</location></track><track><location>%2</location></track>"
     "</trackList></playlist>"},
    {"ASX", "/radio.asx", "video/x-ms-asf",
     "<ASX version=\"3.0\"><TITLE>Radio</TITLE><ENTRY><REF HREF=\"%1\"/></ENTRY>"
     "<Entry><Ref href=\"%2\" /></Entry></ASX>\n"},
    {"ASX as text", "/listen-asx", "text/plain",
     "<asx version=\"3.0\">\n<entry><ref href=%1 /></entry>\n<entry><ref href='%2'/></entry>\n"
     "</asx>\n"},
};

// The two-argument arg() replaces both markers in one pass, so a percent sign inside the first
// address is not taken for a marker. The numbers decide, not the positions: one PLS body names %2
// before %1.
QByteArray filled(const char* body, const QByteArray& dead, const QByteArray& live) {
    return QString::fromUtf8(body).arg(QString::fromUtf8(dead), QString::fromUtf8(live)).toUtf8();
}

}  // namespace

// Station addresses that are playlists, and openings that fail and say why.
class StationOpenerTest : public EngineFixture {
protected:
    static void SetUpTestSuite() {
        EngineFixture::SetUpTestSuite();
        station = new IcyMp3Server(kTitle);
        pages = new PlaylistServer;
        // Made before the secure server, which is given the pointer, and deleted after it.
        certificates = new TestCertificates;
        secure = new IcyMp3Server("Secure - Tone", 440, certificates);
    }
    static void TearDownTestSuite() {
        delete secure;
        delete certificates;
        delete pages;
        delete station;
        EngineFixture::TearDownTestSuite();
    }

    ::testing::AssertionResult playsWithTitle(const QByteArray& url) {
        log.all.clear();
        engine->playChannel(url);
        // Both conditions are needed: the title alone does not show that playback has started.
        if (waitFor([&] { return log.has(TitleNotice, kTitle) && engine->isPlaying(); }, 30000)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "notices:\n" << log.describe();
    }

    // The failure notice of opening `url`, split into the reason's language key and detail.
    ::testing::AssertionResult failsWith(const QByteArray& url, const QString& key,
                                         const QString& detail = {}) {
        log.all.clear();
        engine->playChannel(url);
        // This limit has to stay above the time the engine itself allows an opening, or the silent
        // address would end here without its notice.
        if (!waitFor([&] { return log.has(FailedNotice); }, 45000)) {
            return ::testing::AssertionFailure() << "no failure; notices:\n" << log.describe();
        }
        QString shownKey, shownDetail;
        // Reads the newest notice, so the failure must also be the last thing logged when the wait
        // ends.
        OpeningFailure::splitNoticeText(log.all.back().text, &shownKey, &shownDetail);
        // The detail is compared even when the caller gives none: an unexpected detail fails the
        // check, and so does an error number of 0.
        if (shownKey != key || shownDetail != detail || log.all.back().num == 0) {
            return ::testing::AssertionFailure()
                   << "failed with " << log.all.back().num << " \"" << shownKey.toStdString()
                   << "\" \"" << shownDetail.toStdString() << "\"";
        }
        return ::testing::AssertionSuccess();
    }

    static IcyMp3Server* station;
    static PlaylistServer* pages;
    static TestCertificates* certificates;
    static IcyMp3Server* secure;
};

IcyMp3Server* StationOpenerTest::station = nullptr;
PlaylistServer* StationOpenerTest::pages = nullptr;
TestCertificates* StationOpenerTest::certificates = nullptr;
IcyMp3Server* StationOpenerTest::secure = nullptr;

TEST_F(StationOpenerTest, PlaylistsOfEveryKindPlayTheirFirstEntryThatOpens) {
    // One refused address serves for the whole table. As it is listed first in the playlists, a
    // case passes only if the engine goes on to the next entry after a refusal.
    const QByteArray dead = refusedUrl();
    for (const PlaylistCase& c : kPlaylists) {
        SCOPED_TRACE(c.name);
        pages->serve(c.path, c.contentType, filled(c.body, dead, station->url()));
        EXPECT_TRUE(playsWithTitle(pages->url(c.path)));
    }
}

// outer, middle and inner are three playlists in a row and still lead to the station; deepest puts
// a fourth in front and must fail. The entries are relative ("inner.m3u", "/middle.xspf"), so they
// also need resolving against the address of the playlist that names them.
TEST_F(StationOpenerTest, NestedPlaylistsAreFollowedToASmallDepth) {
    pages->serve("/inner.m3u", "audio/x-mpegurl", station->url() + "\n");
    pages->serve("/middle.xspf", "application/xspf+xml",
                 "<playlist xmlns=\"http://xspf.org/ns/0/\"><trackList><track><location>"
                 "inner.m3u</location></track></trackList></playlist>");
    pages->serve("/outer.pls", "audio/x-scpls", "[playlist]\nFile1=/middle.xspf\n");
    EXPECT_TRUE(playsWithTitle(pages->url("/outer.pls")));

    pages->serve("/deepest.pls", "audio/x-scpls", "[playlist]\nFile1=/outer.pls\n");
    EXPECT_TRUE(failsWith(pages->url("/deepest.pls"), "fail_playlist"));
}

TEST_F(StationOpenerTest, PlaylistEntriesFollowTheStationAddressRules) {
    // With no entry left that may be opened, the reason is the playlist's and not the scheme's. In
    // the mixed list below, the local file is passed over and the station after it plays.
    pages->serve("/local.m3u", "audio/x-mpegurl",
                 "file:///etc/passwd\n/etc/hostname\nudp://127.0.0.1:5004\n");
    EXPECT_TRUE(failsWith(pages->url("/local.m3u"), "fail_playlist"));
    pages->serve("/mixed.m3u", "audio/x-mpegurl", "file:///etc/passwd\n" + station->url() + "\n");
    EXPECT_TRUE(playsWithTitle(pages->url("/mixed.m3u")));
}

TEST_F(StationOpenerTest, PlaylistStationSoundsSteadily) {
    pages->serve("/steady.pls", "audio/x-scpls",
                 "[playlist]\nFile1=" + refusedUrl() + "\nFile2=" + station->url() + "\n");
    EXPECT_TRUE(soundsSteadily(pages->url("/steady.pls"), kTitle));
}

TEST_F(StationOpenerTest, FailedOpeningsSayWhy) {
    pages->fail("/missing", 404);
    pages->fail("/forbidden", 403);
    pages->serve("/page", "text/html", "<html><body><p>Our radio</p></body></html>");
    pages->serve("/dead.pls", "audio/x-scpls", "[playlist]\nFile1=" + refusedUrl() + "\n");
    // The detail depends on the reason: the status line for an HTTP error, the content type for a
    // page, the certificate's subject for an untrusted server, otherwise nothing. This test never
    // gives the engine the test authority, which is why the secure server is refused. A playlist
    // whose one entry is refused reports fail_playlist, not fail_refused.
    const struct {
        const char* name;
        QByteArray url;
        const char* key;
        QString detail;
    } cases[] = {
        {"refused", refusedUrl(), "fail_refused", {}},
        {"silent", pages->url("/silent"), "fail_timeout", {}},
        {"404", pages->url("/missing"), "fail_http", "404 Not Found"},
        {"403", pages->url("/forbidden"), "fail_http", "403 Forbidden"},
        {"page", pages->url("/page"), "fail_notaudio", "text/html"},
        {"dead playlist", pages->url("/dead.pls"), "fail_playlist", {}},
        {"local file", "file:///etc/hostname", "fail_scheme", {}},
        {"untrusted", secure->url(), "fail_cert", TestCertificates::subjectName()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(failsWith(c.url, c.key, c.detail));
    }
}
