#pragma once

#include "catalogue/play_type.h"
#include "playback/PlayerCodes.h"
#include "playback/PlayerControls.h"
#include "playback/PlayerModel.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class OwnStationEditor;
class PopupDismisser;
class QAbstractButton;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QMouseEvent;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTimer;
class TController;
class LiveControl;
class TMainItem;
class TEqualaizer;
class TStyle;
class TView;
class TitlePace;
class TitleScroller;
class SpectrumView;
class UnseenPause;

// The row that was playing when the main window closed, as far as the last-played settings need
// it: its kind, its catalogue id and, for an own station, its text id.
struct PlayedInfo {
    play_type item_type = pmain;
    int id = 0;
    QString idmy;
};

// The program's main window: borderless, translucent, 452 wide, vertically resizable; closing it
// ends the program. Top to bottom: the top bar (drag area, window buttons, sliding group of the
// settings, planner, themes and reload buttons), the cover strip (cover, scrolling title, title
// buttons, record button) with the player bar inside the spectrum picture, the panel switch bar,
// the panel bar (filters or the own-station editor), the news strip, the three station lists, the
// search bar and the resize strip. The list logic lives in the view controller (TView), which gets
// the controls through bind(); this class is the window itself: its regions, its handlers, the
// engine's status notices and the scrolling title. Lives on the UI thread.
//
// The members are split by concern: TMain.cpp (life cycle), TMainLayout.cpp (building the
// regions), TMainPlayer.cpp (player bar, notices, title, record, spectrum), TMainWindowing.cpp
// (moving, resizing, collapsing, panels and pop-ups), TMainTexts.cpp (texts and hints),
// TMainControls.cpp (what the rest of the program asks of the window).
class TMain : public QWidget, public PlayerControls {
    Q_OBJECT
public:
    // Where FormClose learns what is playing; empty or answering nothing means nothing plays.
    using PlayedSource = std::function<std::optional<PlayedInfo>()>;

    static constexpr int kWidth = 452;
    static constexpr int kMinStartHeight = 450;
    static constexpr int kMinResizeHeight = 400;
    static constexpr int kCollapsedHeight = 135;
    static constexpr int kFilterPopupHeight = 270;  // at most; lower when the window is low

    // The window registers with `theme`, which dresses it and the windows made after it.
    // The view controller, when given, drives the lists and the player buttons; a window without
    // one (a test's) shows its controls only.
    explicit TMain(TStyle& theme, TView* view = nullptr);
    ~TMain() override;

    void setPlayedSource(PlayedSource source);
    // Whether the engine's stream plays now; by default asks the global engine.
    void setStreamPlayingProbe(std::function<bool()> probe);

    // Answers a second start of the program: the window comes back from minimised or hidden,
    // to the front, and takes the focus.
    void bringToFront();

    // The start-up has created every window: quality changes from now on are the user's.
    void windowsCreated();

    // The window shows what `player` does: its notices reach MsgInfo, its cover the cover strip.
    void followPlayer(PlayerModel& player);
    // Status notices (ids of PlayerNotice), from the player model and the window's own Stop.
    void MsgInfo(int id, const QString& str, int num);
    // The main window's text setter (registered with the language table).
    void setTexts();
    // The track title the window shows now, and the cover beside it (a null picture shows the
    // default cover).
    QString shownTitle() const;
    void showCover(const QImage& picture);

    // The player's controls, as its buttons and slider run them (the desktop's controls, the
    // keys, the tray menu): each refused while its button is off, as a click is.
    bool canResume() const override;
    void seekBy(qint64 ms) override;
    void seekTo(qint64 ms) override;
    bool canStep() const override;
    void resumePlaying() override;
    void pausePlaying() override;
    void stopPlaying() override;
    void playNext() override;
    void playPrevious() override;
    void setPlayerVolume(int volume) override;
    void quitPlayer() override;

