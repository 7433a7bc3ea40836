/*
 * Answers DNS queries over UDP from a small table that the test can change while it runs. The
 * constructor looks for a free loopback address and starts a thread only if it gets one. That
 * thread receives a query, has answerTo() build the reply and sends it back, or sends nothing if
 * the reply is empty. The name, records and mode are shared with the test's thread under the
 * mutex; the question count and stop flag are atomics.
 */
#include "DnsResponder.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr quint16 typeSrv = 33;
constexpr quint16 classInternet = 1;
constexpr int headerBytes = 12;
enum ResponseCode : quint16 { noError = 0, serverFailure = 2, nameError = 3 };

// DNS fields are big-endian: 33 becomes the bytes 0x00 0x21.
void appendShort(QByteArray& bytes, quint16 value) {
    bytes += static_cast<char>(value >> 8);
    bytes += static_cast<char>(value & 0xFF);
}

quint16 shortAt(const QByteArray& bytes, qsizetype at) {
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

// Writes each label after its length and ends with a zero byte: "a.bc" becomes 1 'a' 2 'b' 'c' 0.
// Empty parts are skipped, so a trailing dot changes nothing.
QByteArray encodedName(const QString& name) {
    QByteArray encoded;
    for (const QString& label : name.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        const QByteArray bytes = label.toLatin1();
        encoded += static_cast<char>(bytes.size());
        encoded += bytes;
    }
    return encoded + '\0';
}

// The question's name, in lower case, and where the question ends; an end of 0 for a question
// that cannot be read.
QString questionName(const QByteArray& query, qsizetype& end) {
    QStringList labels;
    qsizetype at = headerBytes;
    while (at < query.size() && query[at] != '\0') {
        const auto length = static_cast<unsigned char>(query[at]);
        // A length above 63 is no plain label (compression pointers start at 0xC0), and a label
        // must leave at least one byte after it for the name to go on or end.
        if (length > 63 || at + 1 + length >= query.size()) {
            end = 0;
            return {};
        }
        labels << QString::fromLatin1(query.mid(at + 1, length)).toLower();
        at += 1 + length;
    }
    // For "ab.cd" the labels fill bytes 12 to 17 and the zero is byte 18, so the question ends at
    // 23, and a shorter query is refused.
    end = at + 1 + 4 <= query.size() ? at + 1 + 4 : 0;  // the name's end, type and class
    return labels.join(QLatin1Char('.'));
}

}  // namespace

DnsResponder::DnsResponder() {
    // An address of 127.53.0.0/16 that no other test's server holds.
    const int first = static_cast<int>(getpid() % 200);
    for (int attempt = 0; attempt < 200 && socket_ < 0; ++attempt) {
        const QString address =
            QStringLiteral("127.53.%1.%2").arg((first + attempt) % 200 + 1).arg(attempt % 250 + 1);
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(53);
        inet_pton(AF_INET, address.toLatin1().constData(), &local.sin_addr);
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0) {
            socket_ = fd;
            address_ = address;
        } else if (fd >= 0) {
            close(fd);
        }
    }
    if (socket_ >= 0) {
        thread_ = std::thread([this] { run(); });
    }
}

DnsResponder::~DnsResponder() {
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (socket_ >= 0) {
        close(socket_);
    }
}

void DnsResponder::serve(const QString& name, const QList<Service>& records) {
    const std::lock_guard lock(mutex_);
    // Lower case to match questionName(), which makes the comparison blind to case.
    name_ = name.toLower();
    records_ = records;
}

void DnsResponder::setMode(Mode mode) {
    const std::lock_guard lock(mutex_);
    mode_ = mode;
}

void DnsResponder::run() {
    while (!stopping_) {
        pollfd ready{socket_, POLLIN, 0};
        // The timeout lets the destructor's join() finish within about 50 ms when no queries come.
        if (poll(&ready, 1, 50) <= 0) {
            continue;
        }
        QByteArray query(512, '\0');
        sockaddr_in peer{};
        socklen_t peerSize = sizeof peer;
        const ssize_t size = recvfrom(socket_, query.data(), query.size(), 0,
                                      reinterpret_cast<sockaddr*>(&peer), &peerSize);
        // Also covers a failed receive, which gives -1.
        if (size < headerBytes) {
            continue;
        }
        query.resize(size);
        // Counted before the reply goes out, so a client that has its answer has been counted.
        // Queries met with silence count too.
        ++questions_;
        const QByteArray answer = answerTo(query);
        if (!answer.isEmpty()) {
            sendto(socket_, answer.constData(), answer.size(), 0,
                   reinterpret_cast<sockaddr*>(&peer), peerSize);
        }
    }
}

QByteArray DnsResponder::answerTo(const QByteArray& query) {
    qsizetype questionEnd = 0;
    const QString name = questionName(query, questionEnd);
    if (questionEnd == 0) {
        return {};
    }
    const std::lock_guard lock(mutex_);
    if (mode_ == Mode::Silence) {
        return {};
    }
    const bool known = name == name_ && shortAt(query, questionEnd - 4) == typeSrv;
    // A known name asked for another type, or in NoRecords mode, gets no records but still the
    // code noError: the name exists. Any other name gets nameError, except in ServerFailure mode,
    // where every question fails.
    const QList<Service> records = known && mode_ == Mode::Answer ? records_ : QList<Service>();
    const quint16 code = mode_ == Mode::ServerFailure ? serverFailure
                         : name == name_              ? noError
                                                      : nameError;
    // The mask 0x7900 keeps the opcode and the recursion-desired bit. A usual query with flags
    // 0x0100 is answered with 0x8580, or 0x8583 for an unknown name.
    const quint16 flags = shortAt(query, 2);
    QByteArray answer = query.left(2);  // the query's id
    // An answer (QR), with the query's opcode and recursion wish, authoritative, recursion offered.
    appendShort(answer, 0x8000 | (flags & 0x7900) | 0x0400 | 0x0080 | code);
    // The four counts are questions, answers, authority and additional records. Only the question
    // itself is copied back below, so whatever followed it in the query must not be counted.
    appendShort(answer, 1);
    appendShort(answer, static_cast<quint16>(records.size()));
    appendShort(answer, 0);
    appendShort(answer, 0);
    answer += query.mid(headerBytes, questionEnd - headerBytes);
    for (const Service& record : records) {
        const QByteArray target = encodedName(record.target);
        appendShort(answer, 0xC000 | headerBytes);  // the question's name
        appendShort(answer, typeSrv);
        appendShort(answer, classInternet);
        appendShort(answer, 0);
        appendShort(answer, 60);  // time to live
        // The data length covers three 16-bit fields and the encoded target: for "a.bc", 6 + 6 =
        // 12.
        appendShort(answer, static_cast<quint16>(6 + target.size()));
        appendShort(answer, record.priority);
        appendShort(answer, record.weight);
        appendShort(answer, record.port);
        answer += target;
    }
    return answer;
}
