/*
 * Builds own-station rows with a fixed style and kind.
 */
#include "catalogue/TMychannel.h"

TMychannel::TMychannel(const QString& id, const QString& title, const QString& image,
                       const QString& genre, const QByteArray& url)
    : TMainItem(QStringLiteral("itemmychannel"), pmy), id(id), genre(genre) {
    name = title;
    stream = url;
    // The parameter hides the inherited member, hence this->.
    this->image = image;
    idmy = id;
}
