#include "ui/dialogs/TMessager.h"

#include "core/TMyLang.h"
#include "ui/dialogs/StyledWidgets.h"
#include "ui/dialogs/WindowDrag.h"
#include "ui/style/StyleSheetBuilder.h"
#include "ui/style/TStyle.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int kWidth = 341;
constexpr int kHeight = 164;
constexpr int kTopBarHeight = 25;
constexpr int kCloseSize = 22;
constexpr QSize kButtonSize{120, 25};

// The two labels' own font and colour; everything else comes from the theme's style book.
const char* const kTitleLook = "color: #efefef; font-size: 13px;";
const char* const kMessageLook = "color: #424242; font-size: 14px;";
constexpr int kNoticeFontPx = 14;
constexpr int kQuestionFontPx = 16;

QPushButton* makeButton(const char* name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The answer buttons take the keyboard: Tab moves between them, Space presses the focused one.
QPushButton* makeRowButton(const char* name, int fontPx, QWidget* parent) {
    QPushButton* button = makeButton(name, parent);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFixedSize(kButtonSize);
    // Its own font size over the style's, which serves both rows.
    button->setStyleSheet(QStringLiteral("font-size: %1px;").arg(fontPx));
    StyleSheetBuilder::setStyleName(button, QStringLiteral("btnloginStyle1"));
    return button;
}

}  // namespace

TMessager::TMessager(TStyle* theme, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      theme_(theme),
      mainWindow_(mainWindow) {
    setObjectName("Messager");
    setWindowTitle("Tunavox");
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kWidth, kHeight);
    buildWindow();
    FormCreate();
}

void TMessager::setVisible(bool visible) {
    if (visible && theme_ != nullptr) {
        theme_->dressWaiting(this);
    }
    QDialog::setVisible(visible);
}

void TMessager::FormCreate() {
    if (theme_ != nullptr) {
        theme_->addformUndressed(this);
    }
    // No text setter is registered: the buttons keep the language that was active at start-up.
    BtnCancel->setText(MyLang->gs("mess_cancel"));
    BtnOk->setText(MyLang->gs("mess_ok"));
    Button1->setText(MyLang->gs("mess_ok"));
}

void TMessager::buildWindow() {
    QFrame* bg = styledwidgets::makeRegion("bg", "BgConfigStyle1", this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(bg);

    LabelMain = new QLabel(bg);
    LabelMain->setTextFormat(Qt::PlainText);  // messages carry server answers and file names
    LabelMain->setObjectName("LabelMain");
    LabelMain->setAlignment(Qt::AlignCenter);
    LabelMain->setWordWrap(true);
    LabelMain->setStyleSheet(kMessageLook);

    auto* body = new QVBoxLayout(bg);
    body->setContentsMargins(0, 0, 0, 8);
    body->setSpacing(0);
    body->addWidget(buildTopBar());
    auto* labelBox = new QVBoxLayout;
    labelBox->setContentsMargins(10, 5, 10, 0);
    labelBox->addWidget(LabelMain);
    body->addLayout(labelBox, 1);
    body->addWidget(buildNoticeRow());
    body->addWidget(buildQuestionRow());
}

QWidget* TMessager::buildTopBar() {
    TopBar = styledwidgets::makeRegion("TopBar", "TopbarFormStyle1");
    TopBar->setFixedHeight(kTopBarHeight);
    attachWindowDrag(TopBar);

    TopTitle = new QLabel("Tunavox", TopBar);
    TopTitle->setObjectName("TopTitle");
    TopTitle->setStyleSheet(kTitleLook);
    BtnClose = makeButton("BtnClose", TopBar);
    StyleSheetBuilder::setStyleName(BtnClose, QStringLiteral("BtnCloseStyle2"));
    BtnClose->setFixedSize(kCloseSize, kCloseSize);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* row = new QHBoxLayout(TopBar);
    row->setContentsMargins(8, 0, 2, 0);
    row->addWidget(TopTitle);
    row->addStretch();
    row->addWidget(BtnClose);
    return TopBar;
}

QWidget* TMessager::buildNoticeRow() {
    noticeRow_ = new QWidget;
    Button1 = makeRowButton("Button1", kNoticeFontPx, noticeRow_);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QHBoxLayout(noticeRow_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(Button1);
    layout->addStretch();
    return noticeRow_;
}

QWidget* TMessager::buildQuestionRow() {
    Layout2 = new QWidget;
    Layout2->setObjectName("Layout2");
    BtnOk = makeRowButton("BtnOk", kQuestionFontPx, Layout2);
    BtnCancel = makeRowButton("BtnCancel", kQuestionFontPx, Layout2);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QHBoxLayout(Layout2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(BtnOk);
    layout->addSpacing(20);
    layout->addWidget(BtnCancel);
    layout->addStretch();
    return Layout2;
}

void TMessager::Shows(const QString& str) {
    showWithText(str, false);
    show();
    takeTheKeyboard();
}

int TMessager::ShowM(const QString& str) {
    // A notice still on screen is put away first, so the question opens as a modal window.
    hide();
    showWithText(str, true);
    QMetaObject::invokeMethod(this, &TMessager::takeTheKeyboard, Qt::QueuedConnection);
    return exec() == QDialog::Accepted ? 1 : 2;
}

void TMessager::showWithText(const QString& str, bool question) {
    LabelMain->setText(str);
    noticeRow_->setVisible(!question);
    Layout2->setVisible(question);
    if (!isVisible()) {
        stayWith(opener());
    }
    placeOverMainWindow();
}

// The box is answered from the keyboard at once: it becomes the active window, even over the
// settings window that opened it, and Enter or Space presses Ok.
void TMessager::takeTheKeyboard() {
    QPushButton* ok = Layout2->isVisible() ? BtnOk : Button1;
    ok->setDefault(true);
    raise();
    activateWindow();
    ok->setFocus(Qt::ActiveWindowFocusReason);
}

QWidget* TMessager::opener() const {
    const auto ours = [this](const QWidget* window) {
        return window != nullptr && window != this && window->isVisible() &&
               (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog);
    };
    QWidget* active = QApplication::activeWindow();
    if (ours(active) && active != mainWindow_) {
        return active;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (ours(window) && window != mainWindow_ &&
            window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            return window;
        }
    }
    return ours(active) ? active : mainWindow_;
}

// The window system learns whom the box belongs to from its transient parent, set on the box's
// own native window: the box stays the main window's child, so it lives as long as the run.
void TMessager::stayWith(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    create();
    window->winId();  // a window made but never shown has no native window yet
    if (windowHandle() != nullptr) {
        windowHandle()->setTransientParent(window->windowHandle());
    }
}

void TMessager::placeOverMainWindow() {
    QRect area;
    if (mainWindow_ != nullptr && mainWindow_->isVisible()) {
        area = mainWindow_->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    QRect box(QPoint(0, 0), size());
    box.moveCenter(area.center());
    move(box.topLeft());
}
