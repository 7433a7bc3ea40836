#include "catalogue/TTController.h"

#include "catalogue/CatalogueBuilder.h"
#include "catalogue/DataFileLines.h"
#include "catalogue/DirectoryFavourite.h"
#include "catalogue/JobThread.h"
#include "catalogue/OwnStationLine.h"
#include "catalogue/RecordBuilder.h"
#include "catalogue/TController.h"
#include "catalogue/TLoadImage.h"
#include "core/Notifier.h"
#include "core/ProcessState.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "platform/UiThread.h"

#include <QFile>

#include <malloc.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace {

// One catalogue load at a time, for the whole run.
constinit JobThread loaderThread;

// Where a prepared first load waits for start(). `prepared`: one waits or is being prepared;
// `released`: start() has let it go on.
struct FirstLoadGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool prepared = false;
    bool released = false;
};

FirstLoadGate& firstLoadGate() {
    static FirstLoadGate gate;
    return gate;
}

// True once start() has let the prepared load go on; false when the user interface ended first.
// The end of the user interface is not signalled, so it is looked at now and then.
bool waitForRelease() {
    constexpr auto kLookAgain = std::chrono::milliseconds(20);
    FirstLoadGate& gate = firstLoadGate();
    std::unique_lock lock(gate.mutex);
    while (!gate.released) {
        if (platform::uiHasEnded()) {
            gate.prepared = false;
            return false;
        }
        gate.changed.wait_for(lock, kLookAgain);
    }
    gate.released = false;
    return true;
}

// Lets a prepared first load go on; false when none is prepared.
bool releasePrepared() {
    FirstLoadGate& gate = firstLoadGate();
    const std::lock_guard lock(gate.mutex);
    if (!gate.prepared) {
        return false;
    }
    gate.prepared = false;
    gate.released = true;
    gate.changed.notify_all();
    return true;
}

using platform::runOnUiThread;

QString messageOf(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// A plain message box that the loader waits for. When the user interface has already ended
// there is nobody to tell.
void showPlain(const QString& text) {
    try {
        Notifier::plainMessage(text);
    } catch (const std::exception&) {
    }
}

}  // namespace

bool TTController::start(TController& controller, bool firststart) {
    if (firststart && releasePrepared()) {
        return true;
    }
    const auto priority =
        firststart ? JobThread::Priority::AboveNormal : JobThread::Priority::BelowNormal;
    QString language = MyLang != nullptr ? MyLang->Activlang : QString();
    return loaderThread.start(priority, [&controller, firststart, language = std::move(language),
                                         directory = chosenDirectory()] {
        TTController(controller, firststart, language, directory).Execute();
    });
}

bool TTController::prepareFirst(TController& controller) {
    QString language = MyLang != nullptr ? MyLang->Activlang : QString();
    FirstLoadGate& gate = firstLoadGate();
    const std::lock_guard lock(gate.mutex);
    const bool started = loaderThread.start(
        JobThread::Priority::BelowNormal,
        [&controller, language = std::move(language), directory = chosenDirectory()] {
            TTController loader(controller, true, language, directory);
            loader.prepare();
            if (waitForRelease()) {
                JobThread::applyPriority(JobThread::Priority::AboveNormal);
                loader.Execute();
            }
        });
    gate.prepared = started;
    gate.released = false;
    return started;
}

bool TTController::running() {
    return loaderThread.running();
}

TTController::TTController(TController& controller, bool firststart, QString language,
                           std::optional<DirectorySource::Settings> directory)
    : firststart(firststart),
      controller_(controller),
      language_(std::move(language)),
      directory_(std::move(directory)) {}

std::optional<DirectorySource::Settings> TTController::chosenDirectory() {
    if (RConfig == nullptr || RConfig->catalogueSource != 1) {
        return std::nullopt;
    }
    return DirectorySource::Settings::current();
}

TController::CatalogueFetch TTController::fetchFromSource(bool knownDown) {
    if (!directory_) {
        return knownDown ? TController::storedChannelJSON(language_)
                         : controller_.fetchChannelJSON(language_);
    }
    // The first load of a run takes a kept list younger than a day; a reload asks the servers.
    DirectorySource::Fetch directory = DirectorySource::fetch(*directory_, language_, !firststart);
    TController::CatalogueFetch fetch;
    fetch.records = std::move(directory.records);
    fetch.stored = directory.stored;
    fetch.tooLarge = directory.tooLarge;
    fetch.connectFailure = directory.connectFailure;
    directoryDown_ = directory.serversDown;  // the maker's servers are none the worse for it
    return fetch;
}

