/*
 * Runs an alarm clock and a sleep timer by comparing the clock's hour and minute, once a second,
 * with numbers copied from the boxes when the user pressed start. A due alarm turns itself off,
 * starts a single 20 s watch and asks for the picked station. When the watch ends, or a failed
 * opening is reported sooner, the alarm tone is played unless something is already playing.
 * Playback, the clock and the program's end are reached through replaceable hooks, while the
 * station comes from the shared Controller's list by the picker's index. The controls, timers and
 * picker must exist before connectControls joins them.
 */
#include "settings/TPlanner.h"

#include "catalogue/TController.h"
#include "catalogue/Tchannel.h"
#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "playback/TMultimedia.h"
#include "settings/AlarmToneServer.h"
#include "settings/PowerOffCommand.h"
#include "settings/SettingsWidgets.h"
#include "settings/Tradiobud.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/TMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

using namespace settingswidgets;

namespace {

// Also the pause before the alarm tone is asked for again when the engine refused it.
constexpr int kTickMs = 1000;

QString what(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// "00" ... "23" or "00", "05" ... "55".
void fillNumbers(QComboBox* box, int count, int step) {
    // count is the number of rows, not the highest value: 12 rows with step 5 run from "00" to
    // "55", and row 1 is padded to "05".
    for (int i = 0; i < count; ++i) {
        box->addItem(QStringLiteral("%1").arg(i * step, 2, 10, QLatin1Char('0')));
    }
}

QComboBox* makeNumberBox(const char* name, int count, int step, QWidget* parent) {
    auto* box = new QComboBox(parent);
    dressBox(box, name);
    fillNumbers(box, count, step);
    return box;
}

// Reads the text and not the row, so row 3 of a minute box gives 15. The text is read in base ten,
// so "08" gives 8; an empty box gives 0.
int numberIn(const QComboBox* box) {
    return box->currentText().toInt();
}

// The alarm tone reaches the engine as a web stream from the loopback. An opening that is still
// running (a dead station buffering) drops the request: the engine is stopped and asked again.
void playAlarmToneOnEngine(AlarmToneServer& tones) {
    if (Multimedia == nullptr) {
        return;
    }
    const QByteArray url = tones.url();
    if (url.isEmpty()) {
        // On the way from checkAlarmStarted this is caught there and shown as a notice.
        throw std::runtime_error("no port for the alarm tone");
    }
    // What plays is named the alarm tone, not the station that failed (the tray, the desktop's
    // media controls). The window offers Pause, which silences the tone, as it follows the player
    // for any sound.
    if (MyLang != nullptr) {
        Multimedia->model().setStationName(MyLang->gs(QStringLiteral("alarm_tone")));
    }
    if (!Multimedia->playChannel(url)) {
        Multimedia->stop();
        // The retry runs this whole function again, so it repeats every second until the engine
        // accepts the tone. Naming tones as the timer's context drops a waiting retry when the
        // server is destroyed, so the reference cannot outlive it.
        QTimer::singleShot(kTickMs, &tones, [&tones] { playAlarmToneOnEngine(tones); });
    }
}

// What the planner acts on in the running program: the main window, the view and the engine.
TPlanner::Hooks programHooks(AlarmToneServer& tones, TView* view, TMain* main) {
    // Turns null when the main window is destroyed, so the stop and end hooks then do nothing.
    // view is a plain pointer and is tested only for null, so the view must outlive these hooks.
    const QPointer<TMain> mainWindow(main);
    TPlanner::Hooks hooks;
    hooks.now = [] { return QTime::currentTime(); };
    hooks.playStation = [view](Tchannel* row) {
        if (view != nullptr) {
            view->rowActions().TwoClick(row);
        }
    };
    hooks.stationPlaying = [] {
        // Any state other than Playing counts as silence, and so does having no engine; the alarm
        // tone is then due.
        return Multimedia != nullptr && Multimedia->model().state() == PlayerModel::State::Playing;
    };
    hooks.playAlarmTone = [&tones] { playAlarmToneOnEngine(tones); };
    hooks.stopPlayback = [mainWindow] {
        if (mainWindow) {
            mainWindow->stopPlaying();
        }
    };
    hooks.endProgram = [mainWindow] {
        if (mainWindow) {
            mainWindow->quitPlayer();
        }
    };
    hooks.powerOffCommand = [] {
        return RConfig != nullptr ? RConfig->service(QStringLiteral("poweroff")) : QString();
    };
    return hooks;
}

}  // namespace

TPlanner::TPlanner(TView* view, TMain* mainWindow, TStyle* theme, QWidget* parent)
    : QWidget(parent) {
    setObjectName("panelPlaner");
    // Made before the hooks, as the tone hook keeps a reference to it.
    tones_ = new AlarmToneServer(this);
    hooks_ = programHooks(*tones_, view, mainWindow);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 18);
    column->setSpacing(18);
    column->addWidget(buildAlarm());
    column->addWidget(buildSleepTimer());
    column->addStretch();
    Timerbud = new QTimer(this);
    timerseter = new QTimer(this);
    for (QTimer* timer : {Timerbud, timerseter}) {
        timer->setInterval(kTickMs);
    }
    alarmWatch = new QTimer(this);
    // The watch asks once per alarm, while the two timers above keep ticking until they are
    // stopped.
    alarmWatch->setSingleShot(true);
    alarmWatch->setInterval(kAlarmFallbackMs);
    picker_ = new Tradiobud(theme, this);
    // Lets eventFilter see presses on the page itself, which close the picker.
    installEventFilter(this);
    connectControls();
    // Without a main window no failed opening is reported, and a silent alarm is found only by the
    // 20 s watch.
    if (mainWindow != nullptr) {
        connect(mainWindow, &TMain::openingFailed, this, &TPlanner::stationFailed);
    }
}

