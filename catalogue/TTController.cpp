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

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

namespace {

// One catalogue load at a time, for the whole run.
constinit JobThread loaderThread;

// Reports of the loader posted and neither run nor dropped yet.
constinit std::atomic<int> reportsOnTheirWay{0};

// Held by a report from its post until it has run or been dropped.
class ReportTicket {
public:
    ReportTicket() { ++reportsOnTheirWay; }
    ~ReportTicket() { --reportsOnTheirWay; }
    ReportTicket(const ReportTicket&) = delete;
    ReportTicket& operator=(const ReportTicket&) = delete;
};

// Where a prepared first load waits for start(). `prepared`: one waits or is being prepared;
// `released`: start() has let it go on, to report to `view`.
struct FirstLoadGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool prepared = false;
    bool released = false;
    TTController::ViewLink view;
};

FirstLoadGate& firstLoadGate() {
    static FirstLoadGate gate;
    return gate;
}

// The view to report to once start() has let the prepared load go on; nullopt when the user
// interface ended first. The end of the user interface is not signalled, so it is looked at now
// and then.
std::optional<TTController::ViewLink> waitForRelease() {
    constexpr auto kLookAgain = std::chrono::milliseconds(20);
    FirstLoadGate& gate = firstLoadGate();
    std::unique_lock lock(gate.mutex);
    while (!gate.released) {
        if (platform::uiHasEnded()) {
            gate.prepared = false;
            return std::nullopt;
        }
        gate.changed.wait_for(lock, kLookAgain);
    }
    gate.released = false;
    return std::exchange(gate.view, {});
}

// Lets a prepared first load go on, reporting to `view`; false when none is prepared.
bool releasePrepared(const TTController::ViewLink& view) {
    FirstLoadGate& gate = firstLoadGate();
    const std::lock_guard lock(gate.mutex);
    if (!gate.prepared) {
        return false;
    }
    gate.prepared = false;
    gate.released = true;
    gate.view = view;
    gate.changed.notify_all();
    return true;
}

QString messageOf(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

}  // namespace

bool TTController::start(TController& controller, bool firststart) {
    const ViewLink view = ViewLink::to(controller.attachedView());
    if (firststart && releasePrepared(view)) {
        return true;
    }
    const auto priority =
        firststart ? JobThread::Priority::AboveNormal : JobThread::Priority::BelowNormal;
    QString language = MyLang != nullptr ? MyLang->Activlang : QString();
    return loaderThread.start(priority, [&controller, firststart, language = std::move(language),
                                         view, directory = chosenDirectory()] {
        TTController(controller, firststart, language, view, directory).Execute();
    });
}

bool TTController::prepareFirst(TController& controller) {
    QString language = MyLang != nullptr ? MyLang->Activlang : QString();
    FirstLoadGate& gate = firstLoadGate();
    const std::lock_guard lock(gate.mutex);
    const bool started = loaderThread.start(
        JobThread::Priority::BelowNormal,
        [&controller, language = std::move(language), directory = chosenDirectory()] {
            TTController loader(controller, true, language, ViewLink{}, directory);
            loader.prepare();
            if (std::optional<ViewLink> view = waitForRelease()) {
                JobThread::applyPriority(JobThread::Priority::AboveNormal);
                loader.view_ = std::move(*view);
                loader.Execute();
            }
        });
    gate.prepared = started;
    gate.released = false;
    return started;
}

bool TTController::running() {
    return loaderThread.running() || (reportsOnTheirWay > 0 && !platform::uiHasEnded());
}

TTController::TTController(TController& controller, bool firststart, QString language,
                           ViewLink view, std::optional<DirectorySource::Settings> directory)
    : firststart(firststart),
      controller_(controller),
      language_(std::move(language)),
      view_(std::move(view)),
      directory_(std::move(directory)) {}

TTController::TTController(TController& controller, bool firststart, QString language)
    : TTController(controller, firststart, std::move(language), ViewLink{}, std::nullopt) {}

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
    } catch (const std::exception& error) {
        tellPlain(messageOf(error));
    }
}

