#pragma once

#include "catalogue/play_type.h"
#include "playback/MsgInfoTarget.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class RowState;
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
class TEqualaizer;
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
// (moving, resizing, collapsing, panels and pop-ups), TMainTexts.cpp (texts and hints).
class TMain : public QWidget, public MsgInfoTarget {
    Q_OBJECT
public:
    // Where FormClose learns what is playing; empty or answering nothing means nothing plays.
    using PlayedSource = std::function<std::optional<PlayedInfo>()>;

    static constexpr int kWidth = 452;
    static constexpr int kMinStartHeight = 450;
    static constexpr int kMinResizeHeight = 400;
    static constexpr int kCollapsedHeight = 135;
    static constexpr int kFilterPopupHeight = 270;  // at most; lower when the window is low

    TMain();
    ~TMain() override;

    void setPlayedSource(PlayedSource source);
    // Whether the engine's stream plays now; by default asks the global engine.
    void setStreamPlayingProbe(std::function<bool()> probe);

    // Answers a second start of the program: the window comes back from minimised or hidden,
    // to the front, and takes the focus.
    void bringToFront();

    void FormCreate();
    void initMainWindow();
    void FormActivate();
    void FormClose();
    void FormDestroy();
    // The start-up has created every window: quality changes from now on are the user's.
    void windowsCreated();

    // Engine status notices: 3 title, 4 opening, 5 stream created, 6 buffering, 7 failed, 8
    // stopped.
    void MsgInfo(int id, const QString& str, int num) override;
    // The main window's text setter (registered with the language table).
    void setTexts();
    // The track title the window shows now, and the cover beside it (a null picture shows the
    // default cover). Used by the cover lookups.
    QString shownTitle() const;
    void showCover(const QImage& picture);

    // Handlers of the window's controls, callable as the buttons call them.
    void Stop();
    void reloadCatalogue();
    // The next reload keeps the station playing and the filters where the new lists still hold
    // them (the language switch reloads the catalogue of the new language).
    void keepChoiceAtNextReload() { keepChoice_ = true; }
    void mute();
    void unmute();
    void qualityChanged(int index);
    void btnRecClick();
    void TimerrecTimer();
    // A running recording ended with an error (folder gone, disk full): the button stops
    // blinking and the message is shown. UI thread.
    void recordingFailed(const QString& message);
    void drowsTimer();
    void animateTitleTimer();
    // The spectrum display was switched on or off (the setting is already stored): switched off,
    // its bars go and its frames stop; switched on, frames that stopped for it run again.
    void spectrumSwitched(bool on);
    // The title moves, on its own timer or carried by the spectrum's frames.
    bool titleScrolls() const;
    void collapseOrExpand();
    void slidePanel();
    void searchInternet();
    void searchVideo();
    void copyTitle();
    // Opens a filter pop-up under its label, as high as fits in the window (at most its full
    // height); Escape or a press outside closes it without choosing anything.
    void openFilterPopup(QWidget* popup, QWidget* label);
    void closeFilterPopups();

    bool isCollapsed() const { return collapsed_; }
    void setCollapsed(bool collapse);
    // The full height to return to when a collapsed window expands (the view's when it exists).
    int& mainStateMinimize();

    // Hooks of windows that come later (settings, planner, skins, equalizer, menus, news,
    // update); each does nothing until its window exists.
    struct LaterWindows {
        std::function<void(const QString& page)> showSettings;  // "switchMain", "switchRecord"...
        std::function<void(bool show)> showEqualizer;
        std::function<void(QPoint globalPos)> titleMenu;
        std::function<void(QPoint globalPos)> favouritesMenu;
        std::function<void()> refreshNews;
        std::function<void()> hideToTray;
    } later;

    // Controls, named as the theme and the view controller know them.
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
    int btnRecTag = 0;
    int timerRecTag = 0;

    SpectrumView* Equalaizer = nullptr;
    QFrame* bgmultibar = nullptr;
    QLabel* Logotype = nullptr;
    QPushButton *btnprev = nullptr, *BtnPlay = nullptr, *BtnPause = nullptr, *btnnext = nullptr,
                *BtnStop = nullptr, *BtnVolume = nullptr, *BtnVolumeOff = nullptr,
                *btnRandom = nullptr, *BtnShowEqual = nullptr;
    QProgressBar* Volumebar = nullptr;
    QSlider* VolumeSlide = nullptr;
    int savedVolume = 100;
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
    std::unique_ptr<TitleScroller> title;
    // The "opening failed" notice on show (number and reason), shown again when the language
    // changes; `shown` false once another notice replaced it.
    struct ShownFailure {
        bool shown = false;
        int number = 0;
        QString reason;
    } shownFailure;
    // The spectrum picture's bars, drawn from the sound chain; none when no chain exists.
    std::unique_ptr<TEqualaizer> spectrum;

Q_SIGNALS:
    // The window was closed (close button, a quit signal, later the tray menu): the program ends.
    void closed();
    // The cover beside the title changed; a null picture: the default cover is shown.
    void coverShown(const QImage& picture);
    // Opening a station failed and no reconnection goes on: the window shows the stopped state.
    void openingFailed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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
    // The rows the view controller keeps as selected, played and double-clicked last; null
    // without one.
    static RowState* keptRows();

    // Life cycle (TMain.cpp).
    void createTheme();
    void connectSoundChain();
    void disconnectSoundChain();
    void restoreCompactMode();
    void placeWindow();
    void writeLastPlayed(const std::optional<PlayedInfo>& played);

    // Player (TMainPlayer.cpp).
    void volumeChanged(int value);
    void showVolumeButton(bool speaker);
    void showDefaultPictures();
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

    PlayedSource playedSource_;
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
    // Lets the spectrum's frames take the title's steps while they run.
    std::unique_ptr<TitlePace> titlePace_;
};

// The process-wide main window, created first among the windows at start-up.
extern TMain* Main;
// The catalogue controller, created at start-up after the language table.
// True while one of the window's text fields has the focus: keyboard shortcuts then stay off.
extern bool textInputActive;

// Shows the folder browser with `title`; the chosen folder, or nothing when cancelled.
std::optional<QString> browseFolder(const QString& title);
