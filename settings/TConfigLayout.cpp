// Building the settings window: top bar, page switches, the six pages and the Save bar, dressed
// from the style book.
#include "settings/TConfig.h"

#include "settings/ChoiceBox.h"
#include "settings/SettingsWidgets.h"
#include "settings/TPlanner.h"
#include "ui/lists/ToggleButtonAccessible.h"
#include "ui/style/StyleSheetBuilder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace settingswidgets;

namespace {

constexpr int kTopBarHeight = 34;
// Leaves 545 of the window's 695 pixels for the pages.
constexpr int kSwitchColumnWidth = 150;
constexpr int kSaveBarHeight = 48;
constexpr int kPreviewWidth = 120;
constexpr int kPreviewHeight = 35;
// Counts the pictures with tags 0 to 29; the one with tag -1 comes on top of these and makes 31.
constexpr int kSkinCount = 30;
// The live buffer's longest choice: two hours of a 320 kbps station are about 290 MB of cache.
constexpr int kLiveBufferMaxMinutes = 120;

// Makes one checkable button of the page column. The install call runs again for each switch, so
// it has to tolerate being repeated.
QPushButton* makeSwitch(const char* name, QWidget* parent) {
    ToggleButtonAccessible::install();
    QPushButton* button = makeTextButton(name, parent, "kosnovcfgStyle1");
    button->setCheckable(true);
    // Replaces the common control height that makeTextButton has just set, so it must come after
    // it.
    button->setFixedHeight(36);
    // Reached with Tab but not focused by a click, so a click on a switch leaves the keyboard
    // focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

// Puts the top bar above a row made of the switch column and, to its right, the page stack over
// the Save bar. The parts are built without a parent and get one when they are added to a layout
// or to the stack.
void TConfig::buildWindow() {
    auto* bg = new QFrame(this);
    bg->setObjectName("BgConfig");
    StyleSheetBuilder::setStyleName(bg, QStringLiteral("BgConfigStyle1"));
    // Placed by hand because the window itself has no layout; its size is fixed, so the frame
    // never needs to follow a resize.
    bg->setGeometry(0, 0, kWidth, kHeight);
    auto* body = new QVBoxLayout(bg);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildTopBar());
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(buildSwitches());
    ClientPanel = new QStackedWidget(bg);
    ClientPanel->setObjectName("ClientPanel");
    // Lets eventFilter see presses that no control on a page has taken, which close the planner's
    // picker.
    ClientPanel->installEventFilter(this);
    panelPlaner = new TPlanner(&view_, &main_, &theme_);
    // The order here must match the button order in buildSwitches, since switchPage uses the
    // button's id as the stack index. A braced list is evaluated from left to right, and the cast
    // gives its entries one common type.
    for (QWidget* page : {buildMainPage(), static_cast<QWidget*>(panelPlaner), buildSkinsPage(),
                          buildProxyPage(), buildRecordPage(), buildUpdatePage()}) {
        ClientPanel->addWidget(page);
    }
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    // The stack takes all the height that is left: 418 pixels with the Save bar shown, and 466
    // when switchPage hides it.
    right->addWidget(ClientPanel, 1);
    Layout2 = new QWidget(bg);
    Layout2->setObjectName("Layout2");
    Layout2->setFixedHeight(kSaveBarHeight);
    btnsave = makeTextButton("btnsave", Layout2, "zbtn1");
    auto* saveRow = new QHBoxLayout(Layout2);
    saveRow->setContentsMargins(24, 0, 24, 12);
    // The stretch before the button pushes it to the right edge.
    saveRow->addStretch();
    saveRow->addWidget(btnsave);
    right->addWidget(Layout2);
    middle->addLayout(right, 1);
    body->addLayout(middle, 1);
}

// Builds the bar that stands in for a title bar on the borderless window. The event filter
// installed here turns a press on it into a window drag.
QWidget* TConfig::buildTopBar() {
    TopBarConfig = new QFrame;
    TopBarConfig->setObjectName("TopBarConfig");
    StyleSheetBuilder::setStyleName(TopBarConfig, QStringLiteral("TopbarFormStyle1"));
    TopBarConfig->setFixedHeight(kTopBarHeight);
    TopBarConfig->installEventFilter(this);
    topTitle = makeLabel("topTitle", TopBarConfig, "acltoptitleStyle1");
    // The mouse passes through the title, so a press on the text reaches the bar and starts the
    // drag as well.
    topTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    BtnClose = new QPushButton(TopBarConfig);
    BtnClose->setObjectName("BtnClose");
    BtnClose->setFixedSize(22, 22);
    BtnClose->setFocusPolicy(Qt::TabFocus);
    BtnClose->setCursor(Qt::PointingHandCursor);
    StyleSheetBuilder::setStyleName(BtnClose, QStringLiteral("BtnCloseStyle1"));
    auto* row = new QHBoxLayout(TopBarConfig);
    row->setContentsMargins(12, 0, 8, 0);
    row->addWidget(topTitle);
    // Keeps the title at the left and the close button at the right.
    row->addStretch();
    row->addWidget(BtnClose);
    return TopBarConfig;
}

// Builds the column of page buttons as an exclusive group, so that one page is marked at a time.
QWidget* TConfig::buildSwitches() {
    auto* column = new QWidget;
    column->setObjectName("lbtncontrol");
    column->setFixedWidth(kSwitchColumnWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(8, 18, 8, 18);
    layout->setSpacing(4);
    mygroup = new QButtonGroup(this);
    mygroup->setExclusive(true);
    switchMain = makeSwitch("switchMain", column);
    switchPlaner = makeSwitch("switchPlaner", column);
    switchSkins = makeSwitch("switchSkins", column);
    switchEqual = makeSwitch("switchEqual", column);
    switchRecord = makeSwitch("switchRecord", column);
    switchUpdate = makeSwitch("switchUpdate", column);
    // Numbers the buttons from 0 in the order of the pages in the stack. A new page needs its
    // button at the same position here as its entry in buildWindow. The names do not always tell
    // the page: switchEqual gets 3, which is the proxy page.
    int page = 0;
    for (QPushButton* button :
         {switchMain, switchPlaner, switchSkins, switchEqual, switchRecord, switchUpdate}) {
        mygroup->addButton(button, page++);
        layout->addWidget(button);
    }
    layout->addStretch();
    // Only marks the button, as connectControls has not run yet; it agrees with the stack, which
    // starts on its first page, index 0.
    switchMain->setChecked(true);
    return column;
}

// Builds the general options on a grid of three columns: labels at the left, a middle one that
// stretches, and the slider values at the right. The values, the device list and the texts other
// than the fixed item names are filled in later.
QWidget* TConfig::buildMainPage() {
    panelMain = new QWidget;
    panelMain->setObjectName("panelMain");
    QGridLayout* grid = pageGrid(panelMain);
    lBuffer = makeLabel("lBuffer", panelMain);
    bufbar = makeSlider("bufbar", 2, 99, panelMain);
    lBufferValue = makeLabel("lBufferValue", panelMain, "fOsnov");
    // A least width for the number keeps the slider from changing its length when the value goes
    // from 9 to 10, as long as the text fits in it.
    lBufferValue->setMinimumWidth(28);
    lLiveBuffer = makeLabel("lLiveBuffer", panelMain);
    // The lower end 0 is a real choice and means that the live buffer is off.
    liveBufferBar = makeSlider("liveBufferBar", 0, kLiveBufferMaxMinutes, panelMain);
    lLiveBufferValue = makeLabel("lLiveBufferValue", panelMain, "fOsnov");
    lLiveBufferValue->setMinimumWidth(28);
    checkUpdate = makeCheck("checkUpdate", panelMain);
    chRememberchannel = makeCheck("chRememberchannel", panelMain);
    chRememberfilters = makeCheck("chRememberfilters", panelMain);
    checkTTray = makeCheck("checkTTray", panelMain);
    chKray = makeCheck("chKray", panelMain);
    lLanguage = makeLabel("lLanguage", panelMain);
    selectLang = new ChoiceBox(panelMain);
    dressBox(selectLang, "selectLang");
    // The item data holds the language code, so the choice can be read without relying on the
    // shown name.
    selectLang->addItem(QStringLiteral("Русский"), QStringLiteral("ru"));
    selectLang->addItem(QStringLiteral("English"), QStringLiteral("en"));
    lCatalogue = makeLabel("lCatalogue", panelMain);
    selectSource = new ChoiceBox(panelMain);
    dressBox(selectSource, "selectSource");
    selectSource->addItem(QStringLiteral("Tunavox"), 0);  // the item texts follow the language
    selectSource->addItem(QString(), 1);
    fSelectDev = makeLabel("fSelectDev", panelMain);
    SelectDevices = new ChoiceBox(panelMain);
    dressBox(SelectDevices, "SelectDevices");
    int row = 0;
    // Each label names its control for screen readers.
    lBuffer->setBuddy(bufbar);
    lLiveBuffer->setBuddy(liveBufferBar);
    lLanguage->setBuddy(selectLang);
    lCatalogue->setBuddy(selectSource);
    fSelectDev->setBuddy(SelectDevices);
    // The counter moves on only with the last widget of a row, so a slider and its value share
    // one. The sliders take rows 1 and 3, the check boxes 4 to 8 and the three drop-down lists 9
    // to 11.
    grid->addWidget(lBuffer, row++, 0, 1, 3);
    grid->addWidget(bufbar, row, 0, 1, 2);
    grid->addWidget(lBufferValue, row++, 2);
    grid->addWidget(lLiveBuffer, row++, 0, 1, 3);
    grid->addWidget(liveBufferBar, row, 0, 1, 2);
    grid->addWidget(lLiveBufferValue, row++, 2);
    for (QCheckBox* check :
         {checkUpdate, chRememberchannel, chRememberfilters, checkTTray, chKray}) {
        grid->addWidget(check, row++, 0, 1, 3);
    }
    grid->addWidget(lLanguage, row, 0);
    grid->addWidget(selectLang, row++, 1, 1, 2);
    grid->addWidget(lCatalogue, row, 0);
    grid->addWidget(selectSource, row++, 1, 1, 2);
    grid->addWidget(fSelectDev, row, 0);
    grid->addWidget(SelectDevices, row++, 1, 1, 2);
    // Spare width goes to the middle column, so the sliders and lists grow while the labels keep
    // their width.
    grid->setColumnStretch(1, 1);
    return panelMain;
}

// Builds the picture choice as a scrolling list of radio buttons, each with a preview beside it,
// above the opacity slider and the two switches.
QWidget* TConfig::buildSkinsPage() {
    panelSkins = new QWidget;
    panelSkins->setObjectName("panelSkins");
    QGridLayout* grid = pageGrid(panelSkins);
    auto* scroll = new QScrollArea(panelSkins);
    scroll->setObjectName("skinsScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the scroll area instead of keeping its own size.
    scroll->setWidgetResizable(true);
    auto* previews = new QWidget;
    // Three pictures to a row fit the page's width, so the list only scrolls down.
    auto* previewGrid = new QGridLayout(previews);
    previewGrid->setContentsMargins(0, 0, 0, 0);
    previewGrid->setHorizontalSpacing(8);
    skin = new QButtonGroup(this);
    skin->setExclusive(true);
    // Starts at -1, so the loop makes 31 buttons, and skinButtons holds them in the order of their
    // tags.
    for (int tag = -1; tag < kSkinCount; ++tag) {
        auto* button = new QRadioButton(previews);
        button->setObjectName(tag < 0 ? QStringLiteral("csk01") : QStringLiteral("csk%1").arg(tag));
        button->setCursor(Qt::PointingHandCursor);
        // The tag names the picture; group ids cannot carry it (-1 asks the group for one).
        button->setProperty("tag", tag);
        skin->addButton(button);
        skinButtons.append(button);
        auto* preview = new QFrame(previews);
        preview->setFixedSize(kPreviewWidth, kPreviewHeight);
        // The previews use the "zskini" styles, which are separate from the "zskin" styles that
        // skinChosen gives to the top panel.
        StyleSheetBuilder::setStyleName(
            preview, tag < 0 ? QStringLiteral("zskini-1") : QStringLiteral("zskini%1").arg(tag));
        // Shifts the tags to cells from 0 and gives each cell two grid columns, one for the button
        // and one for the preview. Tag -1 is cell 0 in row 0, columns 0 and 1; tag 4 is cell 5 in
        // row 1, columns 4 and 5; tag 29 is cell 30, alone in row 10.
        const int cell = tag + 1;
        previewGrid->addWidget(button, cell / 3, (cell % 3) * 2);
        previewGrid->addWidget(preview, cell / 3, (cell % 3) * 2 + 1);
    }
    // The choice that stands until restoreAppearance finds the stored button, and that remains if
    // it finds none.
    skinButtons.first()->setChecked(true);
    // Handed over only after its layout is in place, as QScrollArea requires; the scroll area then
    // owns it.
    scroll->setWidget(previews);
    LabelOpacity = makeLabel("LabelOpacity", panelSkins);
    // The range is in percent and stops at 50, so the main window cannot be made invisible with
    // the slider.
    buffOpacy = makeSlider("buffOpacy", 50, 100, panelSkins);
    chbOffEqual = makeCheck("chbOffEqual", panelSkins);
    chMySkin = makeCheck("chMySkin", panelSkins);
    ePathCover = makeEdit("ePathCover", panelSkins);
    // The path is stored only when it comes from the picture dialog, so typing here would have no
    // lasting effect.
    ePathCover->setReadOnly(true);
    btnSelectCover = makeTextButton("btnSelectCover", panelSkins);
    btnSelectCover->setText(QStringLiteral("..."));
    // Enabled only while the own picture is ticked; restoreAppearance and ownPictureToggled keep
    // the two in step.
    btnSelectCover->setEnabled(false);
    LabelOpacity->setBuddy(buffOpacy);
    grid->addWidget(scroll, 0, 0, 1, 3);
    // Spare height goes to the picture list, and the rows below it keep their own.
    grid->setRowStretch(0, 1);
    grid->addWidget(LabelOpacity, 1, 0);
    grid->addWidget(buffOpacy, 1, 1, 1, 2);
    grid->addWidget(chbOffEqual, 2, 0, 1, 3);
    grid->addWidget(chMySkin, 3, 0);
    grid->addWidget(ePathCover, 3, 1);
    grid->addWidget(btnSelectCover, 3, 2);
    grid->setColumnStretch(1, 1);
    return panelSkins;
}

// Builds the proxy fields in a single column: the switch in row 0 and the four edits in rows 1 to
// 4.
QWidget* TConfig::buildProxyPage() {
    panelEqual = new QWidget;
    panelEqual->setObjectName("panelEqual");
    QGridLayout* grid = pageGrid(panelEqual);
    checkProxy = makeCheck("checkProxy", panelEqual);
    EditServer = makeEdit("EditServer", panelEqual);
    EditPort = makeEdit("EditPort", panelEqual);
    // Accepts digits only, and also an empty field, so the port can be cleared. The validator is a
    // child of the edit and is deleted with it.
    EditPort->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EditPort));
    EditUsername = makeEdit("EditUsername", panelEqual);
    EditPassword = makeEdit("EditPassword", panelEqual);
    // Hides the characters on the screen only; text() still returns them as typed.
    EditPassword->setEchoMode(QLineEdit::Password);
    grid->addWidget(checkProxy, 0, 0);
    int row = 1;
    for (QLineEdit* field : {EditServer, EditPort, EditUsername, EditPassword}) {
        grid->addWidget(field, row++, 0);
    }
    return panelEqual;
}

QWidget* TConfig::buildRecordPage() {
    panelRec = new QWidget;
    panelRec->setObjectName("panelRec");
    QGridLayout* grid = pageGrid(panelRec);
    ldirrec = makeLabel("ldirrec", panelRec);
    editPathRecDirecory = makeEdit("editPathRecDirecory", panelRec);
    // Shows the folder in force or the one on offer; only the picker beside it chooses one, so a
    // typed path could never be kept.
    editPathRecDirecory->setReadOnly(true);
    bselectdir = makeTextButton("bselectdir", panelRec);
    bselectdir->setText(QStringLiteral("..."));
    SliceT = makeCheck("SliceT", panelRec);
    // The field can be the label's buddy and take the focus from showPage although it is
    // read-only.
    ldirrec->setBuddy(editPathRecDirecory);
    grid->addWidget(ldirrec, 0, 0, 1, 2);
    grid->addWidget(editPathRecDirecory, 1, 0);
    grid->addWidget(bselectdir, 1, 1);
    grid->addWidget(SliceT, 2, 0, 1, 2);
    // The path gets the spare width, and the button beside it stays as narrow as its text allows.
    grid->setColumnStretch(0, 1);
    return panelRec;
}

// Builds the version line, the update button, the hotkey text and five link buttons. The links
// fill rows 3 to 7 in the order of their numbers.
QWidget* TConfig::buildUpdatePage() {
    panelUpdates = new QWidget;
    panelUpdates->setObjectName("panelUpdates");
    QGridLayout* grid = pageGrid(panelUpdates);
    ltitleversion = makeLabel("ltitleversion", panelUpdates);
    lver = makeLabel("lver", panelUpdates);
    tbUpdates = makeTextButton("tbUpdates", panelUpdates, "zbtn1");
    lhotkey = makeLabel("lhotkey", panelUpdates, "fOsnov");
    // Wrapped so that a long text grows downwards instead of asking for more width than the fixed
    // window has.
    lhotkey->setWordWrap(true);
    btnu1 = makeTextButton("btnu1", panelUpdates);
    btnu2 = makeTextButton("btnu2", panelUpdates);
    btnu3 = makeTextButton("btnu3", panelUpdates);
    btnu4 = makeTextButton("btnu4", panelUpdates);
    btnu5 = makeTextButton("btnu5", panelUpdates);
    grid->addWidget(ltitleversion, 0, 0);
    grid->addWidget(lver, 0, 1);
    grid->addWidget(tbUpdates, 1, 0, 1, 2);
    grid->addWidget(lhotkey, 2, 0, 1, 2);
    int row = 3;
    for (QPushButton* link : {btnu1, btnu2, btnu3, btnu4, btnu5}) {
        grid->addWidget(link, row++, 0, 1, 2);
    }
    grid->setColumnStretch(1, 1);
    return panelUpdates;
}
