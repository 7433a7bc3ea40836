#pragma once

#include "catalogue/CatalogueDocument.h"
#include "catalogue/RowState.h"
#include "catalogue/StationRecords.h"
#include "catalogue/TMainFilter.h"
#include "catalogue/TMychannel.h"
#include "catalogue/Tchannel.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class LoaderView;
#include <QImage>

// The catalogue controller: the current catalogue document and every row built from it, the
// favourites copies and the own stations. It owns all rows; list models only point at them.
//
// Downloading the catalogue (downloadChannelJSON):
//  - HEAD of the language's archive on the primary server ("catalogue1" service), then the
//    fallback ("catalogue2"); the path is "/list/list_ru/list_ru.zip" for the language "ru" and
//    "/list/list_en/list_en.zip" for every other one. A host setting without a scheme is taken as
//    plain HTTP ("127.0.0.1:8080" or "catalogue.example").
//  - The archive is downloaded (GET, primary first again) when no local copy exists
//    (Pathapp + "l" + language + ".zip") or when the server's "Last-Modified" differs from the
//    stored "updatenew" text. It replaces the local copy only once it has been unpacked and
//    parsed, and atomically, so a failed download or an answer that is no usable catalogue (a
//    captive portal's page) never destroys the last good archive; that one is used instead.
//  - When the local copy is up to date, that copy is unpacked and parsed instead.
//  - When both servers fail, or what they sent is no usable catalogue, the local copy of an
//    earlier load is used (the load then says that the list is the stored one).
//  - Requests: no redirects, connect time-out 10 s, no byte for 30 s or 60 s in all end a
//    request, answers above 64 MiB are refused (error answers too), any answer other than 2xx is
//    a failure.
//  - Both servers failing clears serverOnline and shows "connect_faill" followed by the error.
//
// The rows are built by CatalogueBuilder on the loader thread while the controls are locked.
//
// Favourites and own stations (UI thread only; every list change goes through the list view that
// the view controller attaches with setView):
//  - The favourites file ("favorites.vx") holds one station uid a line, in the order they were
//    added; the own-stations file ("mychanel.vx") one OwnStationLine a line. Both are read and
//    written whole through DataFileLines, whose writes are atomic, and are never created here.
//  - A favourite is a second Tchannel row (pfavorites) copied from the catalogue row: its addrC
//    is the catalogue row's index, and the catalogue row's addrF is the copy's index in
//    itemsFavChannel while the station is a favourite. New favourites and own stations are shown
//    at the top of their list.
//  - An own station's picture lies in PathMyLogo under its picture file name, which no other
//    station shares; a name that is not a plain file name (a line edited by hand) is never read,
//    written or deleted, and a picture is deleted only when no station uses it any more.
//  - A favourites line that holds no uid (edited by hand, damaged) is skipped and kept.
//  - A row taken out of the program no longer stays selected, played or lastChannel (rows()).
class TController {
public:
    static constexpr qint64 maxArchiveBytes = 64LL * 1024 * 1024;
    static constexpr long connectTimeoutMs = 10'000;
    static constexpr long idleTimeoutMs = 30'000;
    static constexpr long totalTimeoutMs = 60'000;

    TController();
    ~TController();
    TController(const TController&) = delete;
    TController& operator=(const TController&) = delete;

    // What fetching the catalogue found: the document, or why there is none. Fetching shows
    // nothing and leaves serverOnline alone, so that it can run before the windows exist;
    // reportFetch() then tells the user.
    struct CatalogueFetch {
        std::unique_ptr<CatalogueDocument> document;
        // Or, from a source other than the maker's archive, its station records.
        std::unique_ptr<StationRecords> records;
        QString connectFailure;    // not empty: "connect_faill" followed by it is shown
        bool serversDown = false;  // both servers failed: serverOnline is cleared
        // The document is the archive kept from an earlier load: no newer one could be had.
        bool stored = false;
        // The list in an archive was refused for its size (above CatalogueDocument's limit).
        bool tooLarge = false;
    };

    // The catalogue document of `language` (taken on the UI thread when the load started), or
    // nullptr: fetchChannelJSON followed by reportFetch. Runs on the loader thread.
    std::unique_ptr<CatalogueDocument> downloadChannelJSON(const QString& language);
    // Never throws.
    CatalogueFetch fetchChannelJSON(const QString& language);
    // The catalogue of the archive kept from an earlier load, without asking the servers (used
    // while they are known to be down). Never throws.
    static CatalogueFetch storedChannelJSON(const QString& language);
    // Clears serverOnline when both servers failed and shows the connection message (its text
    // looked up on the UI thread, which owns the language table; the loader posts the call
    // there). Throws only platform::UiEnded, when called off the UI thread once the user
    // interface has ended.
    static void reportFetch(const CatalogueFetch& fetch);

