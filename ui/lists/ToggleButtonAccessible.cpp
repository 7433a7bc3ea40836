/*
 * Supplies Qt's accessibility layer with an interface for checkable push buttons. Once install has
 * registered the factory, Qt calls create with a class name and an object, and a null answer
 * leaves the object to other factories. Name and state are read from the live button at each
 * query, while actions go back to it as clicks.
 */
#include "ui/lists/ToggleButtonAccessible.h"

#include <QButtonGroup>
#include <QPushButton>

namespace {

// Evaluated once, in the constructor: a button put into an exclusive group later keeps the role it
// had.
QAccessible::Role roleOf(const QPushButton& button) {
    const bool exclusive =
        button.autoExclusive() || (button.group() != nullptr && button.group()->exclusive());
    return exclusive ? QAccessible::RadioButton : QAccessible::CheckBox;
}

}  // namespace

ToggleButtonAccessible::ToggleButtonAccessible(QPushButton* button)
    : QAccessibleWidget(button, roleOf(*button)) {}

void ToggleButtonAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(&ToggleButtonAccessible::create);
        return true;
    }();
    (void)installed;
}

QAccessibleInterface* ToggleButtonAccessible::create(const QString& className, QObject* object) {
    auto* button = qobject_cast<QPushButton*>(object);
    // Qt tries the class names up the inheritance chain, so classes derived from QPushButton
    // arrive here too.
    if (className == QLatin1String("QPushButton") && button != nullptr && button->isCheckable()) {
        return new ToggleButtonAccessible(button);
    }
    return nullptr;
}

QPushButton* ToggleButtonAccessible::button() const {
    return static_cast<QPushButton*>(widget());
}

QString ToggleButtonAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Name && button()->accessibleName().isEmpty()) {
        // The mnemonic mark is not part of the name: "&Play" is read as "Play".
        return button()->text().remove(QLatin1Char('&'));
    }
    return QAccessibleWidget::text(kind);
}

QAccessible::State ToggleButtonAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = button()->isChecked();
    state.pressed = button()->isDown();
    return state;
}

QStringList ToggleButtonAccessible::actionNames() const {
    return {pressAction(), toggleAction(), setFocusAction()};
}

void ToggleButtonAccessible::doAction(const QString& name) {
    if ((name == pressAction() || name == toggleAction()) && button()->isEnabled()) {
        button()->click();
        return;
    }
    QAccessibleWidget::doAction(name);
}
