#pragma once

#include "playback/PlayerCodes.h"

#include <QString>

// Receives the engine's status notices (the main window implements it; tests pass their own),
// ids from PlayerNotice. Always called on the UI thread, while the engine thread that sent the
// notice waits.

class MsgInfoTarget {
public:
    virtual ~MsgInfoTarget() = default;
    virtual void MsgInfo(int id, const QString& str, int num) = 0;
};
