#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

// The tags of one directory list, each normalised key (DirectoryTags) numbered once. The same few
// thousand tags recur across tens of thousands of stations in a handful of spellings: each
// spelling is folded once, and the stations keep the keys' numbers instead of their texts, so
// counting and mapping them takes no text at all. Filled on one thread.
class DirectoryTagTable {
public:
    using Tag = std::int32_t;

    // Appends to `tags` the numbers of the distinct normalised tags of the comma-separated UTF-8
    // text, in their order; tags that are empty or longer than DirectoryTags::maxTagCharacters
    // are dropped.
    void split(std::string_view text, std::vector<Tag>& tags);

    const QString& key(Tag tag) const { return keys_[static_cast<std::size_t>(tag)]; }
    std::size_t size() const { return keys_.size(); }

private:
    Tag numberOf(QString key);

    static constexpr Tag dropped = -1;
    QHash<QByteArray, Tag> spellings_;  // a tag as it was written, its number
    QHash<QString, Tag> numbers_;       // a normalised key, its number
    std::vector<QString> keys_;         // by number
};
