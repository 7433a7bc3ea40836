#include "playback/TMultimedia.h"

#include "core/Notifier.h"
#include "core/TRConfig.h"
#include "playback/PcmListener.h"
#include "playback/PlayerCodes.h"
#include "playback/PlayerModel.h"
#include "playback/PlayingPosition.h"
#include "playback/StreamAddress.h"
#include "tests/playback/EngineFixture.h"
#include "tests/support/IcecastServer.h"
#include "tests/support/PlainMp3Server.h"
#include "tests/support/StreamFeeder.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Remembers the stream time of the newest buffer that passed the tap.
class NewestTapTime : public PcmListener {
public:
    void onFormat(int, int) override {}
    void onPcm(const float*, std::size_t, std::int64_t streamTimeNs) override {
        if (streamTimeNs >= 0) {
            newest = streamTimeNs;
        }
    }
    void onTitleTag(const QString&) override {}
    void onStreamEnd() override {}
    std::atomic<std::int64_t> newest{-1};
};

constexpr std::int64_t kNsPerMs = 1000 * 1000;
using Status = PlayerModel::State;

}  // namespace

// The engine with a live Icecast tone station ("/tone.mp3") and a plain MP3 station.
class EngineTest : public EngineFixture {
protected:
    static void SetUpTestSuite() {
        EngineFixture::SetUpTestSuite();
        icecast = new IcecastServer;
        mp3 = new StreamFeeder(icecast->port(), icecast->sourcePassword(), "/tone.mp3");
        plain = new PlainMp3Server;
        icecast->waitForMount("/tone.mp3");
    }
    static void TearDownTestSuite() {
        delete plain;
        delete mp3;
        delete icecast;
        EngineFixture::TearDownTestSuite();
    }

    ::testing::AssertionResult playAndWaitForTitle(const QByteArray& url,
                                                   const QString& title = {}) {
        engine->playChannel(url);
        if (waitFor([&] { return log.has(TitleNotice, title); }, 20000)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "notices:\n" << log.describe();
    }

    static IcecastServer* icecast;
    static StreamFeeder* mp3;
    static PlainMp3Server* plain;
};

IcecastServer* EngineTest::icecast = nullptr;
StreamFeeder* EngineTest::mp3 = nullptr;
PlainMp3Server* EngineTest::plain = nullptr;

TEST_F(EngineTest, OpeningReportsStartCreatedRisingBufferThenTitleAndPlays) {
    ASSERT_TRUE(icecast->setTitleForNewListeners("/tone.mp3", "Artist - Song"));
    ASSERT_TRUE(playAndWaitForTitle(icecast->url("/tone.mp3"), "Artist - Song"));

    ASSERT_GE(log.all.size(), 4u);
    EXPECT_EQ(log.all[0].id, OpeningNotice);
    EXPECT_EQ(log.all[1].id, CreatedNotice);
    EXPECT_EQ(log.all[1].text, QStringLiteral("Подключаемся"));
    std::size_t i = 2;
    int last = -1;
    for (; i < log.all.size() && log.all[i].id == BufferingNotice; ++i) {
        EXPECT_GE(log.all[i].num, last) << "buffer percentages only rise";
        last = log.all[i].num;
    }
    EXPECT_GT(last, 75);
    ASSERT_LT(i, log.all.size());
    EXPECT_EQ(log.all[i].id, TitleNotice);
    EXPECT_EQ(log.all[i].text, "Artist - Song");

    ASSERT_TRUE(waitForPlaying());
    EXPECT_TRUE(soundWithin(sinks->first(), 4000));
}

TEST_F(EngineTest, TitlesArePublishedAsSentWithBlankOnesShownAsUnknown) {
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
    // Told directly, on the engine's threads.
    std::mutex hookedMutex;
    std::vector<QString> hooked;
    QObject::connect(
        &engine->model(), &PlayerModel::titleChanged, &engine->model(),
        [&](const QString& t, bool published) {
            std::lock_guard lock(hookedMutex);
            if (published) {
                hooked.push_back(t);
            }
        },
        Qt::DirectConnection);
    const auto lastHooked = [&] {
        std::lock_guard lock(hookedMutex);
        return hooked.empty() ? QString() : hooked.back();
    };
    ASSERT_TRUE(icecast->setTitleForNewListeners("/tone.mp3", "Opening"));
    ASSERT_TRUE(playAndWaitForTitle(icecast->url("/tone.mp3"), "Opening"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        ASSERT_TRUE(icecast->setTitle("/tone.mp3", QString::fromUtf8(c.sent)));
        EXPECT_TRUE(
            waitFor([&] { return log.has(TitleNotice, QString::fromUtf8(c.shown)); }, 20000));
        EXPECT_TRUE(waitFor([&] { return lastHooked() == c.shown; }, 2000));
    }
}

TEST_F(EngineTest, EveryOpeningPublishesItsTitleEvenWhenItEqualsThePreviousOne) {
    ASSERT_TRUE(icecast->setTitleForNewListeners("/tone.mp3", "Same - Song"));
    ASSERT_TRUE(playAndWaitForTitle(icecast->url("/tone.mp3"), "Same - Song"));
    ASSERT_TRUE(waitForPlaying());

    log.all.clear();
    ASSERT_TRUE(playAndWaitForTitle(icecast->url("/tone.mp3"), "Same - Song"));
    const std::vector<int> ids = log.ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 3), 1) << "one title, and no empty one first";
}

