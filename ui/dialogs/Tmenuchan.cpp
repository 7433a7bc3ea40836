#include "ui/dialogs/Tmenuchan.h"

#include "catalogue/Tchannel.h"
#include "core/TMyLang.h"
#include "ui/lists/TRowActions.h"

#include <QPushButton>

Tmenuchan::Tmenuchan(TRowActions& actions, TStyle* theme, QWidget* parent)
    : PopupMenu("Tmenuchan", QSize(184, 61), theme, parent), actions_(actions) {
    AddIzbst = addEntry("AddIzbst", [this] { actions_.CheckClick(Select); });
    playit = addEntry("playit", [this] { actions_.TwoClick(Select); });
    registerMenu([this] { setTexts(); });
}

void Tmenuchan::setTexts() {
    playit->setText(MyLang->gs(QStringLiteral("menuchannel3")));
    AddIzbst->setText(MyLang->gs(QStringLiteral("menuchannel1")));
}

void Tmenuchan::popup(Tchannel* row, const QString& firstEntry, QPoint globalPos) {
    Select = row;
    AddIzbst->setText(firstEntry);
    openAt(globalPos);
}
