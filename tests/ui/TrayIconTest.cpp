// Hiding into the notification area of a real desktop protocol: the test runs on an X display
// (Xvfb) with a private session bus, where it plays the desktop's side, a StatusNotifierItem
// watcher and host on its own bus connection, as a desktop panel does. The player's icon must
// register there when the window hides and leave when it comes back.
#include "ui/desktop/TrayIcon.h"

#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "playback/PlayerModel.h"
#include "tests/support/FindPart.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "tests/ui/TrayFixture.h"
#include "tools/trayhost/StatusNotifierWatcher.h"
#include "ui/desktop/StatusNotifierItem.h"
#include "ui/desktop/Tmenutray.h"
#include "ui/desktop/TrayMenuExporter.h"
#include "ui/mainwindow/TMain.h"
#include "ui/style/ShippedTheme.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

class TrayIconTest : public TrayFixture {
protected:
    void SetUp() override {
        TrayFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        tray->setMenu([this]() -> Tmenutray& {
            if (menu == nullptr) {
                menu = new Tmenutray(
                    *window, [this] { tray->restoreFromTray(); }, &theme.manager(), window.get());
            }
            return *menu;
        });
        window->show();
        ASSERT_TRUE(waitFor([&] { return window->isVisible(); }, 5000));
    }

    bool registeredOnTheBus(const QString& service) const {
        return desktop->interface()->isServiceRegistered(service);
    }
    // A call of the panel, answered while the event loop runs: the icon answers on this thread.
    QDBusMessage callIcon(const QString& service, const QString& interface, const QString& method,
                          const QVariantList& args) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(service, "/StatusNotifierItem", interface, method);
        message.setArguments(args);
        QDBusPendingCall pending = desktop->asyncCall(message);
        waitFor([&] { return pending.isFinished(); }, 10000);
        return pending.reply();
    }
    // The panel's left click on the icon.
    void clickIcon(const QString& service) {
        desktop->call(QDBusMessage::createMethodCall(service, "/StatusNotifierItem",
                                                     "org.kde.StatusNotifierItem", "Activate")
                          << 10 << 10,
                      QDBus::NoBlock);
    }

    // The title and text of a StatusNotifierItem tool tip: (icon name, icon pixmaps, title, text).
    static QStringList toolTipParts(const QVariant& reply) {
        const QDBusArgument tip = reply.value<QDBusVariant>().variant().value<QDBusArgument>();
        QString iconName;
        QString title;
        QString text;
        tip.beginStructure();
        tip >> iconName;
        tip.beginArray();
        while (!tip.atEnd()) {
            int width = 0;
            int height = 0;
            QByteArray pixels;
            tip.beginStructure();
            tip >> width >> height >> pixels;
            tip.endStructure();
        }
        tip.endArray();
        tip >> title >> text;
        tip.endStructure();
        return {title, text};
    }
    static QString toolTipTitle(const QVariant& reply) { return toolTipParts(reply).value(0); }
    QString toolTipText(const QString& icon) {
        const QDBusMessage reply = callIcon(icon, "org.freedesktop.DBus.Properties", "Get",
                                            {"org.kde.StatusNotifierItem", "ToolTip"});
        return reply.arguments().size() == 1 ? toolTipParts(reply.arguments().at(0)).value(1)
                                             : QString("(no tool tip)");
    }

    Tmenutray* menu = nullptr;  // made when first wanted, owned by the window

    // Hides the window into the tray and returns the icon's bus name, as the panel knows it.
    QString hideIntoTheTray() {
        config.cCheckTray = true;
        const qsizetype before = watcher->items().size();
        part<QPushButton>(*window, "BtnSvernut")->click();
        waitFor([&] { return watcher->items().size() > before; }, 10000);
        return watcher->items().isEmpty() ? QString() : watcher->items().last();
    }
    // The menu as a panel reads it: the labels of the root's entries, and their ids.
    QStringList menuLabels(const QString& icon, QList<int>* ids = nullptr,
                           QList<bool>* enabled = nullptr) {
        const QDBusMessage reply = callMenu(icon, "GetLayout", {0, -1, QStringList()});
        if (reply.arguments().size() != 2) {
            ADD_FAILURE() << reply.errorMessage().toStdString();
            return {};
        }
        const auto layout = qdbus_cast<DBusMenuLayout>(reply.arguments().at(1));
        QStringList labels;
        for (const QDBusVariant& child : layout.children) {
            const auto entry = qdbus_cast<DBusMenuLayout>(child.variant());
            labels << entry.properties.value("label").toString();
            if (ids != nullptr) {
                *ids << entry.id;
            }
            if (enabled != nullptr) {
                *enabled << entry.properties.value("enabled").toBool();
            }
        }
        return labels;
    }
    // The icon's pictures as a panel reads them: (width, height, ARGB32 in network byte order).
    std::vector<QImage> iconPictures(const QString& icon) {
        const QDBusMessage reply = callIcon(icon, "org.freedesktop.DBus.Properties", "Get",
                                            {"org.kde.StatusNotifierItem", "IconPixmap"});
        std::vector<QImage> pictures;
        if (reply.arguments().size() != 1) {
            ADD_FAILURE() << reply.errorMessage().toStdString();
            return pictures;
        }
        const QDBusArgument list =
            reply.arguments().at(0).value<QDBusVariant>().variant().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            int width = 0;
            int height = 0;
            QByteArray pixels;
            list.beginStructure();
            list >> width >> height >> pixels;
            list.endStructure();
            QImage picture(width, height, QImage::Format_ARGB32);
            EXPECT_EQ(pixels.size(), qsizetype(width) * height * 4);
            const auto* in = reinterpret_cast<const quint32*>(pixels.constData());
            for (int i = 0; i < width * height && (i + 1) * 4 <= pixels.size(); ++i) {
                picture.setPixel(i % width, i / width, qFromBigEndian(in[i]));
            }
            pictures.push_back(picture);
        }
        list.endArray();
        return pictures;
    }
    QDBusMessage callMenu(const QString& icon, const QString& method, const QVariantList& args) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(icon, "/MenuBar", "com.canonical.dbusmenu", method);
        message.setArguments(args);
        QDBusPendingCall pending = desktop->asyncCall(message);
        waitFor([&] { return pending.isFinished(); }, 10000);
        return pending.reply();
    }
};

