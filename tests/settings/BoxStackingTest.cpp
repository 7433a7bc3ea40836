// Message boxes over the settings window, which stays on top of other windows, on a real X
// display with a real window manager (openbox) that stacks the windows: the order is read from
// the window manager's own list on the root window. A notice opened while the settings window is
// shown, and a question (modal) asked from it, lie above it and belong to it.
#include "settings/TConfig.h"

#include "catalogue/TController.h"
#include "catalogue/TMainItem.h"
#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "tests/support/FindPart.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WindowManager.h"
#include "ui/dialogs/TMessager.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/TMain.h"
#include "ui/style/ShippedTheme.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

QString transientFor(WId window) {
    return WindowManager::property("WM_TRANSIENT_FOR", window).section('#', 1).trimmed();
}

class BoxStackingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { windowManager = new WindowManager; }
    static void TearDownTestSuite() {
        delete windowManager;
        windowManager = nullptr;
    }

    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        config = std::make_unique<TRConfig>();
        RConfig = config.get();
        config->cFolderRec.clear();
        lang = std::make_unique<TMyLang>("en");
        MyLang = lang.get();
        view = std::make_unique<TView>(controller);
        main = std::make_unique<TMain>(theme.manager(), view.get());
        box = new TMessager(&theme.manager(), main.get());
        Notifier::setMessageBox([this](const QString& text) { box->Shows(text); });
        main->windowsCreated();
        settings = std::make_unique<TConfig>(*view, *main, theme.manager(),
                                             TConfigHooks{.devices = [] { return QStringList{}; }});
        QObject::connect(main.get(), &TMain::settingsWanted, main.get(),
                         [this](const QString& page) { settings->showPage(page); });
        main->show();
        ASSERT_TRUE(waitFor([&] { return managed(main->winId()); }, 10000));
    }
    void TearDown() override {
        Notifier::setMessageBox({});
        settings.reset();
        main.reset();  // the box with it
        view.reset();
        MyLang = nullptr;
        RConfig = nullptr;
    }

    static bool managed(WId window) { return WindowManager::managed(window); }
    static bool above(WId upper, WId lower) {
        const QList<WId> order = WindowManager::stackingOrder();
        return order.contains(upper) && order.contains(lower) &&
               order.indexOf(upper) > order.indexOf(lower);
    }

    static WindowManager* windowManager;
    TempHome home;
    std::unique_ptr<TRConfig> config;
    std::unique_ptr<TMyLang> lang;
    ShippedTheme theme;
    TController controller;  // the rows of the lists
    std::unique_ptr<TView> view;
    std::unique_ptr<TMain> main;
    TMessager* box = nullptr;  // the main window's child
    std::unique_ptr<TConfig> settings;
    TMainItem station{"itemchans", pmy};
};

WindowManager* BoxStackingTest::windowManager = nullptr;

TEST_F(BoxStackingTest, TheNoticeAskingForARecordingFolderLiesAboveTheSettingsWindow) {
    view->rows().played = &station;
    part<QPushButton>(*main, "btnRec")
        ->click();  // no folder: the settings window opens on its record page and asks
    ASSERT_TRUE(settings->isVisible());
    ASSERT_TRUE(box->isVisible());
    const WId settingsWindow = settings->winId();
    const WId boxWindow = box->winId();
    EXPECT_TRUE(waitFor([&] { return above(boxWindow, settingsWindow); }, 10000))
        << "box under the settings window";
    EXPECT_EQ(transientFor(boxWindow).toULongLong(nullptr, 16), settingsWindow);
    box->Button1->click();
}

TEST_F(BoxStackingTest, AQuestionAskedFromTheSettingsWindowIsNeverHiddenUnderIt) {
    settings->showPage("switchUpdate");
    const WId settingsWindow = settings->winId();
    ASSERT_TRUE(waitFor([&] { return managed(settingsWindow); }, 10000));
    settings->activateWindow();
    waitFor([&] { return settings->isActiveWindow(); }, 5000);
    bool boxAbove = false;
    QString owner;
    QTimer::singleShot(0, box, [&] {
        const WId boxWindow = box->winId();
        boxAbove = waitFor([&] { return above(boxWindow, settingsWindow); }, 10000);
        owner = transientFor(boxWindow);
        box->BtnCancel->click();
    });
    EXPECT_EQ(box->ShowM("Enable notifications?"), 2);
    EXPECT_TRUE(boxAbove) << "a modal box under the window it blocks";
    EXPECT_EQ(owner.toULongLong(nullptr, 16), settingsWindow);
}

// Real key presses through the X server, to whichever window has the keyboard focus.
void pressKeys(const QStringList& keys) {
    QProcess xdotool;
    xdotool.start("xdotool", QStringList{"key", "--delay", "50"} + keys);
    xdotool.waitForFinished(10000);
}

TEST_F(BoxStackingTest, TheNoticeAskingForARecordingFolderIsAnsweredFromTheKeyboard) {
    view->rows().played = &station;
    const QStringList answers[] = {{"Return"}, {"space"}, {"KP_Enter"}, {"Tab", "space"}};
    for (const QStringList& keys : answers) {
        SCOPED_TRACE(keys.join('+').toStdString());
        part<QPushButton>(*main, "btnRec")->click();
        ASSERT_TRUE(box->isVisible());
        ASSERT_TRUE(waitFor([&] { return box->isActiveWindow(); }, 10000))
            << "the settings window kept the keyboard";
        EXPECT_TRUE(box->Button1->hasFocus());
        EXPECT_TRUE(box->Button1->isDefault());
        pressKeys(keys);
        EXPECT_TRUE(waitFor([&] { return !box->isVisible(); }, 10000)) << "the key did nothing";
        box->hide();
    }
}

TEST_F(BoxStackingTest, AQuestionIsAnsweredOkWithEnter) {
    settings->showPage("switchUpdate");
    ASSERT_TRUE(waitFor([&] { return managed(settings->winId()); }, 10000));
    bool active = false;
    QTimer::singleShot(0, box, [&] {
        active = waitFor([&] { return box->isActiveWindow(); }, 10000);
        pressKeys({"Return"});
        // Left open by a dead key, the question is closed so the test ends.
        QTimer::singleShot(15000, box, [&] { box->BtnCancel->click(); });
    });
    EXPECT_EQ(box->ShowM("Enable notifications?"), 1);
    EXPECT_TRUE(active) << "the question never took the keyboard";
}

}  // namespace
