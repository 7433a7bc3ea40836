#pragma once

#include "catalogue/play_type.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// Base of every station row: the data a list row shows and plays. Rows are plain objects owned by
// TController and shown by list models through pointers; they are never copied, since the lists,
// the playing mark and the selection refer to a row by its address.
class TMainItem {
public:
    static constexpr int rowHeight = 52;

    TMainItem(const QString& style, play_type item_type);
    virtual ~TMainItem();
    TMainItem(const TMainItem&) = delete;
    TMainItem& operator=(const TMainItem&) = delete;

    QString style;  // the name of the row's look in the style book
    play_type item_type;
    std::int32_t id = 0;  // catalogue id of the station (catalogue and favourites rows)
    QString name;
    QByteArray stream;        // stream address, 8-bit
    QString image;            // logo file name, relative to the logo folder of the row's kind
    bool Selectable = false;  // the highlighted row
    bool Played = false;      // the row that is playing
    QString idmy;             // id of an own station; empty for catalogue rows
    int height = rowHeight;
};
