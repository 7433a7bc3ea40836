/*
 * Folds a freely typed tag into the key under which its variants meet, and makes the shown name
 * from such a key. Folding first evens out case, separators and blanks, then looks the result up
 * once in a fixed table of synonyms. A spelling the table lacks is its own key.
 */
#include "catalogue/DirectoryTags.h"

#include <QHash>

namespace {

// Spellings of one genre that the folding of case and blanks does not join.
const QHash<QString, QString>& spellings() {
    // Entries on the left must be in folded form (lower case, single blanks, no "-" or "_"), or
    // the look-up never meets them. The right side is final: it is not looked up again, so it must
    // not itself be a left entry.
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
    // Separators become blanks before simplified() runs, so that it also trims and joins the
    // blanks they leave: "Drum_-N-Bass" gives "drum  n bass", then "drum n bass", and the table
    // makes it "drum and bass".
    folded.replace(QLatin1Char('_'), QLatin1Char(' '));
    folded.replace(QLatin1Char('-'), QLatin1Char(' '));
    folded = folded.simplified();
    const auto known = spellings().constFind(folded);
    return known != spellings().constEnd() ? *known : folded;
}

QString displayName(const QString& key) {
    // front() needs at least one character.
    if (key.isEmpty()) {
        return key;
    }
    return key.front().toUpper() + key.mid(1);
}

}  // namespace DirectoryTags
