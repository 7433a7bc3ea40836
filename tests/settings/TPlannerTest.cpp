/*
 * Drives the planner page through its real widgets and checks when its alarm and sleep timer fire
 * and what they then do. The fixture replaces the page's clock and effects with hooks: `clock` is
 * whatever a test last set, and each effect leaves a mark in `played`, `actions` or `tones`. A
 * typical test fills the picker, sets hour and minute rows, moves `clock` and calls the tick
 * handler itself, so no real minute has to pass. Only the tests of the page's own timers and of
 * the launched command wait for real events.
 */
#include "settings/TPlanner.h"

#include "catalogue/CatalogueBuilder.h"
#include "catalogue/TController.h"
#include "catalogue/Tchannel.h"
#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "settings/Tradiobud.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "ui/lists/StationNameModel.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The planner page with a clock the test sets and every action it can take recorded.
class TPlannerTest : public ::testing::Test {
protected:
    // The globals are set before the planner is constructed and the hooks are installed right
    // after it, before a test can start a timer. The hooks capture `this` and read the members at
    // call time, so a test changes `clock`, `stationPlays` or `powerOff` by plain assignment, even
    // with an alarm already set.
    TPlannerTest() {
        config = std::make_unique<TRConfig>();
        RConfig = config.get();
        lang = std::make_unique<TMyLang>("ru");
        MyLang = lang.get();
        controller = std::make_unique<TController>();
        Controller = controller.get();
        Notifier::setMessageBox([this](const QString& text) { messages << text; });
        planner = std::make_unique<TPlanner>(nullptr, nullptr);
        TPlanner::Hooks hooks;
        hooks.now = [this] { return clock; };
        hooks.playStation = [this](Tchannel* row) { played << row->name; };
        hooks.stationPlaying = [this] { return stationPlays; };
        hooks.playAlarmTone = [this] { ++tones; };
        hooks.stopPlayback = [this] { actions << "stop"; };
        hooks.endProgram = [this] { actions << "end"; };
        hooks.powerOffCommand = [this] { return powerOff; };
        planner->setHooks(std::move(hooks));
        planner->setTexts();
    }

    // The planner goes first, while the globals still point at live objects. The message box is
    // replaced because its lambda holds `this` and would outlive the fixture.
    ~TPlannerTest() override {
        planner.reset();
        Notifier::setMessageBox({});
        Controller = nullptr;
        MyLang = nullptr;
        RConfig = nullptr;
    }

    // A catalogue of these stations (names in the catalogue's own order: Cyrillic first, then
    // Latin, each alphabetical), with the picker filled as the loader fills it.
    void addStations(const QStringList& names) {
        // Ids count up from 1 in the order given. Names go into the JSON unescaped, so a name with
        // a quote or a backslash would break the document. One operand has to be a std::string,
        // since two C string pointers can't be added.
        std::string stations;
        int id = 1;
        for (const QString& name : names) {
            const std::string number = std::to_string(id++);
            stations += (stations.empty() ? "" : ",") + std::string(R"({"id": )") + number +
                        R"(, "uid": )" + number + R"(, "recomended": 0, "name": ")" +
                        name.toStdString() +
                        R"(", "descr": "", "stream": "http://127.0.0.1/s", "logo": "", )"
                        R"("created": "", "country_id": 1, "genres_ids": [1]})";
        }
        controller->jsonChannel = CatalogueDocument::parse(
            R"({"genres": [{"id": 1, "name": "Rock"}], "subgenres": [], "countries": )"
            R"([{"id": 1, "name": "Austria"}], "genres_subgenres": {}, "stations": [)" +
            stations + "]}");
        CatalogueBuilder(*controller).buildAll();
        for (const auto& row : controller->itemsChannel) {
            planner->picker()->names()->append(row->name);
        }
        // Holds the caller to catalogue order: names passed in another order fail here instead of
        // confusing a later check. A failed ASSERT leaves only this helper, and the test goes on.
        ASSERT_EQ(pickerNames(), names);
    }
    void pick(const QString& name) {
        QListView* list = planner->picker()->SelectRadio;
        // The search runs from row 0 with no limit on hits (-1), so a duplicate name gives two
        // hits and fails the check below, as a missing one does.
        const QModelIndexList found = list->model()->match(
            list->model()->index(0, 0), Qt::DisplayRole, name, -1, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // Item views take mouse events on their viewport, and visualRect() is in viewport
        // coordinates, so the centre of the row can be clicked as it stands.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(found.first()).center());
    }
    // The box is ticked first because the button does nothing without it. Hour rows equal the hour
    // and minute rows go in steps of five: (1, 3) is 01:15 and (7, 6) is 07:30.
    void setAlarm(int hourRow, int minuteRow) {
        planner->chBud->setChecked(true);
        planner->hourB->setCurrentIndex(hourRow);
        planner->MinB->setCurrentIndex(minuteRow);
        planner->bbstart->click();
    }
    // `action` is the row of the action box: 0 stops playback, 1 ends the program, 2 runs the
    // power-off command. Times are rows as in setAlarm, so (22, 6) is 22:30.
    void setTimer(int hourRow, int minuteRow, int action) {
        planner->chTim->setChecked(true);
        planner->hourT->setCurrentIndex(hourRow);
        planner->MinT->setCurrentIndex(minuteRow);
        planner->SelectAction->setCurrentIndex(action);
        planner->btstart->click();
    }
    QStringList pickerNames() const {
        QStringList names;
        const QAbstractItemModel* model = planner->picker()->SelectRadio->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            names << model->index(i, 0).data().toString();
        }
        return names;
    }
    // Types `text` into the search field key by key, as a user does (an emptied field: a
    // backspace).
    void type(const QString& text) {
        // The backspace deletes the whole selection, which is all that happens for an empty
        // `text`. Letters are sent as event text with an unknown key code, so Cyrillic works
        // without a keyboard layout.
        planner->searchBudRadio->selectAll();
        QTest::keyClick(planner->searchBudRadio, Qt::Key_Backspace);
        for (const QChar letter : text) {
            QTest::sendKeyEvent(QTest::Click, planner->searchBudRadio, Qt::Key_unknown,
                                QString(letter), Qt::NoModifier);
        }
    }

    TempHome home;
    std::unique_ptr<TRConfig> config;
    std::unique_ptr<TMyLang> lang;
    std::unique_ptr<TController> controller;
    std::unique_ptr<TPlanner> planner;
    QTime clock{0, 0};
    bool stationPlays = false;
    QString powerOff;
    QStringList played, actions, messages;
    int tones = 0;
};

