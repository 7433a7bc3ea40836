// The news feed's announcement list on any document: it gives the announcements it could read and
// an error text, never more.
#include "online/TNewsItem.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray document(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const int lastDismissed : {-1, 0, 2}) {
        const NewsList list = NewsList::parse(document, lastDismissed);
        for (const TNewsItem& item : list.items) {
            if (item.id <= lastDismissed) {
                std::abort();
            }
        }
    }
    return 0;
}
