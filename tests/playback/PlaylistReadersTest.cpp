/*
 * Checks how a downloaded playlist is recognised and read. Detection picks a kind from the content
 * type and body, and each format's reader turns a body into entries, as bare addresses or with
 * title, picture and genre. PlaylistReader joins the two by choosing the reader for a kind. The
 * cases are tables of literal bodies, many of them malformed or oddly written, and the case name
 * is printed on failure.
 */
#include "playback/AsxPlaylist.h"
#include "playback/M3uPlaylist.h"
#include "playback/PlaylistKind.h"
#include "playback/PlaylistReader.h"
#include "playback/PlsPlaylist.h"
#include "playback/XspfPlaylist.h"

#include <gtest/gtest.h>

using Entries = QList<QByteArray>;

// A recognisable body wins over its type: a [Playlist] header after blank space is PLS even as
// text/html. The type decides when the body shows nothing, as with "a.mp3" or an empty body sent
// as an M3U type. HLS tags outrank the #EXTM3U line they share with plain M3U, and an address
// inside prose or a web page does not make a list.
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

// The PLS case yields two entries from five File keys: File3 is empty, FileX has no number, and
// the second File2 loses to the first. Order follows the numbers, so FILE1 comes before file2
// although it is written later. XSPF locations count only inside a track, and a cut-off document
// keeps the tracks read before the break. ASX takes ref and entryref but not moreinfo.
TEST(PlaylistReadersTest, EachReaderListsItsEntriesInOrder) {
    const struct {
        const char* name;
        // Every reader shares this signature, which lets one table run them all.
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

// An #EXTINF line describes only the next address, so relative.mp3 has no title and the trailing
// "Lost" makes no entry. Its title starts at the first comma outside quotes: the one in "x, y"
// belongs to the genre, while the one in "Jazz, Blues & More" stays in the title. In PLS, titles
// join files by number, so Title9 without a file is dropped and the first Title2 is kept. XSPF
// titles have entities decoded and line breaks folded into one space.
TEST(PlaylistReadersTest, EachReaderGivesTheTitleAndPictureOfItsEntries) {
    using Items = QList<PlaylistEntry>;
    const struct {
        const char* name;
        Items (*read)(const QByteArray&);
        QByteArray body;
        // Values stand in the order address, title, image, genre; rows that stop at three expect
        // no genre.
        Items items;
    } cases[] = {
        {"extended M3U from another player",
         &M3uPlaylist::items,
         "\xEF\xBB\xBF#EXTM3U\r\n# saved by a player\r\n"
         "#EXTINF:-1 tvg-logo=\"http://l/a.png\" group-title=\"x, y\",Jazz, Blues & More\r\n"
         "http://a/\r\n#extinf:123,  Second \r\nhttps://b/\r\nrelative.mp3\r\n#EXTINF:-1,Lost\r\n",
         {{"http://a/", "Jazz, Blues & More", "http://l/a.png", "x, y"},
          {"https://b/", "Second", "", ""},
          {"relative.mp3", "", "", ""}}},
        {"M3U title not valid UTF-8",
         &M3uPlaylist::items,
         "#EXTM3U\n#EXTINF:-1,Caf\xE9\nhttp://a/\n",
         {{"http://a/", QString::fromUtf8("Caf\xEF\xBF\xBD"), ""}}},
        {"PLS with gaps, odd case and a title without a file",
         &PlsPlaylist::items,
         "[Playlist]\r\nnumberofentries=3\r\nFILE7=http://c/\r\ntitle7=Seven\r\nFile2=http://b/\r\n"
         "Title9=Nine\r\nTitle2=Two\r\nTitle2=Again\r\n",
         {{"http://b/", "Two", ""}, {"http://c/", "Seven", ""}}},
        {"XSPF with titles, pictures and extensions",
         &XspfPlaylist::items,
         "<?xml version=\"1.0\"?><playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">"
         "<title>List</title><trackList><track><title>A &amp; &lt;b&gt;\n B</title>"
         "<image> http://l/a.png </image><location>http://a/</location>"
         "<extension application=\"x\"><location>http://no/</location></extension></track>"
         "<track><location>http://b/</location></track></trackList></playlist>",
         {{"http://a/", "A & <b> B", "http://l/a.png"}, {"http://b/", "", ""}}},
    };
    for (const auto& c : cases) {
        const Items items = c.read(c.body);
        // Must come before the loop, which indexes both lists by the same i. A mismatch ends the
        // whole test, so later cases are not run.
        ASSERT_EQ(items.size(), c.items.size()) << c.name;
        for (qsizetype i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].address, c.items[i].address) << c.name << " " << i;
            EXPECT_EQ(items[i].title, c.items[i].title) << c.name << " " << i;
            EXPECT_EQ(items[i].image, c.items[i].image) << c.name << " " << i;
            EXPECT_EQ(items[i].genre, c.items[i].genre) << c.name << " " << i;
        }
    }
}

TEST(PlaylistReadersTest, TheReaderOfAKindGivesThatReadersEntries) {
    const QByteArray pls = "[playlist]\nFile1=http://a/\nTitle1=A\n";
    // value(0) gives a default entry for an empty list, so a reader that finds nothing fails the
    // comparison instead of indexing out of range.
    EXPECT_EQ(PlaylistReader::items(PlaylistKind::Pls, pls).value(0).title, "A");
    EXPECT_EQ(PlaylistEntry::addresses(PlaylistReader::items(
                  PlaylistKind::Asx, "<asx><entry><ref href=\"http://x/\"/></entry></asx>")),
              QList<QByteArray>{"http://x/"});
    // Both bodies hold an address that another reader would list, yet the result is empty: the
    // kind passed in decides alone, and the body is not examined again to choose a reader.
    EXPECT_TRUE(PlaylistReader::items(PlaylistKind::Hls, "#EXTM3U\nhttp://a/\n").isEmpty());
    EXPECT_TRUE(PlaylistReader::items(PlaylistKind::None, pls).isEmpty());
}