TEST_F(TPlannerTest, AlarmAt0115FiresAtThatMinuteOnlyAndOnce) {
    addStations({"Alpha", "Beta"});
    pick("Beta");
    setAlarm(1, 3);
    EXPECT_TRUE(planner->alarmSet());
    EXPECT_EQ(planner->bbstart->text(), MyLang->gs("cfg_allstop"));
    // Near misses: the minute before at its last second, the minute after, the same minute at
    // other hours, and another minute of the right hour.
    for (const QTime& other : {QTime(0, 0), QTime(1, 14, 59), QTime(13, 15), QTime(1, 16),
                               QTime(23, 15), QTime(1, 10)}) {
        clock = other;
        planner->TimerbudTimer();
    }
    EXPECT_TRUE(played.isEmpty());
    clock = QTime(1, 15, 30);
    planner->TimerbudTimer();
    // A second tick in the same minute finds the alarm already cleared, so "Beta" is played once.
    clock = QTime(1, 15, 31);
    planner->TimerbudTimer();
    EXPECT_EQ(played, QStringList{"Beta"});
    EXPECT_FALSE(planner->alarmSet());
    EXPECT_FALSE(planner->Timerbud->isActive());
    EXPECT_EQ(planner->bbstart->text(), MyLang->gs("cfg_bbstart"));
}

TEST_F(TPlannerTest, AlarmForTheCurrentMinuteFiresAtTheNextTickOfItsOwnTimer) {
    addStations({"Alpha"});
    pick("Alpha");
    // The clock already stands inside the alarm's minute and stays there, so the alarm must fire
    // however late the timer's first tick comes. No tick is called by hand here.
    clock = QTime(7, 30, 5);
    setAlarm(7, 6);
    EXPECT_TRUE(waitFor([&] { return !played.isEmpty(); }, 10000));
    EXPECT_EQ(played, QStringList{"Alpha"});
}

TEST_F(TPlannerTest, ButtonsActOnlyWhileTheirBoxIsTickedAndUntickingStopsASetAction) {
    planner->bbstart->click();
    planner->btstart->click();
    EXPECT_FALSE(planner->alarmSet());
    EXPECT_FALSE(planner->timerSet());
    setAlarm(0, 0);
    setTimer(0, 0, 0);
    planner->chBud->setChecked(false);
    planner->chTim->setChecked(false);
    EXPECT_FALSE(planner->alarmSet());
    EXPECT_FALSE(planner->timerSet());
    EXPECT_EQ(planner->btstart->text(), MyLang->gs("cfg_btstart"));
}

TEST_F(TPlannerTest, PickerFindsNamesByAnyCaseKeepsCatalogueOrderAndRefillsWhenEmptied) {
    addStations({QStringLiteral("Радио РОК"), "Classic ROCK", "Jazz Radio", "Rock FM"});
    // Latin "rock" must not find "РОК", nor the Cyrillic word the Latin names. Each match keeps
    // its place from the full list.
    type("rock");
    EXPECT_EQ(pickerNames(), (QStringList{"Classic ROCK", "Rock FM"}));
    type(QStringLiteral("рок"));
    EXPECT_EQ(pickerNames(), QStringList{QStringLiteral("Радио РОК")});
    type("");
    EXPECT_EQ(pickerNames(),
              (QStringList{QStringLiteral("Радио РОК"), "Classic ROCK", "Jazz Radio", "Rock FM"}));
}

