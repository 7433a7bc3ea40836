#include "app/TStartup.h"

#include "app/AfterFirstFrame.h"
#include "app/QuitSignals.h"
#include "catalogue/DirectorySource.h"
#include "catalogue/LoaderView.h"
#include "catalogue/TController.h"
#include "catalogue/TLoadImage.h"
#include "catalogue/TTController.h"
#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "online/CoverLookups.h"
#include "online/TNews.h"
#include "online/TNewsBanner.h"
#include "online/TfUpdate.h"
#include "platform/SingleInstance.h"
#include "platform/UiThread.h"
#include "playback/AudioLibrary.h"
#include "playback/SoundChain.h"
#include "playback/TMultimedia.h"
#include "settings/TConfig.h"
#include "ui/desktop/MprisService.h"
#include "ui/desktop/Tmenutray.h"
#include "ui/desktop/TrayIcon.h"
#include "ui/dialogs/OwnStationEditor.h"
#include "ui/dialogs/StationFilesMenu.h"
#include "ui/dialogs/TEqualForm.h"
#include "ui/dialogs/THotKeys.h"
#include "ui/dialogs/TInfo.h"
#include "ui/dialogs/TMessager.h"
#include "ui/dialogs/Tmenuchan.h"
#include "ui/dialogs/Tmenufavorite.h"
#include "ui/lists/TRowActions.h"
#include "ui/lists/TView.h"
#include "ui/mainwindow/MainShortcuts.h"
#include "ui/mainwindow/TMain.h"
#include "ui/mainwindow/Tmenutitle.h"
#include "ui/style/ShippedTheme.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QIcon>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>

#include <chrono>
#include <exception>

namespace {

constexpr int kInstanceRetries = 20;
constexpr int kInstanceRetryMs = 100;
// The longest wait at the end for the catalogue loader and the logo pass; both stop at their next
// step once the user interface has ended, so this only bounds a download that hangs.
constexpr auto kBackgroundEndWait = std::chrono::seconds(10);

// The application object. An error that escapes an event handler is shown to the user instead
// of unwinding through the event loop, and the program goes on.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            Notifier::plainMessage(QString::fromUtf8(error.what()));
        }
        return false;
    }
};

// Without a screen (offscreen or minimal platform) nobody could close a message box, so plain
// messages go to standard error only, which Notifier always writes.
bool canShowWindows() {
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

// A box's nested event loop would keep the program from ending: each open one is cancelled.
void closeOpenBoxes() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QDialog*>(widget);
        if (box != nullptr && box->isVisible()) {
            box->reject();
        }
    }
}

void waitForBackgroundPasses() {
    const auto until = std::chrono::steady_clock::now() + kBackgroundEndWait;
    while ((TTController::running() || TLoadImage::running()) &&
           std::chrono::steady_clock::now() < until) {
        QThread::msleep(20);
    }
}

void installPlainBox() {
    if (!canShowWindows()) {
        return;
    }
    Notifier::setPlainBox([](const QString& text) {
        QMessageBox::critical(nullptr, QStringLiteral("Tunavox"), text);
    });
}

// The process's environment is set here, before the first thread starts: a change of it while
// another thread reads it (getenv in Qt's, GLib's or the sound server's threads) can crash that
// thread.
// Whether Qt will run on Wayland, by its own rule: a "-platform" argument, else QT_QPA_PLATFORM,
// else a Wayland session (WAYLAND_DISPLAY, or XDG_SESSION_TYPE "wayland") comes before X11.
bool startsOnWayland(int argc, char** argv) {
    QByteArray platform;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0) {
            platform = argv[i + 1];
        }
    }
    if (platform.isEmpty()) {
        platform = qgetenv("QT_QPA_PLATFORM");
    }
    if (!platform.isEmpty()) {
        return platform.startsWith("wayland");
    }
    return qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
}

void setEnvironment(int argc, char** argv) {
    // On X11 the main window sends a few small strips 25 times a second (spectrum bars, title).
    // Through shared memory, Qt must wait for the X server (a round trip) before it paints again
    // where it sent the last frame; strips this small cost less sent over the connection, which
    // needs no wait, and the X server works less too. A setting of the user's own is kept, and
    // under Wayland nothing is set for X11.
    if (!startsOnWayland(argc, argv) && !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    AudioLibrary::prepareEnvironment();
}

}  // namespace

int TStartup::run(int& argc, char** argv) {
    setEnvironment(argc, argv);
    GuardedApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tunavox"));
    app.setDesktopFileName(QStringLiteral("org.tunavox.Tunavox"));
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral("org.tunavox.Tunavox")));
    app.setQuitOnLastWindowClosed(false);
    return TStartup(app).exec();
}

TStartup::TStartup(QApplication& app) : app_(app) {}

TStartup::~TStartup() = default;

