#include "ui/mainwindow/TMain.h"

#include "ui/style/StyleSheetBuilder.h"

#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>

// What the rest of the program asks of the window: the player's actions (each as its button
// does, so a button that is off refuses it as a click would), and the settings, planner and
// update windows' requests. The window's widgets stay its own.

void TMain::play() {
    BtnPlay->click();
}

void TMain::pause() {
    BtnPause->click();
}

void TMain::playOrPause() {
    (BtnPlay->isHidden() ? BtnPause : BtnPlay)->click();
}

void TMain::stopPlayback() {
    BtnStop->click();
}

void TMain::next() {
    btnnext->click();
}

void TMain::previous() {
    btnprev->click();
}

int TMain::volume() const {
    return VolumeSlide->value();
}

void TMain::setVolume(int percent) {
    VolumeSlide->setValue(percent);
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
    keepChoiceAtNextReload();
    btnUpdate->click();
}

void TMain::showPlaying() {
    BtnPlay->hide();
    BtnPause->show();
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
    button->setChecked(true);
    Q_EMIT button->clicked(true);
}

void TMain::setTopPanelStyle(const QString& styleName) {
    StyleSheetBuilder::setStyleName(staticTopPanel, styleName);
    staticTopPanel->update();
}
