// What a screen reader finds in the player's windows: the accessibility tree of the real main
// window (own-station editor included), settings window with its planner, alarm station picker,
// equalizer and station information window, walked through Qt's QAccessible in-process, in both
// languages; the station rows' spoken texts; the keyboard's way through the main window.
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/CatalogueDocument.h"
#include "catalogue/TController.h"
#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "settings/TConfig.h"
#include "settings/TPlanner.h"
#include "settings/Tradiobud.h"
#include "tests/settings/SettingsControls.h"
#include "tests/support/FindPart.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "tests/views/ViewFixture.h"
#include "ui/dialogs/OwnStationEditor.h"
#include "ui/dialogs/TEqualForm.h"
#include "ui/dialogs/TInfo.h"
#include "ui/lists/SpokenListAccessible.h"
#include "ui/lists/SpokenListView.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/TMain.h"
#include "ui/style/ShippedTheme.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {

// Odd ids are recommended: of stations 1, 2 and 3, the first and third go under the recommended
// header. The uid is the id with a 0 appended (2 gives 20), so a mix-up of the two numbers can't
// go unnoticed.
std::string station(int id, const char* name, int country) {
    const std::string number = std::to_string(id);
    return R"({"id": )" + number + R"(, "uid": )" + number + R"(0, "recomended": )" +
           std::to_string(id % 2) + R"(, "name": ")" + name +
           R"(", "descr": "", "stream": "http://127.0.0.1:9/s)" + number +
           R"(", "logo": "", "created": "", "country_id": )" + std::to_string(country) +
           R"(, "genres_ids": [1], "subgenres_ids": [10]})";
}

// Roles a user operates; each one must say what it is.
const std::set<QAccessible::Role> kOperated{
    QAccessible::PushButton, QAccessible::CheckBox,     QAccessible::RadioButton,
    QAccessible::ComboBox,   QAccessible::EditableText, QAccessible::Slider,
    QAccessible::SpinBox,    QAccessible::PageTab,      QAccessible::List,
    QAccessible::ListItem,   QAccessible::ButtonMenu,   QAccessible::ButtonDropDown,
    QAccessible::Link,       QAccessible::Table,        QAccessible::Cell};

// List rows have no QObject behind them and show as "<item>". The role is printed in hex, as Qt's
// header lists its values.
QString describe(QAccessibleInterface* node) {
    const QObject* object = node->object();
    return QStringLiteral("%1 (role 0x%2)")
        .arg(object != nullptr ? object->objectName() : QStringLiteral("<item>"))
        .arg(int(node->role()), 0, 16);
}

// Every operated control under `node` without a name, as "path (role)".
void collectUnnamed(QAccessibleInterface* node, const QString& path, QStringList& unnamed,
                    int depth = 0) {
    // Bounds the recursion, so an accessibility tree that loops back on itself fails with its path
    // instead of overflowing the stack.
    ASSERT_LT(depth, 40) << path.toStdString();
    for (int k = 0; k < node->childCount(); ++k) {
        QAccessibleInterface* child = node->child(k);
        // A child that is counted but can't be fetched is reported as a fault of the tree, next to
        // the unnamed controls.
        if (child == nullptr) {
            unnamed << path + "/<null child>";
            continue;
        }
        const QString here = path + "/" + describe(child);
        // The name is trimmed, so one made of spaces counts as missing. Roles outside kOperated
        // are passed over, but their children are still visited.
        if (kOperated.count(child->role()) != 0 &&
            child->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed << here;
        }
        // A drop-down box's own list is Qt's: the box's name stands for it.
        if (child->role() != QAccessible::ComboBox) {
            collectUnnamed(child, here, unnamed, depth + 1);
        }
    }
}

// The unnamed operated controls of a window, one a line; empty when every one has a name.
std::string unnamedIn(QWidget* window) {
    // The walk starts below the window, so the window's own name is not checked. Returning text
    // instead of a count makes a failed comparison with "" print the path of each offending
    // control.
    QStringList unnamed;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    collectUnnamed(root, window->objectName(), unnamed);
    return unnamed.join(QLatin1Char('\n')).toStdString();
}

