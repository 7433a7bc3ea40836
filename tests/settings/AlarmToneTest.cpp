/*
 * Takes the alarm tone from its loopback URL to audible sound on a PulseAudio null sink. The first
 * test hands the URL straight to an engine; the second lets a planner alarm fail on a dead station
 * and then checks the engine, the main window and the notice together. Both publish local objects
 * through global pointers such as RConfig, so each object is created and published before the
 * parts that use it, and the pointers are cleared once those parts are gone.
 */
#include "settings/AlarmToneServer.h"

#include "catalogue/CatalogueBuilder.h"
#include "catalogue/TController.h"
#include "catalogue/Tchannel.h"
#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "playback/TMultimedia.h"
#include "settings/TPlanner.h"
#include "settings/Tradiobud.h"
#include "tests/playback/PulseSinks.h"
#include "tests/support/ClosingListener.h"
#include "tests/support/FindPart.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "ui/lists/StationNameModel.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/TMain.h"
#include "ui/style/ShippedTheme.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

// The alarm tone through the real engine and a PulseAudio null sink: it sounds, comes back after
// its end (the engine's reconnection) and stays silent once stopped.
TEST(AlarmToneTest, TheEnginePlaysTheToneAgainAfterItsEndUntilItIsStopped) {
    TempHome home;
    PulseSinks sinks;
    ASSERT_TRUE(sinks.available());
    TRConfig config;
    RConfig = &config;
    {
        // The inner block destroys the engine and the tone server while RConfig still points to a
        // live config.
        TMultimedia engine;
        AlarmToneServer tones;
        const QByteArray url = tones.url();
        ASSERT_TRUE(url.startsWith("http://127.0.0.1:"));
        ASSERT_TRUE(engine.playChannel(url));
        ASSERT_TRUE(waitFor([&] { return engine.isPlaying(); }, 30000));
        EXPECT_TRUE(PulseSinks::soundWithin(sinks.first(), 8000, 0.01));
        // Playing has to be seen to stop first; otherwise the next wait would be satisfied by the
        // first round and prove nothing about the return.
        ASSERT_TRUE(waitFor([&] { return !engine.isPlaying(); }, 30000)) << "the tone ends";
        EXPECT_TRUE(waitFor([&] { return engine.isPlaying(); }, 30000)) << "and comes back";
        engine.stop();
        // This wait is meant to run out: eight seconds without playing show that stop() ended the
        // repeats too.
        EXPECT_FALSE(waitFor([&] { return engine.isPlaying(); }, 8000));
    }
    RConfig = nullptr;
}

// The program's own parts: an alarm whose station cannot be opened (its server closes every
// connection) plays the alarm tone within seconds, not only after the 20 s wait, and says which
// station failed, in the active language; what plays is named the alarm tone.
TEST(AlarmToneTest, AnAlarmWhoseStationCannotBeOpenedSoundsTheToneAtOnceAndNamesTheStation) {
    TempHome home;
    PulseSinks sinks;
    ASSERT_TRUE(sinks.available());
    ClosingListener deadServer;
    // Each pass builds its own config, language, catalogue and windows, so the count of notices
    // starts from zero for each language.
    for (const char* language : {"en", "ru"}) {
        SCOPED_TRACE(language);
        TRConfig config;
        RConfig = &config;
        TMyLang lang(QString::fromLatin1(language));
        MyLang = &lang;
        QStringList notices;
        Notifier::setMessageBox([&](const QString& text) { notices << text; });
        TController controller;
        Controller = &controller;
        // The catalogue has a single station, whose stream lies on the closing listener;
        // itemsChannel.front() and row 0 of the picker below both rely on that.
        controller.jsonChannel = CatalogueDocument::parse(
            R"({"genres": [{"id": 1, "name": "Rock"}], "subgenres": [], "countries": )"
            R"([{"id": 1, "name": "Austria"}], "genres_subgenres": {}, "stations": [)"
            R"({"id": 1, "uid": 1, "recomended": 0, "name": "Morning Radio", "descr": "", )"
            R"("stream": ")" +
            deadServer.url("/morning").toStdString() +
            R"(", "logo": "", "created": "", "country_id": 1, "genres_ids": [1]}]})");
        CatalogueBuilder(controller).buildAll();
        {
            TMultimedia engine;
            Multimedia = &engine;
            TView view(controller);
            view.setEngine(TView::Engine::of(engine));
            ShippedTheme theme;
            TMain window(theme.manager(), &view);
            window.windowsCreated();
            TPlanner planner(&view, &window, &theme.manager());
            // Pins the planner's clock to 7:30, the time chosen below with hour index 7 and minute
            // index 6, so the alarm is due at whatever hour the test runs.
            planner.setHooks({.now = [] { return QTime(7, 30); }});
            planner.setTexts();
            planner.picker()->names()->append(controller.itemsChannel.front()->name);
            QListView* picker = planner.picker()->SelectRadio;
            picker->setCurrentIndex(picker->model()->index(0, 0));
            planner.chBud->setChecked(true);
            planner.hourB->setCurrentIndex(7);
            planner.MinB->setCurrentIndex(6);
            planner.bbstart->click();
            // Calls the timer's handler directly instead of waiting for a tick.
            planner.TimerbudTimer();

            EXPECT_TRUE(waitFor(
                [&] { return engine.isPlaying() && engine.currentUrl().contains("127.0.0.1"); },
                10000))
                << "the tone plays well before the 20 s wait is over";
            // The wait above matches only the loopback host, so the path is what rules out the
            // station's own address.
            EXPECT_FALSE(engine.currentUrl().contains("/morning"));
            EXPECT_EQ(engine.model().stationName(), lang.gs("alarm_tone"))
                << "the failed station is named as playing";
            EXPECT_FALSE(part<QPushButton>(window, "BtnPause")->isHidden())
                << "Pause silences the tone";
            EXPECT_TRUE(part<QPushButton>(window, "BtnPlay")->isHidden());
            EXPECT_FALSE(planner.alarmWatch->isActive());
            ASSERT_EQ(notices.size(), 1);
            EXPECT_TRUE(notices.first().contains("Morning Radio")) << notices.first().toStdString();
            EXPECT_EQ(notices.first(), lang.gs("alarm_failed").arg("Morning Radio"));
            engine.stop();
        }
        Multimedia = nullptr;
        Controller = nullptr;
        // The handler holds notices by reference, so it is removed before the list goes out of
        // scope at the end of the pass.
        Notifier::setMessageBox({});
        MyLang = nullptr;
        RConfig = nullptr;
    }
}

}  // namespace
