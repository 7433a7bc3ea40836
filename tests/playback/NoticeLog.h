#pragma once

#include "playback/PlayerCodes.h"

#include <QObject>
#include <QString>

#include <string>
#include <vector>

struct Notice {
    int id;
    QString text;
    int num;
};

class PlayerModel;

// The main window's part for engine tests: records every notice the player's model makes, as the
// window receives them (on the UI thread, queued).
class NoticeLog : public QObject {
public:
    void follow(PlayerModel& player);

    // Whether notice `id` came, with `text` unless that is null.
    bool has(int id, const QString& text = {}) const;
    std::vector<int> ids() const;
    // The notices as "id:text:num" lines, to show what happened when a wait fails.
    std::string describe() const;

    std::vector<Notice> all;
};
