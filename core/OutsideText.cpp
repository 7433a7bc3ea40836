/*
 * Filters directional controls out of outside texts and prepares them for display or for a list
 * file. The other public functions all go through tamed() first, so their results hold no control
 * from the input.
 */
#include "core/OutsideText.h"

#include <QChar>

#include <algorithm>

namespace {

constexpr char16_t kFirstStrongIsolate = u'\u2068';
constexpr char16_t kPopDirectionalIsolate = u'\u2069';

bool isDirectionalControl(char16_t c) {
    return (c >= u'\u202A' && c <= u'\u202E') || (c >= u'\u2066' && c <= u'\u2069');
}

bool holdsRightToLeftLetters(const QString& text) {
    // Letters beyond U+FFFF take two UTF-16 units, and only the joined code point has the right
    // direction: D83A DD00 becomes U+1E900, a right-to-left letter. An unpaired surrogate is
    // looked up as it stands.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        const QChar::Direction direction = QChar::direction(c);
        if (direction == QChar::DirR || direction == QChar::DirAL) {
            return true;
        }
    }
    return false;
}

}  // namespace

namespace OutsideText {

QString tamed(const QString& text) {
    const auto control = std::find_if(text.cbegin(), text.cend(),
                                      [](QChar c) { return isDirectionalControl(c.unicode()); });
    if (control == text.cend()) {
        return text;  // the usual case: no copy
    }
    QString kept = text;
    kept.removeIf([](QChar c) { return isDirectionalControl(c.unicode()); });
    return kept;
}

QString fromUtf8(std::string_view text) {
    return tamed(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

QString isolated(const QString& text) {
    // Taming must come before wrapping: afterwards it would strip the added isolates too, and a
    // U+2069 left inside the text would close the wrapper early.
    QString kept = tamed(text);
    if (!holdsRightToLeftLetters(kept)) {
        return kept;
    }
    return QChar(kFirstStrongIsolate) + kept + QChar(kPopDirectionalIsolate);
}

QString oneLine(const QString& text) {
    QString line = tamed(text);
    // Control characters become blanks rather than vanish, so words stay apart, and simplified()
    // then merges the runs: "a", U+0001, line feed, "b" gives "a b".
    std::replace_if(
        line.begin(), line.end(), [](QChar c) { return c.category() == QChar::Other_Control; },
        QChar(u' '));
    return line.simplified();
}

}  // namespace OutsideText
