// The window side of the view controller: the title line and its fades, locking the controls
// while a catalogue loads, and keeping the window on top.
#include "ui/lists/TView.h"

#include "ui/lists/ViewControlOps.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>

using namespace viewcontrols;

// The labels keep the size of the last title they showed, so they are fitted to the new text.
void TView::SetTitle(const QString& text) {
    for (QLabel* label : {c_.labelTitle, c_.labelTitle2}) {
        if (label != nullptr) {
            label->setText(text);
            label->resize(label->sizeHint());
        }
    }
}

void TView::fade(qreal from, qreal to) {
    for (QPropertyAnimation* animation : {optitle.data(), optitle2.data()}) {
        if (animation != nullptr) {
            animation->stop();
            animation->setStartValue(from);
            animation->setEndValue(to);
            animation->start();
        }
    }
}

void TView::opacititleOn() {
    fade(0.0, 1.0);
}
void TView::opacititleOff() {
    fade(1.0, 0.0);
}

void TView::startOff() {
    for (QWidget* control : std::initializer_list<QWidget*>{
             c_.btnprev, c_.BtnPlay, c_.btnnext, c_.BtnStop, c_.btnUpdate, c_.bgswitchpanel,
             c_.cfgLanguageLabel, c_.cfgLanguage}) {
        setEnabled(control, false);
    }
    showList(c_.MainList, false);
    showList(c_.ListFavorit, false);
    setVisible(c_.staticsearchpanel, false);
}

void TView::allowRefresh() {
    setEnabled(c_.btnUpdate, true);
}

void TView::startOn() {
    for (QWidget* control : std::initializer_list<QWidget*>{
             c_.btnprev, c_.BtnPlay, c_.btnnext, c_.BtnStop, c_.btnUpdate, c_.bgswitchpanel,
             c_.cfgLanguageLabel, c_.cfgLanguage}) {
        setEnabled(control, true);
    }
    showList(c_.MainList, true);
    showList(c_.ListFavorit, true);
    if (c_.drows != nullptr) {
        c_.drows->start();
    }
    if (kept_) {
        restoreKeptChoice();
    }
}

void TView::fastenApp() {
    if (c_.BtnFasten == nullptr) {
        return;
    }
    QWidget* window = c_.BtnFasten->window();
    const bool onTop = c_.BtnFasten->isChecked();
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) {
        return;
    }
    // Changing a window flag hides the window; show it again where it was, without activating it.
    const bool shown = window->isVisible();
    const QRect geometry = window->geometry();
    const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->setGeometry(geometry);
    if (shown) {
        window->show();
    }
    window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
}