TPlanner::~TPlanner() = default;

// Empty members of the given set are filled from the current one, then the whole set is replaced.
// Giving only now, for instance, changes the clock and leaves the other six as they were. A member
// added to Hooks needs a keep line here, or each call that omits it would empty it.
void TPlanner::setHooks(Hooks hooks) {
    const auto keep = [](auto& given, const auto& current) {
        if (!given) {
            given = current;
        }
    };
    keep(hooks.now, hooks_.now);
    keep(hooks.playStation, hooks_.playStation);
    keep(hooks.stationPlaying, hooks_.stationPlaying);
    keep(hooks.playAlarmTone, hooks_.playAlarmTone);
    keep(hooks.stopPlayback, hooks_.stopPlayback);
    keep(hooks.endProgram, hooks_.endProgram);
    keep(hooks.powerOffCommand, hooks_.powerOffCommand);
    hooks_ = std::move(hooks);
}

QWidget* TPlanner::buildAlarm() {
    auto* box = new QWidget(this);
    QGridLayout* grid = pageGrid(box);
    grid->setContentsMargins(0, 0, 0, 0);
    chBud = makeCheck("chBud", box);
    hourB = makeNumberBox("hourB", 24, 1, box);
    // Twelve steps of five minutes, so an alarm can be set for 07:30 or 07:35 but not for 07:32.
    MinB = makeNumberBox("MinB", 12, 5, box);
    Label2 = makeLabel("Label2", box, "fOsnov");
    Label3 = makeLabel("Label3", box, "fOsnov");
    cbSelectRadio = new QFrame(box);
    cbSelectRadio->setObjectName("cbSelectRadio");
    searchBudRadio = makeEdit("searchBudRadio", cbSelectRadio);
    // Shown until setTexts puts the text of the active language, or the picked station's name, in
    // its place.
    searchBudRadio->setPlaceholderText(QStringLiteral("Выбрать радио"));
    auto* field = new QHBoxLayout(cbSelectRadio);
    field->setContentsMargins(0, 0, 0, 0);
    field->addWidget(searchBudRadio);
    Label2->setBuddy(hourB);
    Label3->setBuddy(MinB);
    bbstart = makeTextButton("bbstart", box, "zbtn1");
    grid->addWidget(chBud, 0, 0, 1, 4);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Label3, 1, 1);
    grid->addWidget(hourB, 2, 0);
    grid->addWidget(MinB, 2, 1);
    grid->addWidget(cbSelectRadio, 2, 2);
    grid->addWidget(bbstart, 2, 3);
    grid->setColumnStretch(2, 1);
    return box;
}

QWidget* TPlanner::buildSleepTimer() {
    auto* box = new QWidget(this);
    QGridLayout* grid = pageGrid(box);
    grid->setContentsMargins(0, 0, 0, 0);
    chTim = makeCheck("chTim", box);
    hourT = makeNumberBox("hourT", 24, 1, box);
    MinT = makeNumberBox("MinT", 12, 5, box);
    Label8 = makeLabel("Label8", box, "fOsnov");
    Label9 = makeLabel("Label9", box, "fOsnov");
    SelectAction = new QComboBox(box);
    dressBox(SelectAction, "SelectAction");
    // The row numbers are the action codes: they must match the cases of runSleepAction and the
    // order of the texts in setTexts.
    SelectAction->addItems({QString(), QString(), QString()});  // comItem1..3, texted later
    Label8->setBuddy(hourT);
    Label9->setBuddy(MinT);
    btstart = makeTextButton("btstart", box, "zbtn1");
    grid->addWidget(chTim, 0, 0, 1, 4);
    grid->addWidget(Label8, 1, 0);
    grid->addWidget(Label9, 1, 1);
    grid->addWidget(hourT, 2, 0);
    grid->addWidget(MinT, 2, 1);
    grid->addWidget(SelectAction, 2, 2);
    grid->addWidget(btstart, 2, 3);
    grid->setColumnStretch(2, 1);
    return box;
}

