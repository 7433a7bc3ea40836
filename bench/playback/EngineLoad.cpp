// Plays one stream through the engine for a given time, so that its CPU share and resident memory
// can be measured from outside: /usr/bin/time -v engine_load URL SECONDS.
// Settings and data live in a throw-away folder; nothing of the user's is touched.
#include "core/TRConfig.h"
#include "playback/TMultimedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: engine_load URL SECONDS\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QDir().mkpath(home.path() + "/data/Tunavox");
    RConfig = new TRConfig;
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
