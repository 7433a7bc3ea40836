#pragma once

#include <QTime>
#include <QWidget>

#include <functional>

class TView;
class AlarmToneServer;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class Tchannel;
class TMain;
class TStyle;
class Tradiobud;

// The planner page of the settings window: the alarm clock, which starts a chosen catalogue
// station at a set hour and minute, and the sleep timer, which at a set hour and minute stops
// playback, ends the program or powers the computer off. Both are checked once a second by timers
// of this page, so they run while the settings window is hidden; each fires once, at the first
// tick within its minute, and turns itself off. Nothing is stored: both are off at every start.
//
// An alarm must not stay silent: when its station is not playing 20 s after it fired (no network,
// a dead stream, no station picked), the alarm tone plays instead, looping until the user stops
// or pauses playback. A station whose opening fails within that wait gets the tone at once, and a
// notice names the station. UI thread.
class TPlanner : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAlarmFallbackMs = 20000;

    struct Hooks {
        std::function<QTime()> now{};                      // local clock time
        std::function<void(Tchannel* row)> playStation{};  // as a double click on its row
        std::function<bool()> stationPlaying{};
        std::function<void()> playAlarmTone{};
        std::function<void()> stopPlayback{};  // the main window's Stop button
        std::function<void()> endProgram{};    // the main window's close button
        std::function<QString()> powerOffCommand{};
    };

    // The alarm's station is played as a double click on its row of `view` plays it (none: the
    // alarm plays no station). `mainWindow` (may be null: the hooks given later act instead) is
    // the window whose Stop and close the sleep timer uses and which tells of a failed opening;
    // `theme` (may be null) dresses the station picker.
    explicit TPlanner(TView* view = nullptr, TMain* mainWindow = nullptr, TStyle* theme = nullptr,
                      QWidget* parent = nullptr);
    ~TPlanner() override;

    // Replaces the given members; the others keep what they act on in the running program
    // (local clock, view, engine, main window, the "poweroff" service setting).
    void setHooks(Hooks hooks);
    void setTexts();
    Tradiobud* picker() const { return picker_; }

    // Handlers, callable as the controls call them.
    void BtnSetbudClick();
    void Button1Click();
    void setbudilnik();
    void stopbudilnik();
    void settimer();
    void stoptimer();
    void TimerbudTimer();
    void timerseterTimer();
    void searchBudRadioKeyUp();
    void popupPicker();
    void closePicker();
    // The main window reports that opening a station failed for good.
    void stationFailed();

    bool alarmSet() const { return bbstartTag_ == 1; }
    bool timerSet() const { return btstartTag_ == 1; }

    QCheckBox* chBud = nullptr;
    QComboBox *hourB = nullptr, *MinB = nullptr;
    QLabel *Label2 = nullptr, *Label3 = nullptr;
    QFrame* cbSelectRadio = nullptr;
    QLineEdit* searchBudRadio = nullptr;
    QPushButton* bbstart = nullptr;
    QTimer* Timerbud = nullptr;

    QCheckBox* chTim = nullptr;
    QComboBox *hourT = nullptr, *MinT = nullptr, *SelectAction = nullptr;
    QLabel *Label8 = nullptr, *Label9 = nullptr;
    QPushButton* btstart = nullptr;
    QTimer* timerseter = nullptr;
    QTimer* alarmWatch = nullptr;  // the 20 s check after the alarm fired

    int budHour = 0, budMinute = 0, timerHour = 0, timerMinute = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildAlarm();
    QWidget* buildSleepTimer();
    void connectControls();
    void playPickedStation();
    void runSleepAction(int action);
    void checkAlarmStarted();
    QString text(const char* key) const;

    Hooks hooks_;
    QString alarmStation_;  // the name of the station the alarm started last
    Tradiobud* picker_ = nullptr;
    AlarmToneServer* tones_ = nullptr;
    int bbstartTag_ = 0;
    int btstartTag_ = 0;
};
