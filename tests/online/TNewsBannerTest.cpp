// The news banner on real widgets: where it appears, its buttons, the cross-fade between two
// announcements, and the text drawn into it.
#include "online/TNewsBanner.h"

#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "online/TNews.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>

namespace {

TNewsItem item(int id) {
    TNewsItem news;
    news.id = id;
    news.zag = QStringLiteral("Title %1").arg(id);
    news.txt = QStringLiteral("Text %1").arg(id);
    news.url = QStringLiteral("https://example.org/%1").arg(id);
    // An empty picture is enough for these tests: the banner is expected to show the dark grey
    // 0xFF222222 in its place.
    news.setPicture({});
    return news;
}

class TNewsBannerTest : public ::testing::Test {
protected:
    TNewsBannerTest() {
        RConfig = &config;
        MyLang = &lang;
        bgNews.setFixedSize(460, 128);
        bgNews.hide();
        news.setUrlOpener([this](const QString& url) { opened << url; });
        banner = new TNewsBanner(&bgNews, news, nullptr, [this] { return cataloguePage; });
        window.show();
    }
    ~TNewsBannerTest() override {
        MyLang = nullptr;
        RConfig = nullptr;
    }

    TempHome home;
    TRConfig config;
    TMyLang lang{"en"};
    TNews news;
    QWidget window;
    QFrame& bgNews = *new QFrame(&window);
    bool cataloguePage = true;
    TNewsBanner* banner = nullptr;  // made once the language table is there, as in the program
    QStringList opened;
};

TEST_F(TNewsBannerTest, AppearsWithAnAnnouncementOnTheCataloguePageOnly) {
    cataloguePage = false;
    news.addFetched({item(3)}, {});
    EXPECT_FALSE(bgNews.isVisible());
    EXPECT_FALSE(news.Closed);  // the list view shows it on return to the catalogue

    cataloguePage = true;
    news.addFetched({item(4)}, {});
    EXPECT_TRUE(bgNews.isVisible());
    EXPECT_EQ(banner->logonews->pixmap().toImage().pixel(5, 5), 0xFF222222);
    EXPECT_FALSE(banner->textnews->pixmap().isNull());
}

TEST_F(TNewsBannerTest, CloseFadesToTheNextAndHidesAfterTheLast) {
    // With 7 and 9 pending, 7 is on show. The first click stores 7 and brings 9, the second stores
    // 9 and finds nothing left.
    news.addFetched({item(7), item(9)}, {});
    banner->closenews->click();
    EXPECT_EQ(config.ReadInteger("idnewsvx", 0), 7);
    EXPECT_EQ(banner->hinews->state(), QAbstractAnimation::Running);
    // The state has to be seen as Running before the wait for Stopped means anything, because an
    // animation that has not started is Stopped too. hinews runs first and shnews follows it.
    EXPECT_TRUE(waitFor([this] { return banner->shnews->state() == QAbstractAnimation::Running; }));
    EXPECT_TRUE(waitFor([this] { return banner->shnews->state() == QAbstractAnimation::Stopped; }));
    EXPECT_TRUE(bgNews.isVisible());

    banner->closenews->click();
    EXPECT_EQ(config.ReadInteger("idnewsvx", 0), 9);
    EXPECT_FALSE(bgNews.isVisible());
    EXPECT_TRUE(news.Closed);
}

TEST_F(TNewsBannerTest, TheOpenButtonOpensThePageAndKeepsTheAnnouncement) {
    news.addFetched({item(5)}, {});
    banner->nextNews->click();
    EXPECT_EQ(opened, QStringList({"https://example.org/5"}));
    EXPECT_TRUE(bgNews.isVisible());
    // ReadInteger gives its default of 0 here, so nothing was stored: opening a page does not
    // count as a dismissal.
    EXPECT_EQ(config.ReadInteger("idnewsvx", 0), 0);
}

// The banner's text as drawn for `title` and `text` in the colours the banner uses without a theme.
QImage drawnText(const QSize& size, const QString& title, const QString& text) {
    QImage can(size, QImage::Format_ARGB32_Premultiplied);
    TNews::drawtextnews(can, title, text, Qt::white, Qt::lightGray);
    return can;
}

// The welcome announcement stayed Russian after a switch to English until the next one came.
TEST_F(TNewsBannerTest, ALanguageSwitchRedrawsTheAnnouncementOnShowInTheNewLanguage) {
    TNewsItem welcome = item(2);
    welcome.zag_ru = QString::fromUtf8("Добро пожаловать");
    welcome.txt_ru = QString::fromUtf8("Текст по-русски");
    lang.changelang("ru");
    news.addFetched({welcome}, {});
    const QSize size = banner->textnews->size();
    EXPECT_EQ(banner->textnews->pixmap().toImage(),
              drawnText(size, welcome.zag_ru, welcome.txt_ru));

    lang.changelang("en");
    EXPECT_EQ(banner->textnews->pixmap().toImage(), drawnText(size, welcome.zag, welcome.txt));
    EXPECT_TRUE(bgNews.isVisible());
}

TEST_F(TNewsBannerTest, TextTheStripCannotHoldIsOfferedWholeAsTheTextsHint) {
    TNewsItem longer = item(3);
    news.addFetched({longer}, {});
    EXPECT_TRUE(banner->textnews->toolTip().isEmpty());
    banner->closenews->click();

    longer.id = 4;
    longer.txt = QString("words ").repeated(80);
    news.addFetched({longer}, {});
    EXPECT_EQ(banner->textnews->toolTip(), longer.zag + "\n" + longer.txt);
}

TEST_F(TNewsBannerTest, ItsButtonsAreNamedForScreenReadersInTheActiveLanguage) {
    // Made as the program makes it, once the language table exists.
    auto* strip = new QFrame(&window);
    auto* named = new TNewsBanner(strip, news, nullptr, [] { return true; });
    EXPECT_EQ(named->closenews->accessibleName(), QStringLiteral("Close"));
    EXPECT_EQ(named->nextNews->accessibleName(), QStringLiteral("Link"));
    TNewsItem announcement = item(3);
    announcement.zag_ru = QString::fromUtf8("Заголовок 3");
    news.addFetched({announcement}, {});
    EXPECT_EQ(named->nextNews->accessibleName(), QStringLiteral("Link: Title 3"));
    // The switch redraws the announcement in the new language, and its name follows.
    lang.changelang("ru");
    EXPECT_EQ(named->closenews->accessibleName(), lang.gs("all_close"));
    EXPECT_EQ(named->nextNews->accessibleName(),
              lang.gs("link_str") + QString::fromUtf8(": Заголовок 3"));
}

}  // namespace
