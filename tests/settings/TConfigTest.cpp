/*
 * Drives the settings window together with the main window, the station view and the language
 * table, and checks what the user sees against the RConfig fields and the store. A test seeds the
 * store if it needs to, calls open() to build everything on the globals RConfig and MyLang, works
 * the controls found by controlsOf() and part(), then reads the results back. close() plays the
 * program's end, so a second open() in the same test plays the next start with whatever the store
 * kept. Message texts and requests to reopen the output are gathered in the fixture's lists, where
 * tests compare them.
 */
#include "settings/TConfig.h"
#include "tests/settings/SettingsControls.h"

#include "catalogue/TController.h"
#include "catalogue/TMainItem.h"
#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "platform/RegStore.h"
#include "settings/ChoiceBox.h"
#include "settings/TPlanner.h"
#include "settings/Tradiobud.h"
#include "tests/settings/UserChoice.h"
#include "tests/support/FindPart.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/TMain.h"
#include "ui/style/ShippedTheme.h"
#include "ui/style/StyleSheetBuilder.h"
#include "ui/style/TStyle.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The windows live behind pointers so that a test can take them down and build them again. The
// destructor body calls close() before any member is destroyed, so the windows are gone while the
// theme, the controller and the store still exist.
class TConfigTest : public ::testing::Test {
protected:
    TConfigTest() {
        Notifier::setMessageBox([this](const QString& text) { messages << text; });
    }

    ~TConfigTest() override {
        close();
        // The handler holds this fixture's address, so it must not outlive the fixture. It is
        // dropped after close(), so a message raised while the windows go still lands in the list.
        Notifier::setMessageBox({});
    }

    // `betweenWindows` runs after the main window is made and before the settings window.
    void open(TConfigHooks hooks = {}, const std::function<void()>& betweenWindows = {}) {
        // The order matters: the language table is made from RConfig->cLanguage, and the windows
        // come after both globals are set. Store values that should show in the controls have to
        // be written before this point.
        config = std::make_unique<TRConfig>();
        RConfig = config.get();
        lang = std::make_unique<TMyLang>(RConfig->cLanguage);
        MyLang = lang.get();
        view = std::make_unique<TView>(controller);
        main = std::make_unique<TMain>(theme.manager(), view.get());
        if (betweenWindows) {
            betweenWindows();
        }
        // Fills just the hooks a test left empty. The two names become rows 1 and 2 of the device
        // box, under the default in row 0.
        if (!hooks.devices) {
            hooks.devices = [] { return QStringList{"NullOne", "NullTwo"}; };
        }
        if (!hooks.reopenOnDevice) {
            // Records the device number, which is the row less one: choosing row 2 adds 1, and
            // choosing the default in row 0 adds -1.
            hooks.reopenOnDevice = [this](int n) { reopened << n; };
        }
        // The hooks are moved away here, so they must be complete by now.
        settings = std::make_unique<TConfig>(*view, *main, theme.manager(), std::move(hooks));
        // Hands the page the main window asks for to showPage(). The main window is also the
        // context object, so the connection ends with it. The lambda looks settings up when the
        // signal comes, so the signal must not be sent once close() has reset that pointer.
        QObject::connect(main.get(), &TMain::settingsWanted, main.get(),
                         [this](const QString& page) { settings->showPage(page); });
    }

    // Program end: the windows go, the main window saving every setting.
    void close() {
        // Takes things down in the reverse order of open(): the settings window was given the view
        // and the main window, and the main window was given the view. The config goes last
        // because the main window still saves from it. Resetting an empty pointer does nothing, so
        // the destructor can call close() again after a test has done so.
        settings.reset();
        main.reset();
        view.reset();
        lang.reset();
        MyLang = nullptr;
        config.reset();
        RConfig = nullptr;
    }

    // Reads through the global, so it needs open() first and answers in the language active at the
    // moment of the call.
    QString gs(const char* key) const { return MyLang->gs(QString::fromLatin1(key)); }

    // Declared first, because members are built in the order of their declaration: the home is
    // there before the store is opened and goes after it.
    TempHome home;
    platform::RegStore store = platform::RegStore::forKey("Software\\Tunavox\\TVX");
    std::unique_ptr<TRConfig> config;
    std::unique_ptr<TMyLang> lang;
    // The theme and the controller are plain members, so they last for the whole test: a close()
    // followed by an open() builds new windows on the same two objects.
    ShippedTheme theme;
    TController controller;  // the rows of the lists
    std::unique_ptr<TView> view;
    std::unique_ptr<TMain> main;
    std::unique_ptr<TConfig> settings;
    QStringList messages;
    QList<int> reopened;
};

TEST_F(TConfigTest, WindowIsABorderlessAlwaysOnTopBoxCreatedHidden) {
    open();
    EXPECT_EQ(settings->size(), QSize(695, 500));
    EXPECT_TRUE(settings->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(settings->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Nothing has called show() yet, so this holds for the window just as its constructor leaves
    // it.
    EXPECT_FALSE(settings->isVisible());
    EXPECT_EQ(controlsOf(*settings).topTitle->text(), gs("cfg_title"));
}

// Notes a window's style sheet at the moment it shows.
class SheetWhenShown : public QObject {
public:
    // Qt drops a filter from the watched object when the filter is destroyed, so the window and
    // its watcher may go in either order.
    explicit SheetWhenShown(QWidget& window) { window.installEventFilter(this); }
    // No value means the window was never shown; an empty string means it was shown without a
    // style sheet. The test tells the two apart.
    std::optional<QString> sheet;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // A filter runs before the window's own event handling, so a sheet set as late as the
            // window's showEvent() would be missing here.
            sheet = static_cast<QWidget*>(watched)->styleSheet();
        }
        // False lets the event go on to the window, so watching does not disturb the showing.
        return false;
    }
};

