#include "catalogue/RowState.h"

TMainItem* selectedItem = nullptr;
TMainItem* playedItem = nullptr;
TMainItem* lastChannel = nullptr;
