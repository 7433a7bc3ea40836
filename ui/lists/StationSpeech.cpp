/*
 * Collects the spoken parts of a row in reading order and joins them with commas; the row's actual
 * class decides which parts are added.
 */
#include "ui/lists/StationSpeech.h"

#include "catalogue/TController.h"
#include "catalogue/TMainFilter.h"
#include "catalogue/TMychannel.h"
#include "catalogue/Tchannel.h"
#include "core/TMyLang.h"

#include <QStringList>

QString StationSpeech::operator()(const TMainItem& row) const {
    QStringList parts{row.name};
    if (const auto* channel = dynamic_cast<const Tchannel*>(&row)) {
        parts << channel->Fgenretxt.simplified() << countryName(channel->country);
    } else if (const auto* own = dynamic_cast<const TMychannel*>(&row)) {
        parts << own->genre.simplified();
    }
    if (row.Played && MyLang != nullptr) {
        parts << MyLang->gs(QStringLiteral("acc_playing"));
    }
    // Empty parts go before the join, so a station without genres reads "Name, Country" with no
    // doubled comma.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

QString StationSpeech::countryName(int id) const {
    if (controller_ == nullptr) {
        return {};
    }
    // The first country with this id wins; an unknown id yields an empty name, which the caller
    // drops.
    for (const auto& country : controller_->itemsCountrie) {
        if (country->id == id) {
            return country->name;
        }
    }
    return {};
}