// The first metadata block comes 6 s into the audio: the buffer (3.75 s needed) is full before
// the demuxer has read it, and the opening must wait for it rather than show no title first.
// Disabled: the title of this test server does not reach the engine yet (the server's ICY answer
// still has to be checked against what the HTTP source expects).
TEST_F(EngineTest, IcyStreamWithoutTitlePublishesEmptyTitleAndPlays) {
    StreamFeeder untitled(icecast->port(), icecast->sourcePassword(), "/untitled.mp3");
    ASSERT_TRUE(icecast->waitForMount("/untitled.mp3"));
    engine->playChannel(icecast->url("/untitled.mp3"));
    ASSERT_TRUE(waitForPlaying());
    ASSERT_TRUE(log.has(TitleNotice));
    for (const Notice& n : log.all) {
        if (n.id == TitleNotice) {
            EXPECT_TRUE(n.text.isEmpty()) << n.text.toStdString();
        }
    }
    engine->freeStream();
}

TEST_F(EngineTest, StreamWithoutMetadataPublishesEmptyTitle) {
    engine->playChannel(plain->url());
    ASSERT_TRUE(waitForPlaying());
    ASSERT_TRUE(log.has(TitleNotice));
    for (const Notice& n : log.all) {
        if (n.id == TitleNotice) {
            EXPECT_TRUE(n.text.isEmpty()) << n.text.toStdString();
        }
    }
}

TEST_F(EngineTest, PauseResumeStopAndPlayAgainControlTheSound) {
    EXPECT_EQ(engine->model().state(), Status::Stopped) << "before anything played";
    ASSERT_TRUE(playUntilHeard(icecast->url("/tone.mp3"), sinks->first()));
    const AudioLibrary::StreamHandle opened = engine->Stream;
    EXPECT_EQ(engine->model().state(), Status::Playing);

    engine->pause();
    EXPECT_EQ(engine->model().state(), Status::Paused);
    QTest::qWait(300);
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_TRUE(engine->isOpen()) << "a paused stream is resumed, not opened again";
    EXPECT_LT(PulseSinks::level(sinks->first(), 800), kSilence);

    log.all.clear();
    engine->resume();
    ASSERT_TRUE(waitForPlaying());
    EXPECT_TRUE(soundWithin(sinks->first(), 4000));
    EXPECT_EQ(engine->Stream.load(), opened) << "the same stream goes on";
    EXPECT_EQ(engine->model().state(), Status::Playing);
    EXPECT_FALSE(log.has(OpeningNotice)) << "no new opening";
    EXPECT_EQ(icecast->listeners("/tone.mp3"), 1) << "the same connection";

    engine->stop();
    EXPECT_EQ(engine->model().state(), Status::Stopped);
    EXPECT_TRUE(engine->model().title().isEmpty()) << "a stopped station has no track";
    QTest::qWait(300);
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_FALSE(engine->isOpen());
    EXPECT_LT(PulseSinks::level(sinks->first(), 800), kSilence);

    log.all.clear();
    engine->playChannel(icecast->url("/tone.mp3"));
    ASSERT_TRUE(waitFor([&] { return log.has(TitleNotice); }, 20000));
    ASSERT_TRUE(waitForPlaying());
    EXPECT_TRUE(soundWithin(sinks->first(), 4000));
}

