/*
 * Turns comma-separated tag texts into small numbers. split() looks each raw piece up among the
 * spellings already met and only on a miss folds it and has numberOf() find or give out the number
 * of its key. Spellings that fold alike therefore share one number.
 */
#include "catalogue/DirectoryTagTable.h"

#include "catalogue/DirectoryTags.h"
#include "core/OutsideText.h"

#include <algorithm>

void DirectoryTagTable::split(std::string_view text, std::vector<Tag>& tags) {
    // Duplicates are searched from here on, so numbers an earlier call left in `tags` do not
    // suppress this text's.
    const std::size_t first = tags.size();
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        // Looked up without a copy; kept as a copy of its own when new.
        const QByteArray spelling =
            QByteArray::fromRawData(text.data() + start, static_cast<qsizetype>(comma - start));
        start = comma + 1;
        auto known = spellings_.constFind(spelling);
        if (known == spellings_.constEnd()) {
            QString key = DirectoryTags::normalised(
                OutsideText::fromUtf8(std::string_view(spelling.constData(), spelling.size())));
            const Tag tag = key.isEmpty() || key.size() > DirectoryTags::maxTagCharacters
                                ? dropped
                                : numberOf(std::move(key));
            // The stored key needs bytes of its own, since `spelling` only points into the
            // caller's text. Dropped spellings are remembered too.
            known = spellings_.insert(QByteArray(spelling.constData(), spelling.size()), tag);
        }
        const Tag tag = *known;
        if (tag != dropped && std::find(tags.begin() + static_cast<std::ptrdiff_t>(first),
                                        tags.end(), tag) == tags.end()) {
            tags.push_back(tag);
        }
    }
}

DirectoryTagTable::Tag DirectoryTagTable::numberOf(QString key) {
    const auto known = numbers_.constFind(key);
    if (known != numbers_.constEnd()) {
        return *known;
    }
    // A number is its key's index in `keys_`, so entries must never be removed or reordered.
    const auto tag = static_cast<Tag>(keys_.size());
    numbers_.insert(key, tag);
    keys_.push_back(std::move(key));
    return tag;
}
