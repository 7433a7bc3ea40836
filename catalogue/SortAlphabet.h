#pragma once

#include <QString>

#include <simdjson.h>

#include <string_view>
#include <vector>

// The catalogue's display order. A list is shown grouped by the first character of each name
// (after trimming blanks and control characters, lower-cased), in the order of `sortAlphabet`;
// within one starting character the document order is kept, and names starting with any other
// character, or empty, are left out, as are elements that are no object with a text "name".
class SortAlphabet {
public:
    // The Russian alphabet without "ы" with "ь" and "ъ" after "я", then Latin letters and digits.
    static constexpr std::u16string_view sortAlphabet =
        u"абвгдеёжзийклмнопрстуфхцчшщэюяьъabcdefghijklmnopqrstuvwxyz0123456789";

    // Position in `sortAlphabet` of the first character of the trimmed, lower-cased name; -1 when
    // the name is empty after trimming or starts with another character. `utf8Name` must be valid
    // UTF-8 (the JSON parser has checked it).
    static int bucketOf(std::string_view utf8Name);
    // The same for a name already in UTF-16.
    static int bucketOfText(const QString& name);

    struct Ordered {
        std::vector<simdjson::dom::element> elements;
    };

    // The elements of `list` in display order, computed in one pass: one bucket per character,
    // each element's bucket found once, the buckets joined in alphabet order.
    static Ordered order(simdjson::dom::array list);
};
