/*
 * Converts a failure reason to a language key and packs it with its detail into one text, which
 * splitNoticeText() takes apart again.
 */
#include "playback/OpeningFailure.h"

#include <array>

QString OpeningFailure::languageKey() const {
    // Indexed by Reason, so the order must follow the enum.
    static const std::array<const char*, 9> keys{
        "",          "fail_scheme",   "fail_cert",    "fail_refused", "fail_nohost", "fail_timeout",
        "fail_http", "fail_notaudio", "fail_playlist"};
    return QString::fromLatin1(keys[std::size_t(reason)]);
}

QString OpeningFailure::noticeText() const {
    return reason == Unknown ? QString() : languageKey() + '\n' + detail;
}

void OpeningFailure::splitNoticeText(const QString& text, QString* key, QString* detail) {
    // Only the first newline splits; a detail may contain more.
    const qsizetype newline = text.indexOf('\n');
    *key = newline < 0 ? QString() : text.left(newline);
    *detail = newline < 0 ? QString() : text.mid(newline + 1);
}
