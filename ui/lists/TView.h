#pragma once

#include "catalogue/LoaderView.h"
#include "catalogue/TMainFilter.h"
#include "catalogue/TMainItem.h"
#include "ui/lists/TRowActions.h"
#include "ui/lists/TRowListModel.h"
#include "ui/lists/TViewControls.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <random>

class NothingFoundLine;
class RowState;
class QListView;
class StationNameModel;
class QPropertyAnimation;
class StationFilter;
class StyleBook;
class TController;
class TMultimedia;
class TRowDelegate;

// The view controller of the main window: it decides what the three station lists (catalogue,
// favourites, own stations) and the three filter lists (genres, sub-genres, countries) show,
// switches the panels, filters and searches, moves to the next or previous station, starts,
// pauses and resumes playback and keeps the play buttons and the rows' playing marks in step.
//
// It owns the list models, the row delegates and the fixed rows (headers and lines of the
// catalogue list, the border rows of the favourites and own-station lists, the "all" rows of the
// filter lists); the windows own the list views and hand them over with bind(). Rows are shown by
// pointer and belong to the controller. Everything runs on the UI thread.
class TView : public QObject, public LoaderView {
    Q_OBJECT
public:
    // The playback engine as the view drives it: the start-up gives the program's (of()), a
    // test may give a stand-in. Until one is given, the play buttons play nothing.
    struct Engine {
        std::function<void(const QByteArray& url)> playChannel = [](const QByteArray&) {};
        std::function<void()> pause = [] {};
        std::function<void()> resume = [] {};
        // A stream is open and not stopped or failed.
        std::function<bool()> isActive = [] { return false; };

        static Engine of(TMultimedia& engine);
    };

    // Attaches itself to `controller` as the list view its rows are shown in.
    explicit TView(TController& controller);
    ~TView() override;

    void bind(const TViewControls& controls);
    void setEngine(Engine engine) { engine_ = std::move(engine); }
    void setStyleBook(const StyleBook* book);
    void setAlarmList(StationNameModel* SelectRadio) { SelectRadio_ = SelectRadio; }
    TRowActions& rowActions() { return actions_; }
    // The rows selected, played and double-clicked last (the controller's).
    RowState& rows();
    void setTexts();  // the texts of the header and "all" rows in the active language

    TStationListModel& mainModel() { return main_; }
    TStationListModel& favModel() { return fav_; }
    TStationListModel& myModel() { return my_; }
    TFilterListModel& genreModel() { return genres_; }
    TFilterListModel& subGenreModel() { return subGenres_; }
    TFilterListModel& countryModel() { return countries_; }

    // What the loader and the favourites operations call.
    void startOff() override;
    void startOn() override;
    void allowRefresh() override;
    void SetTitle(const QString& text) override;
    void beginUpdate(List list) override;
    void endUpdate(List list) override;
    void clearList(List list) override;
    void addStaticAllItem() override;
    void AddMain(Tchannel* row) override;
    void AddMy(TMychannel* row) override;
    void AddGenre(TMainFilter* row) override;
    void AddSubGenre(TMainFilter* row) override;
    void AddCountry(TMainFilter* row) override;
    void addAlarmEntry(const QString& name) override;
    void insertFavourite(Tchannel* copy) override;
    void removeFromList(List list, TMainItem* row) override;
    void refreshRow(TMainItem* row) override;
    void logosArrived() override;
    int rowCount(List list) const override;
    void firststartfilters() override;
    void switchchan() override;
    bool FilterSearch(const QString& t) override;
    void showBorderFav() override;
    void hideBorderFav() override;
    void showBorderMY() override;
    void hideBorderMY() override;
    void TwoClick(TMainItem* row) override;

    void hideStaticAllItem();
    void addSearchStaticItem();
    void hideSearchStaticItem();

    void SwitchMainPanels(QAbstractButton* button);
    void SwitchSearchPanels();
    // The panel-bar button: pressed opens the bar of the shown panel, released closes it.
    void PanelBarClick();
    void switchfav();
    bool FilterSearchfav(const QString& t);
    bool MySearch(const QString& t);
    // One handler for clicks on the genre, sub-genre and country lists.
    void FilterClick(QListView* list);

    // Search box: its text changed by the user, clearing every panel's search, the search button.
    void EditSerchChanged();
    void ClearSearch();
    void SearchButtonClick();

    // A reload that keeps what the listener chose (the language switch): before it, the station
    // playing and the filters of both panels are noted by their ids; when the load ends they are
    // found in the new lists, the station keeps playing there and the filters that still exist
    // are chosen again. `reloadKept` then hears, once, whether the station was found (true when
    // none played); one not found is the caller's to stop.
    void keepAcrossReload();
    std::function<void(bool stationFound)> reloadKept;

