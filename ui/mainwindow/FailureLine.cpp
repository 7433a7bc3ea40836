/*
 * Builds the numbered part first, so that whatever is lacking afterwards (key, language or words)
 * still leaves a complete line to return.
 */
#include "ui/mainwindow/FailureLine.h"

#include "core/TMyLang.h"
#include "playback/OpeningFailure.h"

QString failureLine(int number, const QString& noticeText, const TMyLang* lang) {
    QString line = QStringLiteral("not playing - %1").arg(number);
    QString key, detail;
    OpeningFailure::splitNoticeText(noticeText, &key, &detail);
    if (key.isEmpty() || lang == nullptr) {
        return line;
    }
    try {
        QString words = lang->gs(key);
        // Not every reason has a place for the detail, and QString::arg() on a text without a
        // place marker prints a warning.
        if (words.contains(QLatin1String("%1"))) {
            words = words.arg(detail);
        }
        return line + QStringLiteral(" - ") + words;
    } catch (const LangKeyError&) {
        return line;  // a language without the words still shows the number
    }
}
