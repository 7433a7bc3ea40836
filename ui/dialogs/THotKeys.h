#pragma once

#include "ui/dialogs/ToolWindow.h"

class QLabel;

// The list of the main window's keyboard shortcuts, shown by F1: one row per shortcut, its
// meaning on the left (language text) and its key on the right. 385 x 327, on top of other
// windows, centred on the desktop each time it is shown. UI thread only.
class THotKeys : public ToolWindow {
    Q_OBJECT
public:
    explicit THotKeys(TStyle* theme, QWidget* parent = nullptr);

    void showCentred();
    QLabel* labelFor(const char* key) const;  // the row label of a language key, for tests

    QLabel *lvol = nullptr, *lvup = nullptr, *lvdown = nullptr, *lplaypause = nullptr,
           *lcfg = nullptr, *lfav = nullptr, *hlprev = nullptr, *hlnext = nullptr, *lback = nullptr,
           *lforward = nullptr, *llive = nullptr;

protected:
    void setTexts() override;

private:
    QLabel* addRow(const char* name, const char* keyText);
};
