/*
 * Turns titles into usable file names and finds a path that is not taken yet.
 */
#include "playback/RecordFileName.h"

#include <QDir>
#include <QFileInfo>

QString RecordFileName::cleanFileName(const QString& text) {
    static const QString removed = QStringLiteral("/\\*\":|<>?().");
    QString clean;
    clean.reserve(text.size());
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (removed.contains(text[i])) {
            continue;
        }
        // A surrogate pair is one character: it is kept or cut whole.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView character(text.constData() + i, length);
        bytes += character.toUtf8().size();
        // Checked before appending, so the limit is never passed: 200 ASCII letters fit, or 100
        // Cyrillic ones at two bytes each.
        if (bytes > maxNameBytes) {
            break;
        }
        clean.append(character);
        i += length - 1;
    }
    return clean.isEmpty() ? QStringLiteral("Unknown") : clean;
}

QString RecordFileName::freePath(const QString& folder, const QString& name,
                                 const QString& extension) {
    const QDir dir(folder);
    QString path = dir.filePath(name + '.' + extension);
    // Takes the first gap: with "Song.mp3" and "Song (3).mp3" present, the result is "Song
    // (2).mp3".
    for (int copy = 2; QFileInfo::exists(path); ++copy) {
        path = dir.filePath(QStringLiteral("%1 (%2).%3").arg(name).arg(copy).arg(extension));
    }
    return path;
}
