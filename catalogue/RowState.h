#pragma once

class TMainItem;

// Rows the whole program refers to; touched on the UI thread only.
// selectedItem: the highlighted row (one in all lists). playedItem: the row playing or last played.
// lastChannel: the catalogue or favourites row whose double click ran last.
extern TMainItem* selectedItem;
extern TMainItem* playedItem;
extern TMainItem* lastChannel;
