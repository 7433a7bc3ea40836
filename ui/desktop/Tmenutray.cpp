/*
 * Fills the tray menu with four entries wired to the player or the restore callback, and sets
 * their captions from the language table, signalling once they are in place.
 */
#include "ui/desktop/Tmenutray.h"

#include "core/TMyLang.h"
#include "playback/PlayerControls.h"

#include <QPushButton>

namespace {
constexpr int kPointerInside = 10;
}  // namespace

Tmenutray::Tmenutray(PlayerControls& player, std::function<void()> restoreFromTray, TStyle* theme,
                     QWidget* parent)
    : PopupMenu("Tmenutray", QSize(123, 120), theme, parent) {
    btnmPlay = addEntry("btnmPlay", [&player] { player.resumePlaying(); });
    btnmPause = addEntry("btnmPause", [&player] { player.pausePlaying(); });
    BtnRazvernut = addEntry("BtnRazvernut", std::move(restoreFromTray));
    BtnClose = addEntry("BtnClose", [&player] { player.quitPlayer(); });
    registerMenu([this] { setTexts(); });
}

void Tmenutray::setTexts() {
    const auto gs = [](const char* key) { return MyLang->gs(QString::fromLatin1(key)); };
    BtnClose->setText(gs("all_close"));
    BtnRazvernut->setText(gs("all_razver"));
    btnmPlay->setText(gs("h_play"));
    btnmPause->setText(gs("h_pause"));
    Q_EMIT textsSet();
}

void Tmenutray::PopUp(QPoint globalPos) {
    // The corner lands 10 pixels past the pointer: sized 123 by 120, a pointer at (1000, 700) puts
    // the top left at (887, 590).
    openAt(globalPos - QPoint(width(), height()) + QPoint(kPointerInside, kPointerInside));
}