    void nextbtn();
    void prevbtn();
    // Whether Next and Previous have another station to go to from the one played.
    bool canStep();
    void Play(TMainItem* row);
    // The address `row` plays: a catalogue station's and a favourite's with the chosen quality.
    QByteArray addressOf(const TMainItem& row) const;
    void Resume();
    void pause();
    void opacititleOn();
    void opacititleOff();
    void fastenApp();

    QString searchM, searchF, searchMI;
    int indexgenchan = 0, indexsubchan = 0, indexcouchan = 0;
    int indexgenfav = 0, indexsubfav = 0, indexcoufav = 0;
    bool switchercb = true;
    bool favFirstShow = true;
    int MainStateminimize = 500;
    int Titlepos = 249, Titlepos2 = 0;
    // The panel-bar flags "bmen1".."bmen4", read at creation, written by the main window at the
    // end.
    std::array<int, 4> bmen{1, 1, 0, 1};
    // Whether the news banner has been dismissed (the news feed answers it).
    std::function<bool()> newsClosed = [] { return true; };

    // Fixed rows of the catalogue list.
    TMainItem itemRecomended, itemRecomendedDown, itemAllRadio, itemAllRadioDown;
    TMainItem itemSearchMainTop, itemSearchMainDown;
    // Border rows of the favourites and own-station lists.
    TMainItem itemstatictop, itemstaticdowmf, itemstatictopM, itemstaticdownM;
    // "All" rows at the top of the filter lists.
    std::unique_ptr<TMainFilter> allgenres, allsubgenre, allcountrys;

    QPointer<QPropertyAnimation> optitle, optitle2;

    static bool isSeparator(const TMainItem* row);

Q_SIGNALS:
    // A reload that kept the listener's choice has ended: the station played is the new list's
    // row (or none, when it is gone).
    void keptChoiceRestored();

private:
    enum Panel { MainPanel = 0, FavouritesPanel = 1, MyPanel = 2 };

    void bindList(QListView* view, QAbstractItemModel& model, bool stations);
    void bindTitleFade();
    void readPanelFlags();
    Panel shownPanel() const;
    QAbstractButton* panelButton(Panel panel) const;
    void openPanelBar(int page, int height, bool clearFavouritesShown);
    void restoreFilters(int genreIndex, int subIndex, int countryIndex);
    void fillSubGenres(const TMainFilter* genre);
    void showFilterLabels();
    StationFilter currentFilter(const QString& t) const;
    std::array<int, 3> chosenFilterIds() const;  // genre, sub-genre, country; -1: all
    // Reload keeping (TViewReload.cpp).
    struct KeptChoice {
        bool played = false;
        play_type kind = pmain;
        std::int32_t id = 0;
        QString idmy;
        bool marked = false;
        std::array<int, 3> catalogueFilters{-1, -1, -1}, favouriteFilters{-1, -1, -1};
    };
    std::array<int, 3> filterIdsAt(int genreIndex, int subIndex, int countryIndex);
    void indexesOf(const std::array<int, 3>& ids, std::array<int*, 3> indexes);
    TMainItem* keptStation(const KeptChoice& kept) const;
    void restoreShownPanelFilters();
    void restoreKeptChoice();
    void setBorders(QListView* view, const TStationListModel& model, bool shown);
    TStationListModel* stepList();
    // The "nothing found" line of a station list: shown while a restriction leaves no station.
    void showNothingFound(Panel panel, bool nothingFound);
    void stepTo(int direction);
    int neighbourOf(const TStationListModel& model, int played, int direction);
    TStationListModel* modelOf(List list);
    TStationListModel* listOf(const TMainItem* row);
    void fade(qreal from, qreal to);
    bool engineActive() const;
    QByteArray qualitySuffix() const;
    void showPlayButton(bool play);
    void scrollIntoView(const TMainItem* row);
    // A seed for the random choice of Next.
    static std::mt19937::result_type clockSeed();
    // The names of the catalogue stations in their search form, in catalogue order, made at the
    // first search after a load, so that a keystroke does not fold 50 000 names again.
    const std::vector<QString>& foldedNames();

    TController& controller_;
    TRowActions actions_;
    Engine engine_;
    TViewControls c_;
    StationNameModel* SelectRadio_ = nullptr;
    TStationListModel main_, fav_, my_;
    TFilterListModel genres_, subGenres_, countries_;
    std::unique_ptr<TRowDelegate> stationDelegate_, filterDelegate_;
    bool favBordersShown_ = false, myBordersShown_ = false;
    std::array<QPointer<NothingFoundLine>, 3> nothingFound_;  // by Panel
    std::optional<KeptChoice> kept_;
    std::mt19937 random_;
    std::vector<QString> foldedNames_;
    // Every sub-genre the loader has handed over, in its order: the sub-genre list of "all
    // genres". The controller's own array may still be being built by the loader's thread.
    std::vector<TMainFilter*> handedSubGenres_;
};
