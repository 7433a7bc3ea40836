// The player model: told once per real change, with the new value, in the order of the changes;
// safe to change on the engine's workers while the UI thread reads it and listens (this test also
// runs under ThreadSanitizer). The engine's use of it is checked in TMultimediaTest.
#include "playback/PlayerModel.h"

#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using State = PlayerModel::State;

TEST(PlayerModel, ChangedIsToldOnlyWhenAValueReallyChanges) {
    PlayerModel model;
    int told = 0;
    QObject::connect(&model, &PlayerModel::changed, [&] { ++told; });
    EXPECT_EQ(model.state(), State::Stopped);
    EXPECT_FALSE(model.hasTitle());

    model.setState(State::Stopped);
    model.clearTitle();
    model.setVolume(model.volume());
    model.setRecording(false);
    model.setCover("no title", QImage(4, 4, QImage::Format_RGB32));
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(model.cover().isNull()) << "a cover belongs to the title it was found for";

    model.setState(State::Playing);
    model.setState(State::Playing);
    model.setTitle("Artist - Song");
    model.setTitle("Artist - Song");
    model.setVolume(40);
    model.setVolume(40);
    model.setRecording(true);
    model.setRecording(true);
    EXPECT_EQ(told, 4);
    EXPECT_EQ(model.state(), State::Playing);
    EXPECT_EQ(model.title(), "Artist - Song");
    EXPECT_EQ(model.volume(), 40);
    EXPECT_TRUE(model.recording());
}

// The place in a live buffer is kept at every report (a few a second) but told only when the
// stream becomes seekable or not, or a whole second behind live more or less; a jump is told.
TEST(PlayerModel, TheTimeShiftIsToldBySecondsBehindLiveAndEachJump) {
    PlayerModel model;
    std::vector<qint64> behind;
    std::vector<bool> seekable;
    std::vector<qint64> jumps;
    int told = 0;
    QObject::connect(&model, &PlayerModel::behindLiveChanged,
                     [&](qint64 ms) { behind.push_back(ms); });
    QObject::connect(&model, &PlayerModel::seekableChanged,
                     [&](bool on) { seekable.push_back(on); });
    QObject::connect(&model, &PlayerModel::jumped, [&](qint64 ms) { jumps.push_back(ms); });
    QObject::connect(&model, &PlayerModel::changed, [&] { ++told; });

    model.setShift({true, 0, 4000, 4000});
    model.setShift({true, 300, 4300, 4600});
    model.setShift({true, 1200, 4300, 5500});
    model.setShift({true, 1900, 4300, 6200});
    EXPECT_EQ(model.shift(), (ShiftPosition{true, 1900, 4300, 6200})) << "kept at every report";
    model.tellJump(1000);
    model.setShift({});
    EXPECT_EQ(seekable, (std::vector<bool>{true, false}));
    EXPECT_EQ(behind, (std::vector<qint64>{1200, 0}));
    EXPECT_EQ(jumps, (std::vector<qint64>{1000}));
    EXPECT_EQ(told, 3) << "seekable, a second behind, not seekable";
}

// What the main window's notices are made of: each step with its value, in order; an empty title
// published is a title, a cleared one is none; every opening and every failure is told, also a
// repeated one.
TEST(PlayerModel, AnOpeningIsToldStepByStepWithItsValues) {
    PlayerModel model;
    QStringList told;
    QObject::connect(&model, &PlayerModel::stateChanged,
                     [&](State state) { told << QString("state %1").arg(int(state)); });
    QObject::connect(&model, &PlayerModel::bufferingChanged,
                     [&](int percent) { told << QString("buffer %1").arg(percent); });
    QObject::connect(&model, &PlayerModel::titleChanged, [&](const QString& title, bool published) {
        told << QString("title '%1' %2").arg(title).arg(published ? "published" : "cleared");
    });
    QObject::connect(&model, &PlayerModel::failed, [&](int number, const QString& reason) {
        told << QString("failed %1 %2").arg(number).arg(reason);
    });

    model.setState(State::Opening);
    model.setState(State::Opening);  // the first was cut short by a newer request
    model.setBuffering(-1);
    model.setBuffering(30);
    model.setBuffering(30);
    model.setBuffering(80);
    model.setTitle(QString());
    model.setState(State::Playing);
    model.clearTitle();
    model.setState(State::Opening);
    model.setFailed(201, "refused");
    model.setFailed(201, "refused");
    EXPECT_EQ(told,
              QStringList({"state 1", "state 1", "state 2", "buffer -1", "buffer 30", "buffer 80",
                           "title '' published", "state 3", "title '' cleared", "state 1",
                           "state 5", "failed 201 refused", "failed 201 refused"}));
    EXPECT_EQ(model.failure().number, 201);
    EXPECT_EQ(model.failure().reason, "refused");
}

