/*
 * Registers a window with Style and MyLang where they exist; the QPointer keeps the stored
 * callback from running setTexts for a destroyed window.
 */
#include "ui/WindowRegistration.h"

#include "core/TMyLang.h"
#include "ui/TStyle.h"

#include <QPointer>
#include <QWidget>

void registerWindow(QWidget& window, std::function<void()> setTexts) {
    if (Style != nullptr) {
        Style->addform(&window);
    }
    if (MyLang == nullptr) {
        return;
    }
    MyLang->addform([alive = QPointer<QWidget>(&window), setTexts] {
        if (alive) {
            setTexts();
        }
    });
    setTexts();
}