// One way of bringing the window up for the first time; `how` names it in the trace of a failure.
struct ShowCase {
    const char* how;
    std::function<void(TConfig&)> show;
};

// Dressing the large settings window waits until the program asks for it, but never past its
// first showing.
TEST_F(TConfigTest, WindowIsDressedByTheThemeWhenAskedOrElseBeforeItFirstShows) {
    const ShowCase cases[] = {
        {"shown", [](TConfig& window) { window.show(); }},
        {"a page shown", [](TConfig& window) { window.showPage("switchRecord"); }},
        {"dressed, then shown",
         [this](TConfig& window) {
             // In this case the sheet must be there before show(), which proves that the asking
             // did the dressing and not the showing.
             theme.manager().dressAllWaiting();
             EXPECT_FALSE(window.styleSheet().isEmpty());
             window.show();
         }},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.how);
        // A window has one first showing, so a new one is built for each way of showing it.
        open();
        // Without this check a window dressed by its constructor would pass all three cases.
        EXPECT_TRUE(settings->styleSheet().isEmpty());
        SheetWhenShown watch(*settings);
        c.show(*settings);
        ASSERT_TRUE(watch.sheet.has_value());
        EXPECT_FALSE(watch.sheet->isEmpty());
        close();
    }
}

// A row of the page table: the object name of the switch to click, that of the page which must
// become current, and whether the Save bar shows beside it.
struct PageCase {
    const char* pageSwitch;
    const char* page;
    bool saveBar;
    // Null for a page without such a button, where all three buttons must be released.
    const char* pressed;  // the main window's button that stays pressed
};

TEST_F(TConfigTest, EachPageSwitchShowsItsPageTheSaveBarAndPressesItsMainWindowButton) {
    open();
    // A child counts as visible only while its window is, so without this the Save bar's check
    // would fail on every page that has one.
    settings->show();
    const PageCase cases[] = {
        {"switchMain", "panelMain", true, "btnshowconfig"},
        {"switchPlaner", "panelPlaner", false, "btnshowplaner"},
        {"switchSkins", "panelSkins", true, "btnshowskins"},
        {"switchEqual", "panelEqual", true, nullptr},
        {"switchRecord", "panelRec", true, nullptr},
        {"switchUpdate", "panelUpdates", false, nullptr},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.pageSwitch);
        QTest::mouseClick(settings->findChild<QPushButton*>(c.pageSwitch), Qt::LeftButton);
        EXPECT_EQ(controlsOf(*settings).ClientPanel->currentWidget()->objectName(), c.page);
        EXPECT_EQ(controlsOf(*settings).Layout2->isVisible(), c.saveBar);
        // All three buttons are looked at on each page, so a button left pressed by the page
        // before is caught too. Going from panelSkins to panelEqual, for example, has to release
        // btnshowskins.
        for (QPushButton* button :
             {part<QPushButton>(*main, "btnshowconfig"), part<QPushButton>(*main, "btnshowplaner"),
              part<QPushButton>(*main, "btnshowskins")}) {
            EXPECT_EQ(button->isChecked(),
                      c.pressed != nullptr && button->objectName() == QLatin1String(c.pressed))
                << button->objectName().toStdString();
        }
    }
}

// One character from U+0400 to U+04FF is enough: "Запись" is found by its first letter, U+0417.
// Empty text gives false, so a label without text passes.
bool hasCyrillic(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF; });
}

// Every page with a Save bar shows it at the window's bottom, whatever the page holds and in
// either language, and an English page speaks English only.
TEST_F(TConfigTest, SaveBarSitsAtTheBottomOfEveryPageInBothLanguagesAndEnglishPagesSpeakEnglish) {
    for (const char* language : {"ru", "en"}) {
        SCOPED_TRACE(language);
        // Written before open(), since the language table is made from the language the config
        // holds at that moment.
        store.writeText("lang", language);
        open();
        theme.manager().dressAllWaiting();
        for (const char* page : {"switchMain", "switchSkins", "switchEqual", "switchRecord"}) {
            SCOPED_TRACE(page);
            settings->showPage(page);
            ASSERT_TRUE(waitFor([&] { return controlsOf(*settings).Layout2->isVisible(); }, 5000));
            // Lets waiting layout work run, so the positions read below are the final ones.
            QApplication::processEvents();
            // Brings the bar into the window's coordinates, as its own position is relative to its
            // parent. QRect::bottom() is the last row inside the rectangle, so in a window 500
            // high a bar flush with the edge ends at 499, and the check asks for at least 496.
            const QRect bar(controlsOf(*settings).Layout2->mapTo(settings.get(), QPoint(0, 0)),
                            controlsOf(*settings).Layout2->size());
            EXPECT_GE(bar.bottom(), settings->height() - 4);
            const QRect save(controlsOf(*settings).btnsave->mapTo(settings.get(), QPoint(0, 0)),
                             controlsOf(*settings).btnsave->size());
            // The button's top has to lie in the lowest 60 pixels: below 440 in a window 500 high.
            // This catches a bar that reaches the bottom but has been stretched upwards with its
            // button left high.
            EXPECT_GT(save.top(), settings->height() - 60);
            QWidget* shown = controlsOf(*settings).ClientPanel->currentWidget();
            // The mapped point is the first row under the page, so it may equal the bar's top but
            // not pass it; a larger value would mean that the page runs under the bar.
            EXPECT_LE(shown->mapTo(settings.get(), QPoint(0, shown->height())).y(), bar.top());
            if (QString::fromLatin1(language) == "en") {
                // The search goes through all levels below the page, and QAbstractButton takes in
                // push buttons, check boxes and radio buttons alike.
                for (const auto* button : shown->findChildren<QAbstractButton*>()) {
                    EXPECT_FALSE(hasCyrillic(button->text())) << button->text().toStdString();
                }
                for (const auto* label : shown->findChildren<QLabel*>()) {
                    EXPECT_FALSE(hasCyrillic(label->text())) << label->text().toStdString();
                }
            }
        }
        close();
    }
}

