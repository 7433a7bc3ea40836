#pragma once

#include "catalogue/TMainItem.h"

#include <QByteArray>
#include <QString>

// A station the user added. Its own text `id` (date and time of creation) hides the integer id of
// TMainItem, which stays 0 for these rows; `idmy` repeats it for code that sees only TMainItem.
class TMychannel : public TMainItem {
public:
    TMychannel(const QString& id, const QString& title, const QString& image, const QString& genre,
               const QByteArray& url);

    bool selectable = false;  // ticked for deletion
    QString id;
    QString genre;  // as the user typed it
};
