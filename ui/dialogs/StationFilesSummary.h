#pragma once

#include "ui/dialogs/ToolWindow.h"

class QPlainTextEdit;

// The window that tells what an import of a station-list file did: the stations added and those
// refused with the reason of each, as plain text the user can scroll, select and copy (names
// from the file are shown as they are, never read as markup). On top of other windows, centred
// on the main window's screen. UI thread only.
class StationFilesSummary : public ToolWindow {
    Q_OBJECT
public:
    explicit StationFilesSummary(TStyle* theme, QWidget* parent = nullptr);

    void showSummary(const QString& text);

    QPlainTextEdit* report = nullptr;

protected:
    void setTexts() override;
};
