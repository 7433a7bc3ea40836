#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;
class TStyle;

// The program's own message box: notices and errors (Shows, non-modal) and the few yes/no
// questions (ShowM, modal). One window for the whole run, hidden between uses and centred on
// the main window each time it appears. Each time it is transient for, and stacked above, the
// window it speaks for: the active one, or a window of the program that stays on top over it (the
// settings window opened to have a folder chosen), else the main window; so no box, and above all
// no modal one, opens hidden under another window of the program. Each time it shows it takes
// the keyboard: Enter or Space answers Ok, Tab moves between the answers. Lives on the UI thread;
// workers reach it through Notifier.
class TMessager : public QDialog {
    Q_OBJECT
public:
    // `mainWindow` (may be null) is the window it is centred on and stays with; `theme` (may be
    // null: the box keeps its own look) dresses it.
    TMessager(TStyle* theme, QWidget* mainWindow);

    // Shows a notice and returns at once. A notice already on screen gets the new text.
    void Shows(const QString& str);
    // Asks a question and waits: 1 for Ok, 2 for Cancel, the close button or any other ending.
    int ShowM(const QString& str);
    // Made hidden, the box is dressed by the theme before it first shows at the latest.
    void setVisible(bool visible) override;

    QWidget* TopBar = nullptr;
    QLabel* TopTitle = nullptr;
    QPushButton* BtnClose = nullptr;
    QLabel* LabelMain = nullptr;
    QPushButton* Button1 = nullptr;  // the single button of a notice
    QWidget* Layout2 = nullptr;      // the Ok/Cancel pair of a question
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    void FormCreate();
    TStyle* theme_;
    void buildWindow();
    QWidget* buildTopBar();
    QWidget* buildNoticeRow();
    QWidget* buildQuestionRow();
    void showWithText(const QString& str, bool question);
    void placeOverMainWindow();
    void takeTheKeyboard();
    QWidget* opener() const;
    void stayWith(QWidget* window);

    QWidget* mainWindow_;
    QWidget* noticeRow_ = nullptr;  // holds Button1
};
