#pragma once

#include <simdjson.h>

#include <string_view>

// The parsed values of one large JSON text (simdjson's tape and strings), owned, so elements
// taken from it stay valid as long as the object lives; never moved or copied for that reason.
// The text is copied into padded storage for the parser, and the parser's buffers are backed by
// huge pages where that is worth it (one page fault per 2 MiB instead of per 4 KiB); only the
// values are kept once the parse is done.
class ParsedJson {
public:
    ParsedJson() = default;
    ParsedJson(const ParsedJson&) = delete;
    ParsedJson& operator=(const ParsedJson&) = delete;

    // False when the text is not JSON (or there is no memory for it). `json` must be valid UTF-8
    // (JsonTextRepair mends it).
    bool parse(std::string_view json);
    simdjson::dom::element root() const { return root_; }

private:
    simdjson::dom::document values_;
    simdjson::dom::element root_;
};
