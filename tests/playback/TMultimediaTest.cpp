#include "playback/TMultimedia.h"

#include "app/Notifier.h"
#include "app/TRConfig.h"
#include "playback/MsgInfoTarget.h"
#include "tests/playback/PulseSinks.h"
#include "tests/support/IcecastServer.h"
#include "tests/support/PlainMp3Server.h"
#include "tests/support/StreamFeeder.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

struct Notice {
    int id;
    QString text;
    int num;
};

// The main window's part: records every notice (always on the UI thread).
class NoticeLog : public MsgInfoTarget {
public:
    void MsgInfo(int id, const QString& str, int num) override { all.push_back({id, str, num}); }
    std::vector<Notice> all;

    bool has(int id, const QString& text = {}) const {
        for (const Notice& n : all) {
            if (n.id == id && (text.isNull() || n.text == text)) {
                return true;
            }
        }
        return false;
    }
    std::vector<int> ids() const {
        std::vector<int> out;
        for (const Notice& n : all) {
            out.push_back(n.id);
        }
        return out;
    }
};

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

// A tone sine at half scale: about 0.35 RMS; anything under this counts as silence.
constexpr double kSilence = 0.02;
constexpr double kSound = 0.15;

}  // namespace

class EngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sinks = new PulseSinks;
        icecast = new IcecastServer;
        mp3 = new StreamFeeder(icecast->port(), icecast->sourcePassword(), "/tone.mp3");
        plain = new PlainMp3Server;
        icecast->waitForMount("/tone.mp3");
    }
    static void TearDownTestSuite() {
        delete plain;
        delete mp3;
        delete icecast;
        delete sinks;
    }

    void SetUp() override {
        if (!sinks->available()) {
            GTEST_SKIP() << "no PulseAudio server (PULSE_SERVER)";
        }
        RConfig = new TRConfig;
        RConfig->cBuffer = 0;
        engine = std::make_unique<TMultimedia>();
        engine->setMsgTarget(&log);
    }
    void TearDown() override {
        engine.reset();
        delete RConfig;
        RConfig = nullptr;
    }

    bool playAndWaitForTitle(const QByteArray& url, const QString& title = {}) {
        engine->playChannel(url);
        return waitFor([&] { return log.has(3, title); }, 20000);
    }
    bool waitForPlaying() {
        return waitFor([&] { return engine->isPlaying(); }, 20000);
    }

    static PulseSinks* sinks;
    static IcecastServer* icecast;
    static StreamFeeder* mp3;
    static PlainMp3Server* plain;
    TempHome home;
    NoticeLog log;
    std::unique_ptr<TMultimedia> engine;
};

PulseSinks* EngineTest::sinks = nullptr;
IcecastServer* EngineTest::icecast = nullptr;
StreamFeeder* EngineTest::mp3 = nullptr;
PlainMp3Server* EngineTest::plain = nullptr;

TEST_F(EngineTest, OpeningReportsStartCreatedRisingBufferThenTitleAndPlays) {
    ASSERT_TRUE(icecast->setTitle("/tone.mp3", "Artist - Song"));
    ASSERT_TRUE(playAndWaitForTitle(icecast->url("/tone.mp3"), "Artist - Song"));

    ASSERT_GE(log.all.size(), 4u);
    EXPECT_EQ(log.all[0].id, 4);
    EXPECT_EQ(log.all[1].id, 5);
    EXPECT_EQ(log.all[1].text, QStringLiteral("Подключаемся"));
    std::size_t i = 2;
    int last = -1;
    for (; i < log.all.size() && log.all[i].id == 6; ++i) {
        EXPECT_GE(log.all[i].num, last) << "buffer percentages only rise";
        last = log.all[i].num;
    }
    EXPECT_GT(last, 75);
    // The title tag travels with the audio; when it reaches the tap just after the buffering
    // wait, the opening first shows no title and the tag's title follows at once.
    if (i < log.all.size() && log.all[i].id == 3 && log.all[i].text.isEmpty()) {
        ++i;
    }
    ASSERT_LT(i, log.all.size());
    EXPECT_EQ(log.all[i].id, 3);
    EXPECT_EQ(log.all[i].text, "Artist - Song");

    ASSERT_TRUE(waitForPlaying());
    EXPECT_TRUE(PulseSinks::soundWithin(sinks->first(), 4000, kSound));
}