TEST_F(TConfigTest, MainWindowButtonsOpenTheWindowOnTheirPageAndClosingReleasesThem) {
    open();
    const std::pair<const char*, const char*> cases[] = {
        {"btnshowplaner", "panelPlaner"},
        {"btnshowskins", "panelSkins"},
        {"btnshowconfig", "panelMain"},
    };
    for (const auto& [buttonName, page] : cases) {
        SCOPED_TRACE(page);
        QPushButton* button = part<QPushButton>(*main, buttonName);
        button->click();
        EXPECT_TRUE(settings->isVisible());
        EXPECT_EQ(controlsOf(*settings).ClientPanel->currentWidget()->objectName(), page);
        EXPECT_TRUE(button->isChecked());
        controlsOf(*settings).BtnClose->click();
        // Closing hides the window and keeps the object, so the next pass opens the same window
        // again from another button.
        EXPECT_FALSE(settings->isVisible());
        EXPECT_FALSE(button->isChecked());
    }
}

// A control to try Escape from, with the page that holds it. `focus` is a function, so the table
// can name a control of whichever window it is handed.
struct EscapeCase {
    const char* page;
    std::function<QWidget*(TConfig&)> focus;
};

// Escape acts as the close button from any control that leaves it alone, but an opened list or
// the planner's station picker takes the first Escape for itself.
TEST_F(TConfigTest, EscapeClosesTheWindowAsItsCloseButtonAfterAnOpenedListOrPickerClosed) {
    open();
    // The table mixes kinds of control because each may treat Escape in its own way, and includes
    // the window itself, where the key arrives directly.
    const EscapeCase cases[] = {
        {"switchMain", [](TConfig& window) -> QWidget* { return &window; }},
        {"switchMain",
         [](TConfig& window) -> QWidget* { return controlsOf(window).chRememberchannel; }},
        {"switchMain", [](TConfig& window) -> QWidget* { return controlsOf(window).selectLang; }},
        {"switchMain", [](TConfig& window) -> QWidget* { return controlsOf(window).bufbar; }},
        {"switchEqual", [](TConfig& window) -> QWidget* { return controlsOf(window).EditServer; }},
        {"switchRecord",
         [](TConfig& window) -> QWidget* { return controlsOf(window).editPathRecDirecory; }},
        {"switchPlaner",
         [](TConfig& window) -> QWidget* {
             return controlsOf(window).panelPlaner->searchBudRadio;
         }},
        {"switchSkins", [](TConfig& window) -> QWidget* { return controlsOf(window).switchSkins; }},
    };
    for (const EscapeCase& c : cases) {
        QWidget* control = c.focus(*settings);
        SCOPED_TRACE(control->objectName().toStdString());
        settings->showPage(c.page);
        ASSERT_TRUE(settings->isVisible());
        QTest::keyClick(control, Qt::Key_Escape, Qt::ShiftModifier);
        EXPECT_TRUE(settings->isVisible()) << "only a plain Escape closes";
        // The key is sent straight to the control. Qt passes a key that a widget ignores on to its
        // parent, which is how it can climb to the window.
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_FALSE(settings->isVisible());
        // The pages were opened by showPage() and not by a click in the main window, yet closing
        // must release the buttons all the same.
        EXPECT_FALSE(part<QPushButton>(*main, "btnshowconfig")->isChecked());
        EXPECT_FALSE(part<QPushButton>(*main, "btnshowplaner")->isChecked());
        EXPECT_FALSE(part<QPushButton>(*main, "btnshowskins")->isChecked());
    }

    settings->showPage("switchMain");
    controlsOf(*settings).selectLang->showPopup();
    ASSERT_TRUE(
        waitFor([&] { return controlsOf(*settings).selectLang->view()->isVisible(); }, 5000));
    // An opened list has a view of its own that receives the keys, so the first Escape goes there
    // and the second, below, to the box.
    QTest::keyClick(controlsOf(*settings).selectLang->view(), Qt::Key_Escape);
    // The list has to be gone before the next Escape is sent, or that key would not show what the
    // closed box does with it.
    ASSERT_TRUE(
        waitFor([&] { return !controlsOf(*settings).selectLang->view()->isVisible(); }, 5000));
    EXPECT_TRUE(settings->isVisible()) << "the list's Escape closes the list alone";
    QTest::keyClick(controlsOf(*settings).selectLang, Qt::Key_Escape);
    EXPECT_FALSE(settings->isVisible());

    settings->showPage("switchPlaner");
    controlsOf(*settings).panelPlaner->popupPicker();
    ASSERT_TRUE(controlsOf(*settings).panelPlaner->picker()->isVisible());
    // Both Escapes go to the same search field here. Whether the picker is open decides if the key
    // closes the picker or the window.
    QTest::keyClick(controlsOf(*settings).panelPlaner->searchBudRadio, Qt::Key_Escape);
    EXPECT_FALSE(controlsOf(*settings).panelPlaner->picker()->isVisible());
    EXPECT_TRUE(settings->isVisible()) << "the picker's Escape closes the picker alone";
    QTest::keyClick(controlsOf(*settings).panelPlaner->searchBudRadio, Qt::Key_Escape);
    EXPECT_FALSE(settings->isVisible());
}

