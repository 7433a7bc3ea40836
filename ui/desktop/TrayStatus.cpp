/*
 * Turns the player's state into what the tray shows: a translated tool tip and the program's icon
 * with a small sign on it. Both ask stateKey first, so a state without a key gets an empty text
 * and the plain icon.
 */
#include "ui/desktop/TrayStatus.h"

#include "core/TMyLang.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

using State = PlayerModel::State;

// The sizes the tray draws (StatusNotifierItem's pictures, Qt's icon).
constexpr int kSizes[] = {16, 22, 24, 32, 48};

// Null means there is nothing to tell, which covers a stopped player and a failed opening.
const char* stateKey(State state) {
    switch (state) {
        case State::Opening:
        case State::Buffering:
            return "tray_opening";
        case State::Playing:
            return "tray_playing";
        case State::Paused:
            return "tray_paused";
        case State::Stopped:
        case State::Failed:
            break;
    }
    return nullptr;
}

// A dark disc with a white play triangle or pause bars, over the lower right quarter.
void paintSign(QPainter& painter, int size, bool paused) {
    const qreal side = size * 0.55;
    const QRectF disc(size - side, size - side, side, side);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 20, 20, 230));
    painter.drawEllipse(disc);
    painter.setBrush(Qt::white);
    // The left inset is larger than the right, which shifts the sign slightly right. At size 32
    // the disc is 17.6 wide from 14.4, and the sign runs from about 19.7 to 27.4.
    const QRectF glyph = disc.adjusted(side * 0.3, side * 0.28, -side * 0.26, -side * 0.28);
    if (paused) {
        const qreal bar = glyph.width() * 0.36;
        painter.drawRect(QRectF(glyph.left(), glyph.top(), bar, glyph.height()));
        painter.drawRect(QRectF(glyph.right() - bar, glyph.top(), bar, glyph.height()));
        return;
    }
    QPainterPath triangle;
    triangle.moveTo(glyph.topLeft());
    triangle.lineTo(glyph.right(), glyph.center().y());
    triangle.lineTo(glyph.bottomLeft());
    triangle.closeSubpath();
    painter.drawPath(triangle);
}

}  // namespace

QString TrayStatus::toolTipText(const PlayerModel& player) {
    const char* key = stateKey(player.state());
    if (key == nullptr || MyLang == nullptr) {
        return {};
    }
    QString text = MyLang->gs(QString::fromLatin1(key)).arg(player.stationName());
    // Appended after arg() has run, so a percent sign in a title is never taken for a placeholder.
    if (player.hasTitle() && !player.title().isEmpty()) {
        text += QLatin1Char('\n') + player.title();
    }
    return text;
}

QIcon TrayStatus::picture(const QIcon& programIcon, State state) {
    if (stateKey(state) == nullptr) {
        return programIcon;
    }
    QIcon icon;
    for (const int size : kSizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        programIcon.paint(&painter, pixmap.rect());
        paintSign(painter, size, state == State::Paused);
        // Painting must end before the pixmap is handed to the icon, which shares its data.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Opening and buffering count too, so the menu offers Pause before any sound is heard.
bool TrayStatus::sounding(State state) {
    return state == State::Opening || state == State::Buffering || state == State::Playing;
}