int TStartup::exec() {
    // Installed first, so that a quit signal is never lost once this instance runs: it waits in
    // its pipe until an event loop runs (a box's during start-up, or the program's own).
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &app_, [this] { quit(); });
    platform::SingleInstance instance;
    if (anotherInstanceRaised(instance)) {
        return 0;
    }
    installPlainBox();
    if (!createSingletons()) {
        endUserInterface();
        return 1;
    }
    int exitCode = 0;
    try {
        createWindows();
        connectWindows(instance);
        startOnlineServices();
        main_->show();
        AfterFirstFrame::run(*main_, [this] {
            if (!ending_) {
                toolWindows();
                theme_->manager().dressAllWaiting();
            }
        });
        if (quitRequested_) {  // asked for while a start-up box was open
            QMetaObject::invokeMethod(main_, &QWidget::close, Qt::QueuedConnection);
        }
        exitCode = app_.exec();
    } catch (const std::exception& error) {
        Notifier::plainMessage(QString::fromUtf8(error.what()));
        exitCode = 1;
    }
    ending_ = true;
    stopOnlineServices();
    endUserInterface();
    releaseMessager();
    destroyWindows();
    releaseSoundChain();
    return exitCode;
}

// SIGTERM or SIGINT: open boxes are cancelled, then the main window closes as its close button
// closes it. Before the main window exists the request is kept for the moment it does.
void TStartup::quit() {
    quitRequested_ = true;
    closeOpenBoxes();
    if (main_ != nullptr) {
        main_->close();
    }
}

// Ends every worker's use of the windows before they go: the engine's workers end (they never wait
// for the UI thread, so this needs no event loop); then the UI ends, so that a worker's later hop
// is refused instead of running on the worker, and the catalogue loader and logo pass are given a
// moment to stop.
void TStartup::endUserInterface() {
    if (Multimedia != nullptr) {
        Multimedia->close();
    }
    platform::endUi();
    waitForBackgroundPasses();
}

// True when another instance runs and was asked to raise its window. An instance that is still
// starting holds the lock a moment before it answers, so a few more attempts are made; if none
// answers, this one starts on its own rather than refusing to run.
bool TStartup::anotherInstanceRaised(platform::SingleInstance& instance) {
    for (int attempt = 0; attempt < kInstanceRetries; ++attempt) {
        if (instance.askRunningInstanceToRaise()) {
            return true;
        }
        if (instance.listen()) {
            return false;
        }
        QThread::msleep(kInstanceRetryMs);
    }
    return false;
}

bool TStartup::createSingletons() {
    try {
        RConfig = new TRConfig();
        MyLang = new TMyLang(RConfig->cLanguage);
        Controller = new TController();
        // The catalogue is read and its records built while the windows are made; the settings
        // window's creation then lets the load go on to the lists.
        TTController::prepareFirst(*Controller);
        news_ = std::make_unique<TNews>();
        Multimedia = new TMultimedia();
        // Recording and the spectrum sit on the engine's tap; the main window connects to them.
        soundChain = new SoundChain(*Multimedia);
        view_ = new TView(*Controller);
        view_->setEngine(TView::Engine::of(*Multimedia));
        return true;
    } catch (const std::exception& error) {
        Notifier::plainMessage("Class_name - Exception - " + QString::fromUtf8(error.what()));
        return false;
    }
}

// The theme first: every window registers with its manager as it is made. Each window is given
// what it uses (the main window, the theme manager) here.
void TStartup::createWindows() {
    theme_ = std::make_unique<ShippedTheme>();
    TStyle& theme = theme_->manager();
    main_ = new TMain(theme, view_);
    update_ = new TfUpdate(&theme, main_);
    messager_ = new TMessager(&theme, main_);
    connectMenusAndTray();
    // Then, as they are built: TFFilters, and last TConfig (with the alarm's station picker
    // Tradiobud), whose creation starts the first catalogue load of the run; the loader's first
    // step waits for the event loop.
    main_->windowsCreated();
    TConfigHooks settingsHooks;
    settingsHooks.startCatalogueLoader = [] { TTController::start(*Controller, true); };
    settingsHooks.checkversionVX = [update = update_](bool manual) {
        update->checkversionVX(manual);
    };
    settings_ = new TConfig(*view_, *main_, theme, std::move(settingsHooks));
}

