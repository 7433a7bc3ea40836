/*
 * Forwards the bus's player calls and property reads to MprisService, which holds the state and
 * decides whether an action applies.
 */
#include "ui/desktop/MprisPlayerAdaptor.h"

#include "ui/desktop/MprisService.h"

// The service is parent and call target at once: it must not be null, and it deletes the adaptor.
MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(*service) {}

QString MprisPlayerAdaptor::playbackStatus() const {
    return service_.playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return service_.metadata();
}

double MprisPlayerAdaptor::volume() const {
    return service_.volume();
}

// The service clamps to 0.0 to 1.0 before scaling, so 1.5 sets the model's volume to 100.
void MprisPlayerAdaptor::setVolume(double volume) {
    service_.setVolume(volume);
}

void MprisPlayerAdaptor::Play() {
    service_.play();
}

void MprisPlayerAdaptor::Pause() {
    service_.pause();
}

void MprisPlayerAdaptor::PlayPause() {
    service_.playPause();
}

void MprisPlayerAdaptor::Stop() {
    service_.stop();
}

void MprisPlayerAdaptor::Next() {
    service_.next();
}

void MprisPlayerAdaptor::Previous() {
    service_.previous();
}

bool MprisPlayerAdaptor::canPlay() const {
    return service_.canPlay();
}

bool MprisPlayerAdaptor::canPause() const {
    return service_.canPause();
}

bool MprisPlayerAdaptor::canStep() const {
    return service_.canStep();
}

void MprisPlayerAdaptor::OpenUri(const QString& uri) {
    service_.openUri(uri);
}

qlonglong MprisPlayerAdaptor::position() const {
    return service_.positionUs();
}

bool MprisPlayerAdaptor::canSeek() const {
    return service_.canSeek();
}

// A relative move in microseconds, cut to whole milliseconds by the service: 2500 moves by 2 ms.
void MprisPlayerAdaptor::Seek(qlonglong offset) {
    service_.seek(offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& track, qlonglong position) {
    service_.setPosition(track, position);
}
