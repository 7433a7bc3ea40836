#include "platform/HttpClient.h"

#include "tests/support/ClosingListener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using platform::HttpClient;
using platform::HttpError;
using platform::HttpProxy;
using ::testing::HasSubstr;

namespace {

const std::string kLastModified = "Tue, 04 Jun 2024 10:00:00 GMT";
const std::string kBody = "catalogue bytes";
// The large answer is four times the cap, while kBody with its 15 bytes fits under it.
constexpr size_t kLargeSize = 4000;
constexpr qint64 kCap = 1000;

// An httplib server on 127.0.0.1 and a random port, run on its own thread for one test.
class LoopbackServer {
public:
    // The port is bound first, so that it is known before the thread starts to listen. The loop
    // waits until the server runs, so that a test cannot send a request or stop the server too
    // early. The server is only referenced and has to outlive this object.
    explicit LoopbackServer(httplib::Server& server) : server_(server) {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LoopbackServer() {
        // stop() makes listen_after_bind() return. Without it, join() would wait for ever.
        server_.stop();
        thread_.join();
    }
    QString url(const QString& path) const {
        return QString("http://127.0.0.1:%1%2").arg(port_).arg(path);
    }
    int port() const { return port_; }

private:
    httplib::Server& server_;
    int port_ = 0;
    std::thread thread_;
};

// Sleeps in small steps until the test ends, so that a stalling handler never holds up the stop.
void stallUntil(const std::atomic<bool>& stopping, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!stopping && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The constructor only registers routes; nothing listens until a test creates its LoopbackServer.
// The client tests that need no server, such as the one for file addresses, leave it out.
class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() {
        server.Get("/catalogue.zip", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Last-Modified", kLastModified);
            res.set_content(kBody, "application/zip");
        });
        // Redirects to the small file, so the same route serves to test both a refused and a
        // followed redirect.
        server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/catalogue.zip", 301);
        });
        server.Get("/large", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kLargeSize, 'x'), "application/octet-stream");
        });
        server.Get("/large-chunked", [](const httplib::Request&, httplib::Response& res) {
            // A chunked answer has no Content-Length, so the client cannot know the size
            // beforehand. The provider is called with the number of bytes sent so far and writes
            // 100 each time: 40 calls make the 4000 bytes, and the next one ends the answer.
            res.set_chunked_content_provider(
                "application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                    if (offset >= kLargeSize) {
                        sink.done();
                        return true;
                    }
                    return sink.write(std::string(100, 'y').data(), 100);
                });
        });
        server.Get("/stall-before-answer", [this](const httplib::Request&, httplib::Response& res) {
            stallUntil(stopping, std::chrono::seconds(10));
            res.set_content(kBody, "text/plain");
        });
        server.Get("/stall-in-body", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain",
                                             [this](size_t offset, httplib::DataSink& sink) {
                                                 // The first call sends a few bytes, so the client
                                                 // already has the status and part of the body when
                                                 // the silence starts. Returning false later breaks
                                                 // the answer off instead of completing it.
                                                 if (offset == 0) {
                                                     return sink.write("start", 5);
                                                 }
                                                 stallUntil(stopping, std::chrono::seconds(10));
                                                 return false;
                                             });
        });
        // One byte every 200 ms for as long as the test runs: never idle, never done.
        server.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            // Each call waits 200 ms and sends one byte, well within the idle limit of 5000 ms
            // that the test sets.
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return !stopping && sink.write("x", 1);
            });
        });
        // An error page that never ends.
        server.Get("/endless-error", [this](const httplib::Request&, httplib::Response& res) {
            // The status is set before the body, so the client knows that the request has failed
            // while the page keeps coming in pieces of 4096 bytes.
            res.status = 404;
            res.set_chunked_content_provider("text/html", [this](size_t, httplib::DataSink& sink) {
                static const std::string page(4096, 'e');
                return !stopping && sink.write(page.data(), page.size());
            });
        });
    }
    ~HttpClientTest() override { stopping = true; }

    std::atomic<bool> stopping = false;
    httplib::Server server;
    QTemporaryDir folder;
};

// A file that cannot be opened gives "<missing>", so a failed check tells it apart from an empty
// file.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Returns the message of the HttpError that the request throws, or "<no error>" if it succeeds. An
// exception of another type is not caught and fails the test.
std::string errorOf(const std::function<void()>& request) {
    try {
        request();
    } catch (const HttpError& error) {
        return error.what();
    }
    return "<no error>";
}

