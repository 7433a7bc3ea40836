// The desktop's media-player interface on a private session bus (the test runs under
// dbus-run-session), with the real main window, the real engine and a loopback ICY station on a
// PulseAudio null sink. A client on its own bus connection reads and calls, as the desktop's sound
// menu does.
#include "ui/desktop/MprisService.h"

#include "catalogue/LoaderView.h"
#include "catalogue/TController.h"
#include "catalogue/TMainItem.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "playback/PlayerModel.h"
#include "playback/TMultimedia.h"
#include "tests/playback/EngineFixture.h"
#include "tests/support/FindPart.h"
#include "tests/support/IcyMp3Server.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "ui/desktop/Tmenutray.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/TMain.h"
#include "ui/style/ShippedTheme.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QUrl>

#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// A client finds the player by its bus name, while the calls and signals below also need the
// object path and the interface; MPRIS fixes the path and the name's prefix. All three must match
// what MprisService registers, or each call ends in an error reply.
constexpr const char* kService = "org.mpris.MediaPlayer2.tunavox";
constexpr const char* kPath = "/org/mpris/MediaPlayer2";
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";

// The desktop's side: its own connection to the session bus.
class BusClient : public QObject {
    Q_OBJECT
public:
    // A named connection is separate from sessionBus(), which the player side uses, so messages
    // really travel over the bus.
    BusClient() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client")) {
        // Slots are matched by their signature as text: the types here must stay the same as in
        // the declarations under Q_SLOTS, or the signals are no longer recorded.
        bus_.connect(kService, kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                     SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        bus_.connect(kService, kPath, kPlayer, "Seeked", this, SLOT(seeked(qlonglong)));
    }
    // Frees the name "client", so that the next test's BusClient opens a new connection instead of
    // getting this one back.
    ~BusClient() override { QDBusConnection::disconnectFromBus("client"); }

    // Calls and waits while the event loop runs, so the player (on this thread) can answer.
    QDBusMessage call(const QString& interface, const QString& method,
                      const QVariantList& args = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        message.setArguments(args);
        // A blocking call would hold up the thread that has to answer it. After 10 s without an
        // answer, reply() gives an InvalidMessage, which property() treats like an error.
        QDBusPendingCall pending = bus_.asyncCall(message);
        waitFor([&] { return pending.isFinished(); }, 10000);
        return pending.reply();
    }
    QVariant property(const QString& interface, const QString& name) {
        const QDBusMessage reply =
            call("org.freedesktop.DBus.Properties", "Get", {interface, name});
        // A failed or unanswered read becomes an invalid QVariant, which converts to an empty
        // string, false or 0.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            return {};
        }
        // Get wraps its result in a D-Bus variant, so the value is unwrapped twice: from the
        // argument to QDBusVariant, then to the plain QVariant.
        return reply.arguments().at(0).value<QDBusVariant>().variant();
    }
    // A map nested in a D-Bus variant arrives still marshalled, as a QDBusArgument; qdbus_cast
    // unpacks it, where toMap() would give an empty map.
    QVariantMap metadata() { return qdbus_cast<QVariantMap>(property(kPlayer, "Metadata")); }

    // The PlaybackStatus values taken out of the announcements, in order; an announcement without
    // that property adds nothing here.
    QStringList announcedStatuses;
    QList<QVariantMap> announcements;  // every PropertiesChanged of the player, in order
    QList<qlonglong> seeks;            // every Seeked, in order

public Q_SLOTS:
    void seeked(qlonglong position) { seeks << position; }
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList&) {
        // The signal belongs to the object, not to one interface: its first argument says whose
        // properties changed, and those of other interfaces are not counted.
        if (interface != kPlayer) {
            return;
        }
        announcements << changed;
        if (changed.contains("PlaybackStatus")) {
            announcedStatuses << changed.value("PlaybackStatus").toString();
        }
    }

private:
    QDBusConnection bus_;
};

