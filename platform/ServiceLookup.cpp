#include "platform/ServiceLookup.h"

#include <QDeadlineTimer>
#include <QDnsLookup>
#include <QEventLoop>
#include <QHostAddress>
#include <QTimer>

namespace platform {

namespace {

constexpr int pollMs = 100;

// Qt gives the service records sorted as RFC 2782 asks (by priority, shuffled by weight within
// one); a target of "." says that the service is not offered there.
QList<ServiceLookup::Target> targetsOf(const QDnsLookup& lookup) {
    QList<ServiceLookup::Target> targets;
    for (const QDnsServiceRecord& record : lookup.serviceRecords()) {
        QString host = record.target();
        while (host.endsWith(QLatin1Char('.'))) {
            host.chop(1);
        }
        if (!host.isEmpty()) {
            targets.push_back({host, record.port()});
        }
    }
    return targets;
}

}  // namespace

ServiceLookup::Answer ServiceLookup::lookup(const QString& name, const QString& nameserver,
                                            int timeoutMs, const std::atomic<bool>* abort) {
    QDnsLookup lookup(QDnsLookup::SRV, name);
    if (!nameserver.isEmpty()) {
        lookup.setNameserver(QHostAddress(nameserver));
    }
    QEventLoop loop;
    QObject::connect(&lookup, &QDnsLookup::finished, &loop, &QEventLoop::quit);
    const QDeadlineTimer deadline(timeoutMs);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (deadline.hasExpired() || (abort != nullptr && abort->load())) {
            loop.quit();
        }
    });
    poll.start(pollMs);
    lookup.lookup();
    if (!lookup.isFinished()) {
        loop.exec();
    }
    if (!lookup.isFinished()) {
        lookup.abort();
        return {{}, QStringLiteral("the look-up of %1 timed out").arg(name)};
    }
    switch (lookup.error()) {
        case QDnsLookup::NoError:
            return {targetsOf(lookup), {}};
        case QDnsLookup::NotFoundError:
            return {};  // the name has no such records: nothing failed
        default:
            return {{},
                    QStringLiteral("the look-up of %1 failed: %2").arg(name, lookup.errorString())};
    }
}

}  // namespace platform