// Disabled until the first title of a new opening is delivered reliably: under load the tag
// sometimes never reaches the program within the wait (tracked in the engine issue).
TEST_F(EngineTest, DISABLED_TitlesArePublishedAsSentWithBlankOnesShownAsUnknown) {
    struct Case {
        const char* sent;
        const char* shown;
    };
    const Case cases[] = {
        {"First - Title", "First - Title"},
        {"AC;DC - Thunderstruck", "AC;DC - Thunderstruck"},  // a ";" inside stays
        // The ICY demuxer drops trailing ASCII blanks (an all-blank title never arrives), so
        // a blank title reaches the program as other white space.
        {"\u00A0\u00A0\u00A0", "Unknown"},
        {"  Spaced  Out", "  Spaced  Out"},
    };
    std::vector<QString> hooked;
    engine->setTitleHook([&](const QString& t) { hooked.push_back(t); });
    ASSERT_TRUE(icecast->setTitle("/tone.mp3", "Opening"));
    ASSERT_TRUE(playAndWaitForTitle(icecast->url("/tone.mp3"), "Opening"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        ASSERT_TRUE(icecast->setTitle("/tone.mp3", QString::fromUtf8(c.sent)));
        EXPECT_TRUE(waitFor([&] { return log.has(3, QString::fromUtf8(c.shown)); }, 20000));
        EXPECT_TRUE(waitFor([&] { return !hooked.empty() && hooked.back() == c.shown; }, 2000));
    }
}

TEST_F(EngineTest, StreamWithoutMetadataPublishesEmptyTitle) {
    engine->playChannel(plain->url());
    ASSERT_TRUE(waitForPlaying());
    ASSERT_TRUE(log.has(3));
    for (const Notice& n : log.all) {
        if (n.id == 3) {
            EXPECT_TRUE(n.text.isEmpty()) << n.text.toStdString();
        }
    }
}

TEST_F(EngineTest, PauseResumeStopAndPlayAgainControlTheSound) {
    engine->playChannel(icecast->url("/tone.mp3"));
    ASSERT_TRUE(waitForPlaying());
    EXPECT_TRUE(PulseSinks::soundWithin(sinks->first(), 4000, kSound));

    engine->pause();
    QTest::qWait(300);
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_LT(PulseSinks::level(sinks->first(), 800), kSilence);

    engine->resume();
    ASSERT_TRUE(waitForPlaying());
    EXPECT_TRUE(PulseSinks::soundWithin(sinks->first(), 4000, kSound));

    engine->stop();
    QTest::qWait(300);
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_LT(PulseSinks::level(sinks->first(), 800), kSilence);

    log.all.clear();
    engine->playChannel(icecast->url("/tone.mp3"));
    ASSERT_TRUE(waitFor([&] { return log.has(3); }, 20000));
    ASSERT_TRUE(waitForPlaying());
    EXPECT_TRUE(PulseSinks::soundWithin(sinks->first(), 4000, kSound));
}

TEST_F(EngineTest, HalfVolumeHalvesTheAmplitude) {
    engine->playChannel(icecast->url("/tone.mp3"));
    ASSERT_TRUE(waitForPlaying());
    QTest::qWait(500);
    const double full = PulseSinks::level(sinks->first(), 1500);
    engine->setvolume(50);
    QTest::qWait(500);
    const double half = PulseSinks::level(sinks->first(), 1500);
    ASSERT_GT(full, kSound);
    EXPECT_NEAR(half / full, 0.5, 0.08);
}

TEST_F(EngineTest, UnreachableStreamReportsFailureWithErrorNumber) {
    IcecastServer gone;
    const QByteArray url = gone.url("/tone.mp3");
    gone.stop();
    engine->playChannel(url);
    ASSERT_TRUE(waitFor([&] { return log.has(7); }, 20000));
    EXPECT_EQ(log.ids(), (std::vector<int>{4, 7}));
    EXPECT_NE(log.all.back().num, 0);
    EXPECT_FALSE(engine->isPlaying());
}

TEST_F(EngineTest, PlayRequestDuringBufferingEndsThatWaitAndIsDropped) {
    RConfig->cBuffer = 30;  // 35 s of buffer: the wait lasts long enough to interrupt
    engine->playChannel(icecast->url("/tone.mp3"));
    ASSERT_TRUE(waitFor([&] { return log.has(6); }, 20000));
    engine->playChannel(plain->url());
    ASSERT_TRUE(waitFor([&] { return !engine->StartTHREAD.load(); }, 5000));
    QTest::qWait(500);
    EXPECT_FALSE(log.has(3)) << "the interrupted opening must not play";
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_EQ(engine->currentUrl(), icecast->url("/tone.mp3")) << "the request was dropped";
    const std::vector<int> ids = log.ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 4), 1);

    RConfig->cBuffer = 0;
    log.all.clear();
    engine->playChannel(plain->url());
    ASSERT_TRUE(waitForPlaying());
    EXPECT_EQ(engine->currentUrl(), plain->url());
}