void TPlanner::connectControls() {
    connect(bbstart, &QPushButton::clicked, this, &TPlanner::BtnSetbudClick);
    connect(btstart, &QPushButton::clicked, this, &TPlanner::Button1Click);
    // Ticking the box starts nothing, it only lets the button work; clearing it stops a running
    // alarm.
    connect(chBud, &QCheckBox::toggled, this, [this](bool ticked) {
        if (!ticked) {
            stopbudilnik();
        }
    });
    connect(chTim, &QCheckBox::toggled, this, [this](bool ticked) {
        if (!ticked) {
            stoptimer();
        }
    });
    connect(Timerbud, &QTimer::timeout, this, &TPlanner::TimerbudTimer);
    connect(timerseter, &QTimer::timeout, this, &TPlanner::timerseterTimer);
    connect(alarmWatch, &QTimer::timeout, this, &TPlanner::checkAlarmStarted);
    // Only typing filters the list. The setText done for a picked name sends no textEdited, so a
    // pick does not filter again.
    connect(searchBudRadio, &QLineEdit::textEdited, this, &TPlanner::searchBudRadioKeyUp);
    connect(picker_, &Tradiobud::picked, this,
            [this](const QString& name) { searchBudRadio->setText(name); });
    searchBudRadio->installEventFilter(this);
}

// A press on the search field opens the picker, and a press on the page closes it. Losing focus
// closes it too, except with the pointer over the picker: hiding it then could take the list away
// before the click on a station is done. Events are passed on, so the field still gets its cursor
// and focus.
bool TPlanner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchBudRadio && event->type() == QEvent::MouseButtonPress) {
        popupPicker();
    } else if (watched == searchBudRadio && event->type() == QEvent::FocusOut &&
               !picker_->underMouse()) {
        closePicker();
    } else if (watched == this && event->type() == QEvent::MouseButtonPress) {
        closePicker();
    }
    return QWidget::eventFilter(watched, event);
}

QString TPlanner::text(const char* key) const {
    // Without a language object the key itself is shown, so a control is not left blank.
    return MyLang != nullptr ? MyLang->gs(QString::fromLatin1(key)) : QString::fromLatin1(key);
}

void TPlanner::setTexts() {
    chBud->setText(text("cfg_chBud"));
    chTim->setText(text("cfg_chTim"));
    for (QLabel* hour : {Label2, Label8}) {
        hour->setText(text("cfg_hour"));
    }
    for (QLabel* minute : {Label3, Label9}) {
        minute->setText(text("cfg_minutes"));
    }
    // The label follows the running state, so a change of language while the alarm is set keeps
    // the button's stop text.
    bbstart->setText(text(alarmSet() ? "cfg_allstop" : "cfg_bbstart"));
    btstart->setText(text(timerSet() ? "cfg_allstop" : "cfg_btstart"));
    const char* actions[] = {"cfg_comItem1", "cfg_comItem2", "cfg_comItem3"};
    for (int i = 0; i < 3; ++i) {
        SelectAction->setItemText(i, text(actions[i]));
    }
    // Makes sure an action is selected, since runSleepAction does nothing for -1.
    if (SelectAction->currentIndex() < 0) {
        SelectAction->setCurrentIndex(0);
    }
    searchBudRadio->setAccessibleName(text("cfg_selectradio"));
    picker_->SelectRadio->setAccessibleName(text("cfg_selectradio"));
    SelectAction->setAccessibleName(text("cfg_lpcommand"));
    const QString picked = picker_->selectedName();
    // The picked station stays visible as the placeholder when the field is empty.
    searchBudRadio->setPlaceholderText(picked.isEmpty() ? text("cfg_selectradio") : picked);
}

void TPlanner::BtnSetbudClick() {
    // With the box unticked the button does nothing. Otherwise the same button sets and stops the
    // alarm, depending on alarmSet().
    if (!chBud->isChecked()) {
        return;
    }
    if (alarmSet()) {
        stopbudilnik();
    } else {
        setbudilnik();
    }
}

void TPlanner::Button1Click() {
    if (!chTim->isChecked()) {
        return;
    }
    if (timerSet()) {
        stoptimer();
    } else {
        settimer();
    }
}

// Copies the time, so changing the boxes afterwards has no effect until the alarm is set again.
// Only hour and minute are compared: set at 07:30:20 for 07:30 it fires at the next tick, and set
// at 07:31 for 07:30 it waits until the next day.
void TPlanner::setbudilnik() {
    budHour = numberIn(hourB);
    budMinute = numberIn(MinB);
    bbstart->setText(text("cfg_allstop"));
    bbstartTag_ = 1;
    Timerbud->start();
}