// Joins the engine, the station list, the window, the service and a client into one player. Tests
// start a station through the view and then compare what the client reads over the bus with the
// engine, the window and the config.
class MprisServiceTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A skip inside the base SetUp returns only from that function, so this one has to stop by
        // itself before it uses the engine.
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
        // These globals point at objects of the fixture. They are set before the view and the
        // window are built, and TearDown clears them so that no later test meets a dangling
        // pointer.
        MyLang = &lang;
        Multimedia = engine.get();
        view = std::make_unique<TView>(controller);
        view->setEngine(TView::Engine::of(*engine));
        window = std::make_unique<TMain>(theme.manager(), view.get());
        window->windowsCreated();
        // The service is given the model, the window and the view by the fixture, so it is built
        // after them and destroyed before them. The callback only counts, which lets a test see
        // that Raise arrived.
        service = std::make_unique<MprisService>(
            engine->model(), *window, [this] { ++raised; }, view.get());
        station.name = "Loopback FM";
        station.stream = radio.url();
        client = std::make_unique<BusClient>();
    }

    // Takes things down against the order of SetUp: the service goes before the window and view
    // handed to it. This also runs after a skip or a failed assertion in SetUp, when the pointers
    // may still be null; hence the check of engine.
    void TearDown() override {
        client.reset();
        service.reset();
        if (engine) {
            engine->freeStream();
        }
        window.reset();
        view.reset();
        Multimedia = nullptr;
        EngineFixture::TearDown();
        MyLang = nullptr;
    }

    TMyLang lang{"en"};
    // The title the station sends. The service splits it at the dash: "Artist - Song" becomes
    // xesam:artist ["Artist"] and xesam:title "Song".
    IcyMp3Server radio{"Artist - Song"};
    TController controller;  // the rows of the lists
    std::unique_ptr<TView> view;
    ShippedTheme theme;
    std::unique_ptr<TMain> window;
    std::unique_ptr<MprisService> service;
    TMainItem station{"itemmychannel", pmy};
    int raised = 0;
    std::unique_ptr<BusClient> client;
};

// Follows one station through Stopped, Playing, Paused, Playing and Stopped, comparing the engine
// with what the client reads at each step.
TEST_F(MprisServiceTest, DesktopReadsTheNameAndWhatPlaysAndPlayPausePausesTheEngine) {
    ASSERT_TRUE(service->registered());
    EXPECT_EQ(client->property("org.mpris.MediaPlayer2", "Identity").toString(), "Tunavox");
    EXPECT_EQ(client->property("org.mpris.MediaPlayer2", "DesktopEntry").toString(),
              "org.tunavox.Tunavox");
    EXPECT_EQ(client->property(kPlayer, "PlaybackStatus").toString(), "Stopped");

    view->Play(&station);
    ASSERT_TRUE(waitFor([&] { return engine->isPlaying(); }, 20000));
    // The stream's title may come later than its first sound, so playing alone is not enough
    // before the metadata is checked.
    ASSERT_TRUE(waitFor([&] { return client->metadata().value("xesam:title") == "Song"; }, 20000));
    EXPECT_EQ(client->property(kPlayer, "PlaybackStatus").toString(), "Playing");
    const QVariantMap metadata = client->metadata();
    EXPECT_EQ(metadata.value("xesam:artist").toStringList(), QStringList{"Artist"});
    EXPECT_EQ(metadata.value("xesam:album").toString(), "Loopback FM");
    EXPECT_TRUE(metadata.contains("mpris:trackid"));

    client->call(kPlayer, "PlayPause");
    EXPECT_TRUE(waitFor([&] { return !engine->isPlaying(); }, 10000)) << "the engine pauses";
    // The engine is not playing after a pause or after a stop; the status is what tells the two
    // apart for the desktop.
    EXPECT_EQ(client->property(kPlayer, "PlaybackStatus").toString(), "Paused");
    EXPECT_TRUE(waitFor([&] { return client->announcedStatuses.contains("Paused"); }, 10000))
        << "PropertiesChanged announces the pause";

    client->call(kPlayer, "PlayPause");
    EXPECT_TRUE(waitFor([&] { return engine->isPlaying(); }, 20000)) << "and resumes";
    EXPECT_EQ(client->property(kPlayer, "PlaybackStatus").toString(), "Playing");

    client->call(kPlayer, "Stop");
    EXPECT_TRUE(waitFor([&] { return !engine->isPlaying(); }, 10000));
    EXPECT_EQ(client->property(kPlayer, "PlaybackStatus").toString(), "Stopped");
}