TEST_F(TrayIconTest, MinimiseWithTheTraySettingHidesTheWindowIntoTheIconAndAClickBringsItBack) {
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    config.cCheckTray = true;
    part<QPushButton>(*window, "BtnSvernut")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    ASSERT_TRUE(waitFor([&] { return !watcher->items().isEmpty(); }, 10000))
        << "the icon registers with the desktop";
    const QString icon = watcher->items().last();
    EXPECT_TRUE(tray->iconShown());
    EXPECT_TRUE(registeredOnTheBus(icon));
    const QDBusMessage tooltip = callIcon(icon, "org.freedesktop.DBus.Properties", "Get",
                                          {"org.kde.StatusNotifierItem", "ToolTip"});
    ASSERT_EQ(tooltip.arguments().size(), 1) << tooltip.errorMessage().toStdString();
    EXPECT_EQ(toolTipTitle(tooltip.arguments().at(0)), "Tunavox");

    clickIcon(icon);
    EXPECT_TRUE(waitFor([&] { return window->isVisible(); }, 10000));
    EXPECT_FALSE(tray->iconShown());
    EXPECT_TRUE(waitFor([&] { return !registeredOnTheBus(icon); }, 10000))
        << "the icon leaves the desktop";
    EXPECT_TRUE(waitFor([&] { return !watcher->items().contains(icon); }, 10000))
        << "the desktop forgets it";
}

