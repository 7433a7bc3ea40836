#pragma once

#include <QByteArray>
#include <QObject>

class QTcpServer;

// Hands the alarm tone to the engine, which plays only web streams: a small HTTP server on
// 127.0.0.1 (a free port) that answers every request with the tone's WAV file. It listens only
// from the first alarm tone on, never on another interface. UI thread.
class AlarmToneServer : public QObject {
    Q_OBJECT
public:
    explicit AlarmToneServer(QObject* parent = nullptr);

    // The tone's address; starts listening on first use. Empty when no port could be opened.
    QByteArray url();

private:
    void answer();

    QTcpServer* server_;
    QByteArray response_;
};