QString nameOf(QObject* control) {
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
}

// Builds the player's real windows over a catalogue of three stations. The view is made from the
// controller, the main window from the view, and the settings window from both; each keeps
// depending on the earlier ones, which fixes the order of setup and teardown.
class WindowsAccessibilityTest : public ::testing::Test {
protected:
    WindowsAccessibilityTest() {
        Notifier::setMessageBox([](const QString&) {});
        RConfig = &config;
        MyLang = &lang;
        controller.jsonChannel = CatalogueDocument::parse(
            R"({"genres": [{"id": 1, "name": "Rock"}],
                "subgenres": [{"id": 10, "name": "indie"}],
                "countries": [{"id": 7, "name": "Austria"}, {"id": 8, "name": "Chile"}],
                "genres_subgenres": {"1": [10]},
                "stations": [)" +
            station(1, "Alpha", 7) + "," + station(2, "Bravo", 8) + "," + station(3, "Charlie", 7) +
            "]}");
        CatalogueBuilder(controller).buildAll();
        view = std::make_unique<TView>(controller);
        // The engine is a set of stubs: three do nothing and the last answers true, so Play() can
        // be called without any sound or network.
        view->setEngine({[](const QByteArray&) {}, [] {}, [] {}, [] { return true; }});
        main = std::make_unique<TMain>(theme.manager(), view.get());
        main->windowsCreated();
        settings = std::make_unique<TConfig>(*view, *main, theme.manager());
        equalizer = new TEqualForm(nullptr, &theme.manager(), main.get(), [] {});
        info = new TInfo(view->rowActions(), &theme.manager(), main.get());
        load();
    }

    // Teardown runs against construction: settings was given both the view and the main window,
    // and the main window was given the view. Resetting `main` also deletes the equalizer and
    // information windows, its children. The globals are cleared last, when no window is left to
    // read them.
    ~WindowsAccessibilityTest() override {
        settings.reset();
        main.reset();
        view.reset();
        MyLang = nullptr;
        RConfig = nullptr;
        Notifier::setMessageBox({});
    }

    void load() {
        view->startOff();
        ViewFixture::loadInto(*view, controller);
        view->startOn();
    }

    QString gs(const char* key) const { return lang.gs(QString::fromLatin1(key)); }

    // The windows a user meets, each shown as the program shows it.
    QList<QWidget*> windows() {
        // The main window is shown first because the equalizer opens over it, and the planner page
        // is brought up before its picker is opened. The information window gets the first station
        // and a null image.
        main->show();
        info->popup(controller.itemsChannel.front().get(), QImage());
        equalizer->showOverMainWindow(true);
        settings->showPage("switchPlaner");
        controlsOf(*settings).panelPlaner->popupPicker();
        return {main.get(), settings.get(), equalizer, info,
                controlsOf(*settings).panelPlaner->picker()};
    }

    // Members are destroyed in reverse order, so the configuration, language, catalogue and theme
    // declared before the windows outlive them. The language starts as "ru", which the tests that
    // switch to "en" rely on.
    TempHome home;
    TRConfig config;
    TMyLang lang{QStringLiteral("ru")};
    TController controller;
    std::unique_ptr<TView> view;
    ShippedTheme theme;
    std::unique_ptr<TMain> main;
    std::unique_ptr<TConfig> settings;
    TEqualForm* equalizer = nullptr;  // children of the main window
    TInfo* info = nullptr;
};

TEST_F(WindowsAccessibilityTest, EveryOperatedControlOfEveryWindowHasANameInBothLanguages) {
    // The windows are opened once, before the loop, so the second language reaches windows that
    // are already on screen, as it does when a user switches.
    const QList<QWidget*> shown = windows();
    for (const char* language : {"ru", "en"}) {
        SCOPED_TRACE(language);
        lang.changelang(QString::fromLatin1(language));
        for (QWidget* window : shown) {
            EXPECT_EQ(unnamedIn(window), "") << window->objectName().toStdString();
        }
        // Each settings page in turn, the one a user reads.
        for (int page = 0; page < controlsOf(*settings).ClientPanel->count(); ++page) {
            controlsOf(*settings).ClientPanel->setCurrentIndex(page);
            EXPECT_EQ(unnamedIn(settings.get()), "") << "page " << page;
        }
    }
}

