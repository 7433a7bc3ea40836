#pragma once

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QStackedWidget;
class QTimer;
class QWidget;

// The controls of the main window (and the two of the settings window) that the view controller
// works on. The windows own them; any of them may be missing (null), and the view then skips
// what it would have done with it.
struct TViewControls {
    // Station lists and filter lists.
    QListView* MainList = nullptr;
    QListView* ListFavorit = nullptr;
    QListView* ListMy = nullptr;
    QListView* genre = nullptr;
    QListView* subgenres = nullptr;
    QListView* countries = nullptr;
    // Player buttons.
    QAbstractButton* BtnPlay = nullptr;
    QAbstractButton* BtnPause = nullptr;
    QAbstractButton* btnprev = nullptr;
    QAbstractButton* btnnext = nullptr;
    QAbstractButton* BtnStop = nullptr;
    QAbstractButton* btnUpdate = nullptr;
    QAbstractButton* BtnFasten = nullptr;
    QComboBox* ComboBoxQuality = nullptr;
    // Panel switching, panel bar and search bar.
    QAbstractButton* BtnShowMain = nullptr;
    QAbstractButton* BtnShowFavorites = nullptr;
    QAbstractButton* BtnShowMy = nullptr;
    QAbstractButton* BtnShowSearchNew = nullptr;
    QAbstractButton* btnShowDopcfg = nullptr;
    QAbstractButton* btnclearfav = nullptr;
    QWidget* bgswitchpanel = nullptr;
    QWidget* cfgpanel = nullptr;
    QStackedWidget* cfgpanelPages = nullptr;
    QStackedWidget* ClientPanel = nullptr;
    QWidget* staticsearchpanel = nullptr;
    QLineEdit* EditSerch = nullptr;
    QWidget* bgNews = nullptr;
    // Title line.
    QLabel* labelTitle = nullptr;
    QLabel* labelTitle2 = nullptr;
    // Filter labels and the pop-ups holding the filter lists.
    QLabel* fgenres = nullptr;
    QLabel* fsubgenres = nullptr;
    QLabel* fCountries = nullptr;
    QWidget* pgenre = nullptr;
    QWidget* psubgenres = nullptr;
    QWidget* pCountries = nullptr;
    // Spectrum redraw timer, started when a catalogue load ends.
    QTimer* drows = nullptr;
    // The settings window's language label and selector, locked during a catalogue load.
    QWidget* cfgLanguageLabel = nullptr;
    QWidget* cfgLanguage = nullptr;
};
