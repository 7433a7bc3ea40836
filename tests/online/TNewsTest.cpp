// The news feed: reading the announcement list, and whole fetches from notification servers on
// 127.0.0.1 into the feed and a recording banner (order, dismissals across a restart, fallback,
// both servers down, pictures, announcements pending once).
#include "online/TNews.h"

#include "core/Notifier.h"
#include "core/ProcessState.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "online/NewsBanner.h"
#include "platform/RegStore.h"
#include "tests/catalogue/LoopbackServer.h"
#include "tests/online/Guarded.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <memory>
#include <vector>

namespace {

// An announcement whose "id" is `id` as written (a number or a quoted text).
QByteArray announcement(const QByteArray& id, const QByteArray& logo = "http://127.0.0.1:1/x.png") {
    // The id can arrive with its quotes, as in "\"12\"". They are stripped for the other fields,
    // because a quote inside a title would end the JSON string early. Both 12 and "12" therefore
    // give "Title 12", while the "id" field keeps the form it was given.
    const QByteArray n = QByteArray(id).replace('"', "");
    return "{\"id\":" + id + R"(,"date":"2026-12-01","zag":"Title )" + n +
           R"(","zag_ru":"Заголовок )" + n + R"(","txt":"Text )" + n + R"(","txt_ru":"Текст )" + n +
           R"(","logo":")" + logo + R"(","url":"https://example.org/news/)" + n + "\"}";
}

// Keeps the order of the items, so a comparison with the result checks sequence as well as
// membership.
QList<int> idsOf(const QList<TNewsItem>& items) {
    QList<int> ids;
    for (const TNewsItem& item : items) {
        ids << item.id;
    }
    return ids;
}

// The second argument is the last dismissed id: with 5, announcement 3 drops out, while 9 and 7
// stay in document order. parse() does not sort; the oldest-first order is expected only of the
// feed itself, once a fetch has been handed over.
TEST(NewsListTest, KeepsAnnouncementsAboveTheLastDismissedInListOrder) {
    const QByteArray list =
        "[" + announcement("3") + "," + announcement("9") + "," + announcement("7") + "]";
    const NewsList read = NewsList::parse(list, 5);
    EXPECT_EQ(idsOf(read.items), QList<int>({9, 7}));
    EXPECT_TRUE(read.error.isEmpty());
    EXPECT_EQ(read.items[0].zag_ru, QString::fromUtf8("Заголовок 9"));
    EXPECT_EQ(read.items[0].url, "https://example.org/news/9");
}

// An id may be a JSON number or a JSON string. Both spellings must end as the integer 12, since
// the ids are compared with the stored one as numbers.
TEST(NewsListTest, ReadsTheIdAsTextOrNumber) {
    for (const QByteArray& id : {QByteArray("12"), QByteArray("\"12\"")}) {
        const NewsList read = NewsList::parse("[" + announcement(id) + "]", 0);
        EXPECT_EQ(idsOf(read.items), QList<int>({12})) << id.toStdString();
    }
}

// Reading stops at the first element that cannot be used. In the first case 9 is well formed, yet
// it must be absent because it stands behind the broken 8; only 6, read before the break, is kept.
TEST(NewsListTest, ABadElementEndsTheListAndKeepsWhatCameBefore) {
    QByteArray noTitle = announcement("8");
    // The trailing comma goes with the field, so the document stays valid JSON and the error comes
    // from the missing title, not from the syntax.
    noTitle.replace(R"("zag":"Title 8",)", "");
    // Each pair holds a document and a word its error must mention: the missing field, an id that
    // is no number, an element that is no object, and an id that is not whole.
    const std::pair<QByteArray, QString> cases[] = {
        {"[" + announcement("6") + "," + noTitle + "," + announcement("9") + "]", "zag"},
        {"[" + announcement("6") + "," + announcement("\"eight\"") + "]", "eight"},
        {"[" + announcement("6") + ",12.5]", "object"},
        {"[" + announcement("6") + "," + announcement("7.5") + "]", "7.5"}};
    for (const auto& [list, mention] : cases) {
        const NewsList read = NewsList::parse(list, 0);
        EXPECT_EQ(idsOf(read.items), QList<int>({6})) << list.toStdString();
        EXPECT_TRUE(read.error.contains(mention)) << read.error.toStdString();
    }
}

