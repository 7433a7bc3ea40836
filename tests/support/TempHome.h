#pragma once

#include <QString>
#include <QTemporaryDir>

// A throw-away user home for one test: XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME point
// into a temporary folder, and (unless told otherwise) the data folder <data>/Tunavox/ is laid down
// as the installation would: empty favorites.vx and mychanel.vx, logo/, mylogo/, eq/. The previous
// environment is restored when the object goes away.
class TempHome {
public:
    explicit TempHome(bool withDataFolder = true);
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString root() const { return dir_.path(); }
    QString configDir() const;  // <config>/Tunavox
    QString dataDir() const;    // <data>/Tunavox, ending with "/"
    QString cacheDir() const;   // <cache>/Tunavox, ending with "/" (made by the program)
    void layDataFolder() const;

private:
    QTemporaryDir dir_;
    QByteArray oldConfig_, oldData_, oldCache_;
    bool hadConfig_ = false, hadData_ = false, hadCache_ = false;
};