// The desktop shows the picture of mpris:artUrl: the title's cover when the player has one, the
// station's logo otherwise; a new title drops the previous title's cover.
TEST_F(MprisServiceTest, ArtIsTheShownCoverSavedInTheCacheOrElseTheStationLogo) {
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    station.image = "loopback.png";
    // The folder and the file name are joined without a separator, so PathMyLogo has to end in
    // one.
    const QString logoFile = config.PathMyLogo + station.image;
    ASSERT_TRUE(logo.save(logoFile));
    const auto artUrl = [&] { return client->metadata().value("mpris:artUrl").toString(); };

    const QString logoUrl = QUrl::fromLocalFile(logoFile).toString();
    PlayerModel& player = engine->model();
    view->Play(&station);
    ASSERT_TRUE(waitFor([&] { return artUrl() == logoUrl; }, 20000)) << artUrl().toStdString();
    // setCover() below is passed the title its picture belongs to, so the stream's title has to be
    // there first.
    ASSERT_TRUE(waitFor([&] { return player.title() == "Artist - Song"; }, 20000));

    QImage cover(16, 16, QImage::Format_RGB32);
    cover.fill(Qt::red);
    player.setCover(player.title(), cover);
    // The cover exists only as an image in memory, while mpris:artUrl needs an address: the
    // service saves a copy and publishes the address of that file.
    ASSERT_TRUE(waitFor([&] { return artUrl() != logoUrl; }, 10000));
    const QString coverUrl = artUrl();
    const QString coverFile = QUrl(coverUrl).toLocalFile();
    EXPECT_TRUE(coverUrl.startsWith("file://")) << coverUrl.toStdString();
    // absolutePath() has no slash at its end and cacheDir() has one, hence the added "/".
    EXPECT_EQ(QFileInfo(coverFile).absolutePath() + "/", home.cacheDir());
    // The logo is blue and the cover red, so one pixel shows which picture was written to the
    // file.
    EXPECT_EQ(QImage(coverFile).pixelColor(3, 3), QColor(Qt::red));

    radio.setTitle("Next - Song");
    ASSERT_TRUE(waitFor(
        [&] {
            return client->metadata().value("xesam:artist").toStringList() == QStringList{"Next"};
        },
        20000));
    // Read without waiting: once the new artist is visible, the old cover must already have given
    // way to the logo.
    EXPECT_EQ(artUrl(), logoUrl);
    EXPECT_FALSE(QFileInfo::exists(coverFile)) << "the old cover's copy is gone";

    // The same picture under the next title must get another address, since a desktop that sees an
    // unchanged address has no reason to load the picture again.
    player.setCover(player.title(), cover);
    ASSERT_TRUE(waitFor([&] { return artUrl() != logoUrl; }, 10000));
    const QString nextCover = artUrl();
    EXPECT_NE(nextCover, coverUrl) << "a new file, so the desktop shows the new picture";
    // A null image takes the cover away: the address returns to the logo and the saved copy is
    // deleted.
    player.setCover(player.title(), QImage());
    EXPECT_TRUE(waitFor([&] { return artUrl() == logoUrl; }, 10000));
    EXPECT_FALSE(QFileInfo::exists(QUrl(nextCover).toLocalFile()));
}