// The cover goes with its title: a new title or a cleared one drops it (told by the title's
// change alone), and a cover that comes for a title no longer current is not taken.
TEST(PlayerModel, TheCoverBelongsToTheCurrentTitle) {
    PlayerModel model;
    std::vector<bool> told;  // whether each told cover was a picture
    QObject::connect(&model, &PlayerModel::coverChanged,
                     [&](const QImage& cover) { told.push_back(!cover.isNull()); });
    const QImage picture(8, 8, QImage::Format_RGB32);

    model.setTitle("One - A");
    model.setCover("One - A", picture);
    EXPECT_FALSE(model.cover().isNull());
    model.setTitle("Two - B");
    EXPECT_TRUE(model.cover().isNull());
    model.setCover("One - A", picture);  // late: the title has changed
    EXPECT_TRUE(model.cover().isNull());
    model.setCover("Two - B", picture);
    model.clearTitle();
    EXPECT_TRUE(model.cover().isNull());
    EXPECT_EQ(told, (std::vector<bool>{true, true}));
}

struct TitleCase {
    const char* stream;
    const char* artist;
    const char* title;
};

TEST(PlayerModel, AStreamTitleSplitsIntoArtistAndTitleAtItsFirstSeparator) {
    const TitleCase cases[] = {
        {"Artist - Song", "Artist", "Song"},
        {"AC/DC - Back In Black - Live", "AC/DC", "Back In Black - Live"},
        {"Just a jingle", "", "Just a jingle"},
        {"Hyphen-ated-Title", "", "Hyphen-ated-Title"},
        {" - Song", "", " - Song"},
        {"Artist - ", "", "Artist - "},
        {"Unknown", "", "Unknown"},
        {"", "", ""},
    };
    for (const TitleCase& c : cases) {
        const PlayerModel::TitleParts parts = PlayerModel::splitTitle(QString::fromUtf8(c.stream));
        EXPECT_EQ(parts.artist, QString::fromUtf8(c.artist)) << c.stream;
        EXPECT_EQ(parts.title, QString::fromUtf8(c.title)) << c.stream;
    }
}

// Workers change it while the UI thread reads; a receiver on the UI thread is told on its own
// thread, and once every worker is done it reads their last values.
TEST(PlayerModel, WorkersChangeItWhileTheUiThreadReadsAndListens) {
    PlayerModel model;
    QObject receiver;
    std::atomic<int> toldOnUiThread{0};
    std::atomic<int> toldElsewhere{0};
    const Qt::HANDLE uiThread = QThread::currentThreadId();
    QObject::connect(&model, &PlayerModel::changed, &receiver, [&] {
        (QThread::currentThreadId() == uiThread ? toldOnUiThread : toldElsewhere)++;
    });

    constexpr int kWorkers = 4;
    constexpr int kRounds = 500;
    std::atomic<int> running{kWorkers};
    std::vector<std::thread> workers;
    for (int worker = 0; worker < kWorkers; ++worker) {
        workers.emplace_back([&, worker] {
            for (int round = 0; round < kRounds; ++round) {
                model.setState(round % 2 == 0 ? State::Opening : State::Playing);
                model.setBuffering(round % 100);
                model.setTitle(QStringLiteral("Title %1-%2").arg(worker).arg(round));
                model.setVolume(round % 101);
                model.setState(State::Playing);
            }
            --running;
        });
    }
    while (running > 0) {
        (void)model.state();
        (void)model.title();
        (void)model.volume();
        QCoreApplication::processEvents();
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_TRUE(waitFor([&] { return toldOnUiThread > 0; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(toldElsewhere, 0);
    EXPECT_EQ(model.state(), State::Playing);
    EXPECT_TRUE(model.title().endsWith(QStringLiteral("-%1").arg(kRounds - 1)))
        << model.title().toStdString();
    EXPECT_EQ(model.volume(), (kRounds - 1) % 101);
}

}  // namespace
