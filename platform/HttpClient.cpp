#include "platform/HttpClient.h"
#include "platform/Version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <curl/curl.h>

#include <mutex>

namespace platform {

namespace {

constexpr long kDefaultConnectTimeoutMs = 10'000;
constexpr long kDefaultIdleTimeoutMs = 30'000;
// The cap holds for getToFile() as well, so a larger download needs setMaxBytes() first.
constexpr qint64 kDefaultMaxBytes = 64 * 1024 * 1024;

// Runs from each client's constructor ahead of curl_easy_init(); call_once keeps clients built on
// several threads from initialising libcurl at the same time.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isSuccess(long status) {
    return status >= 200 && status < 300;
}

QString sizeText(qint64 bytes) {
    return QString::number(bytes) + " bytes";
}

// From libcurl's text form of a certificate ("Subject:C = RU, CN = radio.example", "X509v3 Subject
// Alternative Name:DNS:radio.example, IP Address:127.0.0.1"): the common name, else the first
// alternative name.
QString certificateNameOf(const curl_slist* fields) {
    QString alternative;
    for (const curl_slist* field = fields; field != nullptr; field = field->next) {
        const QString line = QString::fromUtf8(field->data);
        if (line.startsWith(QLatin1String("Subject:"))) {
            for (const QString& part : line.mid(8).split(',')) {
                const QString item = part.trimmed();
                if (item.startsWith(QLatin1String("CN"))) {
                    return item.mid(item.indexOf('=') + 1).trimmed();
                }
            }
        } else if (line.startsWith(QLatin1String("X509v3 Subject Alternative Name:")) &&
                   alternative.isEmpty()) {
            const QString first = line.mid(line.indexOf(':') + 1).split(',').value(0).trimmed();
            alternative = first.mid(first.lastIndexOf(':') + 1);
        }
    }
    return alternative;
}

}  // namespace

QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

