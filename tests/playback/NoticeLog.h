#pragma once

#include "playback/MsgInfoTarget.h"

#include <QString>

#include <string>
#include <vector>

struct Notice {
    int id;
    QString text;
    int num;
};

// The main window's part for engine tests: records every notice (always on the UI thread).
class NoticeLog : public MsgInfoTarget {
public:
    void MsgInfo(int id, const QString& str, int num) override { all.push_back({id, str, num}); }

    // Whether notice `id` came, with `text` unless that is null.
    bool has(int id, const QString& text = {}) const;
    std::vector<int> ids() const;
    // The notices as "id:text:num" lines, to show what happened when a wait fails.
    std::string describe() const;

    std::vector<Notice> all;
};