TEST_F(EngineTest, PlayingPositionAdvancesJustBehindTheNewestTappedAudio) {
    NewestTapTime tap;
    engine->audio().setPcmListener(&tap);
    engine->playChannel(icecast->url("/tone.mp3"));
    ASSERT_TRUE(waitForPlaying());
    // The position stands at 0 until the sound server plays the first samples, and on a loaded
    // machine it may stand at its first few milliseconds while the server starts the sink.
    ASSERT_TRUE(waitFor([&] { return engine->playingStreamTimeNs() > 100 * kNsPerMs; }, 5000));

    // A sound server that has not settled may hold the position still for a while (and an
    // answer carried across that shows as a small step back): wait for the advance.
    const std::int64_t first = engine->playingStreamTimeNs();
    EXPECT_TRUE(
        waitFor([&] { return engine->playingStreamTimeNs() > first + 300 * kNsPerMs; }, 10000))
        << "the position advances while playing";
    const std::int64_t heard = engine->playingStreamTimeNs();
    const std::int64_t tapped = tap.newest;
    ASSERT_GE(tapped, 0);
    EXPECT_GE(tapped, heard - kNsPerMs * 50) << "the tap runs ahead of the sound";
    // The lag is the sink's buffer plus the sound server's latency (about 1.2 s on a headless
    // null sink); a clock time or a byte count would be far off.
    EXPECT_LT(tapped - heard, kNsPerMs * 2000) << "both use the same time base";

    engine->freeStream();
    EXPECT_EQ(engine->playingStreamTimeNs(), -1) << "a freed stream has no position";
    engine->audio().setPcmListener(nullptr);
}

// Between two questions to the sink the position is carried forward by the clock; a starting or
// paused stream's position must not run on with it.
TEST_F(EngineTest, PlayingPositionFollowsTheSoundAndHoldsStillWhilePaused) {
    engine->playChannel(icecast->url("/tone.mp3"));
    ASSERT_TRUE(waitForPlaying());
    ASSERT_TRUE(waitFor([&] { return engine->playingStreamTimeNs() > 0; }, 5000));

    const std::int64_t first = engine->playingStreamTimeNs();
    std::int64_t previous = first;
    for (int frame = 0; frame < 40; ++frame) {  // as the spectrum asks: every 40 ms
        QTest::qWait(40);
        const std::int64_t now = engine->playingStreamTimeNs();
        // A stall that begins while an answer is carried steps back, never further than that.
        EXPECT_GE(now, previous - PlayingPosition::kCarryNs) << "frame " << frame;
        previous = now;
    }
    EXPECT_GT(previous, first) << "the position advances while playing";

    engine->pause();
    ASSERT_TRUE(waitFor([&] { return !engine->isPlaying(); }, 5000));
    QTest::qWait(300);  // past the time an answer is carried
    const std::int64_t paused = engine->playingStreamTimeNs();
    QTest::qWait(400);
    EXPECT_EQ(engine->playingStreamTimeNs(), paused) << "a paused stream's position stands";
}

TEST_F(EngineTest, HalfVolumeHalvesTheAmplitude) {
    engine->playChannel(icecast->url("/tone.mp3"));
    ASSERT_TRUE(waitForPlaying());
    // The sound server plays with a latency that grows when the machine is busy, so a level is
    // taken once two windows in a row agree: the steady tone then plays at one volume only.
    const auto settledLevel = [&] {
        double previous = -1;
        for (int window = 0; window < 15; ++window) {
            const double now = PulseSinks::level(sinks->first(), 700);
            if (previous > kSound && std::abs(now - previous) < 0.04 * std::max(now, previous)) {
                return now;
            }
            previous = now;
        }
        return previous;
    };
    const double full = settledLevel();
    engine->setvolume(50);
    EXPECT_EQ(engine->model().volume(), 50);
    QTest::qWait(300);
    const double half = settledLevel();
    ASSERT_GT(full, kSound);
    EXPECT_NEAR(half / full, 0.5, 0.08);
}

TEST_F(EngineTest, UnreachableStreamReportsFailureWithErrorNumber) {
    IcecastServer gone;
    const QByteArray url = gone.url("/tone.mp3");
    gone.stop();
    engine->playChannel(url);
    ASSERT_TRUE(waitFor([&] { return log.has(FailedNotice); }, 20000));
    EXPECT_EQ(log.ids(), (std::vector<int>{OpeningNotice, FailedNotice}));
    EXPECT_NE(log.all.back().num, 0);
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_EQ(engine->model().state(), Status::Failed) << "a failed opening is not playing";
}

// One second of silence as a WAV file: a local file the audio library would play if asked.
QByteArray silentWav() {
    constexpr quint32 rate = 8000;
    QByteArray samples(int(rate) * 2, '\0');
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples.size());
    out.writeRawData(samples.constData(), int(samples.size()));
    return wav;
}

