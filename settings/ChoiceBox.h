#pragma once

#include <QComboBox>

// A drop-down box whose choices count only when the user made them from its opened list: the
// list's opening arms the box, and an entry activated while it is armed is announced once with
// chosen(). Selections made by the program (setCurrentIndex) change nothing; wheel turns over the
// closed box are ignored and arrow keys open the list, so the shown entry is always the one in
// force. UI thread.
class ChoiceBox : public QComboBox {
    Q_OBJECT
public:
    explicit ChoiceBox(QWidget* parent = nullptr);

    void showPopup() override;
    void hidePopup() override;
    // Whether the list was opened by the user and no choice has been carried out since.
    bool openedByUser() const { return comboOpenedByUser_; }

Q_SIGNALS:
    void chosen(int index);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void entryActivated(int index);

    bool comboOpenedByUser_ = false;
};
