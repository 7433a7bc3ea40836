/*
 * Reads members out of parsed JSON objects and converts them strictly, turning each failure into a
 * CatalogueError. Integer conversion runs in two stages: integerOf decides quietly whether a value
 * converts, and only after a refusal does refuseInteger look at the value again to word the
 * message. The member readers build on member() for the lookup, then check the type of what it
 * found, so a missing member and one of the wrong type give different messages.
 */
#include "catalogue/JsonField.h"

#include "catalogue/CatalogueError.h"

#include <charconv>
#include <limits>

namespace JsonField {

namespace {

bool fitsInt32(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

// Decimal text: an optional "-", then digits only. std::errc::invalid_argument for any other
// text, std::errc::result_out_of_range beyond the 64-bit range.
std::errc readDecimal(std::string_view text, std::int64_t& value) {
    // The digits are checked apart from the sign, so "-", "--5", "+5" and "1e3" are all refused,
    // while "007" passes and gives 7.
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::errc::invalid_argument;
    }
    // Only digits after an optional "-" get this far, so an error from here means the number is
    // too large for 64 bits.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end != text.data() + text.size()) {
        return std::errc::invalid_argument;
    }
    return error;
}

QString memberName(std::string_view key) {
    return QStringLiteral("member \"%1\"").arg(toQString(key));
}

[[noreturn]] void notAnInteger(std::string_view what, const QString& shown) {
    throw CatalogueError(
        QStringLiteral("%1: %2 is not a valid integer value").arg(toQString(what), shown));
}

[[noreturn]] void outOfRange(std::string_view what, const QString& shown) {
    throw CatalogueError(
        QStringLiteral("%1: %2 is out of the 32-bit integer range").arg(toQString(what), shown));
}

// Texts and integers have their own cases in refuseInteger and do not reach this function, which
// leaves fractional numbers for the default.
const char* typeName(simdjson::dom::element_type type) {
    switch (type) {
        case simdjson::dom::element_type::ARRAY:
            return "an array";
        case simdjson::dom::element_type::OBJECT:
            return "an object";
        case simdjson::dom::element_type::BOOL:
            return "a Boolean";
        case simdjson::dom::element_type::NULL_VALUE:
            return "null";
        default:
            return "a number with a fraction or exponent";
    }
}

// Throws the error for a decimal text that readDecimal refused or that leaves the 32-bit range.
[[noreturn]] void refuseText(std::string_view text, std::errc error, std::string_view what) {
    // The error code alone does not tell the whole story: "3000000000" parses without an error and
    // arrives with an empty code, yet it is beyond 32 bits, so everything but invalid_argument is
    // reported as out of range.
    const QString shown = QStringLiteral("\"%1\"").arg(toQString(text));
    if (error == std::errc::invalid_argument) {
        notAnInteger(what, shown);
    }
    outOfRange(what, shown);
}

// Throws the error that says why `value` does not convert by the integer rule.
[[noreturn]] void refuseInteger(simdjson::dom::element value, std::string_view what) {
    // Call this only for a value integerOf has refused: an INT64 is then known to miss the 32-bit
    // range. No case needs a break, since each ends in a call that throws.
    switch (value.type()) {
        case simdjson::dom::element_type::INT64:
            outOfRange(what, QString::number(value.get_int64().value_unsafe()));
        // simdjson uses this type only for integers above the signed 64-bit maximum, so the value
        // is out of range without a check.
        case simdjson::dom::element_type::UINT64:
            outOfRange(what, QString::number(value.get_uint64().value_unsafe()));
        case simdjson::dom::element_type::STRING: {
            const std::string_view text = value.get_string().value_unsafe();
            std::int64_t number = 0;
            // integerOf drops the error code, so the text is parsed a second time to learn which
            // message applies.
            refuseText(text, readDecimal(text, number), what);
        }
        default:
            notAnInteger(what, QString::fromLatin1(typeName(value.type())));
    }
}

}  // namespace

std::optional<std::int32_t> integerOf(simdjson::dom::element value) {
    std::int64_t number = 0;
    switch (value.type()) {
        case simdjson::dom::element_type::INT64:
            number = value.get_int64().value_unsafe();
            break;
        case simdjson::dom::element_type::STRING:
            if (readDecimal(value.get_string().value_unsafe(), number) != std::errc()) {
                return std::nullopt;
            }
            break;
        default:
            return std::nullopt;
    }
    // Both numbers and texts pass through this check: 2147483647 is returned, 2147483648 gives no
    // value.
    if (!fitsInt32(number)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(number);
}

std::int32_t textToInteger(std::string_view text, std::string_view what) {
    std::int64_t value = 0;
    const std::errc error = readDecimal(text, value);
    if (error != std::errc() || !fitsInt32(value)) {
        refuseText(text, error, what);
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t toInteger(simdjson::dom::element value, std::string_view what) {
    if (const std::optional<std::int32_t> number = integerOf(value)) {
        return *number;
    }
    // This never returns, which is why no return statement follows.
    refuseInteger(value, what);
}

// The search runs through the members in order, so with duplicate keys the first one is taken. A
// member whose value is null counts as found and fails later, in the type check of the caller.
simdjson::dom::element member(simdjson::dom::object object, std::string_view key) {
    simdjson::dom::element value;
    if (object.at_key(key).get(value) != simdjson::SUCCESS) {
        throw CatalogueError(memberName(key) + QStringLiteral(" not found"));
    }
    return value;
}

std::int32_t memberInteger(simdjson::dom::element value, std::string_view key) {
    // The name is put together inside the lambda, so values that convert cost no string building.
    return toIntegerNamedBy(value, [key] { return "member \"" + std::string(key) + "\""; });
}

std::string_view memberUtf8(simdjson::dom::element value, std::string_view key) {
    std::string_view text;
    // There is no conversion here: a number or null fails just as an object does.
    if (value.get(text) != simdjson::SUCCESS) {
        throw CatalogueError(memberName(key) + QStringLiteral(" is not a text"));
    }
    return text;
}

std::int32_t integerMember(simdjson::dom::object object, std::string_view key) {
    return memberInteger(member(object, key), key);
}

std::string_view utf8Member(simdjson::dom::object object, std::string_view key) {
    return memberUtf8(member(object, key), key);
}

QString textMember(simdjson::dom::object object, std::string_view key) {
    // The characters are copied into the QString, so unlike the view from utf8Member the result
    // may outlive the document.
    return toQString(utf8Member(object, key));
}

simdjson::dom::array arrayMember(simdjson::dom::object object, std::string_view key) {
    // The array is a handle into the parsed document, not a copy, and must not be used after the
    // document is gone.
    simdjson::dom::array array;
    if (member(object, key).get(array) != simdjson::SUCCESS) {
        throw CatalogueError(memberName(key) + QStringLiteral(" is not an array"));
    }
    return array;
}

simdjson::dom::object objectMember(simdjson::dom::object object, std::string_view key) {
    simdjson::dom::object result;
    if (member(object, key).get(result) != simdjson::SUCCESS) {
        throw CatalogueError(memberName(key) + QStringLiteral(" is not an object"));
    }
    return result;
}

}  // namespace JsonField
