#pragma once

#include <QObject>
#include <QString>

#include <functional>

class PlayerModel;

// The player model's changes as the status notices the main window shows (ids of PlayerNotice):
// an opening started, the stream created ("Подключаемся"), each buffering figure, a failed
// opening (its reason's notice text and error number) and each published title. They reach
// `tell` on the receiver's thread, queued in the order the model changed, also when the model
// changes on the UI thread itself; none comes once the receiver is gone.
namespace PlayerNotices {

using Tell = std::function<void(int id, const QString& text, int num)>;

void follow(PlayerModel& player, QObject* receiver, Tell tell);

}  // namespace PlayerNotices
