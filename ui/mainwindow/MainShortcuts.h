#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class TMain;

// The main window's keyboard shortcuts, answered when a key is released while the main window is
// the active window (the program registers no system-wide keys). F1 shows the shortcut list, F2
// and F3 switch to the previous and next station, always. While a text field has the focus
// (TMain::typingInField) the others stay off, so typing is never taken for a command: Up and Down
// move the volume slider by 5, Space (the typed character) plays or pauses, a lower-case "v" mutes
// or un-mutes (so Caps Lock "V" does nothing), Ctrl+P opens the settings and Ctrl+F the favourites
// (pressed with Ctrl, whenever Ctrl is let go); in a live-buffered station Left and Right jump 15 s
// back and forward within its buffer and L goes back to live.
// Each runs the action of the button it stands for. Lives on the UI thread and is owned by the
// window.
class MainShortcuts : public QObject {
    Q_OBJECT
public:
    MainShortcuts(TMain& window, std::function<void()> showHotKeys);

    // Runs the shortcut of a released key; false when the key is no shortcut now.
    bool keyReleased(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rememberCtrlChord(const QKeyEvent& press);
    static bool isTypedCommand(const QKeyEvent& event);
    static bool pressesFocusedButton(const QKeyEvent& event);
    bool functionKey(int key);
    bool typingKey(const QKeyEvent& event);
    void moveVolume(int step);

    TMain& window_;
    std::function<void()> showHotKeys_;
    int ctrlChordKey_ = 0;  // the key last pressed together with Ctrl, until its release
};
