#include "catalogue/JsonField.h"

#include "catalogue/CatalogueError.h"

#include <charconv>
#include <limits>

namespace JsonField {

namespace {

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

std::int32_t inRange(std::int64_t value, std::string_view what, const QString& shown) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        outOfRange(what, shown);
    }
    return static_cast<std::int32_t>(value);
}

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

}  // namespace

std::int32_t textToInteger(std::string_view text, std::string_view what) {
    const QString shown = QStringLiteral("\"%1\"").arg(toQString(text));
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        notAnInteger(what, shown);
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        outOfRange(what, shown);
    }
    if (error != std::errc() || end != text.data() + text.size()) {
        notAnInteger(what, shown);
    }
    return inRange(value, what, shown);
}

std::int32_t toInteger(simdjson::dom::element value, std::string_view what) {
    switch (value.type()) {
        case simdjson::dom::element_type::INT64: {
            const std::int64_t number = value.get_int64().value_unsafe();
            return inRange(number, what, QString::number(number));
        }
        case simdjson::dom::element_type::UINT64:
            outOfRange(what, QString::number(value.get_uint64().value_unsafe()));
        case simdjson::dom::element_type::STRING:
            return textToInteger(value.get_string().value_unsafe(), what);
        default:
            notAnInteger(what, QString::fromLatin1(typeName(value.type())));
    }
}

simdjson::dom::element member(simdjson::dom::object object, std::string_view key) {
    simdjson::dom::element value;
    if (object.at_key(key).get(value) != simdjson::SUCCESS) {
        throw CatalogueError(memberName(key) + QStringLiteral(" not found"));
    }
    return value;
}

std::int32_t integerMember(simdjson::dom::object object, std::string_view key) {
    const std::string what = "member \"" + std::string(key) + "\"";
    return toInteger(member(object, key), what);
}

std::string_view utf8Member(simdjson::dom::object object, std::string_view key) {
    std::string_view text;
    if (member(object, key).get(text) != simdjson::SUCCESS) {
        throw CatalogueError(memberName(key) + QStringLiteral(" is not a text"));
    }
    return text;
}

QString textMember(simdjson::dom::object object, std::string_view key) {
    return toQString(utf8Member(object, key));
}

simdjson::dom::array arrayMember(simdjson::dom::object object, std::string_view key) {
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