void TTController::Execute() {
    try {
        load();
    } catch (const platform::UiEnded&) {
        // The program is ending: the rest of the load has nobody to show it to.
    } catch (const std::exception& error) {
        // Only a failing hop to the UI thread gets here (no list view).
        showPlain(messageOf(error));
    }
}

// Nothing here reaches the user interface: a failure is kept for the load to report.
void TTController::prepare() {
    Prepared prepared;
    prepared.fetch = fetchFromSource(false);
    if (prepared.fetch.document || prepared.fetch.records) {
        controller_.jsonChannel = std::move(prepared.fetch.document);
        records_ = std::move(prepared.fetch.records);
        prepared.hasDocument = true;
        try {
            lastplayid = buildFromSource();
        } catch (const std::exception&) {
            prepared.buildError = std::current_exception();
        }
        releaseDocument();
    }
    prepared_ = std::move(prepared);
}

void TTController::load() {
    runOnUiThread([] { TController::view().startOff(); });
    MsgIndex = 0;
    showStatusOnUi();
    const Source source = takeDocument();
    if (source.hasDocument) {
        buildRecords();
        releaseDocument();
    }
    // The user's own stations never depend on the catalogue servers.
    loadOwnStations();
    if (!fillFavourites()) {
        endEarly();
        return;
    }
    if (source.hasDocument) {
        fillCatalogueLists();
    }
    if (firststart) {
        restoreFirstStart(source.hasDocument);
        firststart = false;
    }
    MsgIndex = finalStatus(source);
    showStatusOnUi();
    runOnUiThread([] { TController::view().startOn(); });
    startLogoPass();
}

int TTController::finalStatus(const Source& source) {
    if (source.hasDocument) {
        return source.stored ? 10 : 8;
    }
    return source.serversDown ? 9 : 8;
}

void TTController::fillCatalogueLists() {
    fillMainList();
    fillAlarmList();
    fillWithProgress(4, LoaderView::List::Genre, "Add Genre ", controller_.itemsGenre,
                     [](LoaderView& view, TMainFilter* row) { view.AddGenre(row); });
    fillWithProgress(7, LoaderView::List::SubGenre, "Add SubGenre ", controller_.itemsSubGenre,
                     [](LoaderView& view, TMainFilter* row) { view.AddSubGenre(row); });
    fillWithProgress(5, LoaderView::List::Country, "Add Country ", controller_.itemsCountrie,
                     [](LoaderView& view, TMainFilter* row) { view.AddCountry(row); });
}

int TTController::buildFromSource() {
    if (records_) {
        return RecordBuilder(controller_, *records_).buildAll();
    }
    return CatalogueBuilder(controller_).buildAll();
}

void TTController::releaseDocument() {
    // The rows keep what they read later; the parsed document is several times their size.
    controller_.jsonChannel.reset();
    records_.reset();
    // The unpacked and parsed catalogue left large free holes among the rows, which the
    // allocator keeps for itself unless asked to give back their pages.
    malloc_trim(0);
}

// Makes the catalogue document the controller's: the one prepared (whatever failed elsewhere
// since), or one fetched now (the stored one, without asking the servers, while they are known
// to be down), and tells the user what kept a newer one away.
TTController::Source TTController::takeDocument() {
    const bool knownDown = !prepared_ && !serverOnline && !directory_;
    TController::CatalogueFetch fetch;
    bool prepared = false;
    if (prepared_) {
        fetch = std::move(prepared_->fetch);
        prepared = prepared_->hasDocument;
    } else {
        fetch = fetchFromSource(knownDown);
    }
    const Source source{prepared || fetch.document != nullptr || fetch.records != nullptr,
                        fetch.stored || knownDown,
                        fetch.serversDown || knownDown || directoryDown_};
    if (fetch.document) {
        controller_.jsonChannel = std::move(fetch.document);
    }
    if (fetch.records) {
        records_ = std::move(fetch.records);
    }
    TController::reportFetch(fetch);
    if (fetch.tooLarge) {
        const QString key =
            directory_ ? QStringLiteral("dir_toolarge") : QStringLiteral("list_toolarge");
        runOnUiThread([&key] { Notifier::Shows(MyLang->gs(key)); });
    } else if (!source.hasDocument && !knownDown) {
        Notifier::Shows(QStringLiteral("Load list fail"));
    }
    return source;
}