// A port on 127.0.0.1 on which nothing listens.
int closedPort() {
    // The address has port 0, so bind() lets the system choose a free port and getsockname() tells
    // which. Closing the socket without ever listening leaves a port that refuses connections.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The port is stored in network byte order and has to be converted before it is put into an
    // address.
    return ntohs(address.sin_port);
}

}  // namespace

TEST_F(HttpClientTest, HeadGivesStatusAndHeadersWithoutBody) {
    LoopbackServer running(server);
    HttpClient client;
    const auto response = client.head(running.url("/catalogue.zip"));
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.body.isEmpty());
    // Header names are found whatever their case: the server sends "Last-Modified", and both
    // spellings used here match it.
    EXPECT_EQ(response.header("last-modified").toStdString(), kLastModified);
    EXPECT_TRUE(response.hasHeader("LAST-MODIFIED"));
    // The length is that of the body a GET would bring, 15 bytes, although the HEAD answer has
    // none.
    EXPECT_EQ(response.header("Content-Length"), QByteArray::number(qsizetype(kBody.size())));
    EXPECT_FALSE(response.hasHeader("X-Absent"));
}

TEST_F(HttpClientTest, GetReturnsTheWholeBody) {
    LoopbackServer running(server);
    HttpClient client;
    // The second request uses the same client, so nothing of the first answer may remain in the
    // next body. It also shows that a chunked answer is put together in full.
    EXPECT_EQ(client.get(running.url("/catalogue.zip")).body.toStdString(), kBody);
    EXPECT_EQ(client.get(running.url("/large-chunked")).body,
              QByteArray(kLargeSize, 'y'));  // same handle again
}

TEST_F(HttpClientTest, AnswersOtherThanSuccessFailWithTheStatusInTheMessage) {
    LoopbackServer running(server);
    HttpClient client;
    EXPECT_EQ(errorOf([&] { client.get(running.url("/no-such-file")); }), "HTTP 404 Not Found");
    EXPECT_EQ(errorOf([&] { client.head(running.url("/no-such-file")); }), "HTTP 404 Not Found");
    // A redirect counts as a failure unless following is switched on, which it is not by default.
    EXPECT_EQ(errorOf([&] { client.get(running.url("/moved")); }), "HTTP 301 Moved Permanently");
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWhenAskedFor) {
    LoopbackServer running(server);
    HttpClient client;
    client.setFollowRedirects(true);
    EXPECT_EQ(client.get(running.url("/moved")).body.toStdString(), kBody);
}

TEST_F(HttpClientTest, AnswersLargerThanTheCapFailWithOrWithoutALength) {
    LoopbackServer running(server);
    HttpClient client;
    client.setMaxBytes(kCap);
    // The first route announces its 4000 bytes in the header. The second does not, so its excess
    // can be noticed only by counting what arrives. Both must give the same message.
    for (const char* path : {"/large", "/large-chunked"}) {
        const std::string message = errorOf([&] { client.get(running.url(path)); });
        EXPECT_THAT(message, HasSubstr("larger than the limit of 1000 bytes")) << path;
        const QString target = folder.filePath("big.bin");
        EXPECT_THAT(errorOf([&] { client.getToFile(running.url(path), target); }),
                    HasSubstr("larger than"));
        // No part of the refused answer may remain under the target name.
        EXPECT_FALSE(QFile::exists(target)) << path;
    }
    EXPECT_EQ(client.head(running.url("/large")).status, 200);  // a HEAD carries no body to cap
    // The cap is inclusive: an answer of exactly 4000 bytes passes a limit of 4000.
    client.setMaxBytes(kLargeSize);
    EXPECT_EQ(client.get(running.url("/large")).body.size(), qsizetype(kLargeSize));
}

TEST_F(HttpClientTest, AServerThatFallsSilentEndsTheRequestAfterTheIdleTimeOut) {
    LoopbackServer running(server);
    HttpClient client;
    // The routes stay silent for up to 10 seconds, far longer than this limit. One is silent
    // before the status and the other in the middle of the body, and both have to end as "too
    // slow".
    client.setIdleTimeoutMs(1000);
    for (const char* path : {"/stall-before-answer", "/stall-in-body"}) {
        EXPECT_THAT(errorOf([&] { client.get(running.url(path)); }), HasSubstr("too slow")) << path;
    }
}

