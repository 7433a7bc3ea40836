#include "catalogue/CatalogueDocument.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/JsonField.h"

namespace {

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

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
    return {id, JsonField::toQString(name)};
}

}  // namespace

std::unique_ptr<CatalogueDocument> CatalogueDocument::parse(std::string_view json) {
    if (json.starts_with(utf8ByteOrderMark)) {
        json.remove_prefix(utf8ByteOrderMark.size());
    }
    std::unique_ptr<CatalogueDocument> document(new CatalogueDocument);
    document->parser_ = std::make_unique<simdjson::dom::parser>();
    // The parser validates UTF-8 while it parses; the text is copied into padded storage first.
    simdjson::dom::element root;
    if (document->parser_->parse(json.data(), json.size(), true).get(root) != simdjson::SUCCESS ||
        root.get(document->root_) != simdjson::SUCCESS) {
        return nullptr;
    }
    document->readGenreLabels();
    return document;
}

void CatalogueDocument::readGenreLabels() {
    try {
        for (simdjson::dom::element genre : JsonField::arrayMember(root_, "genres")) {
            genreLabels_.push_back(labelOf(genre));
        }
    } catch (const CatalogueError& error) {
        genreLabelsError_ = error.text();
    }
}

const std::vector<CatalogueDocument::GenreLabel>& CatalogueDocument::genreLabels() const {
    if (!genreLabelsError_.isEmpty()) {
        throw CatalogueError(genreLabelsError_);
    }
    return genreLabels_;
}
