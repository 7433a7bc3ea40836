// The settings window's texts in the active language.
#include "settings/TConfig.h"

#include "core/TMyLang.h"
#include "settings/ChoiceBox.h"
#include "settings/TPlanner.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Without a language object the present texts stay. This check also covers the two gs helpers,
// here and in nameControls, which use MyLang without testing it. Texts are replaced and never
// added, so it can run again after each change of language.
void TConfig::setTexts() {
    if (MyLang == nullptr) {
        return;
    }
    const auto gs = [](const char* key) { return MyLang->gs(QString::fromLatin1(key)); };
    // Row 0 is the blank one initDevices added, so the box must be filled first. The other rows
    // keep the names the devices gave.
    SelectDevices->setItemText(0, gs("all_default"));
    // These two rows are addressed by position, so their order in the box must match the keys
    // here.
    selectSource->setItemText(0, gs("cfg_catmaker"));
    selectSource->setItemText(1, gs("cfg_catdir"));
    // The size must equal the number of lines: a line too many does not compile, but a line too
    // few leaves a null pair that the loop would use. The same holds for the tables below.
    const std::array<std::pair<QLabel*, const char*>, 10> labels{{
        {lCatalogue, "cfg_catsource"},
        {fSelectDev, "fSelectDev"},
        {topTitle, "cfg_title"},
        {lLanguage, "cfg_lLanguage"},
        {ldirrec, "cfg_ldirrec"},
        {lhotkey, "cfg_lhotkey"},
        {lBuffer, "cfg_bufferload"},
        {lLiveBuffer, "cfg_livebuffer"},
        {LabelOpacity, "LabelOpacity"},
        {ltitleversion, "cfg_update1"},
    }};
    for (const auto& [label, key] : labels) {
        label->setText(gs(key));
    }
    const std::array<std::pair<QAbstractButton*, const char*>, 22> buttons{{
        {chMySkin, "chmyskin"},
        {chbOffEqual, "cfg_offequal"},
        {checkTTray, "cfg_ttray"},
        {checkUpdate, "cfg_checkUpdate"},
        {chRememberfilters, "cfg_chRememberfilters"},
        {chRememberchannel, "cfg_chRememberchannel"},
        {checkProxy, "cfg_checkProxy"},
        {switchMain, "cfg_switchMain"},
        {switchEqual, "cfg_switchEqual"},
        {switchPlaner, "cfg_switchPlaner"},
        {switchSkins, "cfg_switchSkins"},
        {switchUpdate, "cfg_switchUpdate"},
        {switchRecord, "cfg_switchRecord"},
        {SliceT, "cfg_SliceT"},
        {chKray, "chKray"},
        {tbUpdates, "cfg_update0"},
        {btnu1, "cfg_update2"},
        {btnu2, "cfg_update3"},
        {btnu3, "cfg_update4"},
        {btnu4, "cfg_update5"},
        {btnu5, "cfg_update6"},
        // The equalizer's Save text, so that the button speaks the chosen language too.
        {btnsave, "equal4"},
    }};
    for (const auto& [button, key] : buttons) {
        button->setText(gs(key));
    }
    const std::array<std::pair<QLineEdit*, const char*>, 4> prompts{{
        {EditServer, "cfg_proxy1"},
        {EditPort, "cfg_proxy2"},
        {EditUsername, "cfg_proxy3"},
        {EditPassword, "cfg_proxy4"},
    }};
    for (const auto& [edit, key] : prompts) {
        edit->setPlaceholderText(gs(key));
    }
    // The planner page owns its controls and sets their texts itself.
    panelPlaner->setTexts();
    nameControls();
}

// The names a screen reader reads for the controls that show no text of their own (the labelled
// ones take their label's text, see buildWindow).
void TConfig::nameControls() {
    // Relies on setTexts having checked MyLang; a call from elsewhere needs the same check.
    const auto gs = [](const char* key) { return MyLang->gs(QString::fromLatin1(key)); };
    const std::array<std::pair<QWidget*, const char*>, 8> names{{
        {BtnClose, "all_close"},
        {EditServer, "cfg_proxy1"},
        {EditPort, "cfg_proxy2"},
        {EditUsername, "cfg_proxy3"},
        {EditPassword, "cfg_proxy4"},
        {ePathCover, "chmyskin"},
        {btnSelectCover, "cfg_lSelectfile"},
        {bselectdir, "all_dirselect"},
    }};
    for (const auto& [control, key] : names) {
        control->setAccessibleName(gs(key));
    }
    for (qsizetype k = 0; k < skinButtons.size(); ++k) {
        // The number fills the marker in the translated text and counts from 1, so the button at
        // index 0 is announced as 1.
        skinButtons[k]->setAccessibleName(gs("acc_skin").arg(k + 1));
    }
}