// Every change reaches the desktop once, in one announcement: a pause, a resume and a stop are
// three (a stop used to be announced three times and every title twice, a few milliseconds
// apart, by each of the window's controls that showed it).
TEST_F(MprisServiceTest, EachChangeIsAnnouncedOnce) {
    view->Play(&station);
    // The start brings announcements of its own. Waiting for both the title and the status lets
    // them arrive before the lists are cleared, so that they are not counted below.
    ASSERT_TRUE(waitFor([&] { return client->metadata().value("xesam:title") == "Song"; }, 20000));
    ASSERT_TRUE(waitFor([&] { return client->announcedStatuses.contains("Playing"); }, 10000));
    client->announcements.clear();
    client->announcedStatuses.clear();

    client->call(kPlayer, "PlayPause");
    // Each call waits for the announcement of the one before, so the three changes stay apart and
    // their order is fixed.
    ASSERT_TRUE(waitFor([&] { return client->announcedStatuses.contains("Paused"); }, 10000));
    client->call(kPlayer, "PlayPause");
    ASSERT_TRUE(waitFor([&] { return client->announcedStatuses.contains("Playing"); }, 20000));
    client->call(kPlayer, "Stop");
    ASSERT_TRUE(waitFor([&] { return client->announcedStatuses.contains("Stopped"); }, 10000));
    // A bus keeps the order of one sender's messages: any repeated announcement comes before the
    // answer to this last change.
    client->call("org.freedesktop.DBus.Properties", "Set",
                 {kPlayer, "Volume", QVariant::fromValue(QDBusVariant(0.5))});
    ASSERT_TRUE(waitFor([&] { return client->announcements.last().contains("Volume"); }, 10000));
    EXPECT_EQ(client->announcedStatuses, (QStringList{"Paused", "Playing", "Stopped"}));
    // Index 0 is the pause, 1 the resume, 2 the stop and 3 the volume.
    ASSERT_EQ(client->announcements.size(), 4);
    EXPECT_FALSE(client->announcements.at(0).contains("Metadata")) << "the track did not change";
    // A missing key would give an invalid QVariant, which is not equal to QVariant(false), so this
    // also demands that CanPause is part of the announcement.
    EXPECT_EQ(client->announcements.at(0).value("CanPause"), QVariant(false));
    EXPECT_EQ(client->announcements.at(1).value("CanPause"), QVariant(true));
    EXPECT_EQ(client->announcements.at(3).size(), 1) << "only the volume changed";
}

// A live-buffered station seeks within what its buffer keeps (the position is the place heard
// from its oldest byte); another stream does not seek.
TEST_F(MprisServiceTest, ABufferedStationSeeksWithinItsBufferAndTellsEachJump) {
    // MPRIS gives positions and offsets in microseconds: 5000000 is 5 s.
    const auto position = [&] { return client->property(kPlayer, "Position").toLongLong(); };
    config.cLiveBuffer = 0;
    view->Play(&station);
    ASSERT_TRUE(waitFor([&] { return engine->isPlaying(); }, 20000));
    // Something that must not happen cannot be waited for, so the station gets 1.5 s in which
    // CanSeek could wrongly turn true.
    QTest::qWait(1500);
    EXPECT_FALSE(client->property(kPlayer, "CanSeek").toBool()) << "without the live buffer";
    client->call(kPlayer, "Stop");

    // Changed while nothing plays, so that the next start finds the buffer turned on.
    config.cLiveBuffer = 30;
    view->Play(&station);
    ASSERT_TRUE(waitFor([&] { return client->property(kPlayer, "CanSeek").toBool(); }, 20000));
    EXPECT_TRUE(waitFor(
        [&] {
            // Other announcements may have followed the one with CanSeek, so the whole list is
            // searched and not just its last entry.
            return std::any_of(client->announcements.cbegin(), client->announcements.cend(),
                               [](const QVariantMap& m) { return m.value("CanSeek") == true; });
        },
        10000))
        << "PropertiesChanged tells CanSeek";
    QTest::qWait(8000);  // the place heard moves on while the sound plays
    client->call(kPlayer, "Pause");
    QTest::qWait(1000);
    const qlonglong paused = position();
    // About 8 s were played; asking for more than 5 s leaves room for a slow start and still
    // ensures that 3 s back lies inside the buffer.
    EXPECT_GT(paused, 5000000);

    client->call(kPlayer, "Seek", {qlonglong(-3000000)});
    ASSERT_TRUE(waitFor([&] { return client->seeks.size() == 1; }, 10000)) << "Seeked";
    // The jump goes on after the second or so that the pipeline holds already, which still
    // plays: 3 s back from there.
    const qlonglong back = paused - client->seeks.first();
    EXPECT_GE(back, 1500000);
    EXPECT_LE(back, 3000000);
    // The player is still paused, so the position has to stay where the jump landed.
    EXPECT_EQ(position(), client->seeks.first());

    // The id is sent back just as it was received, an object path; SetPosition compares it with
    // the current track.
    const QVariant track = client->metadata().value("mpris:trackid");
    client->call(kPlayer, "SetPosition", {QVariant::fromValue(QDBusObjectPath("/other")), 0LL});
    client->call(kPlayer, "SetPosition", {track, 0LL});
    ASSERT_TRUE(waitFor([&] { return client->seeks.size() == 2; }, 10000))
        << "the other track's position was ignored, this one's taken";
    EXPECT_LT(client->seeks.at(1), 1000000) << "the oldest byte kept";

    client->call(kPlayer, "Play");
    EXPECT_TRUE(waitFor([&] { return engine->isPlaying(); }, 10000));
    client->call(kPlayer, "Stop");
    EXPECT_TRUE(waitFor([&] { return !client->property(kPlayer, "CanSeek").toBool(); }, 10000));
    EXPECT_EQ(position(), 0);
}

