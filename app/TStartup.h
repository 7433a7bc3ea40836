#pragma once

#include <memory>

class CoverLookups;
class MprisService;
class QApplication;
class ShippedTheme;
class StationFilesMenu;
class TEqualForm;
class THotKeys;
class TConfig;
class TInfo;
class TfUpdate;
class TMain;
class TMessager;
class TView;
class TNews;
class Tmenuchan;
class Tmenufavorite;
class Tmenutitle;
class Tmenutray;
class TrayIcon;

namespace platform {
class SingleInstance;
}

// The program's life from start to end, in one place that reads like its order:
//  1. one instance per user: a second start asks the running one to raise its window and ends
//     at once, reading and writing no setting;
//  2. the process-wide singletons, in their fixed order; a failure is shown in a plain message
//     box ("Class_name - Exception - " + message) and ends the program before any window. Once
//     the catalogue controller exists, the first catalogue load is prepared on its own thread;
//  3. the theme, then the windows in their fixed order, each given the main window and the theme
//     manager it uses, and the main window's requests connected; then the event loop until the
//     main window closes (its close button, or SIGTERM/SIGINT, which cancel any open box and
//     close it the same way);
//     the windows and menus that the main window opens are made, and the hidden settings, update
//     and message windows dressed, after its first frame, or when one of them is wanted sooner;
//  4. the online services stop and wait for their workers; the engine's workers are waited for,
//     and the user interface ends, so the catalogue loader and the logo pass stop at their next
//     step (waited for with a bound);
//  5. the message box is released, then the settings and update windows, the media controls and
//     the main window, whose destruction saves every setting, then the sound chain, which closes
//     a recording that still runs.
// The theme and the news feed go with this object, last; the other singletons live until the
// process ends.
class TStartup {
public:
    // Runs the program and returns its exit code.
    static int run(int& argc, char** argv);

private:
    explicit TStartup(QApplication& app);
    ~TStartup();

    int exec();
    void quit();
    void endUserInterface();
    bool anotherInstanceRaised(platform::SingleInstance& instance);
    bool createSingletons();
    void createWindows();
    struct ToolWindows {
        TInfo* info = nullptr;
        THotKeys* hotKeys = nullptr;
        Tmenutray* trayMenu = nullptr;
        Tmenuchan* stationMenu = nullptr;
        TEqualForm* equalizer = nullptr;
        Tmenutitle* titleMenu = nullptr;
        Tmenufavorite* favouritesMenu = nullptr;
        StationFilesMenu* stationFilesMenu = nullptr;
    };

    void connectMenusAndTray();
    ToolWindows& toolWindows();
    void connectWindows(platform::SingleInstance& instance);
    void startOnlineServices();
    void stopOnlineServices();
    void releaseMessager();
    void destroyWindows();
    void releaseSoundChain();

    QApplication& app_;
    std::unique_ptr<ShippedTheme> theme_;  // outlives every window it dresses
    std::unique_ptr<TNews> news_;          // the news feed, made with the singletons
    std::unique_ptr<CoverLookups> covers_;
    std::unique_ptr<MprisService> mpris_;  // the desktop's media controls, gone before the window
    TView* view_ = nullptr;                // the view controller, made before the windows
    TMain* main_ = nullptr;                // the main window, made first among the windows
    TfUpdate* update_ = nullptr;           // the update window, made second
    TMessager* messager_ = nullptr;        // the message box, made third
    TrayIcon* tray_ = nullptr;             // child of the main window
    TConfig* settings_ = nullptr;          // the settings window, made last
    std::unique_ptr<ToolWindows> tools_;   // the windows themselves are the main window's children
    bool quitRequested_ = false;
    bool ending_ = false;  // the event loop has ended: nothing more is made
};