TEST_F(WindowsAccessibilityTest, NamesFollowTheLanguageSwitch) {
    windows();
    // A lambda, so each call asks the controls anew; a stored list would only hold the names from
    // before the switch.
    const auto names = [&] {
        return QStringList{nameOf(part<QPushButton>(*main, "BtnPlay")),
                           nameOf(part<QPushButton>(*main, "BtnClose")),
                           nameOf(part<QSlider>(*main, "VolumeSlide")),
                           nameOf(part<QPushButton>(*main, "BtnShowFavorites")),
                           nameOf(part<OwnStationEditor>(*main, "cfgMainMy")->eName),
                           nameOf(controlsOf(*settings).checkTTray),
                           nameOf(controlsOf(*settings).bufbar),
                           nameOf(controlsOf(*settings).EditServer)};
    };
    // Taken before the switch, because gs() answers in the language in force at the time of the
    // call.
    const QStringList russian{gs("h_play"),         gs("all_close"), gs("acc_volume"),
                              gs("h_favorites"),    gs("lname"),     gs("cfg_ttray"),
                              gs("cfg_bufferload"), gs("cfg_proxy1")};
    EXPECT_EQ(names(), russian);
    lang.changelang("en");
    // Three names are spelled out, so the English words themselves are checked. The others are
    // compared with the language table, which would also agree if the switch had changed nothing.
    EXPECT_EQ(names(), (QStringList{"Play", "Close", "Volume", gs("h_favorites"), gs("lname"),
                                    gs("cfg_ttray"), gs("cfg_bufferload"), gs("cfg_proxy1")}));
    // Rules out that case: at least one name must really differ between the languages.
    EXPECT_NE(names(), russian);
}

TEST_F(WindowsAccessibilityTest, StationRowsReadNameGenreAndCountryAndSpacerRowsAreNotExposed) {
    lang.changelang("en");
    main->show();
    QAccessibleInterface* list =
        QAccessible::queryAccessibleInterface(part<QListView>(*main, "MainList"));
    ASSERT_EQ(list->role(), QAccessible::List);
    QStringList rows;
    // Screen readers walk the tree both ways, so each row must give back its own number through
    // indexOfChild() and the list as its parent.
    for (int k = 0; k < list->childCount(); ++k) {
        QAccessibleInterface* row = list->child(k);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(list->indexOfChild(row), k);
        EXPECT_EQ(row->parent(), list);
        rows << row->text(QAccessible::Name);
    }
    // The recommended header and its stations, then the others: no unnamed line between.
    const QStringList expected{gs("main_recomended"), "Charlie, Rock, Austria",
                               "Alpha, Rock, Austria", gs("main_all_channel"),
                               "Bravo, Rock, Chile"};
    // Joined into one line, so a failure shows the whole sequence and a stray or missing row
    // stands out.
    EXPECT_EQ(rows.join(" | ").toStdString(), expected.join(" | ").toStdString());
    // Stops the test before child(4) is read from a list that is too short.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(list->child(0)->role(), QAccessible::Heading);
    EXPECT_EQ(list->child(1)->role(), QAccessible::ListItem);

    // Bravo is second in the catalogue but child 4 of the list: two headers and both recommended
    // stations come before it.
    Tchannel* bravo = controller.itemsChannel[1].get();
    view->Play(bravo);
    EXPECT_EQ(list->child(4)->text(QAccessible::Name), "Bravo, Rock, Chile, playing");
    // The row's text is put together when it is asked for. Station, genre and country come from
    // the catalogue and stay the same; only the word for "playing" follows the language.
    lang.changelang("ru");
    EXPECT_EQ(list->child(4)->text(QAccessible::Name), "Bravo, Rock, Chile, " + gs("acc_playing"));
}

