/*
 * Redirects the three XDG variables into a temporary folder and puts the old values back on
 * destruction. The environment belongs to the whole process, so objects that overlap must be
 * destroyed in reverse order of creation.
 */
#include "TempHome.h"

#include <QDir>
#include <QFile>

TempHome::TempHome(bool withDataFolder) {
    // qgetenv() gives an empty array both for an unset variable and for an empty one; the flags
    // keep the two apart for the destructor.
    hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    hadData_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    hadCache_ = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    oldData_ = qgetenv("XDG_DATA_HOME");
    oldCache_ = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (dir_.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (dir_.path() + "/cache").toUtf8());
    // Made even without the data folder, so a test that skips that folder still has a place for
    // settings.
    QDir().mkpath(configDir());
    if (withDataFolder) {
        layDataFolder();
    }
}

TempHome::~TempHome() {
    if (hadConfig_) {
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
    if (hadData_) {
        qputenv("XDG_DATA_HOME", oldData_);
    } else {
        qunsetenv("XDG_DATA_HOME");
    }
    if (hadCache_) {
        qputenv("XDG_CACHE_HOME", oldCache_);
    } else {
        qunsetenv("XDG_CACHE_HOME");
    }
}

QString TempHome::configDir() const {
    return dir_.path() + "/config/Tunavox";
}

QString TempHome::dataDir() const {
    return dir_.path() + "/data/Tunavox/";
}

QString TempHome::cacheDir() const {
    return dir_.path() + "/cache/Tunavox/";
}

void TempHome::layDataFolder() const {
    QDir dir;
    for (const char* sub : {"logo", "mylogo", "eq"}) {
        dir.mkpath(dataDir() + sub);
    }
    for (const char* file : {"favorites.vx", "mychanel.vx"}) {
        // Opening for writing creates the file or empties an existing one, so a second call clears
        // both lists.
        QFile f(dataDir() + file);
        f.open(QIODevice::WriteOnly);
    }
}