// Tells an absent header from one sent with an empty value, as header() returns an empty text for
// both.
bool HttpResponse::hasHeader(const QByteArray& name) const {
    for (const auto& entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

struct HttpClient::Impl {
    CURL* curl = nullptr;
    HttpProxy proxy;
    long connectTimeoutMs = kDefaultConnectTimeoutMs;
    long idleTimeoutMs = kDefaultIdleTimeoutMs;
    long totalTimeoutMs = 0;  // none
    qint64 maxBytes = kDefaultMaxBytes;
    bool followRedirects = false;
    bool acceptCompressed = false;
    QByteArray userAgent = "Tunavox/" TVX_VERSION;
    std::function<bool(qint64, qint64)> progress;
    const std::atomic<bool>* abortFlag = nullptr;
    QByteArray caFile;

    // State of the request under way; reset by perform().
    struct Transfer {
        HttpResponse response;
        QByteArray reason;  // reason phrase of the last status line
        bool headOnly = false;
        QSaveFile* file = nullptr;
        qint64 received = 0;
        qint64 lastReported = -1;
        QString failure;  // set by a callback that stopped the transfer
        bool tooLarge = false;
    } t;

    HttpResponse perform(const QString& url, bool headOnly, QSaveFile* file);
    void applyOptions(const QByteArray& url);
    void applyProxy();
    [[noreturn]] void raise(CURLcode code, const char* errorText);

    size_t onHeader(const char* data, size_t size);
    size_t onBody(const char* data, size_t size);
    int onProgress(curl_off_t total, curl_off_t now);

    // libcurl's C callbacks, run on the thread inside perform(): trampolines into the members.
    static size_t headerCallback(char* data, size_t size, size_t count, void* self) {
        return static_cast<Impl*>(self)->onHeader(data, size * count);
    }
    static size_t writeCallback(char* data, size_t size, size_t count, void* self) {
        return static_cast<Impl*>(self)->onBody(data, size * count);
    }
    static int progressCallback(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t,
                                curl_off_t) {
        return static_cast<Impl*>(self)->onProgress(dlTotal, dlNow);
    }
};

size_t HttpClient::Impl::onHeader(const char* data, size_t size) {
    QByteArray line(data, qsizetype(size));
    while (line.endsWith('\n') || line.endsWith('\r')) {
        line.chop(1);
    }
    if (line.startsWith("HTTP/")) {
        // A new response begins (after a 100 Continue, a proxy's CONNECT answer or a redirect).
        const QList<QByteArray> parts = line.split(' ');
        t.response.status = parts.size() > 1 ? parts[1].toLong() : 0;
        t.reason = parts.size() > 2 ? line.mid(parts[0].size() + parts[1].size() + 2).trimmed()
                                    : QByteArray();
        t.response.headers.clear();
        return size;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon > 0) {
        t.response.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        return size;
    }
    if (line.isEmpty() && !t.headOnly && isSuccess(t.response.status)) {
        bool known = false;
        const qint64 announced = t.response.header("Content-Length").toLongLong(&known);
        if (known && announced > maxBytes) {
            t.failure = "The answer (" + sizeText(announced) + ") is larger than the limit of " +
                        sizeText(maxBytes);
            t.tooLarge = true;
            return 0;
        }
    }
    return size;
}

// An error answer's body is not kept, but it counts against the cap like any other, so an
// endless error page ends the request too.
size_t HttpClient::Impl::onBody(const char* data, size_t size) {
    t.received += qint64(size);
    if (t.received > maxBytes) {
        t.failure = "The answer is larger than the limit of " + sizeText(maxBytes);
        t.tooLarge = true;
        return 0;
    }
    if (!isSuccess(t.response.status)) {
        return size;
    }
    if (t.file == nullptr) {
        t.response.body.append(data, qsizetype(size));
    } else if (t.file->write(data, qint64(size)) != qint64(size)) {
        t.failure = "Cannot write " + t.file->fileName() + ": " + t.file->errorString();
        return 0;
    }
    return size;
}

int HttpClient::Impl::onProgress(curl_off_t total, curl_off_t now) {
    // libcurl calls this about once a second even while nothing arrives.
    if (abortFlag != nullptr && abortFlag->load()) {
        t.failure = "aborted";
        return 1;
    }
    // Skips repeated calls without new bytes. The abort flag is tested before this, since it must
    // work during a stall as well.
    if (!progress || now == t.lastReported) {
        return 0;
    }
    t.lastReported = now;
    if (!progress(qint64(now), qint64(total))) {
        t.failure = "aborted";
        return 1;
    }
    return 0;
}

void HttpClient::Impl::applyProxy() {
    if (proxy.host.isEmpty()) {
        // An empty proxy also keeps curl from taking one from the environment.
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        return;
    }
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.host.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PROXYPORT, long(proxy.port));
    // An empty list overrides no_proxy from the environment, so the proxy serves every host.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
    if (!proxy.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxy.user.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxy.password.toUtf8().constData());
    }
}

void HttpClient::Impl::applyOptions(const QByteArray& url) {
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalTimeoutMs);
    // curl measures stalls in whole seconds: a time-out below one second counts as one.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, (idleTimeoutMs + 999) / 1000));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.constData());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Impl::headerCallback);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Impl::writeCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Impl::progressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (acceptCompressed) {
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // every coding curl can decode
    }
    if (!caFile.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    }
    applyProxy();
}

void HttpClient::Impl::raise(CURLcode code, const char* errorText) {
    if (!t.failure.isEmpty()) {
        HttpError::Cause cause;
        cause.tooLarge = t.tooLarge;
        throw HttpError(t.failure.toStdString(), false, false, cause);
    }
    curl_off_t connectedAfter = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectedAfter);
    const bool noConnection =
        code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ||
        code == CURLE_COULDNT_CONNECT || (code == CURLE_OPERATION_TIMEDOUT && connectedAfter == 0);
    long answerBytes = 0;
    curl_easy_getinfo(curl, CURLINFO_HEADER_SIZE, &answerBytes);
    const bool connectionLost = code == CURLE_GOT_NOTHING || code == CURLE_RECV_ERROR ||
                                code == CURLE_SEND_ERROR || code == CURLE_OPERATION_TIMEDOUT;
    HttpError::Cause cause;
    cause.refused = code == CURLE_COULDNT_CONNECT;
    cause.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    cause.certificateRejected = code == CURLE_PEER_FAILED_VERIFICATION;
    throw HttpError(errorText[0] != '\0' ? errorText : curl_easy_strerror(code), noConnection,
                    connectionLost && answerBytes == 0, cause);
}