// The focus announcement of a list names the item its number points at; numbered as the model's
// rows, separators included, it would point at the wrong station.
TEST_F(WindowsAccessibilityTest, FocusOnAStationRowIsAnnouncedForThatRow) {
    main->show();
    // A widget has keyboard focus only inside the active window, so without this the wait below
    // could run out.
    QApplication::setActiveWindow(main.get());
    part<QListView>(*main, "MainList")->setFocus();
    ASSERT_TRUE(waitFor([&] { return part<QListView>(*main, "MainList")->hasFocus(); }, 5000));
    const TStationListModel& model = view->mainModel();
    // The model's row counts separators as well as stations, while the accessible list leaves the
    // separators out. The two numbers of one station therefore differ.
    const int bravoRow = model.indexOf(controller.itemsChannel[1].get());
    part<QListView>(*main, "MainList")->setCurrentIndex(model.index(bravoRow));
    auto& list = static_cast<SpokenListView&>(*part<QListView>(*main, "MainList"));
    const int announced = SpokenListAccessible::itemOfRow(list, bravoRow);
    // Also guards the test itself: if no silent row stood above Bravo, both numberings would agree
    // and the checks below would prove nothing.
    EXPECT_NE(announced, bravoRow) << "lines above the station are not counted";
    QAccessibleInterface* lists =
        QAccessible::queryAccessibleInterface(part<QListView>(*main, "MainList"));
    ASSERT_NE(lists->child(announced), nullptr);
    EXPECT_TRUE(lists->child(announced)->text(QAccessible::Name).startsWith("Bravo"));
    QAccessibleInterface* focused = lists->focusChild();
    ASSERT_NE(focused, nullptr);
    // The same interface object is expected, not merely an equal name, so the focused child and
    // the numbered child can't be two different rows.
    EXPECT_EQ(focused, lists->child(announced));
    EXPECT_TRUE(focused->state().focused);
    // Checks the mapping for the whole model: a row has a negative item number exactly when it is
    // marked silent.
    for (int row = 0; row < model.rowCount(); ++row) {
        const bool silent = model.index(row).data(TStationListModel::SilentRole).toBool();
        EXPECT_EQ(SpokenListAccessible::itemOfRow(list, row) < 0, silent) << row;
    }
}

TEST_F(WindowsAccessibilityTest, EnterOrAScreenReadersPressPlaysAStationAndNeverAHeader) {
    main->show();
    QApplication::setActiveWindow(main.get());
    part<QListView>(*main, "MainList")->setFocus();
    ASSERT_TRUE(waitFor([&] { return part<QListView>(*main, "MainList")->hasFocus(); }, 5000));
    const TStationListModel& model = view->mainModel();
    Tchannel* bravo = controller.itemsChannel[1].get();
    part<QListView>(*main, "MainList")->setCurrentIndex(model.index(model.indexOf(bravo)));
    QTest::keyClick(part<QListView>(*main, "MainList"), Qt::Key_Return);
    // Return plays the current row, and the controller's record of the played station shows which
    // one it was.
    EXPECT_EQ(controller.rows().played, bravo);

    QAccessibleInterface* list =
        QAccessible::queryAccessibleInterface(part<QListView>(*main, "MainList"));
    QAccessibleInterface* header = list->child(0);
    ASSERT_EQ(header->role(), QAccessible::Heading);
    // A header offers no action at all, so a screen reader has nothing to press on it.
    EXPECT_TRUE(header->actionInterface()->actionNames().isEmpty());
    QAccessibleInterface* charlie = list->child(1);
    ASSERT_TRUE(charlie->text(QAccessible::Name).startsWith("Charlie"));
    // Charlie is pressed while Bravo is still the current row, so the press must act on its own
    // row. It also moves the focus there, as checked below.
    charlie->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(controller.rows().played, controller.itemsChannel[2].get());
    EXPECT_TRUE(charlie->state().focused);
}

