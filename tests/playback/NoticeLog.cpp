/*
 * Keeps the player's notices in arrival order, so that tests can ask afterwards which came and
 * print them all when an expectation fails.
 */
#include "tests/playback/NoticeLog.h"

#include "playback/PlayerNotices.h"

void NoticeLog::follow(PlayerModel& player) {
    PlayerNotices::follow(player, this, [this](int id, const QString& text, int num) {
        all.push_back({id, text, num});
    });
}

bool NoticeLog::has(int id, const QString& text) const {
    for (const Notice& n : all) {
        // A null text matches on the id alone, while an empty but non-null one matches only
        // notices without text.
        if (n.id == id && (text.isNull() || n.text == text)) {
            return true;
        }
    }
    return false;
}

std::vector<int> NoticeLog::ids() const {
    std::vector<int> out;
    for (const Notice& n : all) {
        out.push_back(n.id);
    }
    return out;
}

std::string NoticeLog::describe() const {
    std::string out;
    for (const Notice& n : all) {
        out +=
            std::to_string(n.id) + ":" + n.text.toStdString() + ":" + std::to_string(n.num) + "\n";
    }
    return out;
}
