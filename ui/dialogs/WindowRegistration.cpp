#include "ui/dialogs/WindowRegistration.h"

#include "core/TMyLang.h"
#include "ui/style/TStyle.h"

#include <QPointer>
#include <QWidget>

void registerWindow(QWidget& window, TStyle* theme, std::function<void()> setTexts,
                    Dressing dressing) {
    if (theme != nullptr) {
        if (dressing == Dressing::Now) {
            theme->addform(&window);
        } else {
            theme->addformUndressed(&window);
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