TEST_F(WindowsAccessibilityTest, QualityIsChosenFromTheKeyboard) {
    main->show();
    QApplication::setActiveWindow(main.get());
    part<QPushButton>(*main, "selectquality")->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(
        waitFor([&] { return part<QPushButton>(*main, "selectquality")->hasFocus(); }, 5000));
    QTest::keyClick(part<QPushButton>(*main, "selectquality"), Qt::Key_Space);
    ASSERT_TRUE(part<QFrame>(*main, "pselectq")->isVisible());
    // The panel opens with the focus on the level in use, so a keyboard user starts from the
    // present choice and Tab goes on to the next one.
    EXPECT_TRUE(part<QPushButton>(*main, "pq2")->hasFocus()) << "the level in force";
    QTest::keyClick(part<QPushButton>(*main, "pq2"), Qt::Key_Tab);
    ASSERT_TRUE(part<QPushButton>(*main, "pq3")->hasFocus());
    QTest::keyClick(part<QPushButton>(*main, "pq3"), Qt::Key_Space);
    // The buttons count from 1 and the box from 0, so pq3 gives index 2.
    EXPECT_EQ(part<QComboBox>(*main, "ComboBoxQuality")->currentIndex(), 2);
    EXPECT_FALSE(part<QFrame>(*main, "pselectq")->isVisible());
    // The panel closes on a choice, and the focus must go back to the button that opened it; left
    // on a hidden button, it would be lost to the keyboard.
    EXPECT_TRUE(part<QPushButton>(*main, "selectquality")->hasFocus());
    // The opener's name carries the chosen level, so the choice can be heard without opening the
    // panel again.
    EXPECT_EQ(nameOf(part<QPushButton>(*main, "selectquality")), gs("h_quality") + ": Low");
}

// A screen reader presses a button that stays pressed as the mouse does: its window hears of it.
TEST_F(WindowsAccessibilityTest, AScreenReadersPressOfAToggleButtonClicksIt) {
    // The main window only signals that settings are wanted, and this fixture's constructor
    // doesn't link the two windows, so the test does it before pressing.
    QObject::connect(main.get(), &TMain::settingsWanted, main.get(),
                     [this](const QString& page) { settings->showPage(page); });
    main->show();
    const auto press = [](QWidget* button) {
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(control->actionInterface(), nullptr);
        control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    // This local hides the fixture's `config` member for the rest of the test. The interface is
    // fetched once, and its state is read again after the press.
    QAccessibleInterface* config =
        QAccessible::queryAccessibleInterface(part<QPushButton>(*main, "btnshowconfig"));
    // Qt gives a checkable button the check box role, and a checkable button that is also
    // auto-exclusive the radio button role, as the settings page switch shows below.
    EXPECT_EQ(config->role(), QAccessible::CheckBox);
    EXPECT_EQ(config->text(QAccessible::Name), gs("h_cfg"));
    press(part<QPushButton>(*main, "btnshowconfig"));
    EXPECT_TRUE(settings->isVisible());
    EXPECT_TRUE(config->state().checked);
    press(controlsOf(*settings).switchRecord);
    EXPECT_EQ(controlsOf(*settings).ClientPanel->currentWidget(), controlsOf(*settings).panelRec);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(controlsOf(*settings).switchRecord)->role(),
              QAccessible::RadioButton);
    press(part<QPushButton>(*main, "BtnShowFavorites"));
    EXPECT_EQ(part<QLabel>(*main, "swTitle")->text(), gs("mainpanel2"));
}

TEST_F(WindowsAccessibilityTest, TheOwnStationEditorsLabelsNameTheirFields) {
    lang.changelang("en");
    OwnStationEditor& editor = *part<OwnStationEditor>(*main, "cfgMainMy");
    // Each pair is an input field and the label that should be its buddy. The buddy link is what
    // Qt takes the field's name from when it has none of its own.
    for (auto [field, label] :
         {std::pair{editor.eName, editor.lname}, std::pair{editor.Egenrem, editor.Label2},
          std::pair{editor.eUrl, editor.Label1}}) {
        EXPECT_EQ(label->buddy(), field) << label->objectName().toStdString();
        EXPECT_EQ(nameOf(field), label->text());
        const auto related =
            QAccessible::queryAccessibleInterface(field)->relations(QAccessible::Label);
        // Exactly one label must be related to the field: with two, a reader could speak the wrong
        // text. The size is also checked before first() is used.
        ASSERT_EQ(related.size(), 1);
        EXPECT_EQ(related.first().first->object(), static_cast<QObject*>(label));
    }
}

