#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {

// A request that did not give a success answer: no connection, time-out, an answer other than
// 2xx, an answer larger than the size cap, a file that cannot be written. what() is a readable
// message such as "HTTP 404 Not Found" or "Couldn't connect to server".
// What made a request fail, where it is known.
struct HttpErrorCause {
    bool refused = false;              // the server (or proxy) refused the connection
    bool timedOut = false;             // a time-out passed, connecting or waiting for bytes
    bool certificateRejected = false;  // the server's certificate did not verify
    bool tooLarge = false;             // the answer was larger than the size cap
    long status = 0;                   // an answer other than 2xx: its status
    QByteArray reason;                 // and its reason phrase
};

class HttpError : public std::runtime_error {
public:
    using Cause = HttpErrorCause;

    explicit HttpError(const std::string& message, bool noConnection = false, bool noAnswer = false,
                       Cause cause = {})
        : std::runtime_error(message),
          noConnection_(noConnection),
          noAnswer_(noConnection || noAnswer),
          cause_(std::move(cause)) {}

    // True when no connection to the server (or the proxy) was made: the name did not resolve,
    // the connection was refused or the connect time-out passed.
    bool noConnection() const { return noConnection_; }
    // True when the server gave not one byte of an answer: no connection, or one that it closed
    // or reset, or that timed out, before answering. Such a host does not serve at all.
    bool noAnswer() const { return noAnswer_; }
    const Cause& cause() const { return cause_; }

private:
    bool noConnection_;
    bool noAnswer_;
    Cause cause_;
};

struct HttpProxy {
    QString host;
    int port = 0;
    QString user;
    QString password;
};

struct HttpResponse {
    long status = 0;
    QByteArray body;                               // empty for HEAD and for downloads into a file
    QList<QPair<QByteArray, QByteArray>> headers;  // in arrival order, names as sent
    // Value of the first header with this name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

// One blocking HTTP(S) client over libcurl (one easy handle per client), for one worker thread.
// Defaults: no redirects followed, connect time-out 10 s, idle time-out 30 s (no byte for that
// long ends the request), no total time limit (a download the user watches and can stop may take
// long; requests of the program's own set one, so that a server trickling bytes cannot hold them),
// size cap 64 MiB for every answer's body, error answers included (their bodies are read and
// dropped), the system's proxy environment ignored.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void setProxy(const HttpProxy& proxy);  // host empty: no proxy
    void clearProxy();
    void setConnectTimeoutMs(long ms);
    void setIdleTimeoutMs(long ms);
    void setTotalTimeoutMs(long ms);  // 0: none
    void setMaxBytes(qint64 bytes);
    void setFollowRedirects(bool follow);
    // Asks for a compressed answer (gzip, deflate...), which arrives decoded; the size cap counts
    // the decoded bytes.
    void setAcceptCompressed(bool accept);
    void setUserAgent(const QString& agent);
    // Called while a body arrives; returning false aborts the request (HttpError "aborted").
    void setProgress(std::function<bool(qint64 received, qint64 total)> progress);
    // A request under way ends soon (HttpError "aborted") once `*flag` turns true, also while it
    // waits for a connection or for bytes; the flag must outlive the client. Null: no such flag.
    void setAbortFlag(const std::atomic<bool>* flag);
    // HTTPS servers are checked against the authorities in this file instead of the system's;
    // empty means the system's.
    void setCertificateAuthorities(const QString& file);

    // The name the HTTPS server of `url` presents its certificate for (its subject's common name,
    // else its first alternative name), read from a handshake that sends no request: for telling
    // the user whose certificate was not trusted. Empty when there is no such server.
    QString certificateName(const QString& url);

    HttpResponse head(const QString& url);
    HttpResponse get(const QString& url);
    // Writes the body to `path` whole: into a temporary file beside it, renamed on success, so a
    // failed or interrupted download never leaves a partial file at `path`.
    HttpResponse getToFile(const QString& url, const QString& path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace platform
