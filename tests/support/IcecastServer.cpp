/*
 * Runs a real Icecast process on a loopback port for tests and questions it over HTTP. The
 * constructor picks a port and random passwords, prepares a temporary directory with the
 * configuration, and starts the server. Later calls use the admin account to wait for mounts, read
 * statistics and set titles, or connect as a listener to see which title a newcomer gets. The same
 * port and configuration serve each start, so a test can stop the server and start it again at the
 * same URL.
 */
#include "tests/support/IcecastServer.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QThread>
#include <QUrl>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace {

QByteArray randomSecret() {
    return QByteArray::number(QRandomGenerator::system()->generate64(), 16);
}

// The ICY metadata block that follows the first `metaint` bytes of audio: a length byte (in units
// of 16 bytes) and that many bytes of "key='value';" text; nullopt until it is complete.
std::optional<QByteArray> firstMetadataBlock(const QByteArray& received, int metaint) {
    // With a metaint of 16000, byte 16000 is the length byte. If it holds 2, the text is the 32
    // bytes from 16001 on, and the block is complete at 16033 bytes received. A length byte of 0
    // gives an empty block, which still counts as complete.
    if (metaint <= 0 || received.size() <= metaint) {
        return std::nullopt;
    }
    const int length = static_cast<unsigned char>(received[metaint]) * 16;
    if (received.size() < metaint + 1 + length) {
        return std::nullopt;
    }
    return received.mid(metaint + 1, length);
}

QString streamTitleOf(const QByteArray& block) {
    const QByteArray key = "StreamTitle='";
    const int start = block.indexOf(key);
    if (start < 0) {
        // Empty but not null: a block without a title differs from the null string that
        // firstTitleForNewListener() returns when no block came.
        return QStringLiteral("");
    }
    // The title ends at quote and semicolon together, so an apostrophe inside it, as in "Don't
    // Stop", is kept. Without that end, the rest of the block is taken.
    const int end = block.indexOf("';", start + key.size());
    return QString::fromUtf8(
        block.mid(start + key.size(), end < 0 ? -1 : end - start - key.size()));
}

