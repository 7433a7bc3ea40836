// The favourites operations of TController (UI thread).
#include "catalogue/DataFileLines.h"
#include "catalogue/DirectoryFavourite.h"
#include "catalogue/LoaderView.h"
#include "catalogue/TController.h"
#include "core/Notifier.h"
#include "core/TRConfig.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

#include <algorithm>

namespace {

// The row may be the one whose check box started the current action, so it is released from the
// event loop once that action has returned.
void releaseLater(std::unique_ptr<Tchannel> row) {
    if (QCoreApplication::instance() == nullptr) {
        return;  // destroyed here, at the end of the scope
    }
    // The lambda does nothing when run; the row lives as long as the captured pointer and is
    // destroyed with the posted call. The shared_ptr keeps the lambda copyable, which a captured
    // unique_ptr would not.
    std::shared_ptr<Tchannel> held(std::move(row));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [held] {}, Qt::QueuedConnection);
}

// The index of the first line holding `station`, or -1. Lines that are neither a uid nor a
// directory station (edited by hand or damaged) are passed over and stay in the file.
qsizetype lineOf(const QStringList& lines, const Tchannel& station) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (TController::holdsStation(lines[i], station)) {
            return i;
        }
    }
    return -1;
}

bool sameStation(const Tchannel& a, const Tchannel& b) {
    // A uid counts only when neither row has a uuid: a directory station with uid 7 is never taken
    // for the catalogue station 7.
    return a.uuid.isEmpty() ? b.uuid.isEmpty() && a.uid == b.uid : a.uuid == b.uuid;
}

}  // namespace

std::optional<std::int32_t> TController::favouriteUid(const QString& line) {
    bool ok = false;
    // ok stays false for blank text, trailing characters and numbers beyond 32 bits: " 42 " gives
    // 42, "42a" and "2147483648" give nullopt.
    const int value = line.trimmed().toInt(&ok, 10);
    return ok ? std::optional<std::int32_t>(value) : std::nullopt;
}

bool TController::holdsStation(const QString& line, const Tchannel& station) {
    if (!station.uuid.isEmpty()) {
        return DirectoryFavourite::uuidOf(line) == station.uuid;
    }
    // An empty optional equals no uid, so a damaged line matches no station.
    return favouriteUid(line) == station.uid;
}

void TController::addfavorites(Tchannel& item, bool flag) {
    auto created = item.copyAs(pfavorites);
    Tchannel* copy = created.get();
    const auto f = static_cast<std::int32_t>(itemsFavChannel.size());
    itemsFavChannel.push_back(std::move(created));
    copy->InFavorites = true;
    copy->Played = item.Played;  // a station added while it plays is marked in both lists
    copy->addrF = f;
    copy->addrC = item.addrC;
    item.addrF = f;

    showNewFavourite(copy);

    // The copy is already owned and shown here, so when the file is missing or cannot be written
    // the user is told and the copy stays in the list.
    if (flag) {
        const QString& path = RConfig->Izbfile;
        if (!QFile::exists(path)) {
            Notifier::Shows(QStringLiteral("Not Found - ") + path);
            return;
        }
        try {
            DataFileLines file = DataFileLines::read(path);
            file.lines << (item.uuid.isEmpty() ? QString::number(item.uid)
                                               : DirectoryFavourite::lineOf(item));
            file.write(path);
        } catch (const std::exception& error) {
            Notifier::Shows(QString::fromUtf8(error.what()));
        }
    }
    showFavouriteBorders();
}

void TController::addStandaloneFavourite(const StationRecord& record) {
    auto created = Tchannel::fromRecord(record, pfavorites, QString());
    Tchannel* copy = created.get();
    copy->InFavorites = true;
    // Read before the push_back, when the size is the index the copy will get: with 4 copies
    // present it gets 4.
    copy->addrF = static_cast<std::int32_t>(itemsFavChannel.size());
    itemsFavChannel.push_back(std::move(created));
    showNewFavourite(copy);
    showFavouriteBorders();
}

// The copy must already be in itemsFavChannel, which owns it; the list keeps only the pointer.
void TController::showNewFavourite(Tchannel* copy) {
    LoaderView& list = view();
    list.beginUpdate(LoaderView::List::Favourites);
    list.insertFavourite(copy);
    list.endUpdate(LoaderView::List::Favourites);
}

