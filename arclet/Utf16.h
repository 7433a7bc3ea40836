#pragma once

#include <optional>
#include <string>

namespace arclet {

// Converts NUL-terminated UTF-16 text to UTF-8, the file system encoding on Linux. Unpaired
// surrogates have no UTF-8 form: the result is then empty (no value).
std::optional<std::string> utf16ToUtf8(const char16_t* text);

}  // namespace arclet
