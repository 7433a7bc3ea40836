#include "ui/dialogs/ToolWindow.h"

#include "core/TMyLang.h"
#include "ui/dialogs/StyledWidgets.h"
#include "ui/dialogs/WindowDrag.h"
#include "ui/dialogs/WindowRegistration.h"
#include "ui/style/StyleSheetBuilder.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTopBarHeight = 25;
constexpr QSize kCloseSize{22, 22};
}  // namespace

ToolWindow::ToolWindow(const char* name, QSize size, TStyle* theme, QWidget* parent,
                       Qt::WindowFlags extraFlags)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | extraFlags), theme_(theme) {
    setObjectName(name);
    setWindowTitle(QStringLiteral("Tunavox"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(size);

    QFrame* bg = styledwidgets::makeRegion("bg", "BgConfigStyle1", this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(bg);

    pantopbar = styledwidgets::makeRegion("pantopbar", "TopbarFormStyle1");
    pantopbar->setFixedHeight(kTopBarHeight);
    attachWindowDrag(pantopbar);
    lTitle = new QLabel(pantopbar);
    lTitle->setObjectName("lTitle");
    StyleSheetBuilder::setStyleName(lTitle, QStringLiteral("acltoptitleStyle1"));
    close_ = new QPushButton(pantopbar);
    close_->setObjectName("btnclose");
    close_->setFixedSize(kCloseSize);
    close_->setCursor(Qt::PointingHandCursor);
    close_->setFocusPolicy(Qt::TabFocus);
    StyleSheetBuilder::setStyleName(close_, QStringLiteral("BtnCloseStyle2"));
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    QHBoxLayout* bar = styledwidgets::rowOf(pantopbar, 8, 0);
    bar->setContentsMargins(8, 0, 2, 0);
    bar->addWidget(lTitle);
    bar->addStretch();
    bar->addWidget(close_);

    body_ = new QWidget;
    auto* column = new QVBoxLayout(bg);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(pantopbar);
    column->addWidget(body_, 1);
}

void ToolWindow::registerWindow() {
    ::registerWindow(*this, theme_, [this] {
        close_->setAccessibleName(MyLang->gs(QStringLiteral("all_close")));
        setTexts();
    });
}

void ToolWindow::centreOn(const QRect& area) {
    QRect box(QPoint(0, 0), size());
    box.moveCenter(area.center());
    move(box.topLeft());
}

void ToolWindow::showInFront() {
    show();
    raise();
    activateWindow();
}

// Reached from every control of the window that leaves Escape alone. The close button may do
// more than close (the equalizer releases the main window's button), so Escape presses it.
void ToolWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
