#include "catalogue/DirectoryTags.h"

#include "core/OutsideText.h"

#include <algorithm>

namespace {

// Spellings of one genre that the folding of case and blanks does not join.
const QHash<QString, QString>& spellings() {
    static const QHash<QString, QString> table{
        {QStringLiteral("hiphop"), QStringLiteral("hip hop")},
        {QStringLiteral("rnb"), QStringLiteral("r&b")},
        {QStringLiteral("r and b"), QStringLiteral("r&b")},
        {QStringLiteral("r n b"), QStringLiteral("r&b")},
        {QStringLiteral("rhythm and blues"), QStringLiteral("r&b")},
        {QStringLiteral("drum n bass"), QStringLiteral("drum and bass")},
        {QStringLiteral("drum & bass"), QStringLiteral("drum and bass")},
        {QStringLiteral("drum'n'bass"), QStringLiteral("drum and bass")},
        {QStringLiteral("dnb"), QStringLiteral("drum and bass")},
        {QStringLiteral("d&b"), QStringLiteral("drum and bass")},
        {QStringLiteral("rock n roll"), QStringLiteral("rock and roll")},
        {QStringLiteral("rock'n'roll"), QStringLiteral("rock and roll")},
        {QStringLiteral("rock & roll"), QStringLiteral("rock and roll")},
        {QStringLiteral("electronica"), QStringLiteral("electronic")},
        {QStringLiteral("electro"), QStringLiteral("electronic")},
        {QStringLiteral("classic"), QStringLiteral("classical")},
        {QStringLiteral("música"), QStringLiteral("music")},
        {QStringLiteral("noticias"), QStringLiteral("news")},
        {QStringLiteral("nachrichten"), QStringLiteral("news")},
        {QStringLiteral("80's"), QStringLiteral("80s")},
        {QStringLiteral("90's"), QStringLiteral("90s")},
        {QStringLiteral("70's"), QStringLiteral("70s")},
        {QStringLiteral("60's"), QStringLiteral("60s")},
    };
    return table;
}

}  // namespace

namespace DirectoryTags {

QString normalised(const QString& tag) {
    QString folded = tag.toLower();
    folded.replace(QLatin1Char('_'), QLatin1Char(' '));
    folded.replace(QLatin1Char('-'), QLatin1Char(' '));
    folded = folded.simplified();
    const auto known = spellings().constFind(folded);
    return known != spellings().constEnd() ? *known : folded;
}

QStringList split(std::string_view tags, Known& known) {
    QStringList keys;
    std::size_t start = 0;
    while (start <= tags.size()) {
        const std::size_t comma = std::min(tags.find(',', start), tags.size());
        // Looked up without a copy; kept as a copy of its own when new.
        const QByteArray raw =
            QByteArray::fromRawData(tags.data() + start, static_cast<qsizetype>(comma - start));
        start = comma + 1;
        auto found = known.constFind(raw);
        if (found == known.constEnd()) {
            QString key =
                normalised(OutsideText::fromUtf8(std::string_view(raw.constData(), raw.size())));
            found = known.insert(QByteArray(raw.constData(), raw.size()),
                                 key.size() <= maxTagCharacters ? key : QString());
        }
        if (!found->isEmpty() && !keys.contains(*found)) {
            keys << *found;
        }
    }
    return keys;
}

QString displayName(const QString& key) {
    if (key.isEmpty()) {
        return key;
    }
    return key.front().toUpper() + key.mid(1);
}

}  // namespace DirectoryTags
