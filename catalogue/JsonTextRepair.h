#pragma once

#include <optional>
#include <string>
#include <string_view>

// Mends the faults of a JSON text that would otherwise make a parser refuse the whole text for
// the sake of one character: byte sequences that are not UTF-8, escapes of lone UTF-16
// surrogates ("\ud800" without its pair) and unescaped control characters inside strings. Each
// becomes U+FFFD where it stands, so only the text that held it changes. Faults of the JSON
// structure itself are left for the parser to refuse.
namespace JsonTextRepair {

// The mended text, or nothing when `json` needs no mending (the usual case, found in one pass).
std::optional<std::string> repaired(std::string_view json);

}  // namespace JsonTextRepair
