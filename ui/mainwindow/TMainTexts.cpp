// The main window's texts and hints in the active language.
#include "ui/mainwindow/TMain.h"

#include "core/TMyLang.h"
#include "ui/dialogs/OwnStationEditor.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/FailureLine.h"
#include "ui/mainwindow/LiveControl.h"
#include "ui/mainwindow/TitleScroller.h"
#include "ui/style/HintPopup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

// The names a screen reader reads for the controls that show no text and carry no hint.
void TMain::nameControls(const std::function<QString(const char*)>& gs) {
    // The size is written out by hand: an extra row fails to compile, but a missing one leaves a
    // null pair that the loop below would dereference.
    const std::array<std::pair<QWidget*, const char*>, 11> names{{
        {VolumeSlide, "acc_volume"},
        {ComboBoxQuality, "h_quality"},
        {EditSerch, "h_serch"},
        {cfgMainMy->blogo, "llogotext"},
        {MainList, "mainpanel1"},
        {ListFavorit, "mainpanel2"},
        {ListMy, "mainpanel4"},
        {genre, "acc_genres"},
        {subgenres, "acc_subgenres"},
        {countries, "acc_countries"},
        {pselectq, "h_quality"},
    }};
    // These names stay unseen on screen, so a control keeps its old language for screen readers
    // unless this runs on each language change.
    for (const auto& [control, key] : names) {
        control->setAccessibleName(gs(key));
    }
    // The search box's own clear button.
    for (QToolButton* clear : EditSerch->findChildren<QToolButton*>()) {
        // The button is created inside Qt's line edit and has no member here, so it is found as a
        // child; with no such button the loop does nothing.
        clear->setAccessibleName(gs("loadvk_btnclear"));
    }
    showQuality(ComboBoxQuality->currentIndex());
}

// Each text is set from its key again, so the method can run after each change of language.
// Controls whose text depends on a state read that state here rather than being reset.
void TMain::setTexts() {
    // Without a language object the texts stay as they are; the lookup below dereferences MyLang.
    if (MyLang == nullptr) {
        return;
    }
    const auto gs = [](const char* key) { return MyLang->gs(QString::fromLatin1(key)); };
    btnclearfav->setText(gs("btnclearfav"));
    // A failure shown in the title is built again from its stored number and reason, so it changes
    // language too. Any other title is left alone.
    if (shownFailure.shown) {
        title->setText(failureLine(shownFailure.number, shownFailure.reason, MyLang));
    }
    OwnStationEditor& e = *cfgMainMy;
    const std::array<std::pair<QLabel*, const char*>, 4> captions{{{e.lname, "lname"},
                                                                   {e.Label1, "Label1"},
                                                                   {e.Label2, "Label2"},
                                                                   {e.llogotext, "llogotext"}}};
    for (const auto& [label, key] : captions) {
        label->setText(gs(key));
    }
    const std::array<std::pair<QPushButton*, const char*>, 7> buttons{
        {{e.bfiles, "imp_files"},
         {e.Button1, "Button1"},
         {e.Button2, "Button2"},
         {e.bAdd, "bAdd"},
         {e.btneditchannel, "btneditchannel"},
         {e.ApplyEdit, "ApplyEdit"},
         {e.Ecancel, "Ecancel"}}};
    for (const auto& [button, key] : buttons) {
        button->setText(gs(key));
    }
    EditSerch->setPlaceholderText(gs("h_serch"));
    nameControls(gs);
    // The view's own setter re-texts its fixed rows ("all" entries, recommended, all stations).
    if (view_ != nullptr) {
        view_->setTexts();
    }
    // The checked panel button decides the caption, with the same keys as switchPanel(), so a
    // language change keeps the caption of the open panel.
    swTitle->setText(gs(BtnShowFavorites->isChecked() ? "mainpanel2"
                        : BtnShowMy->isChecked()      ? "mainpanel4"
                                                      : "mainpanel1"));
    // As with the names above, the size must equal the number of rows. e.btneditchannel is also
    // among the buttons above: its text and its hint have separate keys.
    const std::array<std::pair<QWidget*, const char*>, 24> hints{{
        {BtnClose, "all_close"},
        {btnRec, "h_records"},
        {BtnSvernut, "h_swernut"},
        {BtnMinimize, "h_minimiz"},
        {BtnFasten, "h_zak"},
        {btnshowconfig, "h_cfg"},
        {btnshowskins, "h_skin"},
        {btnshowplaner, "h_planer"},
        {btnUpdate, "h_update"},
        {e.btneditchannel, "h_editchannel"},
        {selectquality, "h_quality"},
        {BtnPlay, "h_play"},
        {BtnPause, "h_pause"},
        {BtnStop, "h_stop"},
        {BtnShowFavorites, "h_favorites"},
        {BtnVolume, "h_vol"},
        {BtnVolumeOff, "h_voloff"},
        {BtnShowMain, "h_mainlist"},
        {BtnShowMy, "h_mylists"},
        {btnsearchvideo, "btnsearchvideo"},
        {btnsearchinet, "btnsearchinet"},
        {btncopytitle, "btncopytitle"},
        {btnprev, "btnprev"},
        {btnnext, "btnnext"},
    }};
    for (const auto& [control, key] : hints) {
        AttachHint(control, gs(key));
    }
    liveControl->setTexts(gs("btn_live"), gs("h_live"), gs("h_behindlive"));
    AttachHint(btnShowDopcfg, gs("btnShowDopcfg"));
    AttachHint(BtnShowEqual, gs("BtnShowEqual"));
    AttachHint(btnRandom, gs("btnrand"));
    AttachHint(BtnShowSearchNew, gs("h_serch"));
    // The hint tells what the next click does: a checked button means the group is shown, so it
    // offers to hide it. slidePanel() picks between the same two keys after each click.
    AttachHint(btnslider, gs(btnslider->isChecked() ? "h_hidepanel" : "h_showpanel"));
}
