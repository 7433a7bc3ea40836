#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TController;
class TMychannel;

// The own-station editor of the panel bar: logo box, name, genre and stream address, with the
// add, edit, apply, cancel and clear buttons. Adding and replacing go to the catalogue
// controller, which stores the station and its picture; an error is shown in the message box
// with the operation's prefix and leaves the editor as it was. Fields the own-stations file
// cannot hold, or an address that cannot be played, are refused with a message under the fields.
class OwnStationEditor : public QWidget {
    Q_OBJECT
public:
    explicit OwnStationEditor(QWidget* parent = nullptr);

    void setController(TController* controller) { controller_ = controller; }

    void bAddClick();
    void btneditchannelClick();
    void ApplyEditClick();
    void EcancelClick();
    void Button1Click();
    void Button2Click();
    void blogoClick();
    // Shows `picture` in the logo box as the station's logo.
    void setLogo(const QImage& picture);
    const QImage& logo() const { return logo_; }

    QPushButton* blogo = nullptr;
    QLabel *llogotext = nullptr, *lname = nullptr, *Label2 = nullptr, *Label1 = nullptr;
    QLineEdit *eName = nullptr, *Egenrem = nullptr, *eUrl = nullptr;
    // Says what keeps the station from being stored (an empty name, "|" in a field, an address
    // that is not http or https); empty while nothing is wrong.
    QLabel* lcheck = nullptr;
    QWidget *lpaneladd = nullptr, *lpaneledit = nullptr;
    QPushButton *bAdd = nullptr, *btneditchannel = nullptr, *ApplyEdit = nullptr,
                *Ecancel = nullptr, *Button1 = nullptr, *Button2 = nullptr;
    // Opens the menu of station-list files (import, export) under itself.
    QPushButton* bfiles = nullptr;
    std::function<void(QPoint globalPos)> openFilesMenu;
    QImage ImageControl1;  // the empty logo shown when the editor is reset

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildLogoColumn();
    QWidget* buildFields();
    QWidget* buildButtonRows();
    // Checks the fields before a station is stored: true when the file can hold them and the
    // address can be played; otherwise the message says why and the field has the focus.
    bool checkFields();
    void refuse(QLineEdit* field, const char* textKey);
    // The own station that is the selected row, if any.
    TMychannel* selectedOwnStation() const;
    // The station opened for editing, while it still exists: selecting another row meanwhile
    // must not make Apply overwrite that one.
    TMychannel* editedOwnStation() const;
    // Runs `job`; an error is shown as `prefix` followed by its text. True when it succeeded.
    static bool guarded(const QString& prefix, const std::function<void()>& job);

    TController* controller_ = nullptr;
    QImage logo_;
    QString editedId_;  // id of the station opened for editing
};
