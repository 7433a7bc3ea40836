/*
 * Defines the process-wide row and view pointers, which start null.
 */
#include "catalogue/RowState.h"

#include "catalogue/LoaderView.h"

TMainItem* selectedItem = nullptr;
TMainItem* playedItem = nullptr;
TMainItem* lastChannel = nullptr;
LoaderView* loaderView = nullptr;
