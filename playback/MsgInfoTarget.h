#pragma once

#include <QString>

// Receives the engine's status notices (the main window implements it; tests pass their own).
// Always called on the UI thread, while the engine thread that sent the notice waits.
//   3 title (text, may be empty)   4 opening started   5 stream created (text "Подключаемся")
//   6 buffering percent (num)      7 opening failed (num = error number)   8 stopped
enum MsgInfoNotice {
    TitleNotice = 3,
    OpeningNotice,
    CreatedNotice,
    BufferingNotice,
    FailedNotice,
    StoppedNotice
};

class MsgInfoTarget {
public:
    virtual ~MsgInfoTarget() = default;
    virtual void MsgInfo(int id, const QString& str, int num) = 0;
};