    // The archive path and server path for a language id.
    static QString archivePathFor(const QString& Pathapp, const QString& Activlang);
    static QString serverPathFor(const QString& Activlang);

    // Refresh: takes every row out of the lists and releases it, then starts a loader thread for
    // a load that is not the first (below normal priority). Refused (false, nothing changes)
    // while a loader runs. A logo pass of the previous load that still runs is stopped first
    // (it reads the rows); the new load starts a pass of its own.
    bool updatechannels();
    void releaseFilterRows();
    void releaseChannelRows();
    void releaseFavouriteRows();
    void releaseMyRows();

    // Adds a favourites copy of the catalogue row `item` at the top of the favourites list; with
    // `flag` (a user action, not a load) its uid is appended to the favourites file.
    void addfavorites(Tchannel& item, bool flag);
    // Removes the first favourite with the uid of `item` (a catalogue row or a copy): its first
    // line in the file, and the first copy in the list; a copy also unticks its catalogue row.
    void delfavorites(Tchannel& item);
    void clearfavorites();
    // The uid a favourites line holds (decimal, blanks around it allowed); nullopt for a line that
    // holds none, which readers skip and writers keep.
    static std::optional<std::int32_t> favouriteUid(const QString& line);
    // True when a favourites line holds `station`: its uid, or for a directory station its uuid
    // (DirectoryFavourite).
    static bool holdsStation(const QString& line, const Tchannel& station);
    // A favourite of the community directory that no catalogue row holds (the maker's catalogue is
    // active, or the directory no longer lists it): a copy of its own at the top of the
    // favourites, playable from there. Not written to the file (its line is there).
    void addStandaloneFavourite(const StationRecord& record);

    // Adds an own station at the top of its list, its line to the file and its picture (`img`,
    // or a copy of the default picture when `img` is empty). Returns the new row.
    TMychannel* addmy(const QString& name, const QString& genre, const QString& url,
                      const QImage& img);
    struct NewOwnStation {
        QString name, genre, url;
        QImage img;
    };
    // Adds the stations in their order as addmy adds one, writing the file once (an imported
    // list). Returns the new rows.
    std::vector<TMychannel*> addmyAll(const std::vector<NewOwnStation>& stations);
    void clearmy();     // deletes the ticked own stations that have a line in the file
    void clearmyall();  // deletes every own station
    void replacemychannel(TMychannel* tmp, const QString& name, const QString& genre,
                          const QString& url, const QImage& img);
    // Writes the station's line in place of the line with its id; false (the user told) when the
    // file is missing or cannot be written.
    bool replacemychantofile(TMychannel* tmp);

    // The document the rows are built from; the loader releases it once they are built.
    std::unique_ptr<CatalogueDocument> jsonChannel;
    std::vector<std::unique_ptr<TMainFilter>> itemsGenre;
    std::vector<std::unique_ptr<TMainFilter>> itemsSubGenre;
    std::vector<std::unique_ptr<TMainFilter>> itemsCountrie;
    std::vector<std::unique_ptr<Tchannel>> itemsChannel;
    std::vector<std::unique_ptr<Tchannel>> itemsFavChannel;
    std::vector<std::unique_ptr<TMychannel>> itemsMychannel;

    // The list view that shows the rows (the view controller attaches itself; a test its own).
    // UI thread.
    void setView(LoaderView* view) { view_ = view; }
    LoaderView* attachedView() const { return view_; }
    // The attached view; throws std::logic_error when there is none.
    LoaderView& view() const;

    // The rows selected, played and double-clicked last; UI thread.
    RowState& rows() { return rows_; }
    const RowState& rows() const { return rows_; }
    // Clears the references of rows() to `row`, which is going.
    void forget(const TMainItem* row) { rows_.forget(row); }

private:
    void showFavouriteBorders();
    void showNewFavourite(Tchannel* copy);
    void showMyBorders();
    // Takes the first copy of `station` out of the favourites; the copies after it move up.
    void removeFavouriteCopy(const Tchannel& station);
    void renumberFavouritesFrom(std::size_t index);
    bool storePicture(const QString& pictureName, const QImage& img);
    void deleteUnusedPicture(const QString& picture) const;

    LoaderView* view_ = nullptr;
    RowState rows_;
};

// The process-wide catalogue controller, created at start-up after the language table.
extern TController* Controller;
