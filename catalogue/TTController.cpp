#include "catalogue/TTController.h"

#include "catalogue/CatalogueBuilder.h"
#include "catalogue/DataFileLines.h"
#include "catalogue/JobThread.h"
#include "catalogue/OwnStationLine.h"
#include "catalogue/TController.h"
#include "catalogue/TLoadImage.h"
#include "core/Notifier.h"
#include "core/ProcessState.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "platform/UiThread.h"

#include <QFile>

#include <malloc.h>

#include <exception>

namespace {

// One catalogue load at a time, for the whole run.
constinit JobThread loaderThread;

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
    const auto priority =
        firststart ? JobThread::Priority::AboveNormal : JobThread::Priority::BelowNormal;
    QString language = MyLang != nullptr ? MyLang->Activlang : QString();
    return loaderThread.start(priority, [&controller, firststart, language = std::move(language)] {
        TTController(controller, firststart, language).Execute();
    });
}

bool TTController::running() {
    return loaderThread.running();
}

TTController::TTController(TController& controller, bool firststart, QString language)
    : firststart(firststart), controller_(controller), language_(std::move(language)) {}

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

void TTController::load() {
    runOnUiThread([] { TController::view().startOff(); });
    MsgIndex = 0;
    showStatusOnUi();
    if (!serverOnline) {
        MsgIndex = 9;
        showStatusOnUi();
        endEarly();
        return;
    }
    std::unique_ptr<CatalogueDocument> document = controller_.downloadChannelJSON(language_);
    if (!document) {
        Notifier::Shows(QStringLiteral("Load list fail"));
        endEarly();
        return;
    }
    controller_.jsonChannel = std::move(document);
    buildRecords();
    // The rows keep what they read later; the parsed document is several times their size.
    controller_.jsonChannel.reset();
    // The unpacked and parsed catalogue left large free holes among the rows, which the
    // allocator keeps for itself unless asked to give back their pages.
    malloc_trim(0);
    if (!fillFavourites()) {
        endEarly();
        return;
    }
    fillMainList();
    fillAlarmList();
    fillWithProgress(4, LoaderView::List::Genre, "Add Genre ", controller_.itemsGenre,
                     [](LoaderView& view, TMainFilter* row) { view.AddGenre(row); });
    fillWithProgress(7, LoaderView::List::SubGenre, "Add SubGenre ", controller_.itemsSubGenre,
                     [](LoaderView& view, TMainFilter* row) { view.AddSubGenre(row); });
    fillWithProgress(5, LoaderView::List::Country, "Add Country ", controller_.itemsCountrie,
                     [](LoaderView& view, TMainFilter* row) { view.AddCountry(row); });
    if (firststart) {
        restoreFirstStart();
        firststart = false;
    }
    MsgIndex = 8;
    showStatusOnUi();
    runOnUiThread([] { TController::view().startOn(); });
    startLogoPass();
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

// Each step builds on the ones before it, so the first error skips the rest.
void TTController::buildRecords() {
    try {
        lastplayid = CatalogueBuilder(controller_).buildAll();
        loadOwnStations();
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

// Each line in file order: every catalogue row with that uid becomes a favourite, so a uid
// listed twice gives two favourites. A line that holds no uid is skipped.
void TTController::markFavourites(const QStringList& lines) {
    for (index = 0; index < lines.size(); ++index) {
        const std::optional<std::int32_t> uid = TController::favouriteUid(lines[index]);
        if (!uid) {
            continue;
        }
        for (const auto& row : controller_.itemsChannel) {
            if (row->uid == *uid) {
                row->InFavorites = true;
                controller_.addfavorites(*row, false);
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
        for (index = 0; index < count; ++index) {
            add(view, rows[static_cast<std::size_t>(index)].get());
            BufferLoad = count == 1 ? 100.0 : index * 100.0 / (count - 1);
            showStatus();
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

void TTController::restoreFirstStart() {
    bool remFilters = false;
    bool remLastRadio = false;
    runOnUiThread([&] {
        remFilters = RConfig->cRemFilters;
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