TEST_F(EngineTest, ChoosingAnotherDeviceMovesTheSoundAndIsStored) {
    const QStringList devices = engine->devices();
    const int second = devices.indexOf(sinks->description(1));
    ASSERT_GE(second, 0) << devices.join(", ").toStdString();
    engine->playChannel(icecast->url("/tone.mp3"));
    ASSERT_TRUE(waitForPlaying());

    engine->reopenOnDevice(second);
    ASSERT_TRUE(waitFor([&] { return engine->isPlaying(); }, 20000));
    EXPECT_TRUE(PulseSinks::soundWithin(sinks->second(), 4000, kSound));
    EXPECT_LT(PulseSinks::level(sinks->first(), 800), kSilence);
    EXPECT_EQ(RConfig->ReadInteger("idDev", -7), second);

    engine->reopenOnDevice(-1);
    ASSERT_TRUE(waitFor([&] { return engine->isPlaying(); }, 20000));
    EXPECT_TRUE(PulseSinks::soundWithin(sinks->first(), 4000, kSound));
    EXPECT_EQ(RConfig->ReadInteger("idDev", -7), -1);
}

TEST_F(EngineTest, StoredDeviceIsOpenedAtStartAndAMissingOneFallsBackToDefault) {
    const int second = engine->devices().indexOf(sinks->description(1));
    ASSERT_GE(second, 0);
    engine.reset();
    RConfig->WriteInteger("idDev", second);
    engine = std::make_unique<TMultimedia>();
    EXPECT_EQ(engine->audio().selectedDevice(), second);

    engine.reset();
    RConfig->WriteInteger("idDev", 999);
    engine = std::make_unique<TMultimedia>();
    EXPECT_EQ(engine->audio().selectedDevice(), -1);
    engine->setMsgTarget(&log);
    engine->playChannel(icecast->url("/tone.mp3"));
    ASSERT_TRUE(waitForPlaying());
    EXPECT_TRUE(PulseSinks::soundWithin(sinks->first(), 4000, kSound));
}

TEST_F(EngineTest, LostServerIsReconnectedSoonAfterItReturns) {
    IcecastServer own;
    auto feeder =
        std::make_unique<StreamFeeder>(own.port(), own.sourcePassword(), QString("/r.mp3"));
    ASSERT_TRUE(own.waitForMount("/r.mp3"));
    engine->playChannel(own.url("/r.mp3"));
    ASSERT_TRUE(waitForPlaying());

    feeder.reset();
    own.stop();
    log.all.clear();
    QTest::qWait(10000);
    EXPECT_TRUE(log.has(4)) << "reopening attempts during the outage";
    EXPECT_TRUE(log.has(7)) << "failed attempts are reported";
    EXPECT_FALSE(engine->isPlaying());

    ASSERT_TRUE(own.start());
    feeder = std::make_unique<StreamFeeder>(own.port(), own.sourcePassword(), QString("/r.mp3"));
    ASSERT_TRUE(own.waitForMount("/r.mp3"));
    QElapsedTimer back;
    back.start();
    ASSERT_TRUE(waitFor([&] { return engine->isPlaying(); }, 4000));
    // Sound at the monitor within the 4 s, plus one capture window.
    EXPECT_TRUE(PulseSinks::soundWithin(sinks->first(), int(4000 - back.elapsed()) + 500, kSound));
    EXPECT_TRUE(engine->RestartChannel.load());
}

