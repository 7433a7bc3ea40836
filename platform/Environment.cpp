#include "platform/Environment.h"

#include <QDir>
#include <QStandardPaths>

#include <optional>

namespace platform {

namespace {

// An XDG base folder: the variable's value when it names an absolute path, else the default.
QString xdgHome(const char* variable, const char* defaultUnderHome) {
    const QString fromEnv = qEnvironmentVariable(variable);
    if (!fromEnv.isEmpty() && QDir::isAbsolutePath(fromEnv)) {
        return fromEnv;
    }
    return QDir::homePath() + QLatin1String(defaultUnderHome);
}

QString dataHome() {
    return xdgHome("XDG_DATA_HOME", "/.local/share");
}

std::optional<QString> valueOf(const QString& name) {
    // Tested before the environment, so a real variable called AppData has no effect.
    if (name.compare(QLatin1String("AppData"), Qt::CaseInsensitive) == 0) {
        return dataHome();
    }
    const QByteArray key = name.toLocal8Bit();
    // A variable that is set but empty passes this test, and its reference expands to nothing.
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
        // With no closing percent left, the rest is copied as it is.
        if (close < 0) {
            out += text.mid(pos);
            break;
        }
        out += text.mid(pos, open - pos);
        if (const auto value = valueOf(text.mid(open + 1, close - open - 1))) {
            // The value goes straight to the output and is not scanned again, so percent signs in
            // it stay.
            out += *value;
            pos = close + 1;
        } else {
            // An unknown name is kept; its closing percent may open the next reference.
            out += text.mid(open, close - open);
            // With X unset, "%X%AppData%" first yields "%X"; the scan resumes at the second
            // percent and expands "%AppData%".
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

QString Environment::cacheFolder() {
    return xdgHome("XDG_CACHE_HOME", "/.cache") + QStringLiteral("/Tunavox/");
}

QString Environment::musicFolder() {
    // Qt reads the user-dirs file and falls back to ~/Music, as the desktop's own tools do.
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
}

}  // namespace platform
