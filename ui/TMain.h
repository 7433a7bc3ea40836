#pragma once

#include "catalogue/play_type.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QPushButton;
class QSlider;

// The row that was playing when the main window closed, as far as the last-played settings need
// it: its kind, its catalogue id and, for an own station, its text id.
struct PlayedInfo {
    play_type item_type = pmain;
    int id = 0;
    QString idmy;
};

// The program's main window: borderless, translucent, fixed width, vertically resizable; closing
// it ends the program. Its creation restores the stored size, compact mode, placement, pin state
// and volume; closing writes the last played station; destruction (at program end) writes the
// window state and saves every setting. Lives on the UI thread.
class TMain : public QWidget {
    Q_OBJECT
public:
    // Where FormClose learns what is playing; empty or answering nothing means nothing plays.
    using PlayedSource = std::function<std::optional<PlayedInfo>()>;

    TMain();
    ~TMain() override;

    void setPlayedSource(PlayedSource source);

    // Answers a second start of the program: the window comes back from minimised or hidden,
    // to the front, and takes the focus.
    void bringToFront();

    void FormCreate();
    void initMainWindow();
    void FormActivate();
    void FormClose();
    void FormDestroy();

    bool isCollapsed() const { return collapsed_; }
    void setCollapsed(bool collapse);

    // The full height to return to when a collapsed window expands.
    int MainStateminimize = 0;

    QWidget* lTop = nullptr;
    QPushButton* BtnFasten = nullptr;
    QPushButton* BtnMinimize = nullptr;
    QPushButton* BtnSvernut = nullptr;
    QPushButton* BtnClose = nullptr;
    QSlider* VolumeSlide = nullptr;
    QWidget* BtnResize = nullptr;

Q_SIGNALS:
    // The window was closed (close button, a quit signal, later the tray menu): the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    QWidget* buildTopBar();
    QWidget* buildPlayerBar();
    QWidget* buildResizeStrip();
    void readPanelFlags();
    void restoreCompactMode();
    void placeWindow();
    void writeLastPlayed(const std::optional<PlayedInfo>& played);

    PlayedSource playedSource_;
    bool collapsed_ = false;
    // The option-bar flags "bmen1".."bmen4" as read at start, written back at the end.
    std::array<int, 4> panelFlags_{1, 1, 0, 1};
};

// The process-wide main window, created first among the windows at start-up.
extern TMain* Main;
