/*
 * Builds the controls of the settings pages with one look and one set of measures. Each maker
 * creates its control under the given parent, which then owns it by Qt's rules, and passes it
 * through a shared helper that sets the object name and the style name. Edits, text buttons and
 * combo boxes get the same height, so they line up in a grid row.
 */
#include "settings/SettingsWidgets.h"

#include "ui/style/StyleSheetBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace settingswidgets {

namespace {

constexpr int kControlHeight = 28;

// Hands back the pointer with its own type, so a maker can go on with calls of QCheckBox or
// QSlider without a cast.
template <typename Widget>
Widget* named(Widget* widget, const char* name, const char* style) {
    widget->setObjectName(QString::fromLatin1(name));
    StyleSheetBuilder::setStyleName(widget, QString::fromLatin1(style));
    return widget;
}

}  // namespace

QLabel* makeLabel(const char* name, QWidget* parent, const char* style) {
    return named(new QLabel(parent), name, style);
}

QCheckBox* makeCheck(const char* name, QWidget* parent) {
    auto* check = named(new QCheckBox(parent), name, "cbEqualStyle1");
    check->setCursor(Qt::PointingHandCursor);
    return check;
}

QLineEdit* makeEdit(const char* name, QWidget* parent) {
    auto* edit = named(new QLineEdit(parent), name, "eLoginStyle1");
    edit->setFixedHeight(kControlHeight);
    return edit;
}

QPushButton* makeTextButton(const char* name, QWidget* parent, const char* style) {
    auto* button = named(new QPushButton(parent), name, style);
    button->setFixedHeight(kControlHeight);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QSlider* makeSlider(const char* name, int minimum, int maximum, QWidget* parent) {
    auto* slider = named(new QSlider(Qt::Horizontal, parent), name, "VolumeSlideStyle1");
    slider->setRange(minimum, maximum);
    slider->setCursor(Qt::PointingHandCursor);
    return slider;
}

// Takes a finished box instead of making one, so the caller can pass a subclass such as ChoiceBox.
void dressBox(QComboBox* box, const char* name) {
    named(box, name, "eLoginStyle1");
    box->setFixedHeight(kControlHeight);
}

// The layout installs itself on the page and belongs to it, so the page must not have a layout
// yet.
QGridLayout* pageGrid(QWidget* page) {
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(24, 18, 24, 18);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->setAlignment(Qt::AlignTop);
    return grid;
}

}  // namespace settingswidgets