// A server that sends a byte now and then is never idle: only the total limit ends it. The
// request returning at all is the proof, since the server never stops on its own.
TEST_F(HttpClientTest, ATricklingServerIsEndedByTheTotalTimeLimit) {
    LoopbackServer running(server);
    HttpClient client;
    // The idle limit is set well past the total one, so that a slow machine (or a thread checker)
    // delaying a byte cannot end the request through the idle limit first.
    client.setIdleTimeoutMs(5000);
    // At one byte every 200 ms, some seven bytes arrive before this limit is reached.
    client.setTotalTimeoutMs(1500);
    const std::string message = errorOf([&] { client.get(running.url("/trickle")); });
    EXPECT_THAT(message, HasSubstr("timed out"));
    // The error is built anew from the message alone. A time-out on an open connection must not be
    // taken for a server that cannot be reached.
    EXPECT_FALSE(HttpError(message).noConnection());
}

TEST_F(HttpClientTest, AnEndlessErrorBodyCountsAgainstTheCap) {
    LoopbackServer running(server);
    HttpClient client;
    // The cap of 65536 bytes equals 16 of the server's pages of 4096. The body of a 404 is counted
    // like any other, so the request ends with the size error rather than reading on without end.
    client.setMaxBytes(64 * 1024);
    EXPECT_THAT(errorOf([&] { client.get(running.url("/endless-error")); }),
                HasSubstr("larger than the limit of 65536 bytes"));
    const QString target = folder.filePath("error.bin");
    EXPECT_THAT(errorOf([&] { client.getToFile(running.url("/endless-error"), target); }),
                HasSubstr("larger than"));
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(HttpClientTest, NoServerListeningIsAConnectionError) {
    LoopbackServer running(server);
    HttpClient client;
    try {
        // The port is one that was just released, so the connection is refused. The client reports
        // this as no connection and also as no answer.
        client.get(QString("http://127.0.0.1:%1/x").arg(closedPort()));
        ADD_FAILURE() << "no error";
    } catch (const HttpError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Couldn't connect to server"));
        EXPECT_TRUE(error.noConnection());
        EXPECT_TRUE(error.noAnswer());
    }
    // The contrast: a 404 is a failure too, but it came from a server, so both questions are
    // answered with false.
    try {
        client.get(running.url("/no-such-file"));
        ADD_FAILURE() << "no error";
    } catch (const HttpError& error) {
        EXPECT_FALSE(error.noConnection()) << "an answer, even an error, is a connection";
        EXPECT_FALSE(error.noAnswer());
    }
}

// The third case between the two above: the connection is accepted, so noConnection() is false,
// but it closes before any byte comes back, so noAnswer() is true.
TEST_F(HttpClientTest, AConnectionClosedWithoutAByteOfAnswerIsNoAnswer) {
    ClosingListener closing;
    HttpClient client;
    try {
        client.get(closing.url("/x"));
        ADD_FAILURE() << "no error";
    } catch (const HttpError& error) {
        EXPECT_FALSE(error.noConnection()) << error.what();
        EXPECT_TRUE(error.noAnswer()) << error.what();
    }
    // One accepted connection means that the client did not send the request a second time.
    EXPECT_EQ(closing.accepted(), 1);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreFetched) {
    // The file really exists and can be read, so the failure must come from the scheme of the
    // address and not from a missing file.
    QFile secret(folder.filePath("local.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("local");
    secret.close();
    HttpClient client;
    EXPECT_THAT(errorOf([&] { client.get("file://" + secret.fileName()); }),
                HasSubstr("not supported"));
}

TEST_F(HttpClientTest, DownloadReplacesTheFileWholeOrLeavesItUntouched) {
    LoopbackServer running(server);
    // The cache folder does not exist yet; the successful download below has to create it.
    const QString target = folder.filePath("cache/catalogue.zip");
    HttpClient client;
    client.setMaxBytes(kCap);

    EXPECT_THAT(errorOf([&] { client.getToFile(running.url("/missing"), target); }),
                HasSubstr("404"));
    EXPECT_FALSE(QFile::exists(target));

    client.getToFile(running.url("/catalogue.zip"), target);
    EXPECT_EQ(fileBytes(target).toStdString(), kBody);

    // With a good file in place, three kinds of failure follow: an error status, an answer of 4000
    // bytes against the cap of 1000, and a redirect that is not followed. After each one the file
    // still has its old content.
    for (const char* failing : {"/missing", "/large-chunked", "/moved"}) {
        EXPECT_NE(errorOf([&] { client.getToFile(running.url(failing), target); }), "<no error>");
        EXPECT_EQ(fileBytes(target).toStdString(), kBody) << failing;
    }
    // Hidden files are listed as well, so a temporary file left behind by a failed download would
    // be found.
    EXPECT_EQ(QDir(folder.filePath("cache")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"catalogue.zip"});
}

TEST_F(HttpClientTest, ProgressSeesTheBytesAndCanAbort) {
    LoopbackServer running(server);
    HttpClient client;
    qint64 lastReceived = 0;
    qint64 lastTotal = 0;
    // The callback returns true to go on. The last call must report 4000 of 4000 bytes; the total
    // is known because this route sends its length.
    client.setProgress([&](qint64 received, qint64 total) {
        lastReceived = received;
        lastTotal = total;
        return true;
    });
    client.get(running.url("/large"));
    EXPECT_EQ(lastReceived, qint64(kLargeSize));
    EXPECT_EQ(lastTotal, qint64(kLargeSize));

    // This callback agrees while nothing has arrived and refuses at the first bytes. The request
    // then ends with "aborted", and no file is left.
    client.setProgress([](qint64 received, qint64) { return received == 0; });
    const QString target = folder.filePath("aborted.bin");
    EXPECT_EQ(errorOf([&] { client.getToFile(running.url("/large-chunked"), target); }), "aborted");
    EXPECT_FALSE(QFile::exists(target));
}

namespace {

// A forward proxy on loopback: answers every absolute-URI request itself and records what came.
class RecordingProxy {
public:
    RecordingProxy() {
        // The pattern matches any target. A request sent through a proxy names the full address,
        // host included, and this is what is recorded in target. The mutex is needed because the
        // handler runs on a server thread while the test reads the values through seen().
        server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            target = req.target;
            authorization = req.get_header_value("Proxy-Authorization");
            ++requests;
            res.set_content("via proxy", "text/plain");
        });
    }
    // What the last request carried: the target and its Proxy-Authorization header.
    std::pair<std::string, std::string> seen() {
        std::lock_guard<std::mutex> lock(mutex);
        return {target, authorization};
    }
    httplib::Server server;
    std::atomic<int> requests = 0;

private:
    std::mutex mutex;
    std::string target;
    std::string authorization;
};

struct ProxyCase {
    const char* user;
    const char* password;
    const char* expectedAuthorization;
};

}  // namespace

TEST_F(HttpClientTest, RequestsGoThroughTheConfiguredProxyWithItsCredentials) {
    LoopbackServer origin(server);
    // The password contains a colon on purpose: Basic authentication splits at the first colon, so
    // a later one belongs to the password. With an empty user name no Proxy-Authorization header
    // is expected, and a missing header is read as an empty text.
    const ProxyCase cases[] = {
        {"listener", "s3cret:pass", "Basic bGlzdGVuZXI6czNjcmV0OnBhc3M="},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        RecordingProxy proxy;
        // Declared after the proxy, so that the server thread has ended before the strings and the
        // mutex it uses are destroyed.
        LoopbackServer proxyRunning(proxy.server);
        HttpClient client;
        client.setProxy(HttpProxy{"127.0.0.1", proxyRunning.port(), c.user, c.password});
        // The address is the origin's, yet the body is the proxy's own, which proves that the
        // request did not go to the origin directly.
        EXPECT_EQ(client.get(origin.url("/catalogue.zip")).body, "via proxy");
        const auto [target, authorization] = proxy.seen();
        EXPECT_EQ(QString::fromStdString(target), origin.url("/catalogue.zip"));
        EXPECT_EQ(authorization, c.expectedAuthorization) << c.user;

        // Without the proxy the same client reaches the origin again. The proxy's count stays at
        // 1, so the second request did not pass through it.
        client.clearProxy();
        EXPECT_EQ(client.get(origin.url("/catalogue.zip")).body.toStdString(), kBody);
        EXPECT_EQ(proxy.requests, 1);
    }
}

TEST_F(HttpClientTest, TheEnvironmentsProxyIsIgnored) {
    LoopbackServer origin(server);
    RecordingProxy proxy;
    LoopbackServer proxyRunning(proxy.server);
    const QByteArray proxyUrl = QString("http://127.0.0.1:%1").arg(proxyRunning.port()).toUtf8();
    // Names of environment variables are case-sensitive here, so both spellings are set, as well
    // as the one for all schemes. They are set before the client is created, so that it could pick
    // them up at any point.
    qputenv("http_proxy", proxyUrl);
    qputenv("HTTP_PROXY", proxyUrl);
    qputenv("ALL_PROXY", proxyUrl);
    HttpClient client;
    const auto body = client.get(origin.url("/catalogue.zip")).body;
    // The variables belong to the whole process and are removed before the checks, so they do not
    // reach later tests.
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");
    qunsetenv("ALL_PROXY");
    EXPECT_EQ(body.toStdString(), kBody);
    EXPECT_EQ(proxy.requests, 0);
}
