#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class ChoiceBox;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class TMain;
class TPlanner;
class TStyle;
class TView;

// What the settings window reaches outside itself. Start-up fills what it has; every member left
// empty gets its desktop default in the constructor, so each call has one path.
struct TConfigHooks {
    // The update check (false: without its window, the automatic check at creation).
    std::function<void(bool showWindow)> checkversionVX;
    // The first catalogue load of the run, started at the end of the window's creation.
    std::function<void()> startCatalogueLoader;
    // The engine's output devices, and reopening the output on device n (-1 = the default).
    std::function<QStringList()> devices;
    std::function<void(int n)> reopenOnDevice;
    // The desktop's folder and picture dialogs over `parent`; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& title)> pickFolder;
    std::function<std::optional<QString>(QWidget* parent)> pickPicture;
    std::function<void(const QString& address)> openAddress;  // the desktop's browser
    // The language switch's catalogue reload (by default the main window's, keeping the choice).
    std::function<void()> reloadCatalogue;
};

// The settings window: 695 x 500, borderless, always on top, centred, moved by its top bar. A
// column of page switches selects one of six pages (general options, planner, appearance, proxy,
// recording, update and links); each control writes its setting at once, and the store is saved
// when Save is pressed, when the window closes and at the end of the program.
//
// Created hidden as the last window of the start-up; its creation fills the device list, starts
// the automatic update check, sets the controls from the store, restores the main window's
// appearance and list panel and starts the first catalogue load. The main window reaches it only
// through its hooks, which start-up connects. Lives on the UI thread.
//
// The members are split by concern: TConfig.cpp (life cycle, pages, saving), TConfigLayout.cpp
// (building the pages), TConfigMainPage.cpp (store-bound controls, language, devices, folder),
// TConfigAppearance.cpp (top-panel pictures, opacity, own picture), TConfigTexts.cpp (texts).
class TConfig : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 695;
    static constexpr int kHeight = 500;

    // `view`: the view controller of the station lists, whose alarm picker, pin state and title
    // fade the window sets; `main` is the main window whose look, list panel and page buttons the
    // window sets; `theme` dresses both.
    TConfig(TView& view, TMain& main, TStyle& theme, TConfigHooks hooks = {});
    ~TConfig() override;

    // Shows the window on the page of `switchName` ("switchMain", "switchPlaner", ...).
    void showPage(const QString& switchName);
    // Made hidden, the window is dressed by the theme before it first shows at the latest.
    void setVisible(bool visible) override;
    // Page switch handler: the main window's page buttons and the Save bar follow the page.
    void switchPage(QAbstractButton* pageSwitch);
    void save();
    // The Save button: an offered recording folder becomes the setting, then everything is saved.
    void saveClicked();
    void setTexts();

    // Handlers, callable as the controls call them.
    void selectLanguage(int index);  // a user's choice in the language box
    void selectDevice(int index);    // a user's choice in the device box
    // A user's choice of the station catalogue: stored as "catsource", the lists reloaded.
    void chooseCatalogue(int index);
    void selectFolder();
    void skinChosen(QRadioButton* button);
    void opacityChanged(int percent);
    void ownPictureToggled(bool ticked);
    void selectOwnPicture();
    void offEqualToggled(bool ticked);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Controls, named as the window's texts and handlers know them (and by their object names,
    // as a user's tools find them).
    QWidget* TopBarConfig = nullptr;
    QLabel* topTitle = nullptr;
    QPushButton* BtnClose = nullptr;
    QButtonGroup* mygroup = nullptr;
    QPushButton *switchMain = nullptr, *switchPlaner = nullptr, *switchSkins = nullptr,
                *switchEqual = nullptr, *switchRecord = nullptr, *switchUpdate = nullptr;
    QStackedWidget* ClientPanel = nullptr;
    QWidget *panelMain = nullptr, *panelSkins = nullptr, *panelEqual = nullptr, *panelRec = nullptr,
            *panelUpdates = nullptr;
    TPlanner* panelPlaner = nullptr;
    QWidget* Layout2 = nullptr;
    QPushButton* btnsave = nullptr;

    // Main page.
    QSlider* bufbar = nullptr;
    QLabel *lBuffer = nullptr, *lBufferValue = nullptr;
    // The live buffer's length in minutes (0: off).
    QSlider* liveBufferBar = nullptr;
    QLabel *lLiveBuffer = nullptr, *lLiveBufferValue = nullptr;
    QCheckBox *checkUpdate = nullptr, *chRememberchannel = nullptr, *chRememberfilters = nullptr,
              *checkTTray = nullptr, *chKray = nullptr;
    QLabel *lLanguage = nullptr, *fSelectDev = nullptr, *lCatalogue = nullptr;
    ChoiceBox *selectLang = nullptr, *SelectDevices = nullptr, *selectSource = nullptr;

    // Appearance page.
    QButtonGroup* skin = nullptr;
    QList<QRadioButton*> skinButtons;  // csk01 (tag -1), csk0 ... csk29
    QSlider* buffOpacy = nullptr;
    QLabel* LabelOpacity = nullptr;
    QCheckBox *chbOffEqual = nullptr, *chMySkin = nullptr;
    QLineEdit* ePathCover = nullptr;
    QPushButton* btnSelectCover = nullptr;

    // Proxy page.
    QCheckBox* checkProxy = nullptr;
    QLineEdit *EditServer = nullptr, *EditPort = nullptr, *EditUsername = nullptr,
              *EditPassword = nullptr;

    // Record page.
    QLabel* ldirrec = nullptr;
    QLineEdit* editPathRecDirecory = nullptr;
    QPushButton* bselectdir = nullptr;
    QCheckBox* SliceT = nullptr;

    // Update page.
    QLabel *ltitleversion = nullptr, *lver = nullptr, *lhotkey = nullptr;
    QPushButton *tbUpdates = nullptr, *btnu1 = nullptr, *btnu2 = nullptr, *btnu3 = nullptr,
                *btnu4 = nullptr, *btnu5 = nullptr;

    // Building (TConfigLayout.cpp).
    void buildWindow();
    QWidget* buildTopBar();
    QWidget* buildSwitches();
    QWidget* buildMainPage();
    QWidget* buildSkinsPage();
    QWidget* buildProxyPage();
    QWidget* buildRecordPage();
    QWidget* buildUpdatePage();
    void connectControls();
    void connectStoreControls();
    void connectLinks();

    // Creation and store-bound controls (TConfigMainPage.cpp).
    void FormCreate();
    void initDevices();
    void setControlsFromStore();
    void restoreListPanel();
    void nameControls();
    void fillDefaultHooks();
    void offerRecordingFolder();
    void takeOfferedFolder();

    // Appearance (TConfigAppearance.cpp).
    void restoreAppearance();
    void applyTopPanelStyle(const QString& styleName);
    bool applyOwnPicture();

    TView& view_;
    TMain& main_;
    TStyle& theme_;
    TConfigHooks hooks_;
    // The folder the record page offers while none is set ("<music folder>/Tunavox/"); empty once
    // a folder is set.
    QString offeredFolder_;
};
