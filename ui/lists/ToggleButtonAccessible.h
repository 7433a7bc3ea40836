#pragma once

#include <QAccessibleWidget>

class QPushButton;

// What a screen reader sees of a push button that stays pressed: a check box (a radio button when
// it is one of an exclusive set), named by its accessible name or text, whose press and toggle
// actions click it as the mouse does. Qt's own interface only flips such a button's state, so
// the window never heard of it: its handlers answer clicks. UI thread.
class ToggleButtonAccessible : public QAccessibleWidget {
public:
    explicit ToggleButtonAccessible(QPushButton* button);

    // Makes Qt use this class for every checkable push button; the first call does it.
    static void install();

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;

private:
    static QAccessibleInterface* create(const QString& className, QObject* object);
    QPushButton* button() const;
};
