/*
 * Shows a delay given in milliseconds as text and turns a click on the button into the liveWanted
 * signal. The widget shows and hides itself with each showBehind() call, so its owner only has to
 * pass on the current delay and the texts.
 */
#include "ui/mainwindow/LiveControl.h"

#include "ui/style/HintPopup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {
constexpr qint64 kSecond = 1000;
}  // namespace

LiveControl::LiveControl(QWidget* parent)
    : QWidget(parent), behind_(new QLabel(this)), live_(new QPushButton(this)) {
    setObjectName("liveControl");
    behind_->setObjectName("lBehindLive");
    behind_->setTextFormat(Qt::PlainText);
    behind_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    live_->setObjectName("btnLive");
    live_->setCursor(Qt::PointingHandCursor);
    // Reached with Tab only: a mouse click does not take the keyboard focus from the control that
    // has it.
    live_->setFocusPolicy(Qt::TabFocus);
    live_->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgba(200, 30, 30, 200); border: none;"
        " border-radius: 3px; padding: 0 4px; font-size: 9px; font-weight: bold; }"
        "QPushButton:hover { background: rgba(230, 50, 50, 230); }"
        "QPushButton:focus { border: 1px solid white; }"));
    QFont small = font();
    small.setPixelSize(11);
    behind_->setFont(small);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(behind_);
    row->addWidget(live_);
    row->addStretch();
    connect(live_, &QPushButton::clicked, this, &LiveControl::liveWanted);
    hide();
}

// Counts whole seconds, rounded down, and treats a negative delay as none. 3,725,000 ms is 3725 s:
// 1 hour, 3725 / 60 % 60 = 2 minutes and 5 seconds, so "-1:02:05".
QString LiveControl::behindText(qint64 behindLiveMs) {
    const qint64 seconds = std::max<qint64>(behindLiveMs, 0) / kSecond;
    const QString minutesSeconds = QStringLiteral("%1:%2")
                                       .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return seconds >= 3600 ? QStringLiteral("-%1:%2").arg(seconds / 3600).arg(minutesSeconds)
                           : QStringLiteral("-") + minutesSeconds;
}

void LiveControl::showBehind(qint64 behindLiveMs) {
    // The limit is the first delay that behindText() does not round down to "-00:00", so that text
    // never appears: 999 ms hides the control, 1000 ms shows "-00:01".
    const bool behind = behindLiveMs >= kSecond;
    if (behind) {
        behind_->setText(behindText(behindLiveMs));
    }
    setVisible(behind);
}

void LiveControl::setTexts(const QString& button, const QString& buttonHint,
                           const QString& labelHint) {
    live_->setText(button);
    AttachHint(live_, buttonHint);
    // The label's hint goes to screen readers only; the button's is attached as a hint.
    behind_->setAccessibleName(labelHint);
}