TEST_F(TConfigTest, MainAndProxyControlsStartFromTheStoreAndWriteItsFields) {
    store.writeInteger("onproxy", 1);
    store.writeText("onaddres", "proxy.example");
    store.writeInteger("onbuffbar", 7);
    open();
    EXPECT_TRUE(controlsOf(*settings).checkProxy->isChecked());
    EXPECT_EQ(controlsOf(*settings).EditServer->text(), "proxy.example");
    EXPECT_EQ(controlsOf(*settings).bufbar->value(), 7);
    EXPECT_EQ(controlsOf(*settings).EditPassword->echoMode(), QLineEdit::Password);

    // Stored as 1, the box starts ticked, so this click clears it: the setting turns false and
    // Save writes 0.
    controlsOf(*settings).checkProxy->click();
    controlsOf(*settings).chKray->click();
    QTest::keyClicks(controlsOf(*settings).EditUsername, "anna");
    QTest::keyClicks(controlsOf(*settings).EditPassword, "s3cret");
    controlsOf(*settings).bufbar->setValue(12);
    // The fields follow the controls at once, before Save has been pressed. The store is looked at
    // after the Save below.
    EXPECT_FALSE(RConfig->cCheckProxy);
    EXPECT_TRUE(RConfig->cchKray);
    EXPECT_EQ(RConfig->cLogin, "anna");
    EXPECT_EQ(RConfig->cPassword, "s3cret");
    EXPECT_EQ(RConfig->cBuffer, 12);

    controlsOf(*settings).btnsave->click();
    EXPECT_EQ(store.readInteger("onproxy"), 0);
    EXPECT_EQ(store.readText("onlogin"), "anna");
    EXPECT_EQ(store.readInteger("onbuffbar"), 12);
    // The password stays protected in the store.
    EXPECT_NE(store.readText("onpass").value_or(""), "s3cret");
}

// The live buffer's minutes sit beside the network buffer: the store's value at the start, every
// let-go value into the setting ("onlivebuffer" on Save), 0 for off, and the label in the
// window's language.
TEST_F(TConfigTest, LiveBufferMinutesStartFromTheStoreAndAreSavedBesideTheNetworkBuffer) {
    store.writeInteger("onlivebuffer", 12);
    open();
    QSlider* bar = controlsOf(*settings).liveBufferBar;
    QLabel* value = controlsOf(*settings).lLiveBufferValue;
    // Stops the test here if the control is missing, since the lines below dereference the
    // pointer.
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(bar->parentWidget(), controlsOf(*settings).bufbar->parentWidget())
        << "on the network buffer's page";
    EXPECT_EQ(bar->value(), 12);
    EXPECT_EQ(value->text(), "12");
    EXPECT_EQ(controlsOf(*settings).lLiveBuffer->text(), MyLang->gs("cfg_livebuffer"));
    EXPECT_FALSE(MyLang->gs("cfg_livebuffer").isEmpty());

    // A value set while the handle is not held counts as let go, so no drag is needed: the label
    // and the setting both follow before the next line.
    bar->setValue(45);
    EXPECT_EQ(value->text(), "45");
    EXPECT_EQ(RConfig->cLiveBuffer, 45);
    controlsOf(*settings).btnsave->click();
    EXPECT_EQ(store.readInteger("onlivebuffer"), 45);

    // The slider's lowest position means off, and must reach both the setting and the store as 0.
    bar->setValue(bar->minimum());
    EXPECT_EQ(RConfig->cLiveBuffer, 0) << "off";
    controlsOf(*settings).btnsave->click();
    EXPECT_EQ(store.readInteger("onlivebuffer"), 0);
}

// The spectrum's switch: ticked, the main window's spectrum runs no frames; unticked, they run.
TEST_F(TConfigTest, TheSpectrumSwitchStopsAndRestartsTheSpectrumsFrames) {
    open();
    main->show();
    // windowHandle() gives null until the window has a native window behind it, which show() sees
    // to, so it cannot be asked earlier.
    ASSERT_TRUE(waitFor([&] { return main->windowHandle()->isExposed(); }));
    part<QTimer>(*main, "drows")->start();  // the catalogue is ready
    controlsOf(*settings).chbOffEqual->click();
    EXPECT_TRUE(RConfig->cchOffEqual);
    // The stop is given time to happen, while the restart below must be done by the time click()
    // returns.
    EXPECT_TRUE(waitFor([&] { return !part<QTimer>(*main, "drows")->isActive(); }));
    controlsOf(*settings).chbOffEqual->click();
    EXPECT_FALSE(RConfig->cchOffEqual);
    EXPECT_TRUE(part<QTimer>(*main, "drows")->isActive());
}

TEST_F(TConfigTest, ClosingTheWindowSavesTheSettings) {
    open();
    settings->showPage("switchRecord");
    // The click turns the option off, and the 0 has to be in the store after BtnClose alone;
    // btnsave is never pressed here.
    controlsOf(*settings).SliceT->click();
    controlsOf(*settings).BtnClose->click();
    EXPECT_EQ(store.readInteger("onslicet"), 0);
}

TEST_F(TConfigTest, PortFieldRefusesLetters) {
    open();
    // Typing adds to what the field holds, so a port already there would spoil the comparison.
    controlsOf(*settings).EditPort->clear();
    // The a, the x and the minus sign are refused one by one as they are typed, and the digits
    // around them are kept: 8, 0, 8, 0. A refused key must not stop the ones after it.
    QTest::keyClicks(controlsOf(*settings).EditPort, "8a0x8-0");
    EXPECT_EQ(controlsOf(*settings).EditPort->text(), "8080");
    EXPECT_EQ(RConfig->cPort, "8080");
}