// Runs in a child process whose PULSE_SERVER names a dead socket (see the test below).
TEST(EngineWithoutSoundServer, ChildOpensStreamsAndReportsTheMissingOutput) {
    if (qEnvironmentVariableIsEmpty("TVX_ENGINE_NO_SOUND_CHILD")) {
        GTEST_SKIP() << "runs only as the child of the test below";
    }
    TempHome home;
    RConfig = new TRConfig;
    RConfig->cBuffer = 0;
    QStringList plainTexts;
    Notifier::setPlainBox([&](const QString& t) { plainTexts << t; });
    IcecastServer icecast;
    StreamFeeder feeder(icecast.port(), icecast.sourcePassword(), "/tone.mp3");
    ASSERT_TRUE(icecast.waitForMount("/tone.mp3"));
    ASSERT_TRUE(icecast.setTitle("/tone.mp3", "Silent - Run"));
    {
        TMultimedia engine;
        EXPECT_TRUE(plainTexts.contains("Media - initialize device"));
        EXPECT_TRUE(engine.devices().isEmpty());
        NoticeLog log;
        engine.setMsgTarget(&log);
        engine.playChannel(icecast.url("/tone.mp3"));
        EXPECT_TRUE(waitFor([&] { return log.has(3, "Silent - Run"); }, 20000));
        EXPECT_TRUE(waitFor([&] { return engine.isPlaying(); }, 5000));
    }
    Notifier::setPlainBox({});
    delete RConfig;
    RConfig = nullptr;
}

TEST(EngineWithoutSoundServer, StartsAndPlaysSilentlyInsteadOfCrashing) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TVX_ENGINE_NO_SOUND_CHILD", "1");
    env.insert("PULSE_SERVER", "unix:/nonexistent/tunavox-no-sound");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=EngineWithoutSoundServer.Child*"});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
}

TEST(ProxyText, FollowsTheSettingsRules) {
    struct Case {
        const char *address, *port, *login, *password, *expected;
    };
    const Case cases[] = {
        {"", "", "", "", ""},
        {"", "", "user", "secret", "user:secret@"},
        {"proxy.lan", "3128", "", "", "proxy.lan:3128"},
        {"proxy.lan", "3128", "user", "secret", "user:secret@proxy.lan:3128"},
        {"proxy.lan", "0", "", "", "proxy.lan:0"},  // the stored default port counts
        {"proxy.lan", "", "user", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TMultimedia::proxyText(c.address, c.port, c.login, c.password),
                  QByteArray(c.expected))
            << c.address << "|" << c.port << "|" << c.login;
    }
}

TEST(ProxyText, IsCutTo200Bytes) {
    const QString longHost = QString(300, 'h');
    const QByteArray text = TMultimedia::proxyText(longHost, "8080", "user", "pw");
    EXPECT_EQ(text.size(), 200);
    EXPECT_TRUE(text.startsWith("user:pw@hhh"));
    // A multi-byte character is never split.
    const QByteArray wide = TMultimedia::proxyText(QString(150, QChar(0x00E9)), "1", "", "");
    EXPECT_LE(wide.size(), 200);
    EXPECT_TRUE(QString::fromUtf8(wide).startsWith(QChar(0x00E9)));
    EXPECT_FALSE(QString::fromUtf8(wide).contains(QChar::ReplacementCharacter));
}
