/*
 * Creates controls with their object name and style name already set, so that callers have only to
 * place and connect them. Each control is owned by the parent passed in; a region made without one
 * belongs to the caller until it is given a parent.
 */
#include "ui/dialogs/StyledWidgets.h"

#include "ui/lists/SpokenListView.h"
#include "ui/lists/ToggleButtonAccessible.h"
#include "ui/style/StyleSheetBuilder.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>

namespace styledwidgets {

QPushButton* makeButton(const char* name, QSize size, QWidget* parent, bool stays) {
    // Called for each button made, so no caller has to think of installing it first.
    ToggleButtonAccessible::install();
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(size);
    button->setCursor(Qt::PointingHandCursor);
    // Reached by Tab, never by a click, so a click leaves the focus where the user was typing.
    button->setFocusPolicy(Qt::TabFocus);
    button->setCheckable(stays);
    // "bSave" gets "bSaveStyle1"; a caller that wants a shared style sets another name afterwards,
    // as TEqualForm does.
    StyleSheetBuilder::setStyleName(button, QString::fromLatin1(name) + "Style1");
    return button;
}

QFrame* makeRegion(const char* name, const char* style, QWidget* parent) {
    auto* region = new QFrame(parent);
    region->setObjectName(name);
    StyleSheetBuilder::setStyleName(region, QString::fromLatin1(style));
    return region;
}

QHBoxLayout* rowOf(QWidget* owner, int margin, int spacing) {
    // Passing the owner installs the row as its layout, so the owner must not have a layout yet.
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(margin, 0, margin, 0);
    row->setSpacing(spacing);
    return row;
}

QListView* makeList(const char* name, QWidget* parent) {
    auto* list = new SpokenListView(parent);
    list->setObjectName(name);
    list->setFrameShape(QFrame::NoFrame);
    StyleSheetBuilder::setStyleName(list, QStringLiteral("listStyle1"));
    return list;
}

}  // namespace styledwidgets
