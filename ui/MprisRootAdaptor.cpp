/*
 * Passes the desktop's Raise and Quit calls on to the MprisService that owns it.
 */
#include "ui/MprisRootAdaptor.h"

#include "ui/MprisService.h"

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(*service) {}

void MprisRootAdaptor::Raise() {
    service_.raise();
}

void MprisRootAdaptor::Quit() {
    service_.quit();
}
