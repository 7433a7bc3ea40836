#pragma once

#include <QListView>

// A list view whose rows a screen reader reads as the model's Qt::AccessibleTextRole says: rows
// with a text are the list's items (a row whose TRowListModel::HeadingRole is true is a heading),
// rows without one (the separator lines) are not shown to it at all (SpokenListAccessible). Its
// announcements count the read rows only, so that the focus lands on the row the user is on.
// A click makes its row the current one (the list takes the focus with it), and Enter or Return
// on the current row, or a screen reader's press of a row, activates it.
class SpokenListView : public QListView {
    Q_OBJECT
public:
    explicit SpokenListView(QWidget* parent = nullptr);

    void activateRow(const QModelIndex& index);

Q_SIGNALS:
    void rowActivated(const QModelIndex& index);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
