#include "ui/dialogs/TInfo.h"

#include "catalogue/DirectoryList.h"
#include "catalogue/TController.h"
#include "catalogue/Tchannel.h"
#include "core/TMyLang.h"
#include "ui/lists/TRowActions.h"
#include "ui/style/HintPopup.h"
#include "ui/style/StyleSheetBuilder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>

namespace {
constexpr QSize kSize{448, 257};
constexpr QSize kLogoSize{45, 45};
constexpr int kTextFontPx = 13;

Tchannel* rowWithUid(const std::vector<std::unique_ptr<Tchannel>>& rows, std::int32_t uid) {
    for (const auto& row : rows) {
        if (row->uid == uid) {
            return row.get();
        }
    }
    return nullptr;
}
}  // namespace

TInfo::TInfo(TRowActions& actions, TStyle* theme, QWidget* mainWindow)
    : ToolWindow("TInfo", kSize, theme, mainWindow, Qt::WindowStaysOnTopHint),
      actions_(actions),
      mainWindow_(mainWindow) {
    infologoform = new QLabel(body());
    infologoform->setObjectName("infologoform");
    infologoform->setFixedSize(kLogoSize);
    infologoform->setScaledContents(true);
    inizb = new QCheckBox(body());
    inizb->setObjectName("inizb");
    inizb->setCursor(Qt::PointingHandCursor);
    StyleSheetBuilder::setStyleName(inizb, QStringLiteral("cbFavoriteStyle1"));
    connect(inizb, &QCheckBox::clicked, this, &TInfo::izbClicked);
    InfoText = new QPlainTextEdit(body());
    InfoText->setObjectName("InfoText");
    InfoText->setReadOnly(true);
    InfoText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font = InfoText->font();
    font.setPixelSize(kTextFontPx);
    InfoText->setFont(font);
    StyleSheetBuilder::setStyleName(InfoText, QStringLiteral("infotextstyle1"));

    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->addWidget(infologoform, 0, 0, Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(inizb, 1, 0, Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(InfoText, 0, 1, 3, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    lTitle->setTextFormat(Qt::PlainText);
    registerWindow();
}

void TInfo::setTexts() {
    AttachHint(inizb, MyLang->gs(QStringLiteral("mc_AddIzbst")));
    InfoText->setAccessibleName(MyLang->gs(QStringLiteral("info_title")));
}

namespace {

// The description as shown: a directory station's first line ends with the bitrate's unit in
// English, which is shown in the user's language.
QString shownDescription(const Tchannel& row) {
    QString text = row.descr();
    if (row.uuid.isEmpty()) {
        return text;
    }
    const QString unit = QString::fromLatin1(DirectoryList::bitrateUnit.data(),
                                             qsizetype(DirectoryList::bitrateUnit.size()));
    qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    if (lineEnd < 0) {
        lineEnd = text.size();
    }
    if (QStringView(text).left(lineEnd).endsWith(unit)) {
        text.replace(lineEnd - unit.size(), unit.size(),
                     QLatin1Char(' ') + MyLang->gs(QStringLiteral("info_kbits")));
    }
    return text;
}

}  // namespace

void TInfo::popup(Tchannel* row, const QImage& logo) {
    uid_ = row->uid;
    lTitle->setText(row->name);
    InfoText->setPlainText(shownDescription(*row));
    inizb->setChecked(row->InFavorites);
    if (!logo.isNull()) {
        infologoform->setPixmap(QPixmap::fromImage(logo));
    }
    if (mainWindow_ != nullptr && mainWindow_->isVisible()) {
        centreOn(mainWindow_->frameGeometry());
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        centreOn(screen->availableGeometry());
    }
    showInFront();
}

Tchannel* TInfo::Select() const {
    if (Controller == nullptr || uid_ < 0) {
        return nullptr;
    }
    if (Tchannel* row = rowWithUid(Controller->itemsChannel, uid_)) {
        return row;
    }
    return rowWithUid(Controller->itemsFavChannel, uid_);
}

void TInfo::izbClicked() {
    Tchannel* row = Select();
    if (row == nullptr) {
        inizb->setChecked(false);
        return;
    }
    actions_.CheckClick(row);
    inizb->setChecked(row->InFavorites);
}