// The tray with the desktop's media controls and the keyboard shortcuts are there before the
// window shows; the windows and menus that they and the main window open come after its first
// frame (see toolWindows()). The hooks reach them through toolWindows(), which makes them at once
// when they are wanted sooner.
void TStartup::connectMenusAndTray() {
    TRowActions& rows = view_->rowActions();
    rows.hooks.info = [this](Tchannel* row, const QImage& logo) {
        toolWindows().info->popup(row, logo);
    };
    new MainShortcuts(*main_, [this] { toolWindows().hotKeys->showCentred(); });

    tray_ = new TrayIcon(*main_);
    tray_->setMenu([this]() -> Tmenutray& { return *toolWindows().trayMenu; });
    main_->setHideToTray([tray = tray_] { tray->hideToTray(); });
    tray_->follow(Multimedia->model());
    mpris_ = std::make_unique<MprisService>(
        Multimedia->model(), *main_, [main = main_] { main->bringToFront(); }, view_);

    rows.hooks.stationMenu = [this](Tchannel* row, const QString& entry, QPoint at) {
        toolWindows().stationMenu->popup(row, entry, at);
    };
    QObject::connect(main_, &TMain::equalizerWanted, main_,
                     [this](bool shown) { toolWindows().equalizer->showOverMainWindow(shown); });
    QObject::connect(main_, &TMain::titleMenuWanted, main_,
                     [this](QPoint at) { toolWindows().titleMenu->PopUp(at); });
    QObject::connect(main_, &TMain::favouritesMenuWanted, main_,
                     [this](QPoint at) { toolWindows().favouritesMenu->popup(at); });
    QObject::connect(main_, &TMain::stationFilesMenuWanted, main_,
                     [this](QPoint at) { toolWindows().stationFilesMenu->popup(at); });
    QObject::connect(main_, &TMain::stationFilesDropped, main_, [this](const QStringList& files) {
        toolWindows().stationFilesMenu->importFiles(files);
    });
}

// The information window, the shortcut list, the four menus and the equalizer window, in that
// order, made on first use. They are children of the main window and end with it.
TStartup::ToolWindows& TStartup::toolWindows() {
    if (tools_) {
        return *tools_;
    }
    TRowActions& rows = view_->rowActions();
    TStyle* theme = &theme_->manager();
    tools_ = std::make_unique<ToolWindows>();
    tools_->info = new TInfo(rows, theme, main_);
    tools_->hotKeys = new THotKeys(theme, main_);
    tools_->trayMenu = new Tmenutray(
        *main_, [tray = tray_] { tray->restoreFromTray(); }, theme, main_);
    tools_->stationMenu = new Tmenuchan(rows, theme, main_);
    tools_->equalizer =
        new TEqualForm(Multimedia, theme, main_, [main = main_] { main->equalizerClosed(); });
    tools_->titleMenu = new Tmenutitle(*main_, theme, main_);
    tools_->favouritesMenu = new Tmenufavorite(rows, theme, main_);
    tools_->stationFilesMenu = new StationFilesMenu(*Controller, *view_, theme, main_);
    return *tools_;
}

void TStartup::connectWindows(platform::SingleInstance& instance) {
    Notifier::setMessageBox([box = messager_](const QString& text) { box->Shows(text); });
    Notifier::setQuestionBox(
        [box = messager_](const QString& question) { return box->ShowM(question) == 1; });
    QObject::connect(&instance, &platform::SingleInstance::raiseRequested, main_,
                     &TMain::bringToFront);
    QObject::connect(main_, &TMain::closed, &app_, &QCoreApplication::quit);
    QObject::connect(main_, &TMain::settingsWanted, main_,
                     [this](const QString& page) { settings_->showPage(page); });
}

// Each title the player publishes starts a cover lookup, whose picture becomes that title's
// cover in the player model (the window and the desktop's controls show it). The news banner lives
// in the main window's news strip and is shown on the catalogue page only; the feed is fetched now
// and on the window's 30-minute timer.
void TStartup::startOnlineServices() {
    covers_ = std::make_unique<CoverLookups>(RConfig->service(QStringLiteral("cover")),
                                             Multimedia->model());

    new TNewsBanner(&main_->newsStrip(), *news_, &theme_->manager(),
                    [main = main_] { return main->showsCatalogue(); });
    view_->newsClosed = [news = news_.get()] { return news->Closed; };
    QObject::connect(main_, &TMain::newsRefreshDue, main_, [news = news_.get()] { news->inits(); });
    news_->inits();
}

// Before the windows go: the workers' results are meant for them. The objects themselves stay
// until the end of the run, as an engine callback may still be on its way to them.
void TStartup::stopOnlineServices() {
    if (covers_) {
        covers_->stop();
    }
    news_->stop();
    if (update_ != nullptr) {
        update_->stop();
    }
    DirectorySource::stopClicks();
}

void TStartup::releaseMessager() {
    Notifier::setMessageBox({});
    Notifier::setQuestionBox({});
    delete messager_;
    messager_ = nullptr;
}

// The main window's destruction writes the window state and saves every setting; it must run
// while the application object still exists.
void TStartup::destroyWindows() {
    delete settings_;
    settings_ = nullptr;
    delete update_;
    update_ = nullptr;
    mpris_.reset();
    delete main_;
    main_ = nullptr;
}

// After the windows that draw from it. A recording still running is closed here, so its file is
// complete (an MP3 gets its length frame, a WAV its sizes) when the program ends.
void TStartup::releaseSoundChain() {
    delete soundChain;
    soundChain = nullptr;
    Notifier::setPlainBox({});  // the application object goes next: no box after it
}