    // Handlers of the window's controls, callable as the buttons call them.
    void Stop();
    void reloadCatalogue();
    void TimerrecTimer();
    void drowsTimer();
    // The spectrum display was switched on or off (the setting is already stored): switched off,
    // its bars go and its frames stop; switched on, frames that stopped for it run again.
    void spectrumSwitched(bool on);
    // The title moves, on its own timer or carried by the spectrum's frames.
    bool titleScrolls() const;
    void searchInternet();
    void searchVideo();
    void copyTitle();

    void playOrPause();  // Pause while the window offers it, else Play
    // A live-buffered station: back to live (playing a paused one), or a jump within its buffer.
    void goLive();
    void shiftBy(int seconds);
    // The LIVE button's click while it shows (while the sound is behind live).
    void pressLive();
    // The volume slider's value, 0..100.
    int volume() const;
    void toggleMute();
    // The settings window on its general page, as the top bar's settings button opens it.
    void openSettings();
    // The favourites list, as the switch bar's favourites button shows it.
    void showFavourites();
    // The equalizer window closed: its button in the player bar is up again.
    void equalizerClosed();

    // The news strip above the lists, for the news banner to fill; hidden while no
    // announcement shows.
    QWidget& newsStrip();
    // Whether the catalogue list is the list on show (the news banner appears only there).
    bool showsCatalogue() const;

    // What the settings, planner and update windows ask of the window (they are given it at
    // start-up). The catalogue reloads keeping the station playing and the filters, as the
    // update button reloads it (nothing happens while that button is off).
    void reloadCatalogueKeepingChoice();
    // The settings window shows its page `page`: the top bar's button of that page stays pressed
    // ("switchMain", "switchPlaner", "switchSkins"); any other page, or none (the settings window
    // closed), leaves all three up.
    void settingsPageShown(const QString& page);
    // Switches to the list of the switch bar's button `buttonName` ("BtnShowMain",
    // "BtnShowFavorites", "BtnShowMy"; any other name: the catalogue), as a click on it does.
    void showListPanel(const QString& buttonName);
    // The top panel's picture: a style object of the book ("zskin0"..., or the user's own).
    void setTopPanelStyle(const QString& styleName);
    // A text field of the program's windows took (true) or lost the focus: while one has it, the
    // window's typing shortcuts stay off.
    void textFieldFocused(bool focused) { typingInField_ = focused; }
    bool typingInField() const { return typingInField_; }

    bool isCollapsed() const { return collapsed_; }
    void setCollapsed(bool collapse);
    // The full height to return to when a collapsed window expands (the view's when it exists).
    int& mainStateMinimize();

    // The tray's hiding of the window, once the program has a tray icon: with the tray option
    // on, the minimise button hides the window to the tray instead of minimising it.
    void setHideToTray(std::function<void()> hide) { hideToTray_ = std::move(hide); }

    // Whether the record button records now.
    bool recording() const { return btnRecTag != 0; }
    std::unique_ptr<TitleScroller> title;
    // The "opening failed" notice on show (number and reason), shown again when the language
    // changes; `shown` false once another notice replaced it.
    struct ShownFailure {
        bool shown = false;
        int number = 0;
        QString reason;
    } shownFailure;
    // The spectrum picture's bars, drawn from the sound chain; none when no chain exists.
    const TEqualaizer* spectrumBars() const { return spectrum.get(); }

Q_SIGNALS:
    // The window was closed (close button, a quit signal, later the tray menu): the program ends.
    void closed();
    // Opening a station failed and no reconnection goes on: the window shows the stopped state.
    void openingFailed();
    // Requests for the windows the main window opens but does not own; each does nothing until
    // the start-up connects it. The settings window on page `page` ("switchMain",
    // "switchRecord"...); the equalizer window shown or hidden; the title's and the logo's
    // menus at `globalPos`; the news fetched again (every 30 minutes).
    void settingsWanted(const QString& page);
    void equalizerWanted(bool shown);
    void titleMenuWanted(QPoint globalPos);
    void favouritesMenuWanted(QPoint globalPos);
    void newsRefreshDue();
    // The own-station editor's station-files menu at `globalPos`; station-list files dropped on
    // the own-stations list, in order.
    void stationFilesMenuWanted(QPoint globalPos);
    void stationFilesDropped(const QStringList& paths);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Life cycle and the handlers of the window's own controls.
    void FormCreate();
    void initMainWindow();
    void FormActivate();
    void FormClose();
    void FormDestroy();
    // The next reload keeps the station playing and the filters where the new lists still hold
    // them (the language switch reloads the catalogue of the new language).
    void keepChoiceAtNextReload() { keepChoice_ = true; }
    void mute();
    void unmute();
    void qualityChanged(int index);
    void btnRecClick();
    // A running recording ended with an error (folder gone, disk full): the button stops
    // blinking and the message is shown. UI thread.
    void recordingFailed(const QString& message);
    void animateTitleTimer();
    void collapseOrExpand();
    void slidePanel();
    // Opens a filter pop-up under its label, as high as fits in the window (at most its full
    // height); Escape or a press outside closes it without choosing anything.
    void openFilterPopup(QWidget* popup, QWidget* label);
    void closeFilterPopups();

