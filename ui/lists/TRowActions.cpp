/*
 * Turns clicks on station rows into changes of row flags, of the shared RowState and calls to the
 * hooks. RowState remembers one selected and one played row, so a new choice can clear the mark on
 * the previous one. After a flag changes, refresh() asks for that row to be redrawn, since the
 * rows are plain data and do not announce changes.
 */
#include "ui/lists/TRowActions.h"

#include "catalogue/RowState.h"
#include "catalogue/TController.h"
#include "catalogue/TLoadImage.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"

#include <QFileInfo>

namespace {

Tchannel* asStation(TMainItem* row) {
    // The item type is tested as well as the class, so rows of other types give null even if they
    // are Tchannel objects.
    if (row == nullptr || (row->item_type != pmain && row->item_type != pfavorites)) {
        return nullptr;
    }
    return dynamic_cast<Tchannel*>(row);
}

template <typename Rows>
Tchannel* rowAt(const Rows& rows, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < rows.size()
               ? rows[static_cast<std::size_t>(index)].get()
               : nullptr;
}

QString existingFile(const QString& folder, const QString& name) {
    if (!TLoadImage::isPlainFileName(name)) {
        return {};
    }
    // Folder and name are joined without a separator, so the folder must already end in one.
    const QString path = folder + name;
    return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace

QString TRowActions::logoFile(const TMainItem& row) {
    if (RConfig == nullptr) {
        return {};
    }
    if (row.item_type == pmy) {
        const QString own = existingFile(RConfig->PathMyLogo, row.image);
        // The default picture is returned without checking that it exists; if it cannot be loaded,
        // ApplyState() falls back to the built-in default.
        return own.isEmpty() ? RConfig->PathMyLogo + QStringLiteral("def.jpg") : own;
    }
    return existingFile(RConfig->PathLogo, row.image);
}

QImage TRowActions::ApplyState(const TMainItem& row) {
    const QString file = logoFile(row);
    QImage logo;
    if (!file.isEmpty() && logo.load(file)) {
        return logo;
    }
    return RConfig != nullptr ? RConfig->defDefault : QImage();
}

void TRowActions::refresh(TMainItem* row) const {
    if (row != nullptr && hooks.refresh) {
        hooks.refresh(row);
    }
}

RowState& TRowActions::rows() {
    return controller_.rows();
}

void TRowActions::OneClick(TMainItem* row) {
    // Clicking the selected row again skips the clearing and just marks and redraws it.
    if (rows().selected != nullptr && rows().selected != row) {
        rows().selected->Selectable = false;
        refresh(rows().selected);
    }
    rows().selected = row;
    row->Selectable = true;
    refresh(row);
}

void TRowActions::TwoClick(TMainItem* row) {
    if (hooks.play) {
        hooks.play(row);
    }
    // Own stations are played too but leave lastChannel as it was.
    if (asStation(row) != nullptr) {
        rows().lastChannel = row;
    }
}

std::pair<Tchannel*, Tchannel*> TRowActions::stationRows(Tchannel* row) const {
    if (row == nullptr || !row->InFavorites) {
        return {nullptr, nullptr};
    }
    // addrC and addrF are positions in the two controller lists; a position outside its list gives
    // null instead of a row.
    return {rowAt(controller_.itemsChannel, row->addrC),
            rowAt(controller_.itemsFavChannel, row->addrF)};
}

void TRowActions::setPlayMarks(TMainItem* row, bool played) {
    if (row == nullptr) {
        return;
    }
    const auto [catalogueRow, favouriteRow] = stationRows(asStation(row));
    for (Tchannel* twin : {catalogueRow, favouriteRow}) {
        // The row itself is usually one of the two twins; it is skipped here and handled once
        // below, which also covers own stations and stations outside the favourites.
        if (twin != nullptr && twin != row) {
            twin->Played = played;
            refresh(twin);
        }
    }
    row->Played = played;
    refresh(row);
}

void TRowActions::setplay(TMainItem* row) {
    // The old mark is cleared before the new one is set. In the opposite order, playing the same
    // row again would end with its mark removed.
    if (rows().played != nullptr) {
        setPlayMarks(rows().played, false);
    }
    setPlayMarks(row, true);
    rows().played = row;
    showLogotypeOf(*row);
}

void TRowActions::showLogotypeOf(const TMainItem& row) const {
    if (!hooks.showLogotype || RConfig == nullptr) {
        return;
    }
    // An own station shows its own picture (or the default one), as its row does; a catalogue
    // station without a cached logo shows the program's logo.
    if (row.item_type == pmy) {
        hooks.showLogotype(ApplyState(row));
        return;
    }
    QString file = existingFile(RConfig->PathLogo, row.image);
    if (file.isEmpty()) {
        file = RConfig->PathMyLogo + QStringLiteral("logo.png");
    }
    const QImage logo(file);
    // A missing or unreadable picture file gives a null image, which the configured logo replaces.
    hooks.showLogotype(logo.isNull() ? RConfig->defLogo : logo);
}

void TRowActions::CheckClick(Tchannel* row) {
    // The old state is saved before the flag is flipped, as it selects the hook. The flag already
    // holds the new state when the hook runs, and the redraw comes last so that it shows the
    // result.
    const bool remove = row->InFavorites;
    const auto& change = remove ? hooks.delfavorites : hooks.addfavorites;
    if (!change) {
        return;  // without the favourites operations the box keeps showing the stored state
    }
    row->InFavorites = !remove;
    change(row);
    refresh(row);
}

void TRowActions::CheckChange(Tchannel* row) {
    refresh(row);
}

void TRowActions::InfoClick(Tchannel* row) {
    if (hooks.info) {
        hooks.info(row, ApplyState(*row));
    }
}

void TRowActions::MousRightClick(TMainItem* row, Qt::MouseButton button, QPoint globalPos) {
    Tchannel* station = asStation(row);
    if (button != Qt::RightButton || station == nullptr) {
        return;  // own stations have no menu
    }
    // The row is selected before the menu opens, so the menu belongs to the row visibly marked,
    // and this happens even without a menu hook.
    OneClick(row);
    if (hooks.stationMenu) {
        const QString key =
            station->InFavorites ? QStringLiteral("menuchannel2") : QStringLiteral("menuchannel1");
        // Without a language table the key itself serves as the text of the first entry.
        hooks.stationMenu(station, MyLang != nullptr ? MyLang->gs(key) : key, globalPos);
    }
}

void TRowActions::SetSelect(TMychannel* row) {
    row->selectable = !row->selectable;
    refresh(row);
}