TEST_F(EngineTest, AddressesThatAreNotWebStreamsAreRefusedWithTheFailureNotice) {
    QTemporaryDir dir;
    QFile file(dir.filePath("silence.wav"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(silentWav());
    file.close();
    const QByteArray path = file.fileName().toUtf8();
    for (const QByteArray& url : {"file://" + path, path, QByteArray("udp://127.0.0.1:5004"),
                                  QByteArray("FILE://") + path}) {
        SCOPED_TRACE(url.toStdString());
        log.all.clear();
        engine->playChannel(url);
        ASSERT_TRUE(waitFor([&] { return log.has(FailedNotice); }, 20000)) << log.describe();
        EXPECT_EQ(log.all.back().num, EngineError::RefusedAddress);
        EXPECT_FALSE(engine->isPlaying());
        ASSERT_TRUE(waitFor([&] { return !engine->StartTHREAD; }, 20000));
    }
}

// Double-clicking one station and then another, or pressing Next several times, while the first
// still fills its buffer: the last choice plays, and the server keeps only its connection.
TEST_F(EngineTest, LatestOfQuickPlayRequestsPlaysAndHoldsTheOnlyConnection) {
    StreamFeeder second(icecast->port(), icecast->sourcePassword(), "/second.mp3");
    StreamFeeder third(icecast->port(), icecast->sourcePassword(), "/third.mp3");
    ASSERT_TRUE(icecast->waitForMount("/second.mp3"));
    ASSERT_TRUE(icecast->waitForMount("/third.mp3"));
    const std::vector<std::vector<QString>> bursts = {
        {"/tone.mp3", "/second.mp3"},
        {"/tone.mp3", "/second.mp3", "/third.mp3", "/second.mp3", "/third.mp3"},
    };
    for (const std::vector<QString>& burst : bursts) {
        SCOPED_TRACE(burst.size());
        engine->stop();
        ASSERT_TRUE(waitFor([&] { return icecast->listeners() == 0; }, 10000));
        log.all.clear();
        RConfig->cBuffer = 30;  // 35 s of buffer: the first opening is still filling it
        engine->playChannel(icecast->url(burst.front()));
        ASSERT_TRUE(waitFor([&] { return log.has(BufferingNotice); }, 20000)) << log.describe();
        RConfig->cBuffer = 0;  // read by the next opening, after the first has read its own
        for (std::size_t i = 1; i < burst.size(); ++i) {
            engine->playChannel(icecast->url(burst[i]));
        }

        ASSERT_TRUE(waitForPlaying()) << log.describe();
        EXPECT_EQ(engine->currentUrl(), icecast->url(burst.back()));
        EXPECT_TRUE(soundWithin(sinks->first(), 4000));
        EXPECT_TRUE(waitFor([&] { return icecast->listeners() == 1; }, 10000))
            << icecast->listeners() << " connections";
        EXPECT_EQ(icecast->listeners(burst.back()), 1);
    }
}

TEST_F(EngineTest, PlayAfterStopDuringBufferingPlays) {
    RConfig->cBuffer = 30;
    engine->playChannel(icecast->url("/tone.mp3"));
    ASSERT_TRUE(waitFor([&] { return log.has(BufferingNotice); }, 20000)) << log.describe();
    engine->stop();
    EXPECT_TRUE(waitFor([&] { return !engine->StartTHREAD.load(); }, 5000))
        << "Stop ends the opening";
    EXPECT_FALSE(log.has(TitleNotice)) << "the stopped opening does not play";
    EXPECT_TRUE(waitFor([&] { return icecast->listeners() == 0; }, 10000));

    RConfig->cBuffer = 0;
    engine->playChannel(plain->url());
    ASSERT_TRUE(waitForPlaying()) << log.describe();
    EXPECT_EQ(engine->currentUrl(), plain->url());
    EXPECT_TRUE(soundWithin(sinks->first(), 4000));
}

// Pause pressed while the station still opens is not lost: the opening ends paused (the window
// shows Play by then), and Play goes on with the same stream.
TEST_F(EngineTest, PauseWhileTheStationOpensEndsTheOpeningPaused) {
    RConfig->cBuffer = 0;
    engine->playChannel(icecast->url("/tone.mp3"));
    engine->pause();
    ASSERT_TRUE(
        waitFor([&] { return engine->model().state() == PlayerModel::State::Paused; }, 20000))
        << log.describe();
    EXPECT_TRUE(engine->isOpen());
    EXPECT_LT(PulseSinks::level(sinks->first(), 800), kSilence) << "nothing plays";
    const AudioLibrary::StreamHandle opened = engine->Stream;
    engine->resume();
    EXPECT_EQ(engine->model().state(), PlayerModel::State::Playing);
    EXPECT_TRUE(soundWithin(sinks->first(), 4000));
    EXPECT_EQ(engine->Stream.load(), opened) << "the paused opening goes on, not opened again";
}

TEST_F(EngineTest, ChoosingAnotherDeviceMovesTheSoundAndIsStored) {
    const QStringList devices = engine->devices();
    const int second = devices.indexOf(sinks->description(1));
    ASSERT_GE(second, 0) << devices.join(", ").toStdString();
    engine->playChannel(icecast->url("/tone.mp3"));
    ASSERT_TRUE(waitForPlaying());
    // At once, while the opening thread may still be ending: the change must not be lost.
    engine->reopenOnDevice(second);
    ASSERT_TRUE(waitFor([&] { return engine->isPlaying(); }, 20000));
    EXPECT_TRUE(soundWithin(sinks->second(), 4000));
    EXPECT_LT(PulseSinks::level(sinks->first(), 800), kSilence);
    EXPECT_EQ(RConfig->ReadInteger("idDev", -7), second);

    engine->reopenOnDevice(-1);
    ASSERT_TRUE(waitFor([&] { return engine->isPlaying(); }, 20000));
    EXPECT_TRUE(soundWithin(sinks->first(), 4000));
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
    log.follow(engine->model());
    ASSERT_TRUE(playUntilHeard(icecast->url("/tone.mp3"), sinks->first()));
}

// Without the live buffer the stream ends and is opened again; with it the same stream waits
// for its receiver, which connects again on its own (every 3 s after the first quick tries) and
// refills the buffer before the sound goes on.
TEST_F(EngineTest, LostServerIsReconnectedSoonAfterItReturns) {
    struct Case {
        const char* name;
        int liveMinutes;
        bool reopens;
        int backWithinMs;  // sound back within this after the server is (with the buffer)
    };
    for (const Case& c : {Case{"without the live buffer", 0, true, 0},
                          Case{"with the live buffer", 30, false, 8000}}) {
        SCOPED_TRACE(c.name);
        config.cLiveBuffer = c.liveMinutes;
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
        EXPECT_EQ(log.has(OpeningNotice), c.reopens) << "reopening attempts during the outage";
        EXPECT_EQ(log.has(FailedNotice), c.reopens) << "failed attempts are reported";
        EXPECT_EQ(engine->isPlaying(), !c.reopens);
        EXPECT_LT(PulseSinks::level(sinks->first(), 500), kSilence) << "nothing left to play";

        ASSERT_TRUE(own.start());
        feeder =
            std::make_unique<StreamFeeder>(own.port(), own.sourcePassword(), QString("/r.mp3"));
        ASSERT_TRUE(own.waitForMount("/r.mp3"));
        QElapsedTimer back;
        back.start();
        // Without the buffer the next try comes within 3 s, and its opening may take seconds on
        // a loaded machine; with it the stream plays on all along.
        ASSERT_TRUE(waitFor([&] { return engine->isPlaying(); }, 10000));
        // Without the buffer the new opening is the reconnection; its sound then reaches the
        // monitor as soon as the loaded sound server lets it. With the buffer the stream never
        // stopped, and the sound's return within the bound (plus one capture window) is the
        // reconnection.
        const int soundMs =
            c.reopens ? 10000 : int(c.backWithinMs - back.elapsed() / kTimeScale) + 500;
        EXPECT_TRUE(soundWithin(sinks->first(), soundMs));
        EXPECT_TRUE(engine->RestartChannel.load());
        engine->stop();
    }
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
    ASSERT_TRUE(icecast.setTitleForNewListeners("/tone.mp3", "Silent - Run"));
    {
        TMultimedia engine;
        EXPECT_TRUE(plainTexts.contains("Media - initialize device"));
        EXPECT_TRUE(engine.devices().isEmpty());
        NoticeLog log;
        log.follow(engine.model());
        engine.playChannel(icecast.url("/tone.mp3"));
        EXPECT_TRUE(waitFor([&] { return log.has(TitleNotice, "Silent - Run"); }, 20000));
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
    ASSERT_TRUE(child.waitForFinished(120000 * kTimeScale));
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
