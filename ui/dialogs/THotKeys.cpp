/*
 * Shows a fixed table of keyboard shortcuts, with the action on the left and its key on the right;
 * it only displays them and handles no keys. The constructor adds the rows through addRow and
 * keeps the action labels, which setTexts fills in the current language. The key names are written
 * once and not translated.
 */
#include "ui/dialogs/THotKeys.h"

#include "core/TMyLang.h"
#include "ui/style/StyleSheetBuilder.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {
// Room for the time-shift rows below the others.
constexpr QSize kSize{385, 411};
}  // namespace

THotKeys::THotKeys(TStyle* theme, QWidget* parent)
    : ToolWindow("THotKeys", kSize, theme, parent, Qt::WindowStaysOnTopHint) {
    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(20, 12, 20, 12);
    // The action column takes the spare width, which holds the keys against the right edge.
    grid->setColumnStretch(0, 1);
    lvol = addRow("lvol", "V");
    lvup = addRow("lvup", "UP");
    lvdown = addRow("lvdown", "DOWN");
    lplaypause = addRow("lplaypause", "SPACE");
    lcfg = addRow("lcfg", "CTRL + P");
    lfav = addRow("lfav", "CTRL + F");
    hlprev = addRow("hlprev", "F2");
    hlnext = addRow("hlnext", "F3");
    lback = addRow("lback", "LEFT");
    lforward = addRow("lforward", "RIGHT");
    llive = addRow("llive", "L");
    // Must follow the last addRow, because setTexts uses each of the labels without a null check.
    registerWindow();
}

QLabel* THotKeys::addRow(const char* name, const char* keyText) {
    // The cast is unchecked, so the body's layout must already be the grid the constructor made.
    auto* grid = static_cast<QGridLayout*>(body()->layout());
    // Qt counts one row in an empty grid, so the first pair lands in row 1, the next in row 2, and
    // row 0 stays empty.
    const int row = grid->rowCount();
    auto* label = new QLabel(body());
    label->setObjectName(name);
    auto* key = new QLabel(QString::fromLatin1(keyText), body());
    // The key label's name is derived from the action's, such as "lvolKey" for "lvol".
    key->setObjectName(QString::fromLatin1(name) + "Key");
    key->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* part : {label, key}) {
        part->setTextFormat(Qt::PlainText);
        StyleSheetBuilder::setStyleName(part, QStringLiteral("acfgtext"));
    }
    grid->addWidget(label, row, 0);
    grid->addWidget(key, row, 1);
    return label;
}

void THotKeys::setTexts() {
    const auto gs = [](const char* key) { return MyLang->gs(QString::fromLatin1(key)); };
    lvol->setText(gs("hk_vol"));
    lvup->setText(gs("hk_volup"));
    lvdown->setText(gs("hk_voldown"));
    lplaypause->setText(gs("hk_playpause"));
    lcfg->setText(gs("hk_cfg"));
    lfav->setText(gs("hk_fav"));
    lTitle->setText(gs("hk_lhotkey"));
    hlprev->setText(gs("btnprev"));
    hlnext->setText(gs("btnnext"));
    lback->setText(gs("hk_back15"));
    lforward->setText(gs("hk_fwd15"));
    llive->setText(gs("h_live"));
}

void THotKeys::showCentred() {
    // Without a screen the window is shown where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        centreOn(screen->availableGeometry());
    }
    showInFront();
}
