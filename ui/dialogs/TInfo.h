#pragma once

#include "ui/dialogs/ToolWindow.h"

#include <QImage>

#include <cstdint>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class TRowActions;
class Tchannel;

// The station information window, opened by a row's "i" button: the station's name as the title,
// its logo, its description, and a favourites box that adds or removes the station. 448 x 257,
// on top, centred on the main window; not modal, so the lists stay usable while it is open.
//
// The window may stay open while its row goes away (the user removes the favourite here or in
// the list, or the catalogue reloads), so it keeps the station's uid and finds the station's row
// anew for each click of the box instead of holding on to the row. UI thread only.
class TInfo : public ToolWindow {
    Q_OBJECT
public:
    TInfo(TRowActions& actions, TStyle* theme, QWidget* mainWindow);

    // Shows `row`; the logo takes `logo` when it has a picture, else keeps the one shown before.
    void popup(Tchannel* row, const QImage& logo);
    // The row of the station shown now (its catalogue row when the catalogue has it); null when
    // the station is gone.
    Tchannel* Select() const;

    QLabel* infologoform = nullptr;
    QCheckBox* inizb = nullptr;
    QPlainTextEdit* InfoText = nullptr;

protected:
    void setTexts() override;

private:
    void izbClicked();

    TRowActions& actions_;
    QWidget* mainWindow_;
    std::int32_t uid_ = -1;
};