    // Building the regions (TMainLayout.cpp).
    void buildWindow();
    QWidget* buildTopBar();
    QWidget* buildSlidingGroup();
    QWidget* buildCoverStrip();
    QWidget* buildPlayerBar(QWidget* parent);
    QWidget* buildVolumeGroup();
    QWidget* buildQualitySelector();
    void showQuality(int index);
    void nameControls(const std::function<QString(const char*)>& gs);
    QWidget* buildSwitchBar();
    QWidget* buildPanelBar();
    QWidget* buildLists();
    QWidget* buildSearchBar();
    void buildFilterPopups();
    void buildTimers();
    void orderTabs();
    void connectControls();
    void connectPlayer();
    void connectPanels();
    void bindView();
    // The row playing or last played, as the view controller keeps it; null without one.
    TMainItem* playedRow() const;

    // Life cycle (TMain.cpp).
    void lendStyleBookToView();
    void connectSoundChain();
    void disconnectSoundChain();
    void restoreCompactMode();
    void placeWindow();
    void writeLastPlayed(const std::optional<PlayedInfo>& played);

    // Player (TMainPlayer.cpp).
    void volumeChanged(int value);
    void showVolumeButton(bool speaker);
    void showDefaultPictures();
    void showPlayPause(PlayerModel::State state);  // the state as the model has it now
    // Play shown, the played row unmarked (it stays the played one), default logo and cover.
    void showStopped();
    void stopAfterFailedOpening();
    void reloadKeepingChoice();
    bool streamPlaying() const;
    void setRecordStyle(const char* style);
    void stopRecordBlink();
    void openUrlWithTitle(const QString& service, const QString& path, const QString& key);

    // Windowing (TMainWindowing.cpp).
    bool filterTopBar(QObject* watched, QEvent* event);
    bool filterVolumeSlider(QEvent* event);
    bool filterTextInput(QObject* watched, QEvent* event);
    void filterRightClick(QObject* watched, const QMouseEvent& mouse);
    void switchPanel(QAbstractButton* button);
    // The top bar's buttons of the settings pages, each with its page's switch name.
    std::array<std::pair<QPushButton*, QString>, 3> settingsPageButtons() const;

    TStyle& theme_;
    QPointer<TView> view_;  // null once the view controller is gone
    // Controls, named as the theme and the view controller know them (and as tests find them).
    QFrame* bg = nullptr;
    QFrame* staticTopPanel = nullptr;
    QFrame* lTop = nullptr;
    QWidget* barmenu = nullptr;
    QPushButton *BtnClose = nullptr, *BtnSvernut = nullptr, *BtnMinimize = nullptr,
                *BtnFasten = nullptr, *btnslider = nullptr;
    QWidget* lsliding = nullptr;
    QWidget* bgslidele = nullptr;
    QPushButton *btnshowconfig = nullptr, *btnshowplaner = nullptr, *btnshowskins = nullptr,
                *btnUpdate = nullptr;
    QPropertyAnimation* FloatAnimation1 = nullptr;

