/*
 * Builds the editor's widgets and carries a station between its fields and the controller. The
 * same fields serve two modes: adding, with lpaneladd shown, and editing, with lpaneledit shown
 * and editedId_ naming the station. btneditchannelClick enters the edit mode, and EcancelClick
 * empties the fields and goes back to adding. checkFields comes before a station is added or
 * replaced, and the controller calls that change the catalogue run inside guarded, which turns an
 * exception into a message.
 */
#include "ui/dialogs/OwnStationEditor.h"

#include "catalogue/RowState.h"
#include "catalogue/TController.h"
#include "catalogue/TMychannel.h"
#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "ui/dialogs/OwnStationCheck.h"
#include "ui/lists/TRowActions.h"
#include "ui/style/StyleSheetBuilder.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

namespace {

// Side of the square logo box in pixels. The picture inside gets 76 - 2 * 9 - 2 = 56.
constexpr int kLogoSize = 76;
// The picture inside the logo box: the box's style keeps 8 px of padding and a 1 px border at
// each side, and the picture must stay within them whatever its own size.
constexpr int kLogoPictureSize = kLogoSize - 2 * (8 + 1) - 2;

QLabel* makeCaption(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    StyleSheetBuilder::setStyleName(label, QStringLiteral("acltoptitleStyle1"));
    return label;
}

QLineEdit* makeField(const char* name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    StyleSheetBuilder::setStyleName(field, QStringLiteral("EditSerchStyle1"));
    return field;
}

QPushButton* makeButton(const char* name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    StyleSheetBuilder::setStyleName(button, QStringLiteral("btnclearfavStyle1"));
    return button;
}

// Adding a widget to the row's layout makes the row its parent, whatever parent it was created
// with. Hiding lpaneladd or lpaneledit therefore hides its buttons together.
QWidget* makeRow(const char* name, std::initializer_list<QWidget*> widgets, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (QWidget* widget : widgets) {
        layout->addWidget(widget);
    }
    return row;
}

// Without a language table the key itself is returned, so a message such as "my_need_name" still
// shows something.
QString text(const char* key) {
    const QString name = QString::fromLatin1(key);
    return MyLang != nullptr ? MyLang->gs(name) : name;
}

}  // namespace

OwnStationEditor::OwnStationEditor(QWidget* parent) : QWidget(parent) {
    setObjectName("cfgMainMy");
    // Set before setLogo() below uses it; without a configuration the empty logo is a null
    // picture.
    ImageControl1 = RConfig != nullptr ? RConfig->defDefault : QImage();
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(buildLogoColumn());
    top->addWidget(buildFields(), 1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 8, 10, 8);
    page->setSpacing(6);
    page->addLayout(top);
    // Has to run before the next line, since buildButtonRows() also creates bfiles.
    page->addWidget(buildButtonRows());
    page->addWidget(bfiles, 0, Qt::AlignLeft);
    // Needs blogo, which buildLogoColumn() has created by now.
    setLogo(ImageControl1);
}

// The message gets the room of two lines whether it shows or not, so the buttons below never
// move under the pointer when it comes or goes. Measured once the theme's font is on it.
void OwnStationEditor::showEvent(QShowEvent* event) {
    // Applies the style sheet's font now; otherwise the size hint below could be taken with the
    // default font.
    lcheck->ensurePolished();
    const QString message = lcheck->text();
    // Stands in just for measuring: two lines give the height, and the real message is put back
    // before anything is painted.
    lcheck->setText(QStringLiteral("M\nM"));
    lcheck->setFixedHeight(lcheck->sizeHint().height());
    lcheck->setText(message);
    QWidget::showEvent(event);
}

QWidget* OwnStationEditor::buildLogoColumn() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    blogo = new QPushButton(column);
    blogo->setObjectName("blogo");
    blogo->setFixedSize(kLogoSize, kLogoSize);
    blogo->setIconSize(QSize(kLogoPictureSize, kLogoPictureSize));
    blogo->setCursor(Qt::PointingHandCursor);
    StyleSheetBuilder::setStyleName(blogo, QStringLiteral("btnclearfavStyle1"));
    llogotext = makeCaption("llogotext", column);
    llogotext->setAlignment(Qt::AlignCenter);
    layout->addWidget(blogo);
    layout->addWidget(llogotext);
    connect(blogo, &QPushButton::clicked, this, &OwnStationEditor::blogoClick);
    return column;
}