TEST_F(TPlannerTest, AfterFilteringTheAlarmPlaysThePickedStation) {
    addStations({"Alpha", "Beta", "Gamma"});
    // Filtering leaves "Gamma" at row 0, which is Alpha's row in the full catalogue. An alarm that
    // looked the station up by its visible row would play Alpha.
    type("gam");
    pick("Gamma");
    EXPECT_EQ(planner->searchBudRadio->text(), "Gamma");
    setAlarm(5, 0);
    clock = QTime(5, 0);
    planner->TimerbudTimer();
    EXPECT_EQ(played, QStringList{"Gamma"});
}

TEST_F(TPlannerTest, AlarmToneSoundsWhenTheStationIsNotPlayingAfterTheWait) {
    // Shortens the wait between starting the station and checking that it plays, before an alarm
    // has started this timer.
    planner->alarmWatch->setInterval(50);
    addStations({"Alpha"});
    const std::pair<bool, int> cases[] = {{false, 1}, {true, 0}};
    for (const auto& [plays, expectedTones] : cases) {
        SCOPED_TRACE(plays);
        tones = 0;
        stationPlays = plays;
        pick("Alpha");
        setAlarm(6, 0);
        clock = QTime(6, 0);
        planner->TimerbudTimer();
        // Waiting for the watch to end, not for a tone, lets the playing station's case prove
        // silence: its zero is read after the check was due.
        ASSERT_TRUE(waitFor([&] { return !planner->alarmWatch->isActive(); }, 5000));
        EXPECT_EQ(tones, expectedTones);
    }
    // No station picked at all: the alarm still sounds.
    tones = 0;
    // The last case left this true. The clock still shows 06:00 from the loop, so the tick below
    // fires at once.
    stationPlays = false;
    planner->picker()->SelectRadio->clearSelection();
    setAlarm(6, 0);
    planner->TimerbudTimer();
    EXPECT_TRUE(waitFor([&] { return tones == 1; }, 5000));
}

TEST_F(TPlannerTest, SleepTimerStopsPlaybackOrEndsTheProgramAtItsMinuteOnce) {
    const std::pair<int, const char*> cases[] = {{0, "stop"}, {1, "end"}};
    for (const auto& [action, expected] : cases) {
        SCOPED_TRACE(action);
        actions.clear();
        setTimer(22, 6, action);
        EXPECT_EQ(planner->btstart->text(), MyLang->gs("cfg_allstop"));
        // In the second pass the timer is set while the clock still shows 22:30; it goes back to
        // 22:29 before a tick can see it.
        clock = QTime(22, 29);
        planner->timerseterTimer();
        EXPECT_TRUE(actions.isEmpty());
        clock = QTime(22, 30);
        planner->timerseterTimer();
        planner->timerseterTimer();
        EXPECT_EQ(actions, QStringList{expected});
        EXPECT_FALSE(planner->timerSet());
    }
}

TEST_F(TPlannerTest, PowerOffRunsTheCommandOnceAsAProgramNeverThroughAShell) {
    const QString dir = home.root();
    const QString script = dir + "/poweroff-probe";
    QFile probe(script);
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
    // The probe appends its first argument to the file named by its second, so two runs would
    // leave two lines.
    probe.write("#!/bin/sh\necho \"$1\" >> \"$2\"\n");
    probe.close();
    probe.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString log = dir + "/ran.log";
    // The quoted words must arrive as one argument without their quotes, which shows that the
    // command line is split by the program itself.
    powerOff = QStringLiteral("%1 \"now please\" %2").arg(script, log);
    setTimer(3, 0, 2);
    clock = QTime(3, 0);
    planner->timerseterTimer();
    planner->timerseterTimer();
    QFile ran(log);
    // The command runs on its own, and the shell creates the log before echo writes to it, so
    // existence alone would be too early to read.
    ASSERT_TRUE(waitFor([&] { return ran.exists() && ran.size() > 0; }, 10000))
        << messages.join(" / ").toStdString();
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(ran.readAll(), "now please\n");

    // A shell would run the part after ";" as a second command.
    const QString injected = dir + "/injected";
    // With no space before the ";", the program asked for is a path ending in
    // "poweroff-probe;touch". No such file exists, so the start fails and is reported. That single
    // message also shows that the first run reported nothing.
    powerOff = QStringLiteral("%1;touch %2").arg(script, injected);
    setTimer(3, 0, 2);
    planner->timerseterTimer();
    EXPECT_FALSE(QFile::exists(injected));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("Timer time ")) << messages.first().toStdString();
}

}  // namespace