QString TTController::statusText() const {
    const QString percent = QStringLiteral(" %1%").arg(qRound(BufferLoad));
    switch (MsgIndex) {
        case 0:
            return MyLang->gs(QStringLiteral("status_loadradio"));
        case 1:
            return MyLang->gs(QStringLiteral("status_loadmychanel"));
        case 3:
            return MyLang->gs(QStringLiteral("status_addchannel")) + percent;
        case 4:
            return MyLang->gs(QStringLiteral("status_addgenre")) + percent;
        case 5:
            return MyLang->gs(QStringLiteral("status_addcountry")) + percent;
        case 7:
            return MyLang->gs(QStringLiteral("status_loadsubgen")) + percent;
        case 9:
            return MyLang->gs(QStringLiteral("ver_connect"));
        case 10:
            return MyLang->gs(QStringLiteral("status_storedlist"));
        default:
            return {};  // 8: the title line is emptied
    }
}

void TTController::showStatus() {
    TController::view().SetTitle(statusText());
}

void TTController::showStatusOnUi() {
    runOnUiThread([this] { showStatus(); });
}

// Each step builds on the ones before it, so the first error skips the rest of the catalogue.
void TTController::buildRecords() {
    try {
        if (!prepared_) {
            lastplayid = buildFromSource();
        } else if (prepared_->buildError) {
            std::rethrow_exception(prepared_->buildError);
        }
    } catch (const platform::UiEnded&) {
        throw;  // ends the load
    } catch (const std::exception& error) {
        showPlain(QStringLiteral("Section Create ") + messageOf(error));
    }
}

void TTController::loadOwnStations() {
    MsgIndex = 1;
    showStatusOnUi();
    const QString& path = RConfig->Myfile;
    if (!QFile::exists(path)) {
        Notifier::Shows(QStringLiteral("File not Found - ") + path);
        return;
    }
    tmpfile = DataFileLines::read(path).lines;
    if (!tmpfile.isEmpty()) {
        batch(LoaderView::List::My, "Section Create ", [this](LoaderView& view) {
            for (index = 0; index < tmpfile.size(); ++index) {
                controller_.itemsMychannel.push_back(OwnStationLine::fromLine(tmpfile[index]));
                view.AddMy(controller_.itemsMychannel.back().get());
            }
        });
    }
    tmpfile.clear();
    runOnUiThread([] {
        LoaderView& view = TController::view();
        if (view.rowCount(LoaderView::List::My) < 3) {
            view.hideBorderMY();
        } else {
            view.showBorderMY();
        }
    });
}

bool TTController::fillFavourites() {
    const QString& path = RConfig->Izbfile;
    if (!QFile::exists(path)) {
        Notifier::Shows(QStringLiteral("File not Found - ") + path);
        return false;
    }
    try {
        const QStringList lines = DataFileLines::read(path).lines;
        batch(LoaderView::List::Favourites, "Favorite ",
              [&](LoaderView&) { markFavourites(lines); });
    } catch (const platform::UiEnded&) {
        throw;  // ends the load
    } catch (const std::exception& error) {
        showPlain(QStringLiteral("Favorite ") + messageOf(error));
    }
    return true;
}

// Each line in file order: every catalogue row with that uid (or directory uuid) becomes a
// favourite, so a station listed twice gives two favourites. A directory station that no row
// holds is shown from its line alone. A line that holds neither is skipped.
void TTController::markFavourites(const QStringList& lines) {
    for (index = 0; index < lines.size(); ++index) {
        const QString& line = lines[index];
        const std::optional<std::int32_t> uid = TController::favouriteUid(line);
        const QString uuid = uid ? QString() : DirectoryFavourite::uuidOf(line);
        if (!uid && uuid.isEmpty()) {
            continue;
        }
        bool held = false;
        for (const auto& row : controller_.itemsChannel) {
            if (uid ? row->uuid.isEmpty() && row->uid == *uid : row->uuid == uuid) {
                row->InFavorites = true;
                controller_.addfavorites(*row, false);
                held = true;
            }
        }
        if (!held && !uuid.isEmpty()) {
            if (const std::optional<StationRecord> record = DirectoryFavourite::recordOf(line)) {
                controller_.addStandaloneFavourite(*record);
            }
        }
    }
}

