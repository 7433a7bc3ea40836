// The catalogue document and every build step on any text: the loader may fail with its
// messages, but never crash, and what it builds is consistent.
#include "catalogue/CatalogueBuilder.h"
#include "catalogue/CatalogueDocument.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/TController.h"
#include "tests/fuzz/FuzzConfiguration.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

bool isSubGenreRow(const TController& controller, const TMainFilter* row) {
    return std::any_of(controller.itemsSubGenre.begin(), controller.itemsSubGenre.end(),
                       [row](const auto& subGenre) { return subGenre.get() == row; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    useFuzzConfiguration();
    auto document =
        CatalogueDocument::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document) {
        return 0;
    }
    TController controller;
    controller.jsonChannel = std::move(document);
    try {
        CatalogueBuilder(controller).buildAll();
    } catch (const CatalogueError&) {
        // The loader shows the message; the rows built so far stay.
    }
    for (const auto& genre : controller.itemsGenre) {
        for (const TMainFilter* subGenre : genre->items_subfilters) {
            if (!isSubGenreRow(controller, subGenre)) {
                std::abort();
            }
        }
    }
    for (std::size_t index = 0; index < controller.itemsChannel.size(); ++index) {
        if (controller.itemsChannel[index]->addrC != std::int32_t(index)) {
            std::abort();
        }
    }
    return 0;
}
