#include "catalogue/JsonTextRepair.h"

#include <QString>

#include <simdjson.h>

#include <cstddef>

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr std::string_view escapedReplacement = "\\ufffd";
constexpr std::size_t escapeLength = 6;  // \uXXXX

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The code unit of the \uXXXX escape at `at`, or -1 when there is none.
int escapedUnit(std::string_view text, std::size_t at) {
    if (at + escapeLength > text.size() || text[at] != '\\' || text[at + 1] != 'u') {
        return -1;
    }
    int unit = 0;
    for (std::size_t i = at + 2; i < at + escapeLength; ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0) {
            return -1;
        }
        unit = unit * 16 + digit;
    }
    return unit;
}

bool isHighSurrogate(int unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(int unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Copies `text` to `out` with the string faults mended; true when there was one. The text is
// valid UTF-8, so every byte below 0x80 is a character of its own.
bool mendStrings(std::string_view text, std::string* out) {
    bool mended = false;
    bool inString = false;
    std::size_t copied = 0;  // text before this is in `out` (when there is an `out`)
    const auto replace = [&](std::size_t at, std::size_t length, std::string_view by) {
        mended = true;
        if (out != nullptr) {
            out->append(text.substr(copied, at - copied));
            out->append(by);
        }
        copied = at + length;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inString) {
            inString = c == '"';
        } else if (c == '"') {
            inString = false;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            replace(i, 1, replacementCharacter);
        } else if (c == '\\') {
            const int unit = escapedUnit(text, i);
            if (isHighSurrogate(unit) && isLowSurrogate(escapedUnit(text, i + escapeLength))) {
                i += 2 * escapeLength - 1;  // a whole pair
            } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
                replace(i, escapeLength, escapedReplacement);
                i += escapeLength - 1;
            } else {
                ++i;  // the escaped character; the parser judges the rest of the escape
            }
        }
    }
    if (mended && out != nullptr) {
        out->append(text.substr(copied));
    }
    return mended;
}

}  // namespace

std::optional<std::string> JsonTextRepair::repaired(std::string_view json) {
    std::optional<std::string> valid;
    if (!simdjson::validate_utf8(json.data(), json.size())) {
        // Qt's decoder replaces each invalid sequence by U+FFFD.
        valid = QString::fromUtf8(json.data(), static_cast<qsizetype>(json.size()))
                    .toUtf8()
                    .toStdString();
    }
    const std::string_view text = valid ? std::string_view(*valid) : json;
    if (!mendStrings(text, nullptr)) {
        return valid;
    }
    std::string mended;
    mended.reserve(text.size() + text.size() / 8);
    mendStrings(text, &mended);
    return mended;
}
