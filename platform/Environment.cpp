#include "platform/Environment.h"

#include <QDir>
#include <QStandardPaths>

#include <optional>

namespace platform {

namespace {

QString dataHome() {
    const QString fromEnv = qEnvironmentVariable("XDG_DATA_HOME");
    if (!fromEnv.isEmpty() && QDir::isAbsolutePath(fromEnv)) {
        return fromEnv;
    }
    return QDir::homePath() + "/.local/share";
}

std::optional<QString> valueOf(const QString& name) {
    if (name.compare(QLatin1String("AppData"), Qt::CaseInsensitive) == 0) {
        return dataHome();
    }
    const QByteArray key = name.toLocal8Bit();
    if (name.isEmpty() || !qEnvironmentVariableIsSet(key.constData())) {
        return std::nullopt;
    }
    return qEnvironmentVariable(key.constData());
}

}  // namespace

QString Environment::expand(const QString& text) {
    QString out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf('%', pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf('%', open + 1);
        if (close < 0) {
            out += text.mid(pos);
            break;
        }
        out += text.mid(pos, open - pos);
        if (const auto value = valueOf(text.mid(open + 1, close - open - 1))) {
            out += *value;
            pos = close + 1;
        } else {
            // An unknown name is kept; its closing percent may open the next reference.
            out += text.mid(open, close - open);
            pos = close;
        }
    }
    return out;
}

QString Environment::shellAppDataFolder() {
    const QStringList folders =
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    return folders.isEmpty() ? QString() : folders.first();
}

}  // namespace platform