void TPlanner::stopbudilnik() {
    bbstart->setText(text("cfg_bbstart"));
    bbstartTag_ = 0;
    Timerbud->stop();
}

// The boxes hold a time of day and not a duration: 01:30 means half past one, not ninety minutes
// from now.
void TPlanner::settimer() {
    timerHour = numberIn(hourT);
    timerMinute = numberIn(MinT);
    btstart->setText(text("cfg_allstop"));
    btstartTag_ = 1;
    timerseter->start();
}

void TPlanner::stoptimer() {
    btstart->setText(text("cfg_btstart"));
    btstartTag_ = 0;
    timerseter->stop();
}

// A tick that was already queued when the alarm was stopped finds it off and does nothing.
void TPlanner::TimerbudTimer() {
    if (!alarmSet()) {
        return;
    }
    try {
        const QTime now = hooks_.now();
        if (now.hour() != budHour || now.minute() != budMinute) {
            return;
        }
        // Turned off before anything is played, because the comparison holds for the whole minute
        // and the following ticks would fire the alarm again.
        stopbudilnik();
        // Started before the station is asked for. A failure reported during that call then finds
        // the watch running, and an exception from it still leaves the watch to bring the tone.
        alarmWatch->start();
        playPickedStation();
    } catch (const std::exception& error) {
        Notifier::Shows(QStringLiteral("Timer Bud ") + what(error));
    }
}

// Nothing picked (or the list refilled since): there is no station, and the alarm tone will sound.
void TPlanner::playPickedStation() {
    // The index was taken from an earlier list, so it is checked against the present size: index
    // 40 in a list now 30 long plays no station.
    const int index = picker_->selectedStation();
    if (index < 0 || Controller == nullptr ||
        index >= static_cast<int>(Controller->itemsChannel.size())) {
        return;
    }
    Tchannel* station = Controller->itemsChannel[static_cast<std::size_t>(index)].get();
    // The name is kept as a copy for stationFailed, which may come when the list has been refilled
    // and the row is gone.
    alarmStation_ = station->name;
    hooks_.playStation(station);
}

// Only while the alarm waits for its station: a failure later is the listener's own business.
void TPlanner::stationFailed() {
    if (!alarmWatch->isActive()) {
        return;
    }
    // Stopped first, so the watch does not ask for the tone a second time.
    alarmWatch->stop();
    checkAlarmStarted();
    Notifier::Shows(text("alarm_failed").arg(alarmStation_));
}

// Reached when the watch ends and from stationFailed. Whatever is playing is left alone, whether
// or not it is the alarm's station.
void TPlanner::checkAlarmStarted() {
    try {
        if (!hooks_.stationPlaying()) {
            hooks_.playAlarmTone();
        }
    } catch (const std::exception& error) {
        Notifier::Shows(QStringLiteral("Timer Bud ") + what(error));
    }
}

void TPlanner::timerseterTimer() {
    if (!timerSet()) {
        return;
    }
    try {
        const QTime now = hooks_.now();
        if (now.hour() != timerHour || now.minute() != timerMinute) {
            return;
        }
        // Turned off before the action, so that later ticks in the same minute do not repeat it.
        stoptimer();
        // The action is read now and not when the timer was set, so a change made meanwhile
        // counts, unlike a change of hour or minute.
        runSleepAction(SelectAction->currentIndex());
    } catch (const std::exception& error) {
        Notifier::Shows(QStringLiteral("Timer time ") + what(error));
    }
}

void TPlanner::runSleepAction(int action) {
    switch (action) {
        case 0:
            hooks_.stopPlayback();
            break;
        case 1:
            hooks_.endProgram();
            break;
        case 2:
            poweroffcommand::run(hooks_.powerOffCommand());
            break;
        // Covers -1, a box with nothing selected.
        default:
            break;
    }
}

void TPlanner::searchBudRadioKeyUp() {
    try {
        // Without a catalogue controller there is nothing to search, and the picker keeps the list
        // it has.
        if (Controller != nullptr) {
            picker_->filter(searchBudRadio->text(), Controller->itemsChannel);
        }
    } catch (const std::exception& error) {
        Notifier::Shows(QStringLiteral("Search RadioBud ") + what(error));
    }
}

void TPlanner::popupPicker() {
    // The point lies one pixel below the field's lower left corner, in screen coordinates.
    picker_->popup(cbSelectRadio->mapToGlobal(QPoint(0, cbSelectRadio->height() + 1)));
    // Done after the picker is shown, so that this window is the active one again and typing goes
    // to the search field while the list is open.
    window()->activateWindow();
    searchBudRadio->setFocus();
}

void TPlanner::closePicker() {
    picker_->hide();
}