TEST_F(WindowsAccessibilityTest, TabReachesEveryButtonOfTheMainWindowInTheWindowsOrder) {
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    QApplication::setActiveWindow(main.get());
    // Tab from the first control round the window, noting each stop once.
    QList<QWidget*> stops;
    part<QPushButton>(*main, "btnshowconfig")->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(
        waitFor([&] { return part<QPushButton>(*main, "btnshowconfig")->hasFocus(); }, 5000));
    // The button that got the focus sits in a sliding group, which has to open by itself;
    // otherwise the focus would rest on something out of sight.
    EXPECT_TRUE(part<QPushButton>(*main, "btnslider")->isChecked())
        << "the group a focused button is in slides in";
    // The walk ends when Tab comes back to a widget already noted or the focus is lost. The limit
    // of 200 only stops a chain that never closes.
    for (int k = 0; k < 200; ++k) {
        QWidget* now = QApplication::focusWidget();
        if (now == nullptr || stops.contains(now)) {
            break;
        }
        stops << now;
        QTest::keyClick(now, Qt::Key_Tab);
    }
    // A group of buttons of which one is pressed is one stop, as radio buttons are; the arrow
    // keys move within it.
    const auto reached = [&](QPushButton* button) {
        // An ordinary button must be a stop itself. For an auto-exclusive one it is enough that
        // some auto-exclusive button under the same parent was a stop.
        if (!button->autoExclusive()) {
            return stops.contains(button);
        }
        const auto group = button->parentWidget()->findChildren<QPushButton*>();
        return std::any_of(group.begin(), group.end(), [&](QPushButton* member) {
            return member->autoExclusive() && stops.contains(member);
        });
    };
    for (QPushButton* button : main->findChildren<QPushButton*>()) {
        // findChildren() also goes into windows that are children of the main window, such as the
        // equalizer, so buttons whose window is another one are left out, along with hidden and
        // disabled ones.
        if (button->isVisibleTo(main.get()) && button->isEnabled() &&
            button->window() == main.get()) {
            EXPECT_TRUE(reached(button)) << button->objectName().toStdString();
        }
    }
    // The arrow key must both move the focus and press the button it lands on. This comes after
    // the stops were collected, so the page change can't affect them.
    part<QPushButton>(*main, "BtnShowMain")->setFocus();
    QTest::keyClick(part<QPushButton>(*main, "BtnShowMain"), Qt::Key_Right);
    EXPECT_TRUE(part<QPushButton>(*main, "BtnShowFavorites")->hasFocus());
    EXPECT_TRUE(part<QPushButton>(*main, "BtnShowFavorites")->isChecked());
    // Region by region, top to bottom.
    const QList<QWidget*> regions{part<QFrame>(*main, "lTop"), part<QFrame>(*main, "bgshadow"),
                                  part<QFrame>(*main, "bgswitchpanel"),
                                  part<QStackedWidget>(*main, "ClientPanel")};
    // The region number may stay or grow from stop to stop: 0, 0, 1, 3 passes, while 2 followed by
    // 1 fails. A stop outside all four regions is not compared.
    int last = 0;
    for (QWidget* stop : stops) {
        for (int r = 0; r < regions.size(); ++r) {
            if (regions[r]->isAncestorOf(stop)) {
                EXPECT_GE(r, last) << stop->objectName().toStdString();
                last = r;
            }
        }
    }
    // Space presses the focused button.
    part<QPushButton>(*main, "btnRandom")->setFocus();
    QTest::keyClick(part<QPushButton>(*main, "btnRandom"), Qt::Key_Space);
    EXPECT_TRUE(part<QPushButton>(*main, "btnRandom")->isChecked());
}

}  // namespace
