#pragma once

#include <QString>

namespace platform {

// The environment as the program's paths see it. "%AppData%" (any letter case) names the user's
// data home: $XDG_DATA_HOME, or ~/.local/share when that is unset or not absolute.
class Environment {
public:
    // Replaces every %NAME% with the value of the environment variable NAME. A name that is not
    // set stays as written, percent signs included, as Windows' expansion does.
    static QString expand(const QString& text);

    // The desktop's generic data folder (first entry of QStandardPaths' GenericDataLocation),
    // or an empty text when the system names none.
    static QString shellAppDataFolder();

    // The program's cache folder, for files that can be made again: <cache home>/Tunavox/, where
    // the cache home is $XDG_CACHE_HOME, or ~/.cache when that is unset or not absolute. Ends
    // with "/"; not created here.
    static QString cacheFolder();

    // The desktop's music folder: XDG_MUSIC_DIR of the user-dirs file in the config home, else
    // ~/Music. Neither needs to exist.
    static QString musicFolder();
};

}  // namespace platform
