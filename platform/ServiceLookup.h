#pragma once

#include <QList>
#include <QString>

#include <atomic>

namespace platform {

// A DNS service (SRV) lookup, blocking, for a worker thread (it runs a local event loop while the
// resolver works). The targets come in the order RFC 2782 asks a client to try them: lowest
// priority first, and among equal priorities at random, weighted by their weights.
class ServiceLookup {
public:
    struct Target {
        QString host;  // without the trailing dot
        quint16 port = 0;
    };
    struct Answer {
        QList<Target> targets;  // empty: the name has no records, or the lookup failed
        QString failure;        // why the lookup failed; empty when it did not
    };

    static constexpr int defaultTimeoutMs = 4000;

    // The SRV records of `name` (such as "_api._tcp.example.org"). `nameserver`, an IP address,
    // is asked instead of the system's resolvers when it is set (the tests' own server on
    // loopback). A set `abort` flag ends the wait within a tenth of a second.
    static Answer lookup(const QString& name, const QString& nameserver = {},
                         int timeoutMs = defaultTimeoutMs,
                         const std::atomic<bool>* abort = nullptr);
};

}  // namespace platform
