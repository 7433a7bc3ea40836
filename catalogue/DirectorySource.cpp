#include "catalogue/DirectorySource.h"

#include "catalogue/DirectoryList.h"
#include "core/TRConfig.h"
#include "platform/Environment.h"
#include "platform/HttpClient.h"
#include "platform/ServiceLookup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

namespace {

constexpr qint64 maxServerListBytes = 1024 * 1024;

void configure(platform::HttpClient& client, const DirectorySource::Settings& settings,
               qint64 maxBytes) {
    client.setProxy(settings.proxy);
    client.setFollowRedirects(true);
    client.setConnectTimeoutMs(DirectorySource::connectTimeoutMs);
    client.setIdleTimeoutMs(DirectorySource::idleTimeoutMs);
    client.setTotalTimeoutMs(DirectorySource::totalTimeoutMs);
    client.setMaxBytes(maxBytes);
    client.setAcceptCompressed(true);
}

QString withoutTrailingSlash(QString address) {
    while (address.endsWith(QLatin1Char('/'))) {
        address.chop(1);
    }
    return address;
}

// A server name of the discovery's answer: a host name or address with an optional port.
bool isHostName(const QString& name) {
    return !name.isEmpty() && name.size() <= 253 &&
           std::all_of(name.begin(), name.end(), [](QChar c) {
               return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                      (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                      (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                      c == QLatin1Char('-') || c == QLatin1Char(':');
           });
}

// The servers that the discovery host lists, with its scheme, each once, shuffled.
QStringList listedServers(const DirectorySource::Settings& settings,
                          const std::atomic<bool>* abort) {
    const QString& discovery = settings.discovery;
    platform::HttpClient client;
    configure(client, settings, maxServerListBytes);
    client.setAbortFlag(abort);
    const QUrl base(discovery);
    const QByteArray body = client.get(withoutTrailingSlash(discovery) + "/json/servers").body;
    QStringList servers;
    for (const QJsonValue entry : QJsonDocument::fromJson(body).array()) {
        const QString name = entry.toObject().value(QStringLiteral("name")).toString();
        const QString address = base.scheme() + QStringLiteral("://") + name;
        if (isHostName(name) && !servers.contains(address)) {
            servers << address;
        }
    }
    if (servers.isEmpty()) {
        throw platform::HttpError("the directory lists no servers");
    }
    std::shuffle(servers.begin(), servers.end(), std::mt19937(std::random_device{}()));
    return servers;
}

// The servers that the service record names, in its order, with the discovery host's scheme (and
// the port where it is not the scheme's own); `failure` says why there are none when the look-up
// failed.
QStringList recordedServers(const DirectorySource::Settings& settings,
                            const std::atomic<bool>* abort, QString& failure) {
    const platform::ServiceLookup::Answer answer =
        platform::ServiceLookup::lookup(settings.serviceRecord, settings.nameserver,
                                        platform::ServiceLookup::defaultTimeoutMs, abort);
    failure = answer.failure;
    const QString scheme = QUrl(settings.discovery).scheme();
    const int schemePort = scheme == QLatin1String("https") ? 443 : 80;
    QStringList servers;
    for (const platform::ServiceLookup::Target& target : answer.targets) {
        QString address = scheme + QStringLiteral("://") + target.host;
        if (target.port != schemePort) {
            address += QLatin1Char(':') + QString::number(target.port);
        }
        if (isHostName(target.host) && !servers.contains(address)) {
            servers << address;
        }
    }
    if (servers.isEmpty() && failure.isEmpty()) {
        failure = QStringLiteral("%1 names no servers").arg(settings.serviceRecord);
    }
    return servers;
}

bool isFresh(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.lastModified().secsTo(QDateTime::currentDateTime()) <
                                std::chrono::seconds(DirectorySource::refreshAfter).count();
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) ||
        file.size() > static_cast<qint64>(DirectoryList::maxTextBytes) + 1) {
        return {};
    }
    return file.readAll();
}

DirectorySource::Fetch fromFile(const QString& path, const QString& language) {
    DirectorySource::Fetch fetch;
    if (QFileInfo(path).size() > static_cast<qint64>(DirectoryList::maxTextBytes)) {
        fetch.tooLarge = true;
        return fetch;
    }
    // Mapped rather than read: the parser copies the text once anyway. The kept list is only ever
    // replaced by a rename, so the mapped file stays as it is while it is parsed.
    QFile file(path);
    const qint64 size = file.open(QIODevice::ReadOnly) ? file.size() : 0;
    const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    const QByteArray text = mapped == nullptr ? readAll(path) : QByteArray();
    const std::string_view json =
        mapped != nullptr
            ? std::string_view(reinterpret_cast<const char*>(mapped),
                               static_cast<std::size_t>(size))
            : std::string_view(text.constData(), static_cast<std::size_t>(text.size()));
    DirectoryList::Result list = DirectoryList::parse(json, language);
    fetch.records = std::move(list.records);
    fetch.tooLarge = list.tooLarge;
    return fetch;
}

// Downloads the list from one server into a file beside the kept one and parses it; the kept
// list is replaced only by one that parsed. Throws platform::HttpError.
DirectorySource::Fetch download(const DirectorySource::Settings& settings, const QString& server,
                                const QString& language) {
    const QString kept = DirectorySource::listPath();
    const QString fresh = kept + QStringLiteral(".new");
    platform::HttpClient client;
    configure(client, settings, static_cast<qint64>(DirectoryList::maxTextBytes));
    try {
        client.getToFile(withoutTrailingSlash(server) + DirectorySource::stationsPath, fresh);
    } catch (const platform::HttpError& error) {
        if (error.cause().tooLarge) {
            DirectorySource::Fetch fetch;
            fetch.tooLarge = true;
            return fetch;
        }
        throw;
    }
    DirectorySource::Fetch fetch = fromFile(fresh, language);
    if (fetch.records) {
        QFile::remove(kept);
        QFile::rename(fresh, kept);
    } else {
        QFile::remove(fresh);
    }
    return fetch;
}

}  // namespace