void TTController::report(Fill job) {
    platform::postToUiThread(view_.presence,
                             [view = view_.view, job = std::move(job),
                              ticket = std::make_shared<ReportTicket>()] { job(*view); });
}

void TTController::tell(QString text) {
    report([text = std::move(text)](LoaderView&) { Notifier::Shows(text); });
}

void TTController::tellPlain(QString text) {
    report([text = std::move(text)](LoaderView&) { Notifier::plainMessage(text); });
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

// The end of the user interface stops the load between its steps: nobody would see the rest.
void TTController::load() {
    report([](LoaderView& view) { view.startOff(); });
    MsgIndex = 0;
    showStatus();
    const Source source = takeDocument();
    if (platform::uiHasEnded()) {
        return;
    }
    if (source.hasDocument) {
        buildRecords();
        releaseDocument();
    }
    if (platform::uiHasEnded()) {
        return;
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
    showStatus();
    report([](LoaderView& view) { view.startOn(); });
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
    // What the user is told of the fetch, without its document.
    auto told = std::make_shared<TController::CatalogueFetch>();
    told->connectFailure = fetch.connectFailure;
    told->serversDown = fetch.serversDown;
    report([told](LoaderView&) { TController::reportFetch(*told); });
    if (fetch.tooLarge) {
        const QString key =
            directory_ ? QStringLiteral("dir_toolarge") : QStringLiteral("list_toolarge");
        report([key](LoaderView&) { Notifier::Shows(MyLang->gs(key)); });
    } else if (!source.hasDocument && !knownDown) {
        tell(QStringLiteral("Load list fail"));
    }
    return source;
}

QString TTController::statusText(int msgIndex, double bufferLoad) {
    const QString percent = QStringLiteral(" %1%").arg(qRound(bufferLoad));
    switch (msgIndex) {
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
    report([msgIndex = MsgIndex, bufferLoad = BufferLoad](LoaderView& view) {
        view.SetTitle(statusText(msgIndex, bufferLoad));
    });
}

// Each step builds on the ones before it, so the first error skips the rest of the catalogue.
void TTController::buildRecords() {
    try {
        if (!prepared_) {
            lastplayid = buildFromSource();
        } else if (prepared_->buildError) {
            std::rethrow_exception(prepared_->buildError);
        }
    } catch (const std::exception& error) {
        tellPlain(QStringLiteral("Section Create ") + messageOf(error));
    }
}

void TTController::loadOwnStations() {
    MsgIndex = 1;
    showStatus();
    const QString& path = RConfig->Myfile;
    if (!QFile::exists(path)) {
        tell(QStringLiteral("File not Found - ") + path);
        return;
    }
    QStringList lines = DataFileLines::read(path).lines;
    if (!lines.isEmpty()) {
        batch(LoaderView::List::My, "Section Create ",
              [&controller = controller_, lines = std::move(lines)](LoaderView& view) {
                  for (const QString& line : lines) {
                      controller.itemsMychannel.push_back(OwnStationLine::fromLine(line));
                      view.AddMy(controller.itemsMychannel.back().get());
                  }
              });
    }
    report([](LoaderView& view) {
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
        batch(LoaderView::List::Favourites, "Favorite ",
              [&controller = controller_, lines = DataFileLines::read(path).lines](LoaderView&) {
                  markFavourites(controller, lines);
              });
    } catch (const std::exception& error) {
        tellPlain(QStringLiteral("Favorite ") + messageOf(error));
    }
    return true;
}

// Each line in file order: every catalogue row with that uid (or directory uuid) becomes a
// favourite, so a station listed twice gives two favourites. A directory station that no row
// holds is shown from its line alone. A line that holds neither is skipped.
void TTController::markFavourites(TController& controller, const QStringList& lines) {
    for (const QString& line : lines) {
        const std::optional<std::int32_t> uid = TController::favouriteUid(line);
        const QString uuid = uid ? QString() : DirectoryFavourite::uuidOf(line);
        if (!uid && uuid.isEmpty()) {
            continue;
        }
        bool held = false;
        for (const auto& row : controller.itemsChannel) {
            if (uid ? row->uuid.isEmpty() && row->uid == *uid : row->uuid == uuid) {
                row->InFavorites = true;
                controller.addfavorites(*row, false);
                held = true;
            }
        }
        if (!held && !uuid.isEmpty()) {
            if (const std::optional<StationRecord> record = DirectoryFavourite::recordOf(line)) {
                controller.addStandaloneFavourite(*record);
            }
        }
    }
}

void TTController::fillMainList() {
    report([](LoaderView& view) { view.addStaticAllItem(); });
    fillWithProgress(3, LoaderView::List::Main, "Channel Add ", controller_.itemsChannel,
                     [](LoaderView& view, Tchannel* row) { view.AddMain(row); });
}

void TTController::fillAlarmList() {
    batch(LoaderView::List::Alarm, "Budd add ",
          [&rows = controller_.itemsChannel](LoaderView& view) {
              for (const auto& row : rows) {
                  view.addAlarmEntry(row->name);
              }
          });
}

template <typename Row, typename Add>
void TTController::fillWithProgress(int msgIndex, LoaderView::List list, const char* errorPrefix,
                                    const std::vector<std::unique_ptr<Row>>& rows, Add add) {
    MsgIndex = msgIndex;
    BufferLoad = 0;
    batch(list, errorPrefix, [msgIndex, &rows, add](LoaderView& view) {
        const auto count = static_cast<int>(rows.size());
        // The title shows whole percents: it changes a hundred times at most, however long the
        // list, and setting the same text again would only cost time.
        int shownPercent = -1;
        for (int index = 0; index < count; ++index) {
            add(view, rows[static_cast<std::size_t>(index)].get());
            const double bufferLoad = count == 1 ? 100.0 : index * 100.0 / (count - 1);
            if (qRound(bufferLoad) != shownPercent) {
                shownPercent = qRound(bufferLoad);
                view.SetTitle(statusText(msgIndex, bufferLoad));
            }
        }
    });
}

void TTController::batch(LoaderView::List list, const char* errorPrefix, Fill fill) {
    report([list, errorPrefix, fill = std::move(fill)](LoaderView& view) {
        view.beginUpdate(list);
        try {
            fill(view);
        } catch (const std::exception& error) {
            view.endUpdate(list);
            Notifier::plainMessage(QString::fromLatin1(errorPrefix) + messageOf(error));
            return;
        }
        view.endUpdate(list);
    });
}

// The settings are read where the restoring runs, on the UI thread, which writes them.
void TTController::restoreFirstStart(bool withCatalogue) {
    report([withCatalogue, &controller = controller_, lastplayid = lastplayid](LoaderView& view) {
        try {
            if (withCatalogue && RConfig->cRemFilters) {
                view.firststartfilters();
                view.switchchan();
                view.FilterSearch(QString());
            }
            if (RConfig->cRemLastRadio) {
                restoreLastPlayed(controller, view, lastplayid);
            }
        } catch (const std::exception& error) {
            Notifier::plainMessage(messageOf(error));
        }
    });
}

void TTController::restoreLastPlayed(TController& controller, LoaderView& view, int lastplayid) {
    const int istype = RConfig->lastPlayedType;
    const QString lastplayidmy = RConfig->lastPlayedOwnId;
    const auto& channels = controller.itemsChannel;
    if ((istype == pmain || istype == pfavorites) && lastplayid >= 0 &&
        static_cast<std::size_t>(lastplayid) < channels.size()) {
        view.TwoClick(channels[static_cast<std::size_t>(lastplayid)].get());
    } else if (istype == pfavorites) {
        // A directory favourite that no catalogue row holds plays from its own favourites row.
        const int id = RConfig->lastPlayedId;
        for (const auto& row : controller.itemsFavChannel) {
            if (!row->uuid.isEmpty() && row->id == id) {
                view.TwoClick(row.get());
                break;
            }
        }
    }
    if (istype == pmy && !lastplayidmy.isEmpty()) {
        for (const auto& row : controller.itemsMychannel) {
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
    report([](LoaderView& view) { view.allowRefresh(); });
}

void TTController::startLogoPass() {
    logosLoaded = false;
    if (!TLoadImage::start(controller_, view_)) {
        logosLoaded = true;  // no pass runs
    }
}
