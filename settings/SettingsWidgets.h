#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

// Makers of the settings window's controls, each named and dressed with its style of the style
// book. Texts come later from the window's text setter.
namespace settingswidgets {

QLabel* makeLabel(const char* name, QWidget* parent, const char* style = "acfgtext");
QCheckBox* makeCheck(const char* name, QWidget* parent);
QLineEdit* makeEdit(const char* name, QWidget* parent);
// A push button with a text: "btnloginStyle1" for plain buttons, "zbtn1" for the main action.
QPushButton* makeTextButton(const char* name, QWidget* parent,
                            const char* style = "btnloginStyle1");
QSlider* makeSlider(const char* name, int minimum, int maximum, QWidget* parent);
void dressBox(QComboBox* box, const char* name);
// A page: a grid with the window's margins and spacing, its content pushed to the top.
QGridLayout* pageGrid(QWidget* page);

}  // namespace settingswidgets