    QFrame* bgshadow = nullptr;
    QLabel* cover = nullptr;
    QWidget* bganimatetitle = nullptr;
    QLabel *labelTitle = nullptr, *labelTitle2 = nullptr;
    QPushButton *btnsearchvideo = nullptr, *btnsearchinet = nullptr, *btncopytitle = nullptr,
                *btnRec = nullptr;
    LiveControl* liveControl = nullptr;

    SpectrumView* Equalaizer = nullptr;
    QFrame* bgmultibar = nullptr;
    QLabel* Logotype = nullptr;
    QPushButton *btnprev = nullptr, *BtnPlay = nullptr, *BtnPause = nullptr, *btnnext = nullptr,
                *BtnStop = nullptr, *BtnVolume = nullptr, *BtnVolumeOff = nullptr,
                *btnRandom = nullptr, *BtnShowEqual = nullptr;
    QProgressBar* Volumebar = nullptr;
    QSlider* VolumeSlide = nullptr;
    QComboBox* ComboBoxQuality = nullptr;
    QPushButton* selectquality = nullptr;
    QFrame* pselectq = nullptr;
    QPushButton *pq1 = nullptr, *pq2 = nullptr, *pq3 = nullptr;

    QFrame* bgswitchpanel = nullptr;
    QPushButton* btnShowDopcfg = nullptr;
    QLabel* swTitle = nullptr;
    QPushButton *BtnShowMain = nullptr, *BtnShowFavorites = nullptr, *BtnShowMy = nullptr,
                *BtnShowSearchNew = nullptr;

    QFrame* cfgpanel = nullptr;
    QStackedWidget* cfgpanelPages = nullptr;
    QWidget* cfgMainFav = nullptr;
    QLabel *fgenres = nullptr, *fsubgenres = nullptr, *fCountries = nullptr;
    QPushButton* btnclearfav = nullptr;
    OwnStationEditor* cfgMainMy = nullptr;

    QFrame* bgNews = nullptr;
    QStackedWidget* ClientPanel = nullptr;
    QListView *MainList = nullptr, *ListFavorit = nullptr, *ListMy = nullptr;
    QFrame *pgenre = nullptr, *psubgenres = nullptr, *pCountries = nullptr;
    QListView *genre = nullptr, *subgenres = nullptr, *countries = nullptr;
    QFrame* staticsearchpanel = nullptr;
    QLineEdit* EditSerch = nullptr;
    QFrame* BtnResize = nullptr;

    QTimer *drows = nullptr, *animateTitle = nullptr, *TimerRec = nullptr, *Upnews = nullptr;

    // The record button's state (1 while recording), its blink phase, and the volume a mute
    // keeps for its end.
    int btnRecTag = 0;
    int timerRecTag = 0;
    int savedVolume = 100;
    std::unique_ptr<TEqualaizer> spectrum;

    PlayedSource playedSource_;
    std::function<void()> hideToTray_;
    std::function<bool()> streamPlayingProbe_;
    bool collapsed_ = false;
    bool creatingWindows_ = true;
    bool snapping_ = false;
    bool sliderDragged_ = false;
    int MainStateminimize_ = 0;
    PopupDismisser* popupDismisser_ = nullptr;
    // Stops the spectrum and title timers while the window shows nothing.
    UnseenPause* unseenPause_ = nullptr;
    // The spectrum's frames stopped because the display is switched off.
    bool spectrumAsleep_ = false;
    bool keepChoice_ = false;
    bool typingInField_ = false;
    // Lets the spectrum's frames take the title's steps while they run.
    std::unique_ptr<TitlePace> titlePace_;
};

// Shows the folder browser with `title`; the chosen folder, or nothing when cancelled.
std::optional<QString> browseFolder(const QString& title);