// The raw strings keep the backslash escapes as plain characters, so it is the JSON reader that
// turns them into control characters. The removal must therefore act on the decoded text. Controls
// are placed at the start, in the middle and at the end, and the letters around them must survive.
TEST(NewsListTest, TitlesAndTextsLoseTheirBidirectionalControls) {
    QByteArray hostile = announcement("4");
    hostile.replace("Title 4", R"(c\u202Eevil.exe)").replace("Text 4", R"(\u2067a\u2069b\u202C)");
    hostile.replace("Заголовок 4", R"(\u202Dz)").replace("Текст 4", R"(t\u202A)");
    const NewsList read = NewsList::parse("[" + hostile + "]", 0);
    // ASSERT rather than EXPECT, because the lines below index the first item.
    ASSERT_EQ(read.items.size(), 1);
    EXPECT_EQ(read.items[0].zag, "cevil.exe");
    EXPECT_EQ(read.items[0].txt, "ab");
    EXPECT_EQ(read.items[0].zag_ru, "z");
    EXPECT_EQ(read.items[0].txt_ru, "t");
}

// An object, a text that is not JSON and an empty answer are all treated as "no announcements": no
// items and no error, unlike a bad element inside a real list.
TEST(NewsListTest, ADocumentThatIsNotAListGivesNothing) {
    for (const QByteArray& document : {QByteArray("{}"), QByteArray("<xml/>"), QByteArray()}) {
        const NewsList read = NewsList::parse(document, 0);
        EXPECT_TRUE(read.items.isEmpty());
        EXPECT_TRUE(read.error.isEmpty());
    }
}

// Where the title (red) and the text (green) were drawn: per pixel row, the leftmost and rightmost
// column of each colour (-1 where the colour is absent).
struct InkRow {
    int redFrom = -1, redTo = -1, greenFrom = -1, greenTo = -1;
};

// Columns are visited from left to right, so "from" keeps the first hit and "to" is overwritten
// until the last. Red pixels at columns 4, 5 and 9 of a row give redFrom 4 and redTo 9. Pixels
// less than half opaque are skipped, so the faint edges of smoothed letters do not widen a range.
std::vector<InkRow> inkRows(const QImage& can) {
    std::vector<InkRow> rows(can.height());
    for (int y = 0; y < can.height(); ++y) {
        for (int x = 0; x < can.width(); ++x) {
            const QColor pixel = can.pixelColor(x, y);
            if (pixel.alpha() < 128) {
                continue;
            }
            // The stronger channel decides which pair the pixel belongs to; the references let one
            // piece of code update either pair.
            int& from = pixel.red() > pixel.green() ? rows[y].redFrom : rows[y].greenFrom;
            int& to = pixel.red() > pixel.green() ? rows[y].redTo : rows[y].greenTo;
            from = from < 0 ? x : from;
            to = x;
        }
    }
    return rows;
}