// A station that cannot be opened is stopped at once, showing what was asked for.
TEST_F(MprisServiceTest, AStationThatCannotBeOpenedIsStopped) {
    // Port 1 of the loopback normally has no listener, so the connection is refused at once and no
    // network is needed.
    station.stream = "http://127.0.0.1:1/closed";
    view->Play(&station);
    // The property reads "Stopped" even before Play, so only an announcement proves that the
    // attempt was made and given up.
    ASSERT_TRUE(waitFor([&] { return client->announcedStatuses.contains("Stopped"); }, 20000))
        << client->announcedStatuses.join(",").toStdString();
    EXPECT_EQ(client->property(kPlayer, "PlaybackStatus").toString(), "Stopped");
    // No stream title ever came, so the title falls back to the station's name.
    EXPECT_EQ(client->metadata().value("xesam:title").toString(), "Loopback FM");
    EXPECT_TRUE(client->property(kPlayer, "CanPlay").toBool()) << "Play tries it again";
    EXPECT_FALSE(client->property(kPlayer, "CanPause").toBool());
}

// With nothing chosen there is nothing to play; Next and Previous exist where the played
// station's list has another station.
TEST_F(MprisServiceTest, PlayNextAndPreviousAreOfferedWhereThereIsSomethingToPlay) {
    EXPECT_FALSE(client->property(kPlayer, "CanPlay").toBool());
    EXPECT_FALSE(client->property(kPlayer, "CanPause").toBool());
    EXPECT_FALSE(client->property(kPlayer, "CanGoNext").toBool());
    client->call(kPlayer, "Play");
    EXPECT_EQ(client->property(kPlayer, "PlaybackStatus").toString(), "Stopped");

    // The rows that frame the user's own list. They lie in the same model as the stations but
    // cannot be played, so Next and Previous must not count them.
    TMainItem header{"itemstaticradio", pmy};
    TMainItem footer{"itemstaticradiodown", pmy};
    TMainItem second{"itemmychannel", pmy};
    second.name = "Second FM";
    // The same server under another path, which lets currentUrl() tell the two stations apart.
    second.stream = radio.url() + "/second";
    TStationListModel& own = view->myModel();
    own.append(&header);
    own.append(&station);
    own.append(&footer);
    view->Play(&station);
    ASSERT_TRUE(waitFor([&] { return engine->isPlaying(); }, 20000));
    EXPECT_TRUE(client->property(kPlayer, "CanPlay").toBool());
    EXPECT_TRUE(client->property(kPlayer, "CanPause").toBool());
    EXPECT_FALSE(client->property(kPlayer, "CanGoNext").toBool()) << "the only station plays";
    EXPECT_FALSE(client->property(kPlayer, "CanGoPrevious").toBool());

    client->announcements.clear();
    // The rows are now header, station, second, footer. Nothing playable stands before the
    // station, yet Previous is offered too: the stations are walked in a circle.
    own.insert(2, &second);
    EXPECT_TRUE(waitFor(
        [&] {
            // The list was just cleared, and last() may not be called on an empty list.
            return !client->announcements.isEmpty() &&
                   client->announcements.last().value("CanGoNext") == QVariant(true);
        },
        10000))
        << "the desktop learns that there is a next station";
    EXPECT_TRUE(client->property(kPlayer, "CanGoNext").toBool());
    EXPECT_TRUE(client->property(kPlayer, "CanGoPrevious").toBool());
    client->call(kPlayer, "Next");
    EXPECT_TRUE(waitFor([&] { return engine->currentUrl() == second.stream; }, 10000));
    EXPECT_TRUE(
        waitFor([&] { return client->metadata().value("xesam:album") == "Second FM"; }, 20000));
    client->call(kPlayer, "Previous");
    EXPECT_TRUE(waitFor([&] { return engine->currentUrl() == station.stream; }, 10000));
    client->call(kPlayer, "Stop");
    // The model holds pointers to the local items above, which are destroyed at the end of this
    // test, before the view is.
    own.clear();
}