// A panel that draws menus itself reads the tray menu's entries from the bus, in the active
// language (again after a switch), and a click on one runs it.
TEST_F(TrayIconTest, APanelDrawsTheTrayMenuFromTheBusAndAClickOnAnEntryRunsIt) {
    const QString icon = hideIntoTheTray();
    ASSERT_FALSE(icon.isEmpty());
    const QDBusMessage path = callIcon(icon, "org.freedesktop.DBus.Properties", "Get",
                                       {"org.kde.StatusNotifierItem", "Menu"});
    ASSERT_EQ(path.arguments().size(), 1) << path.errorMessage().toStdString();
    EXPECT_EQ(
        path.arguments().at(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path(),
        "/MenuBar");
    QList<int> ids;
    EXPECT_EQ(menuLabels(icon, &ids), (QStringList{"Play", "Pause", "Restore", "Close"}));
    ASSERT_EQ(ids.size(), 4);

    QSignalSpy layoutUpdated(&*menu, &Tmenutray::textsSet);
    lang.changelang("ru");
    EXPECT_EQ(menuLabels(icon),
              (QStringList{"Играть", lang.gs("h_pause"), "Развернуть", lang.gs("all_close")}));
    EXPECT_EQ(layoutUpdated.size(), 1);
    lang.changelang("en");

    QSignalSpy closed(window.get(), &TMain::closed);
    callMenu(icon, "Event", {ids.at(2), "clicked", QVariant::fromValue(QDBusVariant(0)), 0u});
    EXPECT_TRUE(waitFor([&] { return window->isVisible(); }, 10000)) << "Restore brings it back";
    EXPECT_FALSE(tray->iconShown());
    EXPECT_TRUE(closed.isEmpty());

    const QString again = hideIntoTheTray();
    callMenu(again, "Event", {ids.at(1), "hovered", QVariant::fromValue(QDBusVariant(0)), 0u});
    callMenu(again, "Event", {ids.at(3), "clicked", QVariant::fromValue(QDBusVariant(0)), 0u});
    EXPECT_TRUE(waitFor([&] { return !closed.isEmpty(); }, 10000)) << "Close ends the program";
}

// A panel that asks the program for its menu at a point of the screen (where the panel's icon
// is) gets the themed menu there, with its bottom-right area at that point.
TEST_F(TrayIconTest, AskedForItsMenuAtAPointTheIconOpensTheThemedMenuThere) {
    const QString icon = hideIntoTheTray();
    ASSERT_FALSE(icon.isEmpty());
    callIcon(icon, "org.kde.StatusNotifierItem", "ContextMenu", {500, 400});
    ASSERT_TRUE(waitFor([&] { return menu != nullptr && menu->isVisible(); }, 10000));
    EXPECT_EQ(menu->geometry().bottomRight() + QPoint(1, 1), QPoint(510, 410));
    EXPECT_FALSE(window->isVisible()) << "the window stays in the tray";
    menu->close();

    clickIcon(icon);
    EXPECT_TRUE(waitFor([&] { return window->isVisible(); }, 10000)) << "a left click restores";
}

// A panel that ends while the window is hidden in it takes the icon with it: the window comes
// back minimised, and the desktop's media controls (Raise) bring it up.
TEST_F(TrayIconTest, TheWindowComesBackMinimisedWhenTheNotificationAreaGoesAway) {
    config.cCheckTray = true;
    part<QPushButton>(*window, "BtnSvernut")->click();
    ASSERT_FALSE(window->isVisible());
    ASSERT_TRUE(waitFor([&] { return !watcher->items().isEmpty(); }, 10000));
    ASSERT_TRUE(tray->iconShown());

    desktop->unregisterService("org.kde.StatusNotifierWatcher");
    EXPECT_TRUE(waitFor([&] { return window->isVisible() && window->isMinimized(); }, 10000))
        << "the window is not lost";
    EXPECT_FALSE(tray->iconShown());
    window->bringToFront();
    EXPECT_TRUE(waitFor([&] { return window->isVisible() && !window->isMinimized(); }, 10000));

    // With no notification area the minimise button minimises; once the panel is back, the
    // window hides into it again.
    part<QPushButton>(*window, "BtnSvernut")->click();
    EXPECT_TRUE(waitFor([&] { return window->isMinimized(); }, 5000));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(tray->iconShown());
    window->bringToFront();
    ASSERT_TRUE(desktop->registerService("org.kde.StatusNotifierWatcher"));
    ASSERT_TRUE(waitFor([&] { return !window->isMinimized(); }, 5000));
    part<QPushButton>(*window, "BtnSvernut")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(tray->iconShown());
}

TEST_F(TrayIconTest, MinimiseWithTheTraySettingOffMinimisesAndShowsNoIcon) {
    config.cCheckTray = false;
    const int before = int(watcher->items().size());
    part<QPushButton>(*window, "BtnSvernut")->click();
    EXPECT_TRUE(waitFor([&] { return window->isMinimized(); }, 5000));
    EXPECT_FALSE(tray->iconShown());
    EXPECT_EQ(watcher->items().size(), before);
}

// A child run of this binary on a session bus of its own where no desktop panel listens (and an
// X display without a tray): minimising with the tray setting on minimises, so the window stays
// reachable.
TEST(TrayWithoutPanel, ChildMinimisesNormally) {
    if (qEnvironmentVariable("TVX_TRAY_CHILD") != "1") {
        GTEST_SKIP() << "runs only as the child of the test below";
    }
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    TempHome home;
    TRConfig config;
    RConfig = &config;
    TMyLang lang("en");
    MyLang = &lang;
    {
        ShippedTheme theme;
        TMain window(theme.manager());
        window.windowsCreated();
        auto* tray = new TrayIcon(window);
        window.setHideToTray([tray] { tray->hideToTray(); });
        window.show();
        ASSERT_TRUE(waitFor([&] { return window.isVisible(); }, 5000));
        config.cCheckTray = true;
        part<QPushButton>(window, "BtnSvernut")->click();
        EXPECT_TRUE(waitFor([&] { return window.isMinimized(); }, 5000));
        EXPECT_FALSE(tray->iconShown());
    }
    MyLang = nullptr;
    RConfig = nullptr;
}

TEST(TrayWithoutPanel, MinimiseWithTheTraySettingOnMinimisesNormally) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TVX_TRAY_CHILD", "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start("dbus-run-session", {"--", QCoreApplication::applicationFilePath(),
                                     "--gtest_filter=TrayWithoutPanel.Child*"});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
}

}  // namespace