TEST_F(TConfigTest, TextFieldsTurnTheMainWindowShortcutsOffWhileFocused) {
    open();
    settings->showPage("switchEqual");
    // Qt gives the keyboard focus to a widget in the active window, so the settings window has to
    // be that one before setFocus() can take effect.
    QApplication::setActiveWindow(settings.get());
    controlsOf(*settings).EditServer->setFocus();
    ASSERT_TRUE(waitFor([this] { return main->typingInField(); }, 5000));
    // The focus passes through two controls that take no typing, and at the end of that walk the
    // shortcuts must be on again.
    controlsOf(*settings).switchEqual->setFocus();
    controlsOf(*settings).checkProxy->setFocus();
    EXPECT_TRUE(waitFor([this] { return !main->typingInField(); }, 5000));
}

TEST_F(TConfigTest, FolderPickerStoresTheChosenFolderWithASeparatorAndACancelChangesNothing) {
    QString askedTitle;
    std::optional<QString> answer = QStringLiteral("/srv/records");
    TConfigHooks hooks;
    // The answer is held by reference, so the reset() further down turns this same hook into a
    // cancelled picker: an optional without a value means cancel.
    hooks.pickFolder = [&](QWidget*, const QString& title) {
        askedTitle = title;
        return answer;
    };
    open(std::move(hooks));
    controlsOf(*settings).bselectdir->click();
    EXPECT_EQ(askedTitle, gs("cfg_folder"));
    // The picker answered "/srv/records"; the closing separator is added before the path is stored
    // and shown.
    EXPECT_EQ(RConfig->cFolderRec, "/srv/records/");
    EXPECT_EQ(controlsOf(*settings).editPathRecDirecory->text(), "/srv/records/");
    answer.reset();
    controlsOf(*settings).bselectdir->click();
    EXPECT_EQ(RConfig->cFolderRec, "/srv/records/");
}

// The folder a desktop dialog opened in, read from the dialog, which is then cancelled.
QString folderOfDialogOpenedBy(const std::function<void()>& openDialog) {
    QString folder;
    // openDialog() does not return while its modal dialog is up, so the work is done by a timer
    // that ticks inside the dialog's own event loop. Ticks before the dialog appears find nothing
    // and do nothing.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            folder = dialog->directory().absolutePath();
            // Rejecting ends the dialog's loop, which lets openDialog() return. If no file dialog
            // ever came up, the returned folder is empty.
            dialog->reject();
        }
    });
    watch.start();
    openDialog();
    return folder;
}

TEST_F(TConfigTest, FolderAndPictureDialogsOpenInTheChosenFolderOrElseInTheHomeFolder) {
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home.root()));  // never where the program was started
    ASSERT_TRUE(QDir(home.root()).mkpath("records") && QDir(home.root()).mkpath("pictures"));
    open();
    const auto folderDialog = [&] { controlsOf(*settings).bselectdir->click(); };
    const auto pictureDialog = [&] { settings->selectOwnPicture(); };
    EXPECT_EQ(folderOfDialogOpenedBy(folderDialog), QDir::homePath());
    EXPECT_EQ(folderOfDialogOpenedBy(pictureDialog), QDir::homePath());

    // The folder goes into the live setting and the picture's path into the store, both after
    // open(), so each dialog has to look its value up when it opens. The picture file itself does
    // not exist; its folder does, and that is enough to open there.
    RConfig->cFolderRec = home.root() + "/records/";
    store.writeText("myCoverskin", home.root() + "/pictures/mine.png");
    // QDir gives the path without the closing separator, hence "/records" for the setting
    // "/records/".
    EXPECT_EQ(folderOfDialogOpenedBy(folderDialog), home.root() + "/records");
    EXPECT_EQ(folderOfDialogOpenedBy(pictureDialog), home.root() + "/pictures");
    QDir::setCurrent(started);
}

TEST_F(TConfigTest, RecordingWithoutAFolderOpensTheRecordPageAndAsksForOne) {
    // A folder that was never set and one that no longer exists are to be treated alike.
    for (const QString& folder : {QString(), home.root() + "/gone/"}) {
        SCOPED_TRACE(folder.toStdString());
        store.writeText("onpath", folder);
        open();
        TMainItem station(QStringLiteral("itemchans"), pmain);
        // Gives the record button a station that is playing, so that the folder is what it finds
        // wanting.
        view->rows().played = &station;
        part<QPushButton>(*main, "btnRec")->click();
        // The station belongs to this pass of the loop, so the pointer is cleared before the
        // station goes.
        view->rows().played = nullptr;
        EXPECT_TRUE(settings->isVisible());
        EXPECT_EQ(controlsOf(*settings).ClientPanel->currentWidget(),
                  controlsOf(*settings).panelRec);
        EXPECT_EQ(settings->focusWidget(), controlsOf(*settings).editPathRecDirecory);
        EXPECT_EQ(messages.value(0), gs("all_folderrec"));
        EXPECT_FALSE(main->recording());
        // The list belongs to the fixture and close() leaves it alone; without this, value(0) in
        // the second pass would read the first pass's message.
        messages.clear();
        close();
    }
}

// Points HOME at a folder of the test for its life (the desktop's music folder lies under it),
// with or without a user-dirs file that names the music folder.
class OwnHome {
public:
    // The old HOME is saved in the initializer, before the body overwrites it. The folder is
    // created first, so HOME points at something that exists.
    OwnHome(const QString& folder, const QString& userDirs) : old_(qgetenv("HOME")) {
        QDir().mkpath(folder);
        qputenv("HOME", folder.toUtf8());
        // XDG_CONFIG_HOME has to be set by now, since the file is removed and written under it.
        const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs";
        // A file left by an earlier object would name a music folder for a case that wants none,
        // so it goes before the decision to write a new one.
        QFile::remove(file);
        if (!userDirs.isEmpty()) {
            QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME"));
            QFile out(file);
            out.open(QIODevice::WriteOnly);
            out.write(userDirs.toUtf8());
        }
    }
    ~OwnHome() { qputenv("HOME", old_); }
    // A copy would set HOME back at the end of its own life, while the first object was still in
    // use.
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

private:
    QByteArray old_;
};