QWidget* OwnStationEditor::buildFields() {
    auto* fields = new QWidget(this);
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(4);
    lname = makeCaption("lname", fields);
    Label2 = makeCaption("Label2", fields);
    Label1 = makeCaption("Label1", fields);
    eName = makeField("eName", fields);
    Egenrem = makeField("Egenrem", fields);
    eUrl = makeField("eUrl", fields);
    int row = 0;
    // The pairs copy the pointers, so captions and fields must be created above this loop.
    for (auto [caption, field] :
         {std::pair{lname, eName}, std::pair{Label2, Egenrem}, std::pair{Label1, eUrl}}) {
        caption->setBuddy(field);  // the caption names its field for screen readers
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
        // textEdited comes from the user's typing and not from setText() or clear(), so filling
        // the fields in code leaves the message alone. lcheck is created only after the loop,
        // which works because the lambda reads the member when it runs.
        connect(field, &QLineEdit::textEdited, this, [this] { lcheck->clear(); });
    }
    lcheck = makeCaption("lcheck", fields);
    lcheck->setTextFormat(Qt::PlainText);
    lcheck->setWordWrap(true);
    grid->addWidget(lcheck, row, 1);
    return fields;
}

QWidget* OwnStationEditor::buildButtonRows() {
    auto* rows = new QWidget(this);
    auto* layout = new QHBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    bAdd = makeButton("bAdd", rows);
    btneditchannel = makeButton("btneditchannel", rows);
    ApplyEdit = makeButton("ApplyEdit", rows);
    Ecancel = makeButton("Ecancel", rows);
    Button1 = makeButton("Button1", rows);
    Button2 = makeButton("Button2", rows);
    bfiles = makeButton("bfiles", this);  // on a row of its own, below
    lpaneladd = makeRow("lpaneladd", {bAdd, btneditchannel}, rows);
    lpaneledit = makeRow("lpaneledit", {ApplyEdit, Ecancel}, rows);
    // The editor starts in the adding mode.
    lpaneledit->hide();
    layout->addWidget(lpaneladd);
    layout->addWidget(lpaneledit);
    layout->addStretch();
    layout->addWidget(makeRow("lpanelclear", {Button1, Button2}, rows));
    connect(bAdd, &QPushButton::clicked, this, &OwnStationEditor::bAddClick);
    connect(btneditchannel, &QPushButton::clicked, this, &OwnStationEditor::btneditchannelClick);
    connect(ApplyEdit, &QPushButton::clicked, this, &OwnStationEditor::ApplyEditClick);
    connect(Ecancel, &QPushButton::clicked, this, &OwnStationEditor::EcancelClick);
    connect(Button1, &QPushButton::clicked, this, &OwnStationEditor::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &OwnStationEditor::Button2Click);
    connect(bfiles, &QPushButton::clicked, this, [this] {
        // The owner of the editor supplies this function; until then the button does nothing. The
        // position passed is the button's lower left corner in screen coordinates.
        if (openFilesMenu) {
            openFilesMenu(bfiles->mapToGlobal(QPoint(0, bfiles->height())));
        }
    });
    return rows;
}

// Keeps the picture unscaled in logo_, which is what gets stored, and scales just the icon. The
// proportions stay: a 200 x 100 picture is shown as 56 x 28.
void OwnStationEditor::setLogo(const QImage& picture) {
    logo_ = picture;
    blogo->setIcon(QIcon(QPixmap::fromImage(
        picture.scaled(blogo->iconSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation))));
}

// Catches what derives from std::exception and reads its text as UTF-8. The result lets a caller
// such as bAddClick() keep the typed text when the job failed.
bool OwnStationEditor::guarded(const QString& prefix, const std::function<void()>& job) {
    try {
        job();
        return true;
    } catch (const std::exception& error) {
        Notifier::Shows(prefix + QString::fromUtf8(error.what()));
        return false;
    }
}

// Null without a controller, without a selection, or when the selected row is of another kind;
// callers must test for it.
TMychannel* OwnStationEditor::selectedOwnStation() const {
    TMainItem* selected = controller_ != nullptr ? controller_->rows().selected : nullptr;
    if (selected == nullptr || selected->item_type != pmy) {
        return nullptr;
    }
    return dynamic_cast<TMychannel*>(selected);
}

// Looks the station up by id each time instead of keeping a pointer, which would dangle once the
// row is deleted. The list still owns the row returned, so use it at once and do not store it.
TMychannel* OwnStationEditor::editedOwnStation() const {
    if (controller_ == nullptr || editedId_.isEmpty()) {
        return nullptr;
    }
    for (const auto& row : controller_->itemsMychannel) {
        if (row->id == editedId_) {
            return row.get();
        }
    }
    return nullptr;  // deleted while it was being edited
}

