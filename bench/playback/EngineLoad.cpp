// Plays one stream through the engine for a given time, so that its CPU share and resident memory
// can be measured from outside: /usr/bin/time -v engine_load [--live-minutes N] URL SECONDS
// [SETTINGS]. Settings, data and cache live in a throw-away folder; nothing of the user's is
// touched. SETTINGS, a settings file, is copied there first (the equalizer of a player measured
// beside the engine). --live-minutes sets the live buffer's length (0: off; else as stored).
#include "core/TRConfig.h"
#include "playback/TMultimedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int liveMinutes = -1;
    if (argc > 2 && QByteArray(argv[1]) == "--live-minutes") {
        liveMinutes = QByteArray(argv[2]).toInt();
        argc -= 2;
        argv += 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: engine_load [--live-minutes N] URL SECONDS [SETTINGS]\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    QDir().mkpath(home.path() + "/data/Tunavox");
    if (argc > 3) {
        QDir().mkpath(home.path() + "/config/Tunavox");
        if (!QFile::copy(QString::fromLocal8Bit(argv[3]),
                         home.path() + "/config/Tunavox/TVX.reg")) {
            std::fprintf(stderr, "engine_load: cannot read the settings %s\n", argv[3]);
            return 2;
        }
    }
    RConfig = new TRConfig;
    if (liveMinutes >= 0) {
        RConfig->cLiveBuffer = liveMinutes;
    }
    {
        TMultimedia engine;
        engine.playChannel(QByteArray(argv[1]));
        QTimer::singleShot(QString(argv[2]).toInt() * 1000, &app, &QCoreApplication::quit);
        app.exec();
        std::printf("playing at the end: %s\n", engine.isPlaying() ? "yes" : "no");
    }
    delete RConfig;
    return 0;
}