void TTController::fillMainList() {
    runOnUiThread([] { TController::view().addStaticAllItem(); });
    fillWithProgress(3, LoaderView::List::Main, "Channel Add ", controller_.itemsChannel,
                     [](LoaderView& view, Tchannel* row) { view.AddMain(row); });
}

void TTController::fillAlarmList() {
    batch(LoaderView::List::Alarm, "Budd add ", [this](LoaderView& view) {
        for (const auto& row : controller_.itemsChannel) {
            view.addAlarmEntry(row->name);
        }
    });
}

template <typename Row, typename Add>
void TTController::fillWithProgress(int msgIndex, LoaderView::List list, const char* errorPrefix,
                                    const std::vector<std::unique_ptr<Row>>& rows, Add add) {
    MsgIndex = msgIndex;
    BufferLoad = 0;
    batch(list, errorPrefix, [&](LoaderView& view) {
        const auto count = static_cast<int>(rows.size());
        // The title shows whole percents: it changes a hundred times at most, however long the
        // list, and setting the same text again would only cost time.
        int shownPercent = -1;
        for (index = 0; index < count; ++index) {
            add(view, rows[static_cast<std::size_t>(index)].get());
            BufferLoad = count == 1 ? 100.0 : index * 100.0 / (count - 1);
            if (qRound(BufferLoad) != shownPercent) {
                shownPercent = qRound(BufferLoad);
                showStatus();
            }
        }
    });
}

void TTController::batch(LoaderView::List list, const char* errorPrefix, const Fill& fill) {
    try {
        runOnUiThread([&] {
            LoaderView& view = TController::view();
            view.beginUpdate(list);
            try {
                fill(view);
            } catch (...) {
                view.endUpdate(list);
                throw;
            }
            view.endUpdate(list);
        });
    } catch (const platform::UiEnded&) {
        throw;  // ends the load
    } catch (const std::exception& error) {
        showPlain(QString::fromLatin1(errorPrefix) + messageOf(error));
    }
}

void TTController::restoreFirstStart(bool withCatalogue) {
    bool remFilters = false;
    bool remLastRadio = false;
    runOnUiThread([&] {
        remFilters = withCatalogue && RConfig->cRemFilters;
        remLastRadio = RConfig->cRemLastRadio;
    });
    try {
        if (remFilters) {
            runOnUiThread([] { TController::view().firststartfilters(); });
            runOnUiThread([] {
                LoaderView& view = TController::view();
                view.switchchan();
                view.FilterSearch(QString());
            });
        }
        if (remLastRadio) {
            runOnUiThread([this] { restoreLastPlayed(); });
        }
    } catch (const platform::UiEnded&) {
        throw;  // ends the load
    } catch (const std::exception& error) {
        showPlain(messageOf(error));
    }
}

void TTController::restoreLastPlayed() {
    const int istype = RConfig->ReadInteger(QStringLiteral("istype"), -1);
    const QString lastplayidmy = RConfig->ReadString(QStringLiteral("lastplayidmy"), QString());
    LoaderView& view = TController::view();
    const auto& channels = controller_.itemsChannel;
    if ((istype == pmain || istype == pfavorites) && lastplayid >= 0 &&
        static_cast<std::size_t>(lastplayid) < channels.size()) {
        view.TwoClick(channels[static_cast<std::size_t>(lastplayid)].get());
    } else if (istype == pfavorites) {
        // A directory favourite that no catalogue row holds plays from its own favourites row.
        const int id = RConfig->ReadInteger(QStringLiteral("lastplayid"), -1);
        for (const auto& row : controller_.itemsFavChannel) {
            if (!row->uuid.isEmpty() && row->id == id) {
                view.TwoClick(row.get());
                break;
            }
        }
    }
    if (istype == pmy && !lastplayidmy.isEmpty()) {
        for (const auto& row : controller_.itemsMychannel) {
            if (row->id == lastplayidmy) {
                view.TwoClick(row.get());
                break;
            }
        }
    }
}

// The lists stay hidden and the controls locked, but the user can ask for the catalogue again:
// no logo pass runs that a refresh would have to wait for.
void TTController::endEarly() {
    logosLoaded = true;
    runOnUiThread([] { TController::view().allowRefresh(); });
}

void TTController::startLogoPass() {
    logosLoaded = false;
    if (!TLoadImage::start(controller_)) {
        logosLoaded = true;  // no pass runs
    }
}
