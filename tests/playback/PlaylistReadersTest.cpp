#include "playback/AsxPlaylist.h"
#include "playback/M3uPlaylist.h"
#include "playback/PlaylistKind.h"
#include "playback/PlsPlaylist.h"
#include "playback/XspfPlaylist.h"

#include <gtest/gtest.h>

using Entries = QList<QByteArray>;

TEST(PlaylistKindTest, KindIsToldByContentFirstAndByContentTypeOtherwise) {
    const struct {
        const char* name;
        QByteArray type, body;
        PlaylistKind::Kind kind;
    } cases[] = {
        {"PLS", "audio/x-scpls", "[playlist]\nFile1=http://a/\n", PlaylistKind::Pls},
        {"PLS as html", "text/html", "\n  [Playlist]\r\nFile1=http://a/\r\n", PlaylistKind::Pls},
        {"M3U", "audio/x-mpegurl", "#EXTM3U\n#EXTINF:-1,A\nhttp://a/\n", PlaylistKind::M3u},
        {"M3U with BOM", "", "\xEF\xBB\xBF#EXTM3U\nhttp://a/\n", PlaylistKind::M3u},
        {"plain list", "text/plain", "http://a/\n# note\nhttps://b/x\n", PlaylistKind::M3u},
        {"relative list by type", "audio/mpegurl", "a.mp3\n", PlaylistKind::M3u},
        {"HLS media", "application/vnd.apple.mpegurl",
         "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\ns1.ts\n", PlaylistKind::Hls},
        {"HLS master as text", "text/plain", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nlow.m3u8\n",
         PlaylistKind::Hls},
        {"XSPF", "application/octet-stream",
         "<?xml version=\"1.0\"?><playlist xmlns=\"http://xspf.org/ns/0/\">", PlaylistKind::Xspf},
        {"XSPF by type", "application/xspf+xml", "<playlist>", PlaylistKind::Xspf},
        {"ASX", "text/plain", "  <ASX version=\"3.0\"><entry>", PlaylistKind::Asx},
        {"ASF audio", "video/x-ms-asf", "0&\xB2u\x8E\x66\xCF\x11", PlaylistKind::None},
        {"web page", "text/html", "<html><body>http://a/</body></html>", PlaylistKind::None},
        {"text with words", "text/plain", "Our radio moved to http://a/\n", PlaylistKind::None},
        {"empty", "audio/x-mpegurl", "", PlaylistKind::M3u},
        {"nothing", "", "", PlaylistKind::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaylistKind::detect(c.type, c.body), c.kind) << c.name;
    }
}

TEST(PlaylistReadersTest, EachReaderListsItsEntriesInOrder) {
    const struct {
        const char* name;
        Entries (*read)(const QByteArray&);
        QByteArray body;
        Entries entries;
    } cases[] = {
        {"PLS in number order, keys in any case",
         &PlsPlaylist::entries,
         "[playlist]\nfile2=http://b/\nTitle1=A\nFILE1 = http://a/ \nFile3=\nFileX=http://x/\n"
         "File2=http://again/\nNumberOfEntries=2\n",
         {"http://a/", "http://b/"}},
        {"PLS with CR LF",
         &PlsPlaylist::entries,
         "[playlist]\r\nFile1=http://a/x?y=1\r\n",
         {"http://a/x?y=1"}},
        {"extended M3U",
         &M3uPlaylist::entries,
         "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:-1,A\r\nhttp://a/\r\n\r\n  b.mp3  \n#comment\n",
         {"http://a/", "b.mp3"}},
        {"XSPF tracks only",
         &XspfPlaylist::entries,
         "<playlist xmlns=\"http://xspf.org/ns/0/\"><location>http://not-a-track/</location>"
         "<trackList><track><location> http://a/ </location></track><track><title>B</title>"
         "<location>http://b/?x=1&amp;y=2</location></track></trackList></playlist>",
         {"http://a/", "http://b/?x=1&y=2"}},
        {"XSPF cut short",
         &XspfPlaylist::entries,
         "<playlist><trackList><track><location>http://a/</location></track><track><loc",
         {"http://a/"}},
        {"ASX in any case, quoted or not",
         &AsxPlaylist::entries,
         "<ASX version=\"3.0\"><Entry><REF HREF=\"http://a/?x=1&amp;y=2\"/></Entry>"
         "<entry><ref href='http://b/'/></entry><entry><ref   href=http://c/ /></entry>"
         "<ENTRYREF HREF=\"more.asx\"/><moreinfo href=\"http://site/\"/></ASX>",
         {"http://a/?x=1&y=2", "http://b/", "http://c/", "more.asx"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.read(c.body), c.entries) << c.name;
    }
}
