#include "ui/dialogs/WindowDrag.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

namespace {

// Event filter on a top bar: forwards mouse presses to startWindowDrag.
class TopBarDragFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* bar = static_cast<QWidget*>(watched);
            startWindowDrag(bar->window(), static_cast<QMouseEvent*>(event)->button());
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void startWindowDrag(QWidget* window, Qt::MouseButton button) {
    if (button != Qt::LeftButton || window->windowHandle() == nullptr) {
        return;
    }
    window->windowHandle()->startSystemMove();
}

void attachWindowDrag(QWidget* bar) {
    bar->installEventFilter(new TopBarDragFilter(bar));
}
