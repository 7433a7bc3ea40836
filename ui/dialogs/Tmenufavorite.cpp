#include "ui/dialogs/Tmenufavorite.h"

#include "catalogue/RowState.h"
#include "catalogue/Tchannel.h"
#include "core/TMyLang.h"
#include "ui/lists/TRowActions.h"

#include <QMouseEvent>
#include <QPushButton>

Tmenufavorite::Tmenufavorite(TRowActions& actions, TStyle* theme, QWidget* parent)
    : PopupMenu("Tmenufavorite", QSize(185, 35), theme, parent), actions_(actions) {
    AddIzbst = addEntry("AddIzbst", [this] { addLastChannel(); });
    registerMenu([this] { AddIzbst->setText(MyLang->gs(QStringLiteral("mc_AddIzbst"))); });
}

void Tmenufavorite::popup(QPoint globalPos) {
    openAt(globalPos + QPoint(3, 3));
}

void Tmenufavorite::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        choose([this] { addLastChannel(); });
        return;
    }
    PopupMenu::mouseReleaseEvent(event);
}

void Tmenufavorite::addLastChannel() {
    if (auto* station = dynamic_cast<Tchannel*>(actions_.rows().lastChannel)) {
        actions_.CheckClick(station);
    }
}
