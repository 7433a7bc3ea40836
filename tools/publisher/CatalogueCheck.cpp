/*
 * Parses the document and returns a text for the first defect met, going from syntax to the root
 * type, the five required members and finally the field order of each genre. Each helper follows
 * the same convention as problem(): an empty text means that its test passed. Entries of the other
 * arrays are not inspected.
 */
#include "tools/publisher/CatalogueCheck.h"

#include <simdjson.h>

#include <string_view>

namespace {

using simdjson::dom::element_type;

// Wording exists for two expected types: anything but ARRAY is described as an object.
QString typeProblem(simdjson::dom::object document, const char* member, element_type expected) {
    simdjson::dom::element value;
    if (document[member].get(value) != simdjson::SUCCESS) {
        return QStringLiteral("missing member \"%1\"").arg(QLatin1String(member));
    }
    if (value.type() != expected) {
        return QStringLiteral("member \"%1\" must be %2")
            .arg(QLatin1String(member), expected == element_type::ARRAY
                                            ? QStringLiteral("an array")
                                            : QStringLiteral("an object"));
    }
    return {};
}

QString genreOrderProblem(simdjson::dom::array genres) {
    int index = 0;
    for (simdjson::dom::element genre : genres) {
        simdjson::dom::object fields;
        if (genre.get_object().get(fields) != simdjson::SUCCESS) {
            return QStringLiteral("genre %1 is not an object").arg(index);
        }
        // simdjson walks an object's fields in document order, so position can be tested: {"id":
        // 1, "name": "Rock"} passes and {"name": "Rock", "id": 1} fails. The iterator advances
        // only after "id" matched, hence never past the end.
        auto member = fields.begin();
        const bool idFirst = member != fields.end() && member.key() == std::string_view("id");
        const bool nameSecond =
            idFirst && ++member != fields.end() && member.key() == std::string_view("name");
        if (!nameSecond) {
            return QStringLiteral("genre %1 must have \"id\" first and \"name\" second").arg(index);
        }
        ++index;
    }
    return {};
}

}  // namespace

QString CatalogueCheck::problem(const QByteArray& json) {
    simdjson::dom::parser parser;
    // simdjson reads past the end of its input, so the bytes are copied into a padded buffer. The
    // parser owns the parsed tree and must outlive `root` and `document`.
    const simdjson::padded_string text(json.constData(), static_cast<size_t>(json.size()));
    simdjson::dom::element root;
    if (const auto error = parser.parse(text).get(root); error != simdjson::SUCCESS) {
        return QStringLiteral("not valid JSON: %1")
            .arg(QLatin1String(simdjson::error_message(error)));
    }
    simdjson::dom::object document;
    if (root.get_object().get(document) != simdjson::SUCCESS) {
        return QStringLiteral("the document is not a JSON object");
    }
    const std::pair<const char*, element_type> members[] = {
        {"genres", element_type::ARRAY},    {"subgenres", element_type::ARRAY},
        {"countries", element_type::ARRAY}, {"genres_subgenres", element_type::OBJECT},
        {"stations", element_type::ARRAY},
    };
    for (const auto& [name, type] : members) {
        if (QString problem = typeProblem(document, name, type); !problem.isEmpty()) {
            return problem;
        }
    }
    // The unchecked access relies on the loop above having proved that "genres" exists and is an
    // array.
    return genreOrderProblem(document["genres"].get_array().value_unsafe());
}
