#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

// A DNS server for tests, on UDP port 53 of an address of its own on loopback (127.53.x.y: the
// resolver that QDnsLookup drives asks port 53 only, and a loopback address per server keeps
// parallel tests apart; binding port 53 needs root, as the tests run). It answers the service
// (SRV) records given for one name, and for any other question that the name does not exist;
// or, as told, with no records, with a server failure, or not at all.
class DnsResponder {
public:
    struct Service {
        quint16 priority = 0;
        quint16 weight = 0;
        quint16 port = 0;
        QString target;
    };
    enum class Mode { Answer, NoRecords, ServerFailure, Silence };

    DnsResponder();
    ~DnsResponder();
    DnsResponder(const DnsResponder&) = delete;
    DnsResponder& operator=(const DnsResponder&) = delete;

    bool listening() const { return socket_ >= 0; }
    QString address() const { return address_; }  // empty when no address could be bound

    void serve(const QString& name, const QList<Service>& records);
    void setMode(Mode mode);
    int questions() const { return questions_; }

private:
    void run();
    QByteArray answerTo(const QByteArray& query);

    int socket_ = -1;
    QString address_;
    std::mutex mutex_;
    QString name_;
    QList<Service> records_;
    Mode mode_ = Mode::Answer;
    std::atomic<int> questions_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
