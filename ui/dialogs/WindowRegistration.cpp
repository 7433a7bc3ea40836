#include "ui/dialogs/WindowRegistration.h"

#include "core/TMyLang.h"
#include "ui/style/TStyle.h"

#include <QPointer>
#include <QWidget>

void registerWindow(QWidget& window, std::function<void()> setTexts, Dressing dressing) {
    if (Style != nullptr) {
        if (dressing == Dressing::Now) {
            Style->addform(&window);
        } else {
            Style->addformUndressed(&window);
        }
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
