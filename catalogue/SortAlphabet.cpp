#include "catalogue/SortAlphabet.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/JsonField.h"

#include <QChar>

#include <array>

namespace {

// Blanks and control characters are trimmed: U+0000..U+0020 and U+007F..U+009F.
bool isTrimmed(char32_t c) {
    return c <= 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Decodes the code point at `pos` of well-formed UTF-8 and moves `pos` past it.
char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int length = 1;
    char32_t c = lead;
    if (lead >= 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else if (lead >= 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xC0) {
        length = 2;
        c = lead & 0x1F;
    }
    // Each further byte adds six bits: for "б" (D0 B1) the lead gives 0x10, and 0x10 << 6 | 0x31
    // is U+0431. The size check keeps a sequence cut short from being read past the end of the
    // text.
    for (int i = 1; i < length && pos + i < text.size(); ++i) {
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    pos += length;
    return c;
}

int positionInAlphabet(char32_t lowered) {
    // Without this test the cast below would drop the high bits: U+10430 would become U+0430 and
    // land in the bucket of "а".
    if (lowered > 0xFFFF) {
        return -1;
    }
    const auto found = SortAlphabet::sortAlphabet.find(static_cast<char16_t>(lowered));
    return found == std::u16string_view::npos ? -1 : static_cast<int>(found);
}

}  // namespace

int SortAlphabet::bucketOfText(const QString& name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char32_t c = name[i].isHighSurrogate() && i + 1 < name.size()
                               ? QChar::surrogateToUcs4(name[i], name[i + 1])
                               : name[i].unicode();
        if (!isTrimmed(c)) {
            return positionInAlphabet(QChar::toLower(c));
        }
    }
    return -1;
}

int SortAlphabet::bucketOf(std::string_view utf8Name) {
    std::size_t pos = 0;
    while (pos < utf8Name.size()) {
        const char32_t c = nextCodePoint(utf8Name, pos);
        if (!isTrimmed(c)) {
            return positionInAlphabet(QChar::toLower(c));
        }
    }
    return -1;
}

SortAlphabet::Ordered SortAlphabet::order(simdjson::dom::array list) {
    // A counting sort: the bucket of each element is found once, then every element is placed
    // straight at its final position, so the order costs three allocations whatever the length.
    constexpr std::size_t bucketCount = sortAlphabet.size();
    std::vector<simdjson::dom::element> elements;
    std::vector<signed char> buckets;
    elements.reserve(list.size());
    buckets.reserve(list.size());
    std::array<std::size_t, bucketCount + 1> starts{};
    Ordered result;
    for (simdjson::dom::element element : list) {
        int bucket = -1;
        try {
            simdjson::dom::object object;
            if (element.get(object) != simdjson::SUCCESS) {
                throw CatalogueError(QStringLiteral("error json"));
            }
            bucket = bucketOf(JsonField::utf8Member(object, "name"));
        } catch (const CatalogueError&) {
            // No object or no text name: a broken record, left out like one without a name.
        }
        elements.push_back(element);
        buckets.push_back(static_cast<signed char>(bucket));
        if (bucket >= 0) {
            ++starts[static_cast<std::size_t>(bucket) + 1];
        }
    }
    for (std::size_t bucket = 1; bucket <= bucketCount; ++bucket) {
        starts[bucket] += starts[bucket - 1];
    }
    result.elements.resize(starts[bucketCount]);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (buckets[i] >= 0) {
            result.elements[starts[static_cast<std::size_t>(buckets[i])]++] = elements[i];
        }
    }
    return result;
}