QString DirectorySource::listPath() {
    return platform::Environment::cacheFolder() + QStringLiteral("directory.json");
}

DirectorySource::Settings DirectorySource::Settings::current() {
    Settings settings;
    settings.override = RConfig->service(QStringLiteral("directory")).trimmed();
    settings.discovery = RConfig->service(QStringLiteral("directoryall")).trimmed();
    bool isNumber = false;
    const int port = RConfig->cPort.get().trimmed().toInt(&isNumber);
    // A proxy port that is no number leaves the proxy unused (the catalogue's requests fail).
    if (RConfig->cCheckProxy && isNumber) {
        settings.proxy = {RConfig->cAddres, port, RConfig->cLogin, RConfig->cPassword};
    }
    return settings;
}

QStringList DirectorySource::servers(const Settings& settings, const std::atomic<bool>* abort) {
    if (!settings.override.isEmpty()) {
        return {settings.override};
    }
    // The service record first: one small question to the resolver instead of a request to a
    // host name shared by all servers, which itself fails whenever the server it reaches does.
    QString recordFailure;
    const QStringList recorded = recordedServers(settings, abort, recordFailure);
    if (!recorded.isEmpty()) {
        return recorded;
    }
    try {
        return listedServers(settings, abort);
    } catch (const platform::HttpError& error) {
        throw platform::HttpError(recordFailure.toStdString() + "; " + error.what(),
                                  error.noConnection(), error.noAnswer(), error.cause());
    }
}

DirectorySource::Fetch DirectorySource::stored(const QString& language) {
    Fetch fetch = fromFile(listPath(), language);
    fetch.stored = fetch.records != nullptr;
    return fetch;
}

DirectorySource::Fetch DirectorySource::fetch(const Settings& settings, const QString& language,
                                              bool refresh) {
    if (!refresh && isFresh(listPath())) {
        Fetch kept = fromFile(listPath(), language);
        if (kept.records) {
            return kept;
        }
    }
    QDir().mkpath(platform::Environment::cacheFolder());
    QString failure;
    try {
        for (const QString& server : servers(settings)) {
            try {
                Fetch fetched = download(settings, server, language);
                if (fetched.records || fetched.tooLarge) {
                    return fetched;
                }
                failure = QStringLiteral("the answer of %1 is no station list").arg(server);
            } catch (const platform::HttpError& error) {
                failure = QString::fromUtf8(error.what());
            }
        }
    } catch (const platform::HttpError& error) {
        failure = QString::fromUtf8(error.what());  // the discovery failed
    }
    Fetch fallback = stored(language);
    fallback.serversDown = true;
    fallback.connectFailure = failure;
    return fallback;
}

namespace {

// The clicks under way, so that the program's end can stop them and wait for them: a thread
// left running would still use the HTTP library while the process tears it down.
struct ClicksUnderWay {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
    std::atomic<bool> stopping{false};
};

ClicksUnderWay& clicksUnderWay() {
    static ClicksUnderWay clicks;
    return clicks;
}

}  // namespace

bool DirectorySource::sendClick(const Settings& settings, const QString& uuid,
                                const std::atomic<bool>* abort) {
    const QByteArray plain = uuid.toLatin1();
    if (!DirectoryList::isUuid(std::string_view(plain.constData(), plain.size()))) {
        return false;
    }
    try {
        for (const QString& server : servers(settings, abort)) {
            try {
                platform::HttpClient client;
                configure(client, settings, maxServerListBytes);
                client.setAbortFlag(abort);
                client.get(withoutTrailingSlash(server) + QStringLiteral("/json/url/") + uuid);
                return true;
            } catch (const platform::HttpError&) {
                continue;  // the next server
            }
        }
    } catch (const platform::HttpError&) {
    }
    return false;
}

void DirectorySource::click(const QString& uuid) {
    // A click that cannot be delivered is of no consequence to the listener: nobody waits for it.
    const QByteArray plain = uuid.toLatin1();
    if (!DirectoryList::isUuid(std::string_view(plain.constData(), plain.size()))) {
        return;
    }
    ClicksUnderWay& clicks = clicksUnderWay();
    {
        const std::lock_guard lock(clicks.mutex);
        if (clicks.stopping) {
            return;
        }
        ++clicks.running;
    }
    std::thread([settings = Settings::current(), uuid, &clicks] {
        sendClick(settings, uuid, &clicks.stopping);
        const std::lock_guard lock(clicks.mutex);
        --clicks.running;
        clicks.done.notify_all();
    }).detach();
}

void DirectorySource::stopClicks() {
    ClicksUnderWay& clicks = clicksUnderWay();
    std::unique_lock lock(clicks.mutex);
    clicks.stopping = true;
    clicks.done.wait(lock, [&clicks] { return clicks.running == 0; });
}