TEST_F(MprisServiceTest, OpenUriPlaysAWebStreamAddressAndRefusesOthers) {
    EXPECT_EQ(client->property("org.mpris.MediaPlayer2", "SupportedUriSchemes").toStringList(),
              (QStringList{"http", "https"}));
    const QStringList types =
        client->property("org.mpris.MediaPlayer2", "SupportedMimeTypes").toStringList();
    for (const char* type : {"audio/mpeg", "audio/aac", "audio/ogg", "audio/flac"}) {
        EXPECT_TRUE(types.contains(type)) << type;
    }

    // A local file, two other protocols, a web address without a host and plain text: each must be
    // answered with a D-Bus error, not silently ignored.
    for (const char* refused : {"file:///etc/passwd", "udp://0.0.0.0:5004", "http:///nohost",
                                "rtsp://127.0.0.1/x", "not an address"}) {
        const QDBusMessage reply = client->call(kPlayer, "OpenUri", {QString(refused)});
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << refused;
    }
    EXPECT_TRUE(engine->currentUrl().isEmpty()) << "nothing was opened";
    EXPECT_EQ(client->property(kPlayer, "PlaybackStatus").toString(), "Stopped");

    const QString address = QString::fromUtf8(radio.url() + "/opened");
    const QDBusMessage reply = client->call(kPlayer, "OpenUri", {address});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_TRUE(waitFor([&] { return engine->isPlaying(); }, 20000));
    EXPECT_EQ(engine->currentUrl(), address.toUtf8());
    ASSERT_TRUE(waitFor([&] { return client->metadata().value("xesam:title") == "Song"; }, 20000));
    // An opened address has no station name, so the address itself stands in for the album.
    EXPECT_EQ(client->metadata().value("xesam:album").toString(), address);
    EXPECT_EQ(client->property(kPlayer, "PlaybackStatus").toString(), "Playing");
    // The window is never shown here, so isVisible() would be false for any button; isHidden()
    // tells whether the button itself was hidden.
    EXPECT_FALSE(part<QPushButton>(*window, "BtnPause")->isHidden())
        << "the window shows it playing";
    client->call(kPlayer, "Stop");
    EXPECT_TRUE(waitFor([&] { return !engine->isPlaying(); }, 10000));
}

