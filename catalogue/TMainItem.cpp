/*
 * Sets a row's look and kind; other fields keep defaults.
 */
#include "catalogue/TMainItem.h"

TMainItem::TMainItem(const QString& style, play_type item_type)
    : style(style), item_type(item_type) {}

TMainItem::~TMainItem() = default;