// A title longer than a line took its second line over the text's first words; whatever its
// length, the text now follows the title and never lies under it.
TEST(NewsTextTest, TheTextRunsOnAfterTheTitleAndNeverUnderItWhateverItsLength) {
    const QString body = "New stations every week";
    for (const QString& title :
         {QString("Short"), QString("A very long announcement title that takes more than one "
                                    "line of the banner")}) {
        SCOPED_TRACE(title.toStdString());
        QImage can(390, 63, QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(TNews::drawtextnews(can, title, body, Qt::red, Qt::green));
        // sharedRow guards the comparison in the loop: if title and text had no row in common,
        // EXPECT_LT would not run at all and the test would pass without having compared anything.
        bool sharedRow = false, green = false;
        for (const InkRow& row : inkRows(can)) {
            green |= row.greenFrom >= 0;
            if (row.redFrom >= 0 && row.greenFrom >= 0) {
                sharedRow = true;
                EXPECT_LT(row.redTo, row.greenFrom) << "the text starts right of the title";
            }
        }
        EXPECT_TRUE(green);
        EXPECT_TRUE(sharedRow) << "the text's first words stand on the title's last line";
    }
}

// Eight words of 40 letters need more lines than 63 pixel rows can hold. drawtextnews() reports
// this by returning false, and it leaves out a line that does not fit instead of clipping it, so
// the lowest pixel row has no green in it.
TEST(NewsTextTest, AFlowLongerThanTheStripDrawsTheLinesThatFitWholeAndSaysSo) {
    QImage can(390, 63, QImage::Format_ARGB32_Premultiplied);
    EXPECT_FALSE(TNews::drawtextnews(can, "Title", QString(40, 'w').append(" ").repeated(8),
                                     Qt::red, Qt::green));
    const std::vector<InkRow> rows = inkRows(can);
    EXPECT_LT(rows.back().greenFrom, 0) << "no line cut through at the bottom";
}

// Only fully opaque pixels with a clearly dominant channel count, so a blended pixel at a letter's
// edge cannot stand in for the requested colour.
TEST(NewsTextTest, DrawsTitleAndTextInTheirColours) {
    QImage can(300, 60, QImage::Format_ARGB32_Premultiplied);
    TNews::drawtextnews(can, "Title", "some words of the announcement's text", Qt::red, Qt::green);
    bool red = false, green = false;
    for (int y = 0; y < can.height(); ++y) {
        for (int x = 0; x < can.width(); ++x) {
            const QColor pixel = can.pixelColor(x, y);
            red |= pixel.alpha() == 255 && pixel.red() > 200 && pixel.green() < 50;
            green |= pixel.alpha() == 255 && pixel.green() > 200 && pixel.red() < 50;
        }
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(green);
    // The strip carries letters only: where nothing is written, as in the bottom right corner, it
    // must stay transparent.
    EXPECT_EQ(can.pixelColor(can.width() - 1, can.height() - 1).alpha(), 0);
}

// What the banner was asked to show.
class RecordingBanner : public NewsBanner {
public:
    // Title, text and transition are joined into one entry, for example "Title 9 | Text 9 (fade)",
    // so comparing a string list checks content, order and cross-fade together.
    void showNews(const QImage& picture, const QString& title, const QString& text,
                  bool crossFade) override {
        shown << title + " | " + text + (crossFade ? " (fade)" : "");
        lastPicture = picture;
        visible = true;
    }
    // Leaves the list of shown entries alone, so a test can still read what was displayed before
    // the banner went away.
    void hideNews() override { visible = false; }

    QStringList shown;
    QImage lastPicture;
    bool visible = false;
};

// Runs a real TNews against two local servers. The handlers ask the guarded values on each
// request, so a test can change the list or take the primary down between two fetches without
// restarting anything.
class TNewsTest : public ::testing::Test {
protected:
    TNewsTest() {
        primary.get(TNews::kListPath, [this](const httplib::Request&, httplib::Response& response) {
            // A 503 makes the primary fail while it is still reachable, which is what sends the
            // feed to the fallback.
            if (primaryDown.get()) {
                response.status = 503;
                return;
            }
            response.set_content(list.get().toStdString(), "application/json");
        });
        // Serves the same list but ignores primaryDown, so it goes on answering when the primary
        // refuses.
        fallback.get(TNews::kListPath,
                     [this](const httplib::Request&, httplib::Response& response) {
                         response.set_content(list.get().toStdString(), "application/json");
                     });
        primary.serveBytes("/pic.png", png());
        primary.start();
        fallback.start();
        pointServicesAt("http://" + primary.host(), "http://" + fallback.host());
        config = std::make_unique<TRConfig>();
        RConfig = config.get();
        MyLang = &lang;
        serverOnline = true;
        newsOnline = true;
        // Error messages are collected instead of being displayed, so tests can count them and no
        // dialog waits for a click.
        Notifier::setMessageBox([this](const QString& text) { messages << text; });
        start();
    }

    // The feed goes first, while the banner, the configuration and the language it was built with
    // still exist. The global pointers are then cleared before the members they point to are
    // destroyed. Both online flags go back to true because a failed fetch lowers newsOnline, which
    // would carry over into the next test.
    ~TNewsTest() override {
        news.reset();
        Notifier::setMessageBox({});
        serverOnline = true;
        newsOnline = true;
        MyLang = nullptr;
        RConfig = nullptr;
    }

    // May be called while a feed already exists: the test with both servers down relies on the
    // next fetch using the addresses stored here.
    static void pointServicesAt(const QString& first, const QString& second) {
        const auto services = platform::RegStore::forKey("Software\\Tunavox\\Services");
        services.writeText("news1", first);
        services.writeText("news2", second);
    }

    // Builds the picture in memory, in one plain colour. PNG is lossless, so a test can compare a
    // pixel with exactly Qt::blue.
    static QByteArray png() {
        QImage picture(460, 128, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes;
    }

    // A program start as far as the feed goes.
    void start() {
        // The old feed still holds the banner's address, so it is removed before the banner is
        // replaced. The configuration is deliberately kept: the stored id of the last dismissal is
        // what survives a restart.
        news.reset();
        banner = RecordingBanner{};
        news = std::make_unique<TNews>();
        news->setBanner(&banner);
    }

    // One fetch, until it has handed its announcements over.
    void fetch() {
        ASSERT_TRUE(news->inits());
        ASSERT_TRUE(waitFor([this] { return news->fetchesRunning() == 0; }));
        // The worker count can drop to zero while the result still waits in this thread's event
        // queue; this call delivers it.
        QCoreApplication::processEvents();
    }

    // Reads the configuration directly, so it shows what a later start would find; 0 means that
    // nothing has been dismissed.
    int stored() const { return config->ReadInteger("idnewsvx", 0); }

    // Members are destroyed in reverse order. The temporary home outlives everything that stores
    // into it, and the two guarded values outlive the servers whose handlers read them.
    TempHome home;
    Guarded<bool> primaryDown{false};
    Guarded<QByteArray> list;
    LoopbackServer primary, fallback;
    std::unique_ptr<TRConfig> config;
    TMyLang lang{"en"};
    QStringList messages;
    RecordingBanner banner;
    std::unique_ptr<TNews> news;
};

// Starting from a stored 5, the list 3, 9, 7 leaves 7 and 9 pending, oldest first. Each dismissal
// stores the id just closed and moves on: 7 is stored and 9 fades in, then 9 is stored and the
// banner hides.
TEST_F(TNewsTest, ShowsNewerAnnouncementsOldestFirstAndRemembersDismissals) {
    config->WriteInteger("idnewsvx", 5);
    list.set("[" + announcement("3") + "," + announcement("9") + "," + announcement("7") + "]");
    fetch();
    EXPECT_EQ(idsOf(news->itemsNews), QList<int>({7, 9}));
    EXPECT_FALSE(news->Closed);
    EXPECT_EQ(banner.shown, QStringList({"Title 7 | Text 7"}));

    news->CloseNews();
    EXPECT_EQ(stored(), 7);
    EXPECT_EQ(banner.shown.last(), "Title 9 | Text 9 (fade)");
    EXPECT_TRUE(banner.visible);

    news->CloseNews();
    EXPECT_EQ(stored(), 9);
    EXPECT_FALSE(banner.visible);
    EXPECT_TRUE(news->Closed);

    // After the restart the server still offers the same list, but nothing in it is above the
    // stored 9, so the new banner stays empty.
    start();
    fetch();
    EXPECT_TRUE(banner.shown.isEmpty());
    EXPECT_TRUE(news->Closed);

    // 9 is filtered out again and 10 is new. It appears without a fade, as there is no earlier
    // announcement on the banner to fade from.
    list.set("[" + announcement("9") + "," + announcement("10") + "]");
    fetch();
    EXPECT_EQ(banner.shown, QStringList({"Title 10 | Text 10"}));
    EXPECT_TRUE(messages.isEmpty());
}

// Showing alone stores nothing. start() empties the banner's record, so the single entry comes
// from the second fetch.
TEST_F(TNewsTest, AnAnnouncementShownButNotDismissedComesBackAfterARestart) {
    list.set("[" + announcement("4") + "]");
    fetch();
    start();
    fetch();
    EXPECT_EQ(banner.shown, QStringList({"Title 4 | Text 4"}));
    EXPECT_EQ(stored(), 0);
}

// The second list repeats 9 and 7 and adds 8. The pending ones are not doubled, and 8 takes its
// place between them by id rather than at the end.
TEST_F(TNewsTest, ALaterFetchAddsNoAnnouncementThatIsStillPending) {
    list.set("[" + announcement("7") + "," + announcement("9") + "]");
    fetch();
    list.set("[" + announcement("9") + "," + announcement("8") + "," + announcement("7") + "]");
    fetch();
    EXPECT_EQ(idsOf(news->itemsNews), QList<int>({7, 8, 9}));
}

TEST_F(TNewsTest, AFetchThatStartedBeforeADismissalDoesNotBringTheAnnouncementBack) {
    list.set("[" + announcement("7") + "]");
    fetch();
    news->CloseNews();
    // Parsing with 0 reproduces a list filtered before 7 was dismissed. addFetched() must compare
    // with the stored id once more, or the closed announcement would return.
    news->addFetched(NewsList::parse(list.get(), 0).items, {});
    EXPECT_TRUE(news->itemsNews.isEmpty());
    EXPECT_TRUE(news->Closed);
}

TEST_F(TNewsTest, RussianInterfaceShowsTheRussianTexts) {
    // The feed was created while English was active, so it must look up the language when it shows
    // an announcement, not when it is built.
    lang.changelang("ru");
    list.set("[" + announcement("1") + "]");
    fetch();
    EXPECT_EQ(banner.shown, QStringList({QString::fromUtf8("Заголовок 1 | Текст 1")}));
}

// No handler exists for the second address, so that picture cannot be loaded. The item is kept all
// the same, with an opaque dark grey image of 460 by 128 in its place.
TEST_F(TNewsTest, PicturesAreLoadedAndABadOneTurnsDarkGrey) {
    list.set("[" + announcement("1", primary.url("/pic.png").toUtf8()) + "," +
             announcement("2", primary.url("/missing.png").toUtf8()) + "]");
    fetch();
    ASSERT_EQ(news->itemsNews.size(), 2);
    EXPECT_EQ(news->itemsNews[0].bit.pixelColor(10, 10), QColor(Qt::blue));
    const QImage& grey = news->itemsNews[1].bit;
    EXPECT_EQ(grey.size(), QSize(460, 128));
    EXPECT_EQ(grey.pixel(10, 10), 0xFF222222);
}

TEST_F(TNewsTest, TheFallbackServerAnswersWhenThePrimaryFails) {
    primaryDown.set(true);
    list.set("[" + announcement("2") + "]");
    fetch();
    EXPECT_EQ(banner.shown, QStringList({"Title 2 | Text 2"}));
    EXPECT_TRUE(messages.isEmpty());
    // Exactly one request reaches the fallback, and no message appears, because one answering
    // server is enough.
    EXPECT_EQ(fallback.requests(), QStringList({QStringLiteral("GET ") + TNews::kListPath}));
}

TEST_F(TNewsTest, BothServersDownGiveOneMessageAndNoLaterFetch) {
    pointServicesAt("http://127.0.0.1:1", "http://127.0.0.1:1");
    fetch();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(lang.gs("connect_faill")));
    EXPECT_GT(messages[0].size(), lang.gs("connect_faill").size());  // the reason follows
    EXPECT_FALSE(newsOnline);
    EXPECT_TRUE(serverOnline) << "the catalogue servers were not asked";

    // Both addresses work again and a new announcement is waiting, yet the primary's request log
    // stays empty: once newsOnline is false, a fetch ends without asking any server and without a
    // second message.
    pointServicesAt("http://" + primary.host(), "http://" + fallback.host());
    list.set("[" + announcement("2") + "]");
    fetch();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(primary.requests().isEmpty());
    EXPECT_TRUE(banner.shown.isEmpty());
}

// The second element has an id but no title. Announcement 2 is kept, and the reading error still
// reaches the user, once.
TEST_F(TNewsTest, ABadElementIsReportedAfterTheGoodOnesAreShown) {
    list.set("[" + announcement("2") + ",{\"id\":3}]");
    fetch();
    EXPECT_EQ(idsOf(news->itemsNews), QList<int>({2}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Load News "));
}

// The opener is replaced by a recorder, so no browser starts. Opening the page is not a dismissal:
// the stored id stays 0 and the feed stays open.
TEST_F(TNewsTest, OpeningAPageChangesNothingElse) {
    QStringList opened;
    news->setUrlOpener([&opened](const QString& url) { opened << url; });
    list.set("[" + announcement("5") + "]");
    fetch();
    news->openurl();
    EXPECT_EQ(opened, QStringList({"https://example.org/news/5"}));
    EXPECT_EQ(stored(), 0);
    EXPECT_FALSE(news->Closed);
}

TEST_F(TNewsTest, OnlyWebPagesAreOpened) {
    QStringList opened;
    news->setUrlOpener([&opened](const QString& url) { opened << url; });
    for (const char* address :
         {"file:///etc/passwd", "javascript:alert(1)", "ssh://host", "", "http://example.org/a"}) {
        // Parsing a valid announcement fills the other fields, so the address is the only thing
        // that differs between the rounds. It is placed in the feed directly, without a fetch.
        TNewsItem item = NewsList::parse("[" + announcement("1") + "]", 0).items.first();
        item.url = QString::fromLatin1(address);
        news->itemsNews = {item};
        news->openurl();
    }
    // Of the five addresses only the http one gets through; the empty one is ignored like the
    // other schemes. https is covered by the test above.
    EXPECT_EQ(opened, QStringList({"http://example.org/a"}));
}

}  // namespace
