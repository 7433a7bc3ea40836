#include "ui/lists/NothingFoundLine.h"

#include <QAbstractItemView>
#include <QEvent>

namespace {
constexpr int kTopGap = 12;
constexpr int kHeight = 32;
}  // namespace

NothingFoundLine::NothingFoundLine(QAbstractItemView& view) : QLabel(view.viewport()) {
    setObjectName(QStringLiteral("nothingFound"));
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("color: #8a909c; font-size: 14px; background: transparent;"));
    hide();
    view.viewport()->installEventFilter(this);
    fitViewport();
}

void NothingFoundLine::showFor(bool nothingFound) {
    setVisible(nothingFound);
}

bool NothingFoundLine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        fitViewport();
    }
    return QLabel::eventFilter(watched, event);
}

void NothingFoundLine::fitViewport() {
    setGeometry(0, kTopGap, parentWidget()->width(), kHeight);
}