int freeLoopbackPort() {
    QTcpServer probe;
    // Port 0 makes the system choose a free port; the probe gives it up on return, so that Icecast
    // can bind it.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace

IcecastServer::IcecastServer(int burstBytes)
    : port_(freeLoopbackPort()),
      burstBytes_(burstBytes),
      sourcePassword_(randomSecret()),
      adminPassword_(randomSecret()) {
    // Icecast runs as "nobody": it must read the configuration and write its logs.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
    // The log directory and the configuration must be in place before start(), because the server
    // reads the one and writes to the other as it comes up.
    QDir(dir_.path()).mkdir("log");
    QFile::setPermissions(dir_.filePath("log"), QFileDevice::Permissions(0x7777));
    writeConfig();
    start();
}

IcecastServer::~IcecastServer() {
    stop();
}

void IcecastServer::writeConfig() const {
    QFile file(dir_.filePath("icecast.xml"));
    file.open(QIODevice::WriteOnly);
    // Each single arg() fills the lowest-numbered place left: the passwords take %1 and %2, then
    // the port %3, the log directory %4 and the burst size %5, although %5 stands first in the
    // text. Reordering the calls would mix up the values.
    file.write(QString(R"(<icecast>
  <limits><clients>50</clients><sources>10</sources><burst-size>%5</burst-size></limits>
  <authentication>
    <source-password>%1</source-password>
    <admin-user>admin</admin-user><admin-password>%2</admin-password>
  </authentication>
  <hostname>127.0.0.1</hostname>
  <listen-socket><port>%3</port><bind-address>127.0.0.1</bind-address></listen-socket>
  <fileserve>1</fileserve>
  <paths>
    <logdir>%4</logdir>
    <webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot>
  </paths>
  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>2</loglevel></logging>
  <security><chroot>0</chroot></security>
</icecast>
)")
                   .arg(QString::fromLatin1(sourcePassword_), QString::fromLatin1(adminPassword_))
                   .arg(port_)
                   .arg(dir_.filePath("log"))
                   .arg(burstBytes_)
                   .toUtf8());
    file.close();
    // Readable by others because the server runs under another account than the one that writes
    // this file.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
}

bool IcecastServer::start() {
    if (running()) {
        return true;
    }
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start("runuser",
                   {"-u", "nobody", "--", "icecast2", "-c", dir_.filePath("icecast.xml")});
    // A started process does not yet serve, so this polls until a page comes back: up to 100 tries
    // with 100 ms between them, about 10 s when refused connections fail at once. On false the
    // process may still be running.
    for (int i = 0; i < 100; ++i) {
        if (httpStatus("/status-json.xsl") == 200) {
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

void IcecastServer::stop() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    // Gives the server 5 s to end by itself, then kills the process and waits up to 2 s more, so
    // that a following start() does not find it running.
    process_.terminate();  // runuser passes the signal on to icecast2
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

bool IcecastServer::running() const {
    return process_.state() != QProcess::NotRunning;
}

QByteArray IcecastServer::url(const QString& mount) const {
    return "http://127.0.0.1:" + QByteArray::number(port_) + mount.toUtf8();
}

// Returns 0 when no HTTP answer came at all, which callers can treat like any other status that is
// not 200. That is how start() rides out refused connections.
int IcecastServer::httpStatus(const std::string& path) const {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(std::chrono::seconds(1));
    client.set_basic_auth("admin", adminPassword_.toStdString());
    auto result = client.Get(path);
    return result ? result->status : 0;
}

bool IcecastServer::waitForMount(const QString& mount, int timeoutMs) const {
    const std::string path = "/admin/stats?mount=" + mount.toStdString();
    // Counts only the sleeps, not the time the requests take, so the wait can exceed timeoutMs. A
    // timeout of 250 gives three tries (at 0, 100 and 200), and one of 0 still gives one.
    for (int waited = 0; waited <= timeoutMs; waited += 100) {
        if (httpStatus(path) == 200) {
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

// The first count named `tag` in the server's statistics (of `mount`, or the server's own).
int IcecastServer::statistic(const std::string& tag, const QString& mount) const {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(std::chrono::seconds(1));
    client.set_basic_auth("admin", adminPassword_.toStdString());
    const std::string path =
        mount.isEmpty() ? "/admin/stats"
                        : "/admin/stats?mount=" + QUrl::toPercentEncoding(mount).toStdString();
    const auto result = client.Get(path);
    if (!result || result->status != 200) {
        return -1;
    }
    // The brackets make the match exact: "<listeners>" does not match "<listener_connections>".
    // From "<listeners>3</listeners>" atoi() reads 3 and stops at the next bracket. A result of -1
    // means no answer or no such tag, as distinct from a true count of 0.
    const std::string open = "<" + tag + ">";
    const std::size_t at = result->body.find(open);
    return at == std::string::npos ? -1 : std::atoi(result->body.c_str() + at + open.size());
}

// The server's total comes before the mounts' own counts; asked for one mount, only its count is
// there.
int IcecastServer::listeners(const QString& mount) const {
    return statistic("listeners", mount);
}

int IcecastServer::listenerConnections() const {
    return statistic("listener_connections", {});
}

bool IcecastServer::setTitle(const QString& mount, const QString& title) const {
    // Both values are percent-encoded, or an "&" in a title would end the song parameter early.
    const std::string path =
        "/admin/metadata?mode=updinfo&mount=" + QUrl::toPercentEncoding(mount).toStdString() +
        "&song=" + QUrl::toPercentEncoding(title).toStdString();
    return httpStatus(path) == 200;
}

QString IcecastServer::firstTitleForNewListener(const QString& mount) const {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(std::chrono::seconds(1));
    client.set_read_timeout(std::chrono::seconds(5));
    int metaint = 0;
    QByteArray received;
    std::optional<QByteArray> block;
    client.Get(
        mount.toStdString(), httplib::Headers{{"Icy-MetaData", "1"}},
        [&](const httplib::Response& response) {
            // Runs before any audio arrives. Returning false drops the request when the mount is
            // absent or sends no metadata, and the result is then a null string.
            metaint = std::atoi(response.get_header_value("icy-metaint").c_str());
            return response.status == 200 && metaint > 0;
        },
        [&](const char* data, std::size_t size) {
            // Data comes in pieces of any size, so the block is looked for again in all the bytes
            // so far. Hanging up makes the request itself count as failed, which is why its result
            // is ignored and only the block decides.
            received.append(data, qsizetype(size));
            block = firstMetadataBlock(received, metaint);
            return !block;  // enough read: hang up
        });
    return block ? streamTitleOf(*block) : QString();
}

bool IcecastServer::setTitleForNewListeners(const QString& mount, const QString& title,
                                            int timeoutMs) const {
    if (!setTitle(mount, title)) {
        return false;
    }
    // An accepted update does not prove what a newcomer hears first, so this connects as a new
    // listener every 200 ms or so until the title matches. Each try opens a listener connection of
    // its own, which a test that counts connections has to allow for.
    for (int waited = 0; waited <= timeoutMs; waited += 200) {
        if (firstTitleForNewListener(mount) == title) {
            return true;
        }
        QThread::msleep(200);
    }
    return false;
}