HttpResponse HttpClient::Impl::perform(const QString& url, bool headOnly, QSaveFile* file) {
    t = Transfer{};
    t.headOnly = headOnly;
    t.file = file;
    const QByteArray encodedUrl = url.toUtf8();
    applyOptions(encodedUrl);
    if (headOnly) {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (code != CURLE_OK) {
        raise(code, errorText);
    }
    if (!isSuccess(t.response.status)) {
        QByteArray message = "HTTP " + QByteArray::number(t.response.status);
        if (!t.reason.isEmpty()) {
            message += ' ' + t.reason;
        }
        HttpError::Cause cause;
        cause.status = t.response.status;
        cause.reason = t.reason;
        throw HttpError(message.toStdString(), false, false, cause);
    }
    return std::move(t.response);
}

HttpClient::HttpClient() : d(std::make_unique<Impl>()) {
    initCurlOnce();
    d->curl = curl_easy_init();
    // When this throws, the destructor does not run, but there is no handle to release and `d`
    // frees itself.
    if (d->curl == nullptr) {
        throw HttpError("Cannot start the HTTP client");
    }
}

HttpClient::~HttpClient() {
    curl_easy_cleanup(d->curl);
}

void HttpClient::setProxy(const HttpProxy& proxy) {
    d->proxy = proxy;
}

void HttpClient::clearProxy() {
    d->proxy = HttpProxy{};
}

void HttpClient::setConnectTimeoutMs(long ms) {
    d->connectTimeoutMs = ms;
}

void HttpClient::setIdleTimeoutMs(long ms) {
    d->idleTimeoutMs = ms;
}

void HttpClient::setTotalTimeoutMs(long ms) {
    d->totalTimeoutMs = ms;
}

void HttpClient::setMaxBytes(qint64 bytes) {
    d->maxBytes = bytes;
}

void HttpClient::setFollowRedirects(bool follow) {
    d->followRedirects = follow;
}

void HttpClient::setAcceptCompressed(bool accept) {
    d->acceptCompressed = accept;
}

void HttpClient::setUserAgent(const QString& agent) {
    d->userAgent = agent.toUtf8();
}

void HttpClient::setProgress(std::function<bool(qint64, qint64)> progress) {
    d->progress = std::move(progress);
}

void HttpClient::setAbortFlag(const std::atomic<bool>* flag) {
    d->abortFlag = flag;
}

void HttpClient::setCertificateAuthorities(const QString& file) {
    d->caFile = QFile::encodeName(file);
}

// The handshake is not verified, since it runs to read the name of a certificate that failed to
// verify; it sends no request and nothing it receives is used but that name.
QString HttpClient::certificateName(const QString& url) {
    d->t = Impl::Transfer{};
    const QByteArray encodedUrl = url.toUtf8();
    d->applyOptions(encodedUrl);
    curl_easy_setopt(d->curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(d->curl, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(d->curl, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(d->curl, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(d->curl, CURLOPT_CERTINFO, 1L);
    QString name;
    curl_certinfo* info = nullptr;
    if (curl_easy_perform(d->curl) == CURLE_OK &&
        curl_easy_getinfo(d->curl, CURLINFO_CERTINFO, &info) == CURLE_OK && info != nullptr &&
        info->num_of_certs > 0) {
        name = certificateNameOf(info->certinfo[0]);
    }
    curl_easy_reset(d->curl);  // no verification is left switched off for a later request
    return name;
}

HttpResponse HttpClient::head(const QString& url) {
    return d->perform(url, true, nullptr);
}

HttpResponse HttpClient::get(const QString& url) {
    return d->perform(url, false, nullptr);
}

HttpResponse HttpClient::getToFile(const QString& url, const QString& path) {
    // The result is not checked here, because a folder that could not be made shows up as a
    // failure to open the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw HttpError(("Cannot write " + path + ": " + file.errorString()).toStdString());
    }
    HttpResponse response = d->perform(url, false, &file);  // on failure the file is discarded
    // The file appears under its final name only now, after perform() has accepted the status and
    // the whole body.
    if (!file.commit()) {
        throw HttpError(("Cannot write " + path + ": " + file.errorString()).toStdString());
    }
    return response;
}

}  // namespace platform
