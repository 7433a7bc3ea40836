/*
 * Turns the player's signals into calls of one callback, with an id, a text and a number as
 * arguments. Each connection holds its own copy of `tell`.
 */
#include "playback/PlayerNotices.h"

#include "playback/PlayerCodes.h"
#include "playback/PlayerModel.h"

namespace PlayerNotices {

void follow(PlayerModel& player, QObject* receiver, Tell tell) {
    // Stated because the default connection type would call `tell` directly, inside the emit, when
    // the signal comes from the receiver's own thread.
    constexpr auto queued = Qt::QueuedConnection;
    QObject::connect(
        &player, &PlayerModel::stateChanged, receiver,
        [tell](PlayerModel::State state) {
            if (state == PlayerModel::State::Opening) {
                tell(OpeningNotice, QString(), 0);
            }
        },
        queued);
    QObject::connect(
        &player, &PlayerModel::bufferingChanged, receiver,
        [tell](int percent) {
            // A negative percent is no buffering figure; 0 already is one.
            if (percent < 0) {
                tell(CreatedNotice, QStringLiteral("Подключаемся"), 0);
            } else {
                tell(BufferingNotice, QString(), percent);
            }
        },
        queued);
    QObject::connect(
        &player, &PlayerModel::failed, receiver,
        [tell](int number, const QString& reason) { tell(FailedNotice, reason, number); }, queued);
    QObject::connect(
        &player, &PlayerModel::titleChanged, receiver,
        [tell](const QString& title, bool published) {
            if (published) {
                tell(TitleNotice, title, 0);
            }
        },
        queued);
}

}  // namespace PlayerNotices