// Moving the focus does not count as an edit, so the message stays until the user types in one of
// the fields.
void OwnStationEditor::refuse(QLineEdit* field, const char* textKey) {
    lcheck->setText(text(textKey));
    field->setFocus();
}

bool OwnStationEditor::checkFields() {
    // Removes the message of an earlier attempt, which would otherwise remain when the fields now
    // pass.
    lcheck->clear();
    const auto problem = OwnStationCheck::problemOf(eName->text(), Egenrem->text(), eUrl->text());
    if (!problem) {
        return true;
    }
    switch (problem->field) {
        case OwnStationCheck::Field::Name:
            refuse(eName, problem->textKey);
            break;
        case OwnStationCheck::Field::Genre:
            refuse(Egenrem, problem->textKey);
            break;
        case OwnStationCheck::Field::Address:
            refuse(eUrl, problem->textKey);
            break;
    }
    return false;
}

void OwnStationEditor::bAddClick() {
    // The fields are checked first, so the user sees what is wrong with them even when no
    // controller is set.
    if (!checkFields() || controller_ == nullptr) {
        return;
    }
    // The default picture is stored as a copy by the controller when no logo was chosen.
    const QImage picture = logo_ == ImageControl1 ? QImage() : logo_;
    // Name and address are stored without surrounding blanks, the genre as typed. The fields are
    // reset only after success, so a failed add can be tried again.
    if (guarded(QStringLiteral("Add my channel"), [&] {
            controller_->addmy(eName->text().trimmed(), Egenrem->text(), eUrl->text().trimmed(),
                               picture);
        })) {
        EcancelClick();
    }
}

void OwnStationEditor::btneditchannelClick() {
    TMychannel* row = selectedOwnStation();
    if (row == nullptr) {
        return;
    }
    eName->setText(row->name);
    Egenrem->setText(row->genre);
    eUrl->setText(QString::fromUtf8(row->stream));
    // Fills logo_ with the station's current picture, so applying the edit without choosing
    // another logo passes this one on.
    setLogo(TRowActions::ApplyState(*row));
    // From here on the edit belongs to this id, whichever row is selected later.
    editedId_ = row->id;
    lpaneladd->hide();
    lpaneledit->show();
}

void OwnStationEditor::ApplyEditClick() {
    if (!checkFields()) {
        return;  // the edit stays open with what was typed
    }
    TMychannel* row = editedOwnStation();
    // Null when the station was deleted during the edit: nothing is replaced and the edit just
    // ends.
    if (row != nullptr) {
        guarded(QStringLiteral("Replace my channel"), [&] {
            controller_->replacemychannel(row, eName->text().trimmed(), Egenrem->text(),
                                          eUrl->text().trimmed(), logo_);
        });
    }
    EcancelClick();
}

// Serves as the common reset as well as the Cancel button's handler. With the id cleared,
// editedOwnStation() finds nothing until another station is opened.
void OwnStationEditor::EcancelClick() {
    editedId_.clear();
    lcheck->clear();
    eName->clear();
    Egenrem->clear();
    eUrl->clear();
    // Putting the default back also marks the logo as not chosen: bAddClick() compares logo_ with
    // ImageControl1 and then passes an empty picture.
    setLogo(ImageControl1);
    lpaneledit->hide();
    lpaneladd->show();
}

void OwnStationEditor::Button1Click() {
    // The order matters: the question is asked only when there is a controller to carry out the
    // answer, and nothing is cleared without a yes.
    if (controller_ != nullptr && Notifier::confirmed(text("ask_clearmy"))) {
        guarded(QStringLiteral("Clear all my channels "), [&] { controller_->clearmyall(); });
    }
}

void OwnStationEditor::Button2Click() {
    if (controller_ != nullptr) {
        guarded(QStringLiteral("Clear my channels "), [&] { controller_->clearmy(); });
    }
}

void OwnStationEditor::blogoClick() {
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), QString(), QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp)"));
    // Empty when the dialog was cancelled; the logo stays as it was.
    if (file.isEmpty()) {
        return;
    }
    const QImage picture(file);
    // Null when the file cannot be opened or decoded as a picture; the present logo is kept.
    if (picture.isNull()) {
        Notifier::Shows(QStringLiteral("File not Found - ") + file);
        return;
    }
    // Changes the editor alone; the catalogue gets the picture with the next add or apply.
    setLogo(picture);
}
