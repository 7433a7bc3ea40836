#include "playback/RecordFileName.h"

#include <QDir>
#include <QFileInfo>

QString RecordFileName::cleanFileName(const QString& text) {
    static const QString removed = QStringLiteral("/\\*\":|<>?().");
    QString clean;
    clean.reserve(text.size());
    for (QChar c : text) {
        if (!removed.contains(c)) {
            clean.append(c);
        }
    }
    return clean;
}

QString RecordFileName::freePath(const QString& folder, const QString& name,
                                 const QString& extension) {
    const QDir dir(folder);
    QString path = dir.filePath(name + '.' + extension);
    for (int copy = 2; QFileInfo::exists(path); ++copy) {
        path = dir.filePath(QStringLiteral("%1 (%2).%3").arg(name).arg(copy).arg(extension));
    }
    return path;
}
