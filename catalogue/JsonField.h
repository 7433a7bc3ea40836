#pragma once

#include "core/OutsideText.h"

#include <QString>

#include <simdjson.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reading members of catalogue objects with the catalogue's conversion rules. Every failure throws
// CatalogueError with a message that names the member.
namespace JsonField {

// The integer rule: a JSON number that is an integer in the 32-bit signed range, or a JSON text
// holding exactly such a decimal number (optional "-", digits only). A fraction ("17.0" or 17.0),
// a value out of range and every other type are errors. `what` names the value in the message.
std::int32_t toInteger(simdjson::dom::element value, std::string_view what);

// The integer rule without a message: no value when `value` does not convert.
std::optional<std::int32_t> integerOf(simdjson::dom::element value);

// toInteger for hot loops: the value's name, `nameOf()`, is only made when the value fails.
template <typename NameOf>
std::int32_t toIntegerNamedBy(simdjson::dom::element value, const NameOf& nameOf) {
    if (const std::optional<std::int32_t> number = integerOf(value)) {
        return *number;
    }
    return toInteger(value, std::string_view(nameOf()));
}

// Decimal text by the same rule (used for member names such as the keys of "genres_subgenres").
std::int32_t textToInteger(std::string_view text, std::string_view what);

// The member `key` of `object`; missing: error.
simdjson::dom::element member(simdjson::dom::object object, std::string_view key);

std::int32_t integerMember(simdjson::dom::object object, std::string_view key);
// The value of the member `key` by the integer rule, named "member \"key\"" in a message.
std::int32_t memberInteger(simdjson::dom::element value, std::string_view key);
// The UTF-8 of the member `key`'s value; not a text: error.
std::string_view memberUtf8(simdjson::dom::element value, std::string_view key);
QString textMember(simdjson::dom::object object, std::string_view key);
// The raw UTF-8 of a text member, valid as long as the document.
std::string_view utf8Member(simdjson::dom::object object, std::string_view key);

simdjson::dom::array arrayMember(simdjson::dom::object object, std::string_view key);
simdjson::dom::object objectMember(simdjson::dom::object object, std::string_view key);

// Every text of the catalogue enters here: bidirectional controls are dropped (OutsideText).
inline QString toQString(std::string_view utf8) {
    return OutsideText::fromUtf8(utf8);
}

}  // namespace JsonField