namespace {

// Where a picture is not clear, as (left, top, right, bottom) margins.
QMargins clearMargins(const QImage& picture) {
    QRect drawn;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) > 0) {
                drawn |= QRect(x, y, 1, 1);
            }
        }
    }
    return {drawn.left(), drawn.top(), picture.width() - 1 - drawn.right(),
            picture.height() - 1 - drawn.bottom()};
}

QList<int> sidesOf(const std::vector<QImage>& pictures) {
    QList<int> sides;
    for (const QImage& picture : pictures) {
        EXPECT_EQ(picture.width(), picture.height());
        sides << picture.width();
    }
    return sides;
}

struct PictureCase {
    const char* what;
    QSize source;
};

}  // namespace

TEST_F(TrayIconTest, TheIconOffersSquarePicturesAtThePanelsSizes) {
    const QString icon = hideIntoTheTray();
    ASSERT_FALSE(icon.isEmpty());
    EXPECT_EQ(sidesOf(iconPictures(icon)), (QList<int>{16, 22, 24, 32, 48}));
}

// A picture that is not square keeps its shape, fills the square along its longer side and sits
// in its middle; a small one is enlarged.
TEST_F(TrayIconTest, APictureThatIsNotSquareIsScaledToFitAndCentredInEachSquare) {
    const PictureCase cases[] = {
        {"taller than wide", {30, 40}},
        {"wider than tall", {40, 20}},
        {"small and square", {8, 8}},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.what);
        QImage source(c.source, QImage::Format_ARGB32);
        source.fill(Qt::red);
        StatusNotifierItem item(QIcon(QPixmap::fromImage(source)), "Tunavox", {}, nullptr);
        const qsizetype before = watcher->items().size();
        item.show();
        ASSERT_TRUE(waitFor([&] { return watcher->items().size() > before; }, 10000));
        const std::vector<QImage> pictures = iconPictures(item.serviceName());
        EXPECT_EQ(sidesOf(pictures), (QList<int>{16, 22, 24, 32, 48}));
        for (const QImage& picture : pictures) {
            SCOPED_TRACE(picture.width());
            const QMargins clear = clearMargins(picture);
            const bool tall = c.source.height() >= c.source.width();
            EXPECT_EQ(tall ? clear.top() + clear.bottom() : clear.left() + clear.right(), 0);
            EXPECT_LE(std::abs(clear.left() - clear.right()), 1);
            EXPECT_LE(std::abs(clear.top() - clear.bottom()), 1);
            const int shortSide = picture.width() - (tall ? clear.left() + clear.right()
                                                          : clear.top() + clear.bottom());
            const int expected = picture.width() * std::min(c.source.width(), c.source.height()) /
                                 std::max(c.source.width(), c.source.height());
            EXPECT_LE(std::abs(shortSide - expected), 1);
            EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), qRgb(255, 0, 0));
        }
        item.hide();
        ASSERT_TRUE(waitFor(
            [&] {
                return !registeredOnTheBus(item.serviceName()) &&
                       !watcher->items().contains(item.serviceName());
            },
            10000));
    }
}

