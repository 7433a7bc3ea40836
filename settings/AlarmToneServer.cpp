/*
 * Serves one prebuilt HTTP response over the loopback interface. Asking for the address starts the
 * listening, and each connection then gets the same bytes and is closed once they are sent.
 */
#include "settings/AlarmToneServer.h"

#include "settings/AlarmTone.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

AlarmToneServer::AlarmToneServer(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
    connect(server_, &QTcpServer::newConnection, this, &AlarmToneServer::answer);
}

QByteArray AlarmToneServer::url() {
    // Port 0 lets the system pick a free one; later calls find the server listening and return the
    // same address.
    if (!server_->isListening() && !server_->listen(QHostAddress::LocalHost, 0)) {
        return {};
    }
    return QByteArrayLiteral("http://127.0.0.1:") + QByteArray::number(server_->serverPort()) +
           QByteArrayLiteral("/alarm.wav");
}

// Whatever was asked, the answer is the tone; the request itself is never read into anything.
void AlarmToneServer::answer() {
    // Built on the first connection and kept, so repeats of the tone cost no new synthesis.
    if (response_.isEmpty()) {
        const QByteArray tone = alarmtone::wav();
        response_ = QByteArrayLiteral("HTTP/1.0 200 OK\r\nContent-Type: audio/x-wav\r\n") +
                    QByteArrayLiteral("Content-Length: ") + QByteArray::number(tone.size()) +
                    QByteArrayLiteral("\r\nConnection: close\r\n\r\n") + tone;
    }
    // Several connections may be waiting when the signal arrives, so the queue is emptied.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
            // bytesWritten can fire for a part of the response; only an empty buffer means that
            // all of it was handed over.
            if (socket->bytesToWrite() == 0) {
                socket->disconnectFromHost();
            }
        });
        socket->write(response_);
    }
}
