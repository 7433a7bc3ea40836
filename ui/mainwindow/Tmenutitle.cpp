/*
 * Builds a pop-up menu whose three entries call methods of the given TMain, which must outlive the
 * menu, and take their texts from MyLang.
 */
#include "ui/mainwindow/Tmenutitle.h"

#include "core/TMyLang.h"
#include "ui/mainwindow/TMain.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QPushButton>

namespace {
constexpr double kBackgroundOpacity = 0.9;
}  // namespace

Tmenutitle::Tmenutitle(TMain& main, TStyle* theme, QWidget* parent)
    : PopupMenu("Tmenutitle", QSize(179, 93), theme, parent) {
    auto* translucent = new QGraphicsOpacityEffect(background());
    translucent->setOpacity(kBackgroundOpacity);
    background()->setGraphicsEffect(translucent);
    // The member names do not tell the actions: mBtnSearchinet searches for a video and
    // mBtnSearchtrack searches the web. setTexts() pairs the texts the same way, so change both
    // together.
    mBtnSearchinet = addEntry("mBtnSearchinet", [&main] { main.searchVideo(); });
    mBtnSearchtrack = addEntry("mBtnSearchtrack", [&main] { main.searchInternet(); });
    mBtncopytitle = addEntry("mBtncopytitle", [&main] { main.copyTitle(); });
    registerMenu([this] { setTexts(); });
}

void Tmenutitle::setTexts() {
    mBtnSearchinet->setText(MyLang->gs(QStringLiteral("btnsearchvideo")));
    mBtnSearchtrack->setText(MyLang->gs(QStringLiteral("btnsearchinet")));
    mBtncopytitle->setText(MyLang->gs(QStringLiteral("btncopytitle")));
}

void Tmenutitle::PopUp(QPoint globalPos) {
    // Opens slightly right of and below the given point.
    openAt(globalPos + QPoint(3, 3));
}
