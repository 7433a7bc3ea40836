/*
 * Requests such as opening the settings, showing the favourites or reloading become clicks on the
 * window's own buttons, so they run the same handlers as the user's click and a disabled button
 * ignores them. Play and mute state is read from which button of a pair is hidden. Moves within
 * the sound go to the global Multimedia object and do nothing while it is null. The functions use
 * the widgets without null checks, so the window must be built first.
 */
#include "ui/mainwindow/TMain.h"

#include "playback/TMultimedia.h"
#include "ui/mainwindow/LiveControl.h"
#include "ui/style/StyleSheetBuilder.h"

#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>

#include <chrono>

// What the rest of the program asks of the window besides the player's controls (TMainPlayer.cpp):
// the keys' and the menus' actions, and the settings, planner and update windows' requests. The
// window's widgets stay its own.

void TMain::playOrPause() {
    // isHidden() tells whether the button itself was hidden, so the answer stays right while the
    // whole window is minimised or hidden.
    BtnPlay->isHidden() ? pausePlaying() : resumePlaying();
}

void TMain::goLive() {
    if (Multimedia == nullptr) {
        return;
    }
    Multimedia->goLive();
    if (!BtnPlay->isHidden()) {
        resumePlaying();
    }
}

void TMain::pressLive() {
    if (!liveControl->isHidden()) {
        liveControl->live()->click();
    }
}

void TMain::shiftBy(int seconds) {
    // Widened before multiplying: 3,000,000 seconds make 3,000,000,000 ms, more than a 32-bit int
    // holds.
    seekBy(qint64(seconds) * 1000);
}

void TMain::seekBy(qint64 ms) {
    if (Multimedia != nullptr) {
        Multimedia->shiftBy(std::chrono::milliseconds(ms));
    }
}

void TMain::seekTo(qint64 ms) {
    if (Multimedia != nullptr) {
        Multimedia->shiftTo(std::chrono::milliseconds(ms));
    }
}

int TMain::volume() const {
    return VolumeSlide->value();
}

void TMain::toggleMute() {
    BtnVolume->isHidden() ? unmute() : mute();
}

void TMain::openSettings() {
    btnshowconfig->click();
}

void TMain::showFavourites() {
    BtnShowFavorites->click();
}

void TMain::equalizerClosed() {
    BtnShowEqual->setChecked(false);
}

QWidget& TMain::newsStrip() {
    return *bgNews;
}

bool TMain::showsCatalogue() const {
    return ClientPanel->currentIndex() == 0;
}

void TMain::reloadCatalogueKeepingChoice() {
    // Set before the click, because directly connected slots run before click() returns.
    keepChoiceAtNextReload();
    btnUpdate->click();
}

std::array<std::pair<QPushButton*, QString>, 3> TMain::settingsPageButtons() const {
    return {{{btnshowconfig, QStringLiteral("switchMain")},
             {btnshowplaner, QStringLiteral("switchPlaner")},
             {btnshowskins, QStringLiteral("switchSkins")}}};
}

void TMain::settingsPageShown(const QString& page) {
    for (const auto& [button, buttonPage] : settingsPageButtons()) {
        button->setChecked(buttonPage == page);
    }
}

void TMain::showListPanel(const QString& buttonName) {
    QPushButton* button = buttonName == QLatin1String("BtnShowFavorites") ? BtnShowFavorites
                          : buttonName == QLatin1String("BtnShowMy")      ? BtnShowMy
                                                                          : BtnShowMain;
    // setChecked() emits no clicked signal, so the next line emits it by hand for the handlers.
    button->setChecked(true);
    Q_EMIT button->clicked(true);
}

void TMain::setTopPanelStyle(const QString& styleName) {
    StyleSheetBuilder::setStyleName(staticTopPanel, styleName);
    staticTopPanel->update();
}
