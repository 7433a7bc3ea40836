// The community directory's station list on any text, then the rows built from it and a
// favourites line of each station read back: never a crash, and what is built keeps the rules
// (every station playable by http(s), a uuid for each, rows in their arrays' order).
#include "catalogue/DirectoryFavourite.h"
#include "catalogue/DirectoryList.h"
#include "catalogue/RecordBuilder.h"
#include "catalogue/TController.h"
#include "tests/fuzz/FuzzConfiguration.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool rule) {
    if (!rule) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    useFuzzConfiguration();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DirectoryList::Result result = DirectoryList::parse(text, QStringLiteral("ru"));
    if (!result.records) {
        return 0;
    }
    for (const StationRecord& record : result.records->stations) {
        check(DirectoryList::isPlayableAddress(
            std::string_view(record.stream.constData(), record.stream.size())));
        check(!record.uuid.isEmpty() && !record.name.isEmpty());
    }
    TController controller;
    RecordBuilder(controller, *result.records).buildAll();
    check(controller.itemsChannel.size() == result.records->stations.size());
    for (std::size_t index = 0; index < controller.itemsChannel.size(); ++index) {
        const Tchannel& row = *controller.itemsChannel[index];
        check(row.addrC == std::int32_t(index));
        const auto again = DirectoryFavourite::recordOf(DirectoryFavourite::lineOf(row));
        check(again && again->uuid == row.uuid && again->stream == row.stream);
    }
    return 0;
}
