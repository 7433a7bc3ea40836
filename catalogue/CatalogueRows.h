#pragma once

#include "catalogue/Tchannel.h"

#include <memory>
#include <vector>

// Fills the controller's catalogue rows as every builder does: the array emptied first, each
// row's addrC its index, and the index of the row to replay at start kept (the last row whose id
// equals the stored "lastplayid" when "istype" is 0 or 1; -1 for none).
class CatalogueRows {
public:
    explicit CatalogueRows(std::vector<std::unique_ptr<Tchannel>>& rows);

    void append(std::unique_ptr<Tchannel> row);
    int lastPlayed() const { return lastPlayed_; }

private:
    std::vector<std::unique_ptr<Tchannel>>& rows_;
    int lastPlayedId_ = -1;
    bool replayCatalogueRow_ = false;
    int lastPlayed_ = -1;
};
