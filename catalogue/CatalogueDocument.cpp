/*
 * Turns a JSON text into a parsed document and derives from it the genre labels and joined genre
 * texts that rows use. parse() checks the size, repairs the text, checks the size again, parses,
 * and then reads the labels once. An unreadable genre list does not fail the parse: its message is
 * kept and thrown at each later request for labels. Texts joining several genres are built on
 * first request and cached by their label positions, which stay valid because the label list does
 * not change after parse().
 */
#include "catalogue/CatalogueDocument.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/JsonField.h"
#include "catalogue/JsonTextRepair.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace {

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// Goes by member order; the keys serve the error messages only. {"x": 7, "y": "Jazz"} gives id 7,
// name "Jazz" and spacedName " Jazz". The size check makes both reads through the iterator valid.
CatalogueDocument::GenreLabel labelOf(simdjson::dom::element genre) {
    simdjson::dom::object object;
    if (genre.get(object) != simdjson::SUCCESS || object.size() < 2) {
        throw CatalogueError(
            QStringLiteral("an element of \"genres\" is not an object with an id and a name"));
    }
    auto field = object.begin();
    const auto& idField = *field;
    const std::string what = "member \"" + std::string(idField.key) + "\" of \"genres\"";
    const std::int32_t id = JsonField::toInteger(idField.value, what);
    ++field;
    std::string_view name;
    if ((*field).value.get(name) != simdjson::SUCCESS) {
        throw CatalogueError(QStringLiteral("member \"%1\" of \"genres\" is not a text")
                                 .arg(JsonField::toQString((*field).key)));
    }
    const QString text = JsonField::toQString(name);
    return {id, text, QLatin1Char(' ') + OutsideText::isolated(text)};
}

}  // namespace

namespace {

std::string_view withoutByteOrderMark(std::string_view json) {
    if (json.starts_with(utf8ByteOrderMark)) {
        json.remove_prefix(utf8ByteOrderMark.size());
    }
    return json;
}

}  // namespace

bool CatalogueDocument::isOverLimit(std::string_view json) {
    // The mark is not counted, so a text of exactly maxTextBytes behind a mark still passes.
    return withoutByteOrderMark(json).size() > maxTextBytes;
}

std::unique_ptr<CatalogueDocument> CatalogueDocument::parse(std::string_view json) {
    if (isOverLimit(json)) {
        return nullptr;
    }
    json = withoutByteOrderMark(json);
    // From here json may view the string held by mended, which therefore has to stay in scope
    // until parseText() has run.
    const std::optional<std::string> mended = JsonTextRepair::repaired(json);
    if (mended) {
        json = *mended;
        if (json.size() > maxTextBytes) {
            return nullptr;  // the replacements grew it past the limit
        }
    }
    std::unique_ptr<CatalogueDocument> document(new CatalogueDocument);
    if (!document->parseText(json)) {
        return nullptr;
    }
    document->readGenreLabels();
    return document;
}

bool CatalogueDocument::parseText(std::string_view json) {
    return values_.parse(json) && values_.root().get(root_) == simdjson::SUCCESS;
}

void CatalogueDocument::readGenreLabels() {
    try {
        for (simdjson::dom::element genre : JsonField::arrayMember(root_, "genres")) {
            try {
                genreLabels_.push_back(labelOf(genre));
            } catch (const CatalogueError&) {
                continue;  // a broken genre names no station's genre
            }
            // A broken genre throws before it is stored, so positions have no gaps: ids 5, broken,
            // 5 give the positions 0 and 1 for id 5.
            labelsById_[genreLabels_.back().id].push_back(genreLabels_.size() - 1);
        }
    } catch (const CatalogueError& error) {
        // Reached when the list itself cannot be read. A non-empty message is the flag that
        // genreLabels() tests.
        genreLabelsError_ = error.text();
    }
}

const std::vector<CatalogueDocument::GenreLabel>& CatalogueDocument::genreLabels() const {
    if (!genreLabelsError_.isEmpty()) {
        throw CatalogueError(genreLabelsError_);
    }
    return genreLabels_;
}

const std::vector<std::size_t>& CatalogueDocument::labelsWithId(std::int32_t id) const {
    static const std::vector<std::size_t> none;
    genreLabels();  // throws when the labels cannot be read
    const auto found = labelsById_.find(id);
    return found == labelsById_.end() ? none : found->second;
}

std::size_t CatalogueDocument::PositionsHash::operator()(
    const std::vector<std::size_t>& positions) const noexcept {
    std::size_t hash = positions.size();
    for (const std::size_t position : positions) {
        hash ^= position + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    }
    return hash;
}

QString CatalogueDocument::genreText(const std::vector<std::size_t>& positions) const {
    const std::vector<GenreLabel>& labels = genreLabels();
    // One label or none is answered before the cache and does not count towards the character
    // limit.
    if (positions.size() == 1) {
        return labels[positions.front()].spacedName;  // shares the label's text
    }
    if (positions.empty()) {
        return {};
    }
    const auto known = genreTexts_.find(positions);
    if (known != genreTexts_.end()) {
        return known->second;
    }
    qsizetype length = 0;
    for (const std::size_t position : positions) {
        length += labels[position].spacedName.size();
    }
    // Counted before the text is built, so an oversized one is never allocated. The count is not
    // taken back on a throw: once past the limit, every further uncached text throws too, while
    // cached ones are still returned.
    genreTextCharacters_ += length;
    if (genreTextCharacters_ > maxGenreTextCharacters) {
        throw CatalogueError(QStringLiteral("the genre texts are larger than %1 characters")
                                 .arg(maxGenreTextCharacters));
    }
    QString text;
    text.reserve(length);
    for (const std::size_t position : positions) {
        text += labels[position].spacedName;
    }
    return genreTexts_.emplace(positions, std::move(text)).first->second;
}
