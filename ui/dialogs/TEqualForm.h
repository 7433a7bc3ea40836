#pragma once

#include "ui/dialogs/ToolWindow.h"

#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSlider;
class TMultimedia;

// The equalizer window: ten band sliders (positions 0 to 30, 15 flat, 0 = +15 dB at the top) each
// with a bar beside it showing 30 - position, the on/off switch, the preset list and Save. A
// slider's value is taken when its thumb is released. Every move is kept in the settings
// ("one1".."one10"); while the equalizer is on ("onequal") it also changes the playing sound at
// once, and every station opened later starts with these gains. A preset ("onnumequal" keeps the
// last one) is read from the presets folder and moves the sliders; a bad preset file is reported
// in the message box. Borderless, on top, centred on the main window when shown. UI thread only.
class TEqualForm : public ToolWindow {
    Q_OBJECT
public:
    static constexpr int kBands = 10;

    // `engine` may be null (no sound); `released` lets the main window's equalizer button go
    // when the window closes itself.
    TEqualForm(TMultimedia* engine, TStyle* theme, QWidget* mainWindow,
               std::function<void()> released);

    // The main window's equalizer button shows and hides the window.
    void showOverMainWindow(bool show);
    void StyleEqual(bool on);

    QCheckBox* chEqualz = nullptr;
    QLabel* fselecteq = nullptr;
    QListWidget* cbSelecteq = nullptr;  // the list inside the preset pop-up
    QFrame* pcbselecteq = nullptr;      // the preset pop-up
    std::array<QSlider*, kBands> eq{};
    std::array<QProgressBar*, kBands> p{};
    QPushButton* bSave = nullptr;

protected:
    void setTexts() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildBands();
    void buildPresetPopup();
    void FormCreate();
    void chEqualzChange(bool on);
    void eq1Change(int band, int value);
    void cbSelecteqClick(int index);
    void closeAndRelease();

    TMultimedia* engine_;
    QWidget* mainWindow_;
    std::function<void()> released_;
};
