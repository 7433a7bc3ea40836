#pragma once

#include "online/OnlineWorkers.h"
#include "online/TCheckUpdate.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TStyle;

// The update window: borderless, 383 x 291, centred on the desktop, not modal. It shows a newer
// published version with the installer's size and the release notes; at the bottom, one at a
// time, the download button, the progress of a download, or the install button. Checks and
// downloads run on worker threads of their own (TCheckUpdate, TStartUpdate) and come back here
// on the UI thread; closing the window does not stop a download, and the program's end does.
class TfUpdate : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 383;
    static constexpr int kHeight = 291;

    // `theme` (may be null: the window keeps its own look) dresses the window; closing
    // `mainWindow` (may be null) ends the program once the installer runs.
    TfUpdate(TStyle* theme, QWidget* mainWindow);
    ~TfUpdate() override;
    // Made hidden, the window is dressed by the theme before it first shows at the latest.
    void setVisible(bool visible) override;

    // Starts one check; `state` true for a check the user asked for (the settings window's
    // update button), false for the start-up check (the settings window's creation, while
    // "updateVision" is false).
    void checkversionVX(bool state);
    // Program end: ends the checks and the download under way, waits for them, starts no more.
    void stop() { workers_.stopAndWait(); }
    int workersRunning() const { return workers_.running(); }

    // The answer of a finished check, on the UI thread.
    void SetInfoUpdateXml(const UpdateOffer& offer, bool btnstate);
    void btndownloadClick();
    void BtnSetupClick();
    void bcloseClick();
    void setTexts();

    // How the window asks a yes/no question (true for Ok) and ends the program after starting
    // the installer; by default the message box and closing the main window given.
    void setQuestion(std::function<bool(const QString&)> ask);
    void setProgramCloser(std::function<void()> close);
    // How the installer is started (tests start a harmless script their own way).
    void setStarter(std::function<bool(const QString& program)> starter);

    QWidget* pantopbar = nullptr;
    QLabel* lTitle = nullptr;
    QPushButton* bclose = nullptr;
    QLabel* lcontent = nullptr;
    QLabel* lStatus = nullptr;
    QPlainTextEdit* mcontent = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btndownload = nullptr;
    QPushButton* BtnSetup = nullptr;
    QCheckBox* hidebox = nullptr;

private:
    void buildWindow();
    QWidget* buildTopBar();
    void showBottom(QWidget* control);
    void downloadFinished(const QString& failure);

    QString versionPrefix_;
    TStyle* theme_;
    std::function<bool(const QString&)> ask_;
    std::function<void()> closeProgram_;
    std::function<bool(const QString&)> starter_;
    OnlineWorkers workers_;  // last: stopped before the rest goes
};