struct OfferCase {
    const char* what;
    // Text of the user-dirs file, or empty for no file at all.
    QString userDirs;
    QString offered;  // under the home folder
};

TEST_F(TConfigTest, WithoutARecordingFolderTheMusicFolderIsOfferedAndOneSaveSetsIt) {
    const OfferCase cases[] = {
        {"the user-dirs file names the music folder",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_MUSIC_DIR=\"$HOME/Songs\"\n",
         "/Songs/Tunavox/"},
        {"no user-dirs file", "", "/Music/Tunavox/"},
        {"a user-dirs file without a music folder", "XDG_VIDEOS_DIR=\"$HOME/Films\"\n",
         "/Music/Tunavox/"},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index gives each pass its own home: user-0, user-1, user-2. The last two
        // cases are both offered /Music/Tunavox/, so in a shared home the folder made by one Save
        // would break the next pass's check that none exists yet.
        const QString user = home.root() + "/user-" + QString::number(&c - cases);
        // Made before open(), so that HOME and the user-dirs file are in place when the window
        // works out its offer.
        const OwnHome ownHome(user, c.userDirs);
        // For the first case $HOME/Songs becomes user-0/Songs, and the offer is
        // user-0/Songs/Tunavox/.
        const QString offered = user + c.offered;
        open();
        EXPECT_EQ(controlsOf(*settings).editPathRecDirecory->text(), offered);

        // Nothing is recorded yet: the record button still asks, on the record page with the
        // offer in its field, and no folder was made.
        TMainItem station(QStringLiteral("itemchans"), pmain);
        view->rows().played = &station;
        part<QPushButton>(*main, "btnRec")->click();
        EXPECT_EQ(messages.value(0), gs("all_folderrec"));
        EXPECT_EQ(controlsOf(*settings).ClientPanel->currentWidget(),
                  controlsOf(*settings).panelRec);
        EXPECT_EQ(controlsOf(*settings).editPathRecDirecory->text(), offered);
        EXPECT_FALSE(main->recording());
        // The offer stands in the field alone; the setting stays empty until Save.
        EXPECT_TRUE(RConfig->cFolderRec.isEmpty());
        EXPECT_FALSE(QDir(offered).exists());

        // One press has three effects, checked in turn: the offer becomes the setting, the folder
        // is made, and the path is written to the store.
        controlsOf(*settings).btnsave->click();
        EXPECT_EQ(RConfig->cFolderRec, offered);
        EXPECT_TRUE(QDir(offered).exists());
        EXPECT_EQ(store.readText("onpath").value_or("<missing>"), offered);
        messages.clear();
        part<QPushButton>(*main, "btnRec")
            ->click();  // no engine here: the folder is no longer what stops it
        EXPECT_TRUE(messages.isEmpty());
        close();
        // Otherwise the next pass would start with a folder set and be offered nothing. It comes
        // after close(), because the main window saves every setting as it goes and would write
        // the path back.
        store.remove("onpath");
    }
}

TEST_F(TConfigTest, OfferedRecordingFolderIsNotTakenByClosingOrWhenAFolderIsSet) {
    const OwnHome ownHome(home.root() + "/user", "");
    const QString offered = home.root() + "/user/Music/Tunavox/";
    open();
    settings->showPage("switchRecord");
    controlsOf(*settings).BtnClose->click();
    EXPECT_TRUE(RConfig->cFolderRec.isEmpty()) << "closing saves, but takes no offer";
    EXPECT_FALSE(QDir(offered).exists());
    close();

    // Written after close() for the same reason: the saving at the end would overwrite it with the
    // empty setting.
    store.writeText("onpath", "/srv/records/");
    open();
    EXPECT_EQ(controlsOf(*settings).editPathRecDirecory->text(), "/srv/records/");
    controlsOf(*settings).btnsave->click();
    EXPECT_EQ(RConfig->cFolderRec, "/srv/records/");
    // A folder that is already set wins, so Save must not create the music folder beside it.
    EXPECT_FALSE(QDir(offered).exists());
}

// Only the picker chooses a folder: the field shows what Save would keep, and typing over it
// cannot suggest another. It still takes the focus and lets its text be selected and copied.
TEST_F(TConfigTest, RecordingFolderFieldIsReadOnlySoWhatItShowsIsWhatSaveKeeps) {
    const OwnHome ownHome(home.root() + "/user", "");
    const QString offered = home.root() + "/user/Music/Tunavox/";
    open();
    settings->showPage("switchRecord");
    QLineEdit* field = controlsOf(*settings).editPathRecDirecory;
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_TRUE(field->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(settings->focusWidget(), field);

    // One key that would add text and one that would remove it: both have to leave the offer as it
    // was.
    QTest::keyClicks(field, "/tmp/typed");
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), offered) << "typing changes nothing";
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), offered);
    // Emptied first, so the text found afterwards can only come from this copy.
    QApplication::clipboard()->clear();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), offered);

    controlsOf(*settings).btnsave->click();
    EXPECT_EQ(RConfig->cFolderRec, offered);
    EXPECT_EQ(field->text(), offered);
}