// The window, the desktop's controls and the tray menu act on one player and show it alike:
// the tray's Pause and Play and the desktop's Stop reach the engine, and the desktop and the
// window (not shown) follow its model.
TEST_F(MprisServiceTest, WindowDesktopAndTrayFollowOnePlayer) {
    Tmenutray tray(
        *window, [] {}, nullptr);
    // Waits until the desktop's status and both window buttons fit together. With pauseOffered
    // true, Pause must be shown and Play hidden; with false, as when paused or stopped, it is the
    // other way round.
    const auto agree = [&](const char* status, bool pauseOffered) {
        return waitFor(
            [&] {
                return client->property(kPlayer, "PlaybackStatus").toString() == status &&
                       part<QPushButton>(*window, "BtnPause")->isHidden() != pauseOffered &&
                       part<QPushButton>(*window, "BtnPlay")->isHidden() == pauseOffered;
            },
            20000);
    };
    view->Play(&station);
    ASSERT_TRUE(agree("Playing", true));
    EXPECT_TRUE(waitFor(
        [&] {
            // The window shows the stream's title whole, the desktop only the part after the dash.
            return part<QLabel>(*window, "labelTitle")->text() == "Artist - Song" &&
                   client->metadata().value("xesam:title") == "Song";
        },
        20000));

    tray.btnmPause->click();
    EXPECT_TRUE(agree("Paused", false));
    EXPECT_FALSE(engine->isPlaying());
    tray.btnmPlay->click();
    EXPECT_TRUE(agree("Playing", true));
    EXPECT_TRUE(waitFor([&] { return engine->isPlaying(); }, 20000));
    client->call(kPlayer, "Stop");
    EXPECT_TRUE(agree("Stopped", false));
    EXPECT_FALSE(engine->isPlaying());
}

TEST_F(MprisServiceTest, VolumeFollowsAndDrivesTheSliderAndRaiseBringsTheWindow) {
    // The slider counts in percent and MPRIS from 0.0 to 1.0: 40 is read as 0.4, and 0.75 set over
    // the bus puts the slider at 75.
    part<QSlider>(*window, "VolumeSlide")->setValue(40);
    EXPECT_DOUBLE_EQ(client->property(kPlayer, "Volume").toDouble(), 0.4);
    client->call("org.freedesktop.DBus.Properties", "Set",
                 {kPlayer, "Volume", QVariant::fromValue(QDBusVariant(0.75))});
    EXPECT_TRUE(
        waitFor([&] { return part<QSlider>(*window, "VolumeSlide")->value() == 75; }, 5000));
    EXPECT_EQ(config.mVolume, 75);

    client->call("org.mpris.MediaPlayer2", "Raise");
    // call() returns only after the player has answered, so the callback from SetUp has already
    // run.
    EXPECT_EQ(raised, 1);
}

// A child run of this binary without any session bus: the player starts and says nothing.
TEST(MprisWithoutBus, ChildRunsWithoutRegistering) {
    // The session bus connection is shared by a whole process, so a run without a bus needs a
    // process of its own. The variable keeps this test from running in the normal one.
    if (qEnvironmentVariable("TVX_MPRIS_CHILD") != "1") {
        GTEST_SKIP() << "runs only as the child of the test below";
    }
    TempHome home;
    TRConfig config;
    RConfig = &config;
    TMyLang lang("en");
    MyLang = &lang;
    {
        // The inner scope destroys the service, the window and the theme before the globals they
        // may use are set to null.
        ShippedTheme theme;
        TMain window(theme.manager());
        PlayerModel player;
        MprisService service(player, window, {});
        EXPECT_FALSE(service.registered());
        part<QSlider>(window, "VolumeSlide")
            ->setValue(30);  // announcing without a bus does nothing
    }
    MyLang = nullptr;
    RConfig = nullptr;
}

TEST(MprisWithoutBus, PlayerRunsSilentlyWithoutASessionBus) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TVX_MPRIS_CHILD", "1");
    // An address that leads nowhere is set instead of removing the variable, since without it the
    // D-Bus library would look for a session bus in other places.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tvx-no-bus");
    child.setProcessEnvironment(env);
    // Starts this same binary with one test chosen; the filter must follow any renaming of the
    // child test.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=MprisWithoutBus.ChildRunsWithoutRegistering"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    // A failed expectation in the child makes its exit code nonzero, which is how it reaches this
    // test.
    EXPECT_EQ(child.exitCode(), 0) << err.toStdString();
    EXPECT_FALSE(err.contains("DBus", Qt::CaseInsensitive)) << err.toStdString();
}

}  // namespace

#include "MprisServiceTest.moc"
