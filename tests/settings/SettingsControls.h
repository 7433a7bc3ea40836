/*
 * Collects the settings window's widgets as typed pointers that tests can click and read. Every
 * lookup runs while a SettingsControls is being constructed, through find, which reports a missing
 * widget and leaves its pointer null. The widgets still belong to the window, so the pointers are
 * good only as long as those widgets exist.
 */
#pragma once

#include "settings/ChoiceBox.h"
#include "settings/TConfig.h"
#include "settings/TPlanner.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>

// The settings window's controls that the tests drive, found by their object names as a user's
// tools find them (the window keeps its widgets to itself). Made anew after each opening of the
// window; a control that is not there fails the test.
class SettingsControls {
public:
    explicit SettingsControls(const TConfig& window) : window_(window) {}

private:
    // Searches all descendants of the window for a match of both name and type: a QLabel named
    // BtnClose would not be found as a QPushButton.
    template <typename Widget>
    Widget* find(const char* name) const {
        auto* found = window_.findChild<Widget*>(QString::fromLatin1(name));
        if (found == nullptr) {
            // ADD_FAILURE does not stop the test, so the remaining lookups still run and every
            // missing control is reported in one go.
            ADD_FAILURE() << "the settings window has no control " << name;
        }
        return found;
    }

    // Has to stay declared above the pointers: members are initialised in order of declaration,
    // and each find call below reads window_.
    const TConfig& window_;

public:
    ChoiceBox* SelectDevices = find<ChoiceBox>("SelectDevices");
    ChoiceBox* selectLang = find<ChoiceBox>("selectLang");
    ChoiceBox* selectSource = find<ChoiceBox>("selectSource");
    QLabel* lCatalogue = find<QLabel>("lCatalogue");
    QLabel* lLiveBuffer = find<QLabel>("lLiveBuffer");
    QLabel* lLiveBufferValue = find<QLabel>("lLiveBufferValue");
    QCheckBox* chbOffEqual = find<QCheckBox>("chbOffEqual");
    QCheckBox* checkProxy = find<QCheckBox>("checkProxy");
    QCheckBox* checkTTray = find<QCheckBox>("checkTTray");
    QCheckBox* chKray = find<QCheckBox>("chKray");
    QCheckBox* chMySkin = find<QCheckBox>("chMySkin");
    QCheckBox* chRememberchannel = find<QCheckBox>("chRememberchannel");
    QCheckBox* SliceT = find<QCheckBox>("SliceT");
    QLabel* topTitle = find<QLabel>("topTitle");
    QLineEdit* EditPassword = find<QLineEdit>("EditPassword");
    QLineEdit* editPathRecDirecory = find<QLineEdit>("editPathRecDirecory");
    QLineEdit* EditPort = find<QLineEdit>("EditPort");
    QLineEdit* EditServer = find<QLineEdit>("EditServer");
    QLineEdit* EditUsername = find<QLineEdit>("EditUsername");
    QLineEdit* ePathCover = find<QLineEdit>("ePathCover");
    QPushButton* bselectdir = find<QPushButton>("bselectdir");
    QPushButton* BtnClose = find<QPushButton>("BtnClose");
    QPushButton* btnsave = find<QPushButton>("btnsave");
    QPushButton* btnSelectCover = find<QPushButton>("btnSelectCover");
    QPushButton* switchEqual = find<QPushButton>("switchEqual");
    QPushButton* switchRecord = find<QPushButton>("switchRecord");
    QPushButton* switchSkins = find<QPushButton>("switchSkins");
    QSlider* bufbar = find<QSlider>("bufbar");
    QSlider* liveBufferBar = find<QSlider>("liveBufferBar");
    QSlider* buffOpacy = find<QSlider>("buffOpacy");
    QStackedWidget* ClientPanel = find<QStackedWidget>("ClientPanel");
    QWidget* Layout2 = find<QWidget>("Layout2");
    QWidget* panelRec = find<QWidget>("panelRec");
    QWidget* panelSkins = find<QWidget>("panelSkins");
    TPlanner* panelPlaner = find<TPlanner>("panelPlaner");
};

// Returns by value, so a test can use one control straight from the call, as in
// controlsOf(window).selectLang; the widget pointer stays usable after the temporary is gone.
inline SettingsControls controlsOf(const TConfig& window) {
    return SettingsControls(window);
}