TEST_F(TConfigTest, DeviceBoxListsTheDefaultFirstAndShowsTheStoredDeviceOrTheDefaultWhenItIsGone) {
    // Pairs of stored device number and expected row. With two devices the numbers 0 and 1 fall on
    // rows 1 and 2, as row 0 is the default; -1 means the default, and 2, 5 and -4 name no device,
    // so they fall back to row 0. The case with nothing stored has to come first, since later
    // passes leave their number in the store.
    const std::pair<std::optional<int>, int> cases[] = {
        {std::nullopt, 0}, {-1, 0}, {0, 1}, {1, 2}, {2, 0}, {5, 0}, {-4, 0}};
    for (const auto& [stored, row] : cases) {
        // The -99 merely labels the case with nothing stored in the trace; it is never written.
        SCOPED_TRACE(stored.value_or(-99));
        if (stored) {
            store.writeInteger("idDev", *stored);
        }
        open();
        ASSERT_EQ(controlsOf(*settings).SelectDevices->count(), 3);
        EXPECT_EQ(controlsOf(*settings).SelectDevices->itemText(0), gs("all_default"));
        EXPECT_EQ(controlsOf(*settings).SelectDevices->itemText(2), "NullTwo");
        EXPECT_EQ(controlsOf(*settings).SelectDevices->currentIndex(), row);
        close();
    }
    EXPECT_TRUE(reopened.isEmpty()) << "showing the stored device reopens nothing";
}

TEST_F(TConfigTest, OnlyAUsersChoiceOfADeviceReopensTheOutput) {
    open();
    settings->showPage("switchMain");
    chooseFromList(controlsOf(*settings).SelectDevices, 2);
    chooseFromList(controlsOf(*settings).SelectDevices, 0);
    EXPECT_EQ(reopened, (QList<int>{1, -1}));
    // Set by the program and not picked from the list, so the record must stay at the two choices
    // made above.
    controlsOf(*settings).SelectDevices->setCurrentIndex(1);
    EXPECT_EQ(reopened, (QList<int>{1, -1}));
}

TEST_F(TConfigTest,
       LanguageListOpenedAndClosedWithoutAChoiceAndALaterProgramSelectionChangeNothing) {
    open();
    settings->showPage("switchMain");
    // A reload of the catalogue is a click of btnUpdate, so counting its clicks counts the
    // reloads.
    const QSignalSpy reloads(part<QPushButton>(*main, "btnUpdate"), &QPushButton::clicked);
    controlsOf(*settings).selectLang->showPopup();
    QTest::keyClick(controlsOf(*settings).selectLang->view(), Qt::Key_Escape);
    // The box remembers that the user opened it. That mark must be gone before the next line, or
    // the program's own selection would pass for the user's choice.
    ASSERT_TRUE(waitFor([&] { return !controlsOf(*settings).selectLang->openedByUser(); }, 5000));
    controlsOf(*settings).selectLang->setCurrentIndex(1);
    EXPECT_EQ(RConfig->cLanguage, "ru");
    EXPECT_EQ(MyLang->Activlang, "ru");
    EXPECT_EQ(controlsOf(*settings).topTitle->text(), gs("cfg_title"));
    EXPECT_EQ(reloads.count(), 0);
}