// While the window is hidden, the icon tells what plays: the tool tip names the state with the
// station, then the title (escaped, as panels may read markup), the picture carries a sign, and
// the menu offers Pause while a station plays, Play while none does. The player's changes come
// from the engine's threads.
TEST_F(TrayIconTest, TheIconTellsWhatPlaysAndTheMenuOffersPauseOrPlay) {
    PlayerModel player;
    tray->follow(player);
    const QString icon = hideIntoTheTray();
    ASSERT_FALSE(icon.isEmpty());
    const std::vector<QImage> plain = iconPictures(icon);
    EXPECT_EQ(toolTipText(icon), "");

    std::thread([&] {
        player.setStationName("Radio <One>");
        player.setState(PlayerModel::State::Opening);
        player.setState(PlayerModel::State::Playing);
        player.setTitle("Artist - Title & Co");
    }).join();
    EXPECT_TRUE(waitFor([&] {
        return toolTipText(icon) == "Playing: Radio &lt;One&gt;\nArtist - Title &amp; Co";
    })) << toolTipText(icon).toStdString();
    const std::vector<QImage> playing = iconPictures(icon);
    ASSERT_EQ(playing.size(), plain.size());
    EXPECT_NE(playing.back(), plain.back()) << "no sign on the picture";
    QList<bool> offered;
    menuLabels(icon, nullptr, &offered);
    EXPECT_EQ(offered, (QList<bool>{false, true, true, true})) << "Play, Pause, Restore, Close";

    std::thread([&] { player.setState(PlayerModel::State::Paused); }).join();
    EXPECT_TRUE(waitFor([&] {
        return toolTipText(icon) == "Paused: Radio &lt;One&gt;\nArtist - Title &amp; Co";
    })) << toolTipText(icon).toStdString();
    EXPECT_NE(iconPictures(icon).back(), playing.back()) << "paused shows the sign of playing";
    offered.clear();
    menuLabels(icon, nullptr, &offered);
    EXPECT_EQ(offered, (QList<bool>{true, false, true, true}));

    std::thread([&] {
        player.setState(PlayerModel::State::Stopped);
        player.clearTitle();
    }).join();
    EXPECT_TRUE(waitFor([&] { return toolTipText(icon).isEmpty(); }));
    EXPECT_EQ(iconPictures(icon).back(), plain.back());
}