// The file is changed before the rows, so a missing file or a failed write leaves the list and the
// ticks as they were. A station without a line still loses its copy.
void TController::delfavorites(Tchannel& item) {
    const QString& path = RConfig->Izbfile;
    if (!QFile::exists(path)) {
        Notifier::Shows(QStringLiteral("File not Found - ") + path);
        return;
    }
    try {
        DataFileLines file = DataFileLines::read(path);
        const qsizetype line = lineOf(file.lines, item);
        if (line >= 0) {
            file.lines.removeAt(line);
        }
        file.write(path);
    } catch (const std::exception& error) {
        Notifier::Shows(QString::fromUtf8(error.what()));
        return;
    }

    LoaderView& list = view();
    // Only a copy unticks its catalogue row here; a caller passing the catalogue row itself clears
    // InFavorites on its own, as clearfavorites does.
    if (item.item_type != pmain && item.addrC >= 0 &&
        static_cast<std::size_t>(item.addrC) < itemsChannel.size()) {
        Tchannel* catalogueRow = itemsChannel[static_cast<std::size_t>(item.addrC)].get();
        list.beginUpdate(LoaderView::List::Main);
        catalogueRow->InFavorites = false;
        list.refreshRow(catalogueRow);
        list.endUpdate(LoaderView::List::Main);
    }
    // When item is the copy itself, it has been handed to releaseLater after this call and may
    // already be destroyed, so nothing below may read it.
    removeFavouriteCopy(item);
    showFavouriteBorders();
}

void TController::removeFavouriteCopy(const Tchannel& station) {
    // Compared by station and not by address, because `station` may be the catalogue row.
    const auto found =
        std::find_if(itemsFavChannel.begin(), itemsFavChannel.end(),
                     [&station](const auto& copy) { return sameStation(*copy, station); });
    if (found == itemsFavChannel.end()) {
        return;
    }
    LoaderView& list = view();
    list.beginUpdate(LoaderView::List::Favourites);
    list.removeFromList(LoaderView::List::Favourites, found->get());
    list.endUpdate(LoaderView::List::Favourites);

    // Moved out before the erase, which would otherwise destroy the row while its addrC and
    // address are still needed.
    std::unique_ptr<Tchannel> removed = std::move(*found);
    const auto index = static_cast<std::size_t>(found - itemsFavChannel.begin());
    itemsFavChannel.erase(found);
    if (removed->addrC >= 0 && static_cast<std::size_t>(removed->addrC) < itemsChannel.size()) {
        Tchannel& catalogueRow = *itemsChannel[static_cast<std::size_t>(removed->addrC)];
        // With copies 0 and 2 of one row, its addrF is 2: removing copy 0 leaves it set, and the
        // renumbering then turns it into 1.
        if (catalogueRow.addrF == static_cast<std::int32_t>(index)) {
            catalogueRow.addrF = -1;
        }
    }
    // Must follow the check above. With copies 0 and 1 of one row and addrF 1, renumbering first
    // would make it 0, and the check would then clear a link that is still good.
    renumberFavouritesFrom(index);
    forget(removed.get());
    releaseLater(std::move(removed));
}

// The copies from `index` on moved up by one: their addrF, and their catalogue rows', follow.
void TController::renumberFavouritesFrom(std::size_t index) {
    for (std::size_t i = index; i < itemsFavChannel.size(); ++i) {
        Tchannel& copy = *itemsFavChannel[i];
        const std::int32_t previous = copy.addrF;
        copy.addrF = static_cast<std::int32_t>(i);
        if (copy.addrC >= 0 && static_cast<std::size_t>(copy.addrC) < itemsChannel.size()) {
            Tchannel& catalogueRow = *itemsChannel[static_cast<std::size_t>(copy.addrC)];
            // A row that points at another of its copies keeps its addrF.
            if (catalogueRow.addrF == previous) {
                catalogueRow.addrF = copy.addrF;
            }
        }
    }
}

// Works from the ticked catalogue rows, so a favourite without a catalogue row keeps its copy and
// its line. delfavorites rewrites the file for each row and leaves itemsChannel unchanged, which
// keeps this loop valid.
void TController::clearfavorites() {
    LoaderView& list = view();
    for (const auto& row : itemsChannel) {
        if (!row->InFavorites) {
            continue;
        }
        // What unticking the row's favourites box does.
        row->InFavorites = false;
        delfavorites(*row);
        list.refreshRow(row.get());
    }
    showFavouriteBorders();
}

void TController::showFavouriteBorders() {
    LoaderView& list = view();
    // Counts the rows in the list view, so it has to run after the list has changed: 2 rows hide
    // the border, 3 show it.
    if (list.rowCount(LoaderView::List::Favourites) < 3) {
        list.hideBorderFav();
    } else {
        list.showBorderFav();
    }
}