TEST_F(TConfigTest, ChoosingALanguageRetextsEveryWindowInOrderAndReloadsTheCatalogue) {
    // Setters run in registration order: one registered between the two windows sees the main
    // window re-texted and the settings window not yet; one registered last sees both.
    QStringList between;
    QStringList last;
    // The callback runs while settings is still null, and the setter may be called before that
    // window exists, hence the check of the pointer inside it.
    open({}, [&] {
        MyLang->addform([&] {
            between << part<QLabel>(*main, "swTitle")->text()
                    << (settings ? controlsOf(*settings).switchRecord->text() : "");
        });
    });
    MyLang->addform([&] {
        last << part<QLabel>(*main, "swTitle")->text()
             << controlsOf(*settings).switchRecord->text();
    });
    // Drops whatever the setters noted before the choice, so that the lists hold just the texts of
    // the change below.
    between.clear();
    last.clear();
    const QSignalSpy reloads(part<QPushButton>(*main, "btnUpdate"), &QPushButton::clicked);
    settings->showPage("switchMain");
    chooseFromList(controlsOf(*settings).selectLang, 1);
    settings->hide();

    EXPECT_EQ(RConfig->cLanguage, "en");
    EXPECT_EQ(MyLang->Activlang, "en");
    // The main window's title is already English while the settings window still says "Запись",
    // which fixes the order of the two setters.
    EXPECT_EQ(between, (QStringList{"Radio", QStringLiteral("Запись")}));
    EXPECT_EQ(last, (QStringList{"Radio", "Recording"}));
    EXPECT_EQ(controlsOf(*settings).topTitle->text(), "Player settings");
    EXPECT_EQ(controlsOf(*settings).btnsave->text(), "Save");
    EXPECT_EQ(reloads.count(), 1);
    // Qt's own dialog texts must follow the language too. In English the source text comes back
    // unchanged; after the return to Russian below it is "Отмена".
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");

    settings->showPage("switchMain");
    chooseFromList(controlsOf(*settings).selectLang, 0);
    EXPECT_EQ(RConfig->cLanguage, "ru");
    EXPECT_EQ(controlsOf(*settings).switchRecord->text(), gs("cfg_switchRecord"));
    EXPECT_EQ(controlsOf(*settings).btnsave->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    // The spy keeps counting from the start, so this is one reload for each of the two choices.
    EXPECT_EQ(reloads.count(), 2);
    controlsOf(*settings).btnsave->click();
    EXPECT_EQ(store.readText("lang"), "ru");
}

TEST_F(TConfigTest, ChoosingTheStationCatalogueStoresItAndReloadsTheListsOnlyWhenItChanges) {
    open();
    settings->showPage("switchMain");
    EXPECT_EQ(controlsOf(*settings).selectSource->currentIndex(), 0)
        << "the maker's catalogue at first";
    EXPECT_EQ(controlsOf(*settings).lCatalogue->text(), gs("cfg_catsource"));
    EXPECT_EQ(controlsOf(*settings).selectSource->itemText(1), gs("cfg_catdir"));
    EXPECT_EQ(controlsOf(*settings).lCatalogue->buddy(), controlsOf(*settings).selectSource);
    const QSignalSpy reloads(part<QPushButton>(*main, "btnUpdate"), &QPushButton::clicked);

    chooseFromList(controlsOf(*settings).selectSource, 1);
    // The choice is in the store already, though Save has not been pressed.
    EXPECT_EQ(store.readInteger("catsource"), std::optional<int32_t>(1));
    EXPECT_EQ(reloads.count(), 1);
    chooseFromList(controlsOf(*settings).selectSource, 1);
    EXPECT_EQ(reloads.count(), 1) << "the same choice again reloads nothing";

    // Changes the language through the table itself, without the language box, so the rows are
    // given new texts while the second one stays chosen.
    MyLang->changelang("en");
    EXPECT_EQ(controlsOf(*settings).lCatalogue->text(), "Station catalogue");
    EXPECT_EQ(controlsOf(*settings).selectSource->itemText(0), "Tunavox");
    EXPECT_EQ(controlsOf(*settings).selectSource->itemText(1), "Community directory");
    chooseFromList(controlsOf(*settings).selectSource, 0);
    EXPECT_EQ(store.readInteger("catsource"), std::optional<int32_t>(0));
    // One more than before, for the choice just made: the language change above reloaded nothing.
    EXPECT_EQ(reloads.count(), 2);
}

TEST_F(TConfigTest, ChosenTopPanelPictureIsAppliedAndStoredAtOnceAndRestoredAtTheNextStart) {
    open();
    EXPECT_EQ(part<QFrame>(*main, "staticTopPanel")
                  ->property(StyleSheetBuilder::kStyleProperty)
                  .toString(),
              "zskin0");
    // The button's name and the style it sets are numbered differently, csk01 giving zskin-1 but
    // csk17 giving zskin17, so the store keeps both: the style under "sk" and the button under
    // "sn".
    const std::pair<const char*, const char*> cases[] = {{"csk01", "zskin-1"},
                                                         {"csk17", "zskin17"}};
    for (const auto& [button, style] : cases) {
        SCOPED_TRACE(button);
        settings->findChild<QRadioButton*>(button)->click();
        EXPECT_EQ(part<QFrame>(*main, "staticTopPanel")
                      ->property(StyleSheetBuilder::kStyleProperty)
                      .toString(),
                  style);
        EXPECT_EQ(store.readText("sk"), style);
        EXPECT_EQ(store.readText("sn"), button);
    }
    // The slider works in whole percent: 60 is stored as it is and reaches the window as an
    // opacity of 0.6.
    controlsOf(*settings).buffOpacy->setValue(60);
    EXPECT_DOUBLE_EQ(main->windowOpacity(), 0.6);
    EXPECT_EQ(store.readInteger("opacitym"), 60);
    close();

    // New windows on the same store: the ticked button, the panel's style and the opacity must all
    // come back without a click.
    open();
    EXPECT_TRUE(settings->findChild<QRadioButton*>("csk17")->isChecked());
    EXPECT_EQ(part<QFrame>(*main, "staticTopPanel")
                  ->property(StyleSheetBuilder::kStyleProperty)
                  .toString(),
              "zskin17");
    EXPECT_DOUBLE_EQ(main->windowOpacity(), 0.6);
}

TEST_F(TConfigTest, AppearancePageShowsThreePicturesToARowWithoutScrollingSideways) {
    open();
    settings->showPage("switchSkins");
    const auto* scroll = controlsOf(*settings).panelSkins->findChild<QScrollArea*>("skinsScroll");
    ASSERT_NE(scroll, nullptr);
    // The contents have no useful width until they have been laid out, so the sizes are compared
    // after that.
    EXPECT_TRUE(waitFor([&] { return scroll->widget()->width() > 0; }, 5000));
    // A scroll bar whose maximum is 0 has nowhere to go. The next check compares the widths
    // directly, so contents that need more room than the view offers are caught as well.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width());
}

TEST_F(TConfigTest, OwnPictureThatIsGoneIsReportedAndACancelledChoiceUnticksIt) {
    TConfigHooks hooks;
    // An optional without a value plays the user cancelling the dialog.
    hooks.pickPicture = [](QWidget*) { return std::optional<QString>(); };
    store.writeText("myCoverskin", home.root() + "/gone.png");
    open(std::move(hooks));
    settings->showPage("switchSkins");
    controlsOf(*settings).chMySkin->click();
    // The message is the text followed directly by the path, and the panel must keep the style it
    // had.
    EXPECT_EQ(messages.value(0), gs("fileselerr") + home.root() + "/gone.png");
    EXPECT_EQ(part<QFrame>(*main, "staticTopPanel")
                  ->property(StyleSheetBuilder::kStyleProperty)
                  .toString(),
              "zskin0");

    // The failed try left the box ticked, so this click unticks it. With the path cleared, the
    // next click ticks it again with no picture to use, which is what brings up the dialog.
    controlsOf(*settings).chMySkin->click();
    controlsOf(*settings).ePathCover->clear();
    controlsOf(*settings).chMySkin->click();  // no picture yet: the dialog opens and is cancelled
    EXPECT_FALSE(controlsOf(*settings).chMySkin->isChecked());
    EXPECT_FALSE(controlsOf(*settings).btnSelectCover->isEnabled());
    EXPECT_EQ(store.readInteger("chMySkin"), 0);
}

}  // namespace
