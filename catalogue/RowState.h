#pragma once

class TMainItem;

// The rows the lists, the main window and the media controls refer to beyond a single click. The
// catalogue controller keeps them beside the rows it owns and forgets a row as it releases it;
// everyone else is handed them. UI thread only.
class RowState {
public:
    TMainItem* selected = nullptr;     // the highlighted row (one in all lists)
    TMainItem* played = nullptr;       // the row playing or last played
    TMainItem* lastChannel = nullptr;  // the catalogue or favourites row double-clicked last

    // Clears every reference to `row`, which is going.
    void forget(const TMainItem* row);
};
