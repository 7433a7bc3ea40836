#include "catalogue/ParsedJson.h"

#include "platform/HugePages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeText {
    void operator()(char* text) const { std::free(text); }
};
using TextBuffer = std::unique_ptr<char, FreeText>;

// Room for the text and the padding the parser reads past its end.
TextBuffer paddedBuffer(std::size_t length) {
    const std::size_t size = length + simdjson::SIMDJSON_PADDING;
    TextBuffer buffer(static_cast<char*>(HugePages::allocate(size)));
    if (buffer && size >= HugePages::worthFrom) {
        HugePages::prefer(buffer.get(), HugePages::roundUp(size));
    }
    return buffer;
}

}  // namespace

// The parser validates UTF-8 while it parses. It reads past the end of the text, so the text is
// copied into padded storage. Only the parsed values are kept: the copy and the parser's own
// buffers are freed when it is done.
bool ParsedJson::parse(std::string_view json) {
    const std::size_t length = json.size();
    const std::size_t capacity = std::max(length, simdjson::dom::MINIMAL_DOCUMENT_CAPACITY);
    simdjson::dom::parser parser;
    if (parser.allocate(capacity) != simdjson::SUCCESS ||
        values_.allocate(capacity) != simdjson::SUCCESS) {
        return false;
    }
    const TextBuffer padded = paddedBuffer(length);
    if (!padded) {
        return false;
    }
    if (length >= HugePages::worthFrom) {
        // Sized for the worst text of `capacity` bytes, each buffer holds at least one entry
        // per byte of text.
        HugePages::prefer(values_.tape.get(), capacity * sizeof(std::uint64_t));
        HugePages::prefer(values_.string_buf.get(), capacity);
        HugePages::prefer(parser.implementation->structural_indexes.get(),
                          capacity * sizeof(std::uint32_t));
    }
    std::memcpy(padded.get(), json.data(), length);
    std::memset(padded.get() + length, 0, simdjson::SIMDJSON_PADDING);
    return parser.parse_into_document(values_, padded.get(), length, false).get(root_) ==
           simdjson::SUCCESS;
}
