// The player on a Wayland desktop: weston's headless back end in a runtime folder of the test's
// own, the real Tunavox binary started on it (no X display at all) with a catalogue and a station
// on 127.0.0.1, the sound on a private null sink. What the player says to the compositor is read
// from the Wayland library's protocol log (WAYLAND_DEBUG).
#include "platform/RegStore.h"
#include "tests/playback/PulseSinks.h"
#include "tests/support/CatalogueServer.h"
#include "tests/support/IcyMp3Server.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>

#include <signal.h>

namespace {

constexpr int kStartTimeoutMs = 60000;

// weston with its headless back end, listening on a socket of its own in `runtime`.
class HeadlessWeston {
public:
    explicit HeadlessWeston(const QString& runtime)
        : socket_(QStringLiteral("tvx-wayland-%1").arg(QCoreApplication::applicationPid())) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("DISPLAY");
        weston_.setProcessEnvironment(environment);
        weston_.setProcessChannelMode(QProcess::MergedChannels);
        weston_.start("weston", {"--backend=headless-backend.so", "--socket=" + socket_,
                                 "--width=1280", "--height=800", "--idle-time=0", "--no-config"});
        const QString socketPath = runtime + "/" + socket_;
        running_ =
            weston_.waitForStarted() && waitFor([&] {
                return QFileInfo::exists(socketPath) || weston_.state() == QProcess::NotRunning;
            }) &&
            weston_.state() == QProcess::Running;
    }
    ~HeadlessWeston() {
        weston_.terminate();
        if (!weston_.waitForFinished(10000)) {
            weston_.kill();
            weston_.waitForFinished();
        }
    }
    HeadlessWeston(const HeadlessWeston&) = delete;
    HeadlessWeston& operator=(const HeadlessWeston&) = delete;

    bool running() const { return running_; }
    QString socket() const { return socket_; }
    QString log() { return QString::fromUtf8(weston_.readAll()); }

private:
    QString socket_;
    QProcess weston_;
    bool running_ = false;
};

class WaylandStartTest : public ::testing::Test {
protected:
    WaylandStartTest() {
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The player as a Wayland session starts it: its platform chosen from WAYLAND_DISPLAY alone.
    void startPlayer(const QString& waylandSocket) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("WAYLAND_DISPLAY", waylandSocket);
        environment.insert("XDG_SESSION_TYPE", "wayland");
        environment.insert("WAYLAND_DEBUG", "client");
        environment.remove("DISPLAY");
        environment.remove("QT_QPA_PLATFORM");
        // The Wayland client library and a graphics driver library that Qt loads and unloads keep
        // allocations to the end that the leak checker cannot attribute (one in a library already
        // gone); the program's own leaks are checked by the tests that run it on other platforms.
        environment.insert(
            "ASAN_OPTIONS",
            environment.value("ASAN_OPTIONS").replace("detect_leaks=1", "detect_leaks=0"));
        player.setProcessEnvironment(environment);
        player.setProcessChannelMode(QProcess::MergedChannels);
        player.start(qEnvironmentVariable("TVX_BINARY_DIR") + "/bin/Tunavox", QStringList());
        ASSERT_TRUE(player.waitForStarted());
    }

    // Everything the player has written so far (its protocol log among it).
    QString output() {
        output_ += QString::fromUtf8(player.readAll());
        return output_;
    }

    bool endPlayer() {
        ::kill(player.processId(), SIGTERM);
        return waitFor([&] { return player.state() == QProcess::NotRunning; }, kStartTimeoutMs);
    }

    ~WaylandStartTest() override {
        if (player.state() != QProcess::NotRunning) {
            player.kill();
            player.waitForFinished();
        }
    }

    PulseSinks sinks;
    TempHome home;
    QTemporaryDir runtime;
    QProcess player;

private:
    QString output_;
};

// The window is a toplevel (under the application id of the desktop entry) that the compositor
// configures and the player fills with frames; the last played station starts and is heard; the
// position kept for X11 is neither applied nor overwritten (Wayland gives clients no positions),
// and the program ends as it does on X11.
TEST_F(WaylandStartTest, PlayerShowsItsWindowAndPlaysUnderAHeadlessCompositor) {
    ASSERT_TRUE(sinks.available());
    HeadlessWeston weston(runtime.path());
    ASSERT_TRUE(weston.running()) << weston.log().toStdString();

    IcyMp3Server station("Artist - Song");
    const QByteArray password = "46028170634062";
    CatalogueServer catalogue(catalogueArchive(3, password, station.url().toStdString() + "/"));
    // Every service on 127.0.0.1; the catalogue server answers for all.
    const auto services = platform::RegStore::forKey("Software\\Tunavox\\Services");
    for (const char* name : {"catalogue1", "catalogue2", "news1", "news2", "web1", "web2", "site",
                             "cover", "websearch", "videosearch"}) {
        services.writeText(name, "http://" + catalogue.host());
    }
    services.writeText("zippass", QString::fromLatin1(password));
    const auto settings = platform::RegStore::forKey("Software\\Tunavox\\TVX");
    settings.writeInteger("onrememberchan", 1);
    settings.writeInteger("istype", 0);
    settings.writeInteger("lastplayid", 1);  // "Station 1"
    settings.writeInteger("pozit", 0);
    settings.writeInteger("lleft", 123);
    settings.writeInteger("ttop", 77);

    startPlayer(weston.socket());
    EXPECT_TRUE(waitFor(
        [&] {
            const QString log = output();
            return log.contains(".set_title(\"Tunavox\")") &&
                   log.contains(".set_app_id(\"org.tunavox.Tunavox\")") &&
                   log.contains(".configure(") && log.contains(".attach(wl_buffer@");
        },
        kStartTimeoutMs))
        << "no window shown:\n"
        << output().right(4000).toStdString() << weston.log().toStdString();
    EXPECT_TRUE(PulseSinks::soundWithin(sinks.first(), kStartTimeoutMs, 0.01))
        << output().right(4000).toStdString();

    ASSERT_TRUE(endPlayer());
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0) << output().right(4000).toStdString();
    EXPECT_EQ(settings.readInteger("lleft").value_or(-1), 123);
    EXPECT_EQ(settings.readInteger("ttop").value_or(-1), 77);
}

}  // namespace
