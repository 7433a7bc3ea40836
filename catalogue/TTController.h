#pragma once

#include "catalogue/DirectorySource.h"
#include "catalogue/LoaderView.h"
#include "catalogue/TController.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The catalogue loader: one thread per load, which frees itself when the load ends. It locks the
// controls, gets the catalogue document, builds every record on its own thread, marks the
// favourites, loads the own stations and hands the rows to the list views in batches, with a
// progress text in the title line. The first load of a run also restores the filters and replays
// the last played station. A load ends by unlocking the controls and starting the logo pass
// (TLoadImage).
//
// Reports: everything the load shows (list calls, title texts, messages) is posted to the UI
// thread in the load's order and never waited for, so a busy UI thread never holds the loader.
// Reports still on their way when the list view is gone, or once the user interface has ended,
// are dropped. Work on rows that the user interface also touches (the own-station rows, the
// favourites copies) is done by those reports, on the UI thread.
//
// Outages: when the catalogue servers fail (or sent nothing usable), the archive kept from an
// earlier load is used and the title line says that the list is the stored one; with no such
// archive the catalogue lists stay empty and the title line asks to check the connection. The own
// stations and the favourites file are read whatever became of the catalogue, so a listener
// offline can still play the stations they typed in. Only a missing favourites file ends the load
// early: the controls stay locked but the refresh button is usable, so the user can try again.
//
// Only one loader runs at a time: start() refuses while one runs.
//
// The first load of a run can be prepared ahead of the windows (prepareFirst): its thread fetches
// the catalogue and builds the records while the windows are made, without showing anything, then
// waits for start(controller, true) and goes on from there in the order above, reporting what the
// preparation found where a load reports it. It ends unstarted once the user interface has ended.
class TTController {
public:
    // Starts a load on its own thread: above normal priority for the first load of a run, below
    // normal for a refresh. False when a loader already runs or no thread could be made. Called on
    // the UI thread: the language to load is taken here, so the thread never reads the table.
    // A prepared first load is let go on instead (true).
    static bool start(TController& controller, bool firststart);
    // Starts preparing the first load of `controller` at normal priority (above normal once it is
    // started). False, with nothing started, when a loader already runs or no thread could be
    // made. UI thread, once the language table exists.
    static bool prepareFirst(TController& controller);
    // True from start() until the loader thread and every report it posted are done with the
    // rows (reports on their way no longer count once the user interface has ended).
    static bool running();

    // The list view a load reports to, taken on the UI thread when the load starts.
    using ViewLink = LoaderView::Link;

    // A load that reports to `view` (none: its reports are dropped). `directory`: the settings of
    // the community directory when it is the chosen station source ("catsource" 1); none: the
    // maker's catalogue.
    TTController(TController& controller, bool firststart, QString language, ViewLink view,
                 std::optional<DirectorySource::Settings> directory);
    TTController(TController& controller, bool firststart, QString language);
    // The directory settings when "catsource" chooses the directory (UI thread).
    static std::optional<DirectorySource::Settings> chosenDirectory();

    // The load, in its order. Never throws: every error is shown to the user.
    void Execute();
    // Fetches the catalogue and builds its records for a later Execute, showing nothing.
    void prepare();
    // The title text chosen by MsgIndex (10: the stored list is shown); the percentage is
    // BufferLoad rounded half away from zero, behind a space and before "%" (" 42%"). Runs on the
    // UI thread (it reads the texts).
    QString statusText() const { return statusText(MsgIndex, BufferLoad); }
    static QString statusText(int msgIndex, double bufferLoad);

    int MsgIndex = 0;
    double BufferLoad = 0;
    int lastplayid = -1;
    bool firststart;

private:
    using Fill = std::function<void(LoaderView& view)>;

    // What prepare() found; the records of the document it fetched are built already.
    struct Prepared {
        TController::CatalogueFetch fetch;
        bool hasDocument = false;
        std::exception_ptr buildError;
    };

    // Where this load's catalogue came from.
    struct Source {
        bool hasDocument = false;
        bool stored = false;       // the archive kept from an earlier load
        bool serversDown = false;  // the catalogue servers failed (now or earlier in the run)
    };

    void load();
    Source takeDocument();
    // The catalogue of the chosen source; `knownDown`: the maker's servers failed earlier.
    TController::CatalogueFetch fetchFromSource(bool knownDown);
    static int finalStatus(const Source& source);
    void fillCatalogueLists();
    // Builds the rows from this load's document or records; returns the row to replay.
    int buildFromSource();
    void releaseDocument();
    void showStatus();
    void buildRecords();
    void loadOwnStations();
    bool fillFavourites();  // false when the favourites file is missing: the load ends
    static void markFavourites(TController& controller, const QStringList& lines);
    void fillMainList();
    void fillAlarmList();
    template <typename Row, typename Add>
    void fillWithProgress(int msgIndex, LoaderView::List list, const char* errorPrefix,
                          const std::vector<std::unique_ptr<Row>>& rows, Add add);
    void restoreFirstStart(bool withCatalogue);
    // UI thread: plays the station that played at the last close.
    static void restoreLastPlayed(TController& controller, LoaderView& view, int lastplayid);
    void startLogoPass();
    void endEarly();

    // Posts `job` to the list view; see "Reports" above.
    void report(Fill job);
    // Posts a text for the program's message box, or for a plain message box.
    void tell(QString text);
    void tellPlain(QString text);
    // Posts `fill`, run inside a begin/end update of `list`; an error ends the batch, closes the
    // update and is shown in a plain message box behind `errorPrefix`.
    void batch(LoaderView::List list, const char* errorPrefix, Fill fill);

    TController& controller_;
    const QString language_;
    ViewLink view_;
    const std::optional<DirectorySource::Settings> directory_;
    bool directoryDown_ = false;               // no directory server gave a list
    std::unique_ptr<StationRecords> records_;  // the records of this load until they are built
    std::optional<Prepared> prepared_;
};
