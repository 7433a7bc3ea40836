#pragma once

#include "ui/dialogs/ToolWindow.h"

class QPlainTextEdit;
class QPushButton;

// The window that tells what an import of a station-list file did: the stations added and those
// refused with the reason of each, as plain text the user can scroll, select and copy (names
// from the file are shown as they are, never read as markup). On top of other windows, centred
// on the main window (on its screen while the main window is not shown). Its Close button below
// the report holds the keyboard when it opens: Enter, Space or Escape closes it, as do the top
// bar's close button and Close. UI thread only.
class StationFilesSummary : public ToolWindow {
    Q_OBJECT
public:
    explicit StationFilesSummary(TStyle* theme, QWidget* parent = nullptr);

    void showSummary(const QString& text);

    QPlainTextEdit* report = nullptr;
    QPushButton* BtnDone = nullptr;  // "Close", below the report

protected:
    void setTexts() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placeOverMainWindow();
};
