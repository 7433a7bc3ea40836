/*
 * Empties the row array, then numbers each row as it is appended and notes the one to replay.
 */
#include "catalogue/CatalogueRows.h"

#include "core/TRConfig.h"

CatalogueRows::CatalogueRows(std::vector<std::unique_ptr<Tchannel>>& rows) : rows_(rows) {
    lastPlayedId_ = RConfig->lastPlayedId;
    const int lastPlayedType = RConfig->lastPlayedType;
    replayCatalogueRow_ = lastPlayedType == pmain || lastPlayedType == pfavorites;
    rows_.clear();
}

void CatalogueRows::append(std::unique_ptr<Tchannel> row) {
    const int index = static_cast<int>(rows_.size());
    row->addrC = index;
    if (replayCatalogueRow_ && row->id == lastPlayedId_) {
        // Overwritten by later matches: with matches at 3 and 8 the result is 8.
        lastPlayed_ = index;
    }
    rows_.push_back(std::move(row));
}
