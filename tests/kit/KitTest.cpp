// tvx-kit run as a process on free loopback ports: what its web servers and its Icecast server
// give a player, how it starts, stops and restarts, and how it fills in the "Services" key.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QXmlStreamReader>

#include <array>
#include <memory>
#include <optional>

#include "arclet/Arclet.h"
#include "platform/CodeSignature.h"
#include "platform/RegStore.h"
#include "tests/support/ArchiveEntry.h"
#include "tests/support/TempHome.h"

namespace {

// The tests expect archives packed with this password whenever the Services key holds no "zippass"
// value, and search for it in answers that must not leak it.
const QByteArray kDefaultPassword = "46028170634062";
const QString kFedSlug = QStringLiteral("birch-harbour");    // the first recommended station
const QString kUnfedSlug = QStringLiteral("accordion-sea");  // not recommended, not fed
const QString kServicesKey = QStringLiteral("Software\\Tunavox\\Services");

// Result of one kit command. An exit code of -1 means that the process crashed or was killed after
// the timeout, so it can't be mistaken for the 0 and 1 the tests look for.
struct KitRun {
    int exitCode = -1;
    QString errors;
};

// Runs one kit command to its end and blocks until then. The child inherits the test's
// environment. After a timeout it is killed and waited for again, because a QProcess must not be
// destroyed while its process still runs.
KitRun runKit(const QStringList& arguments, int timeoutMs = 200000) {
    QProcess process;
    process.start(QStringLiteral(KIT_PROGRAM), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    // QProcess gives a meaningful exit code only after a normal exit, so any other ending is
    // mapped to -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// Distinct free ports: all probes listen at once, so no port is handed out twice.
std::array<int, 3> freePorts() {
    std::array<QTcpServer, 3> probes;
    std::array<int, 3> ports{};
    for (std::size_t i = 0; i < probes.size(); ++i) {
        // Port 0 lets the system choose a free port. The probes close when the function returns,
        // and only then can the kit bind the numbers it is given.
        probes[i].listen(QHostAddress::LocalHost, 0);
        ports[i] = probes[i].serverPort();
    }
    return ports;
}

// A file that can't be opened marks the test as failed but doesn't end it; the caller then goes on
// with an empty array.
QByteArray readFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QString sampleList(const char* language) {
    return QStringLiteral(CATALOGUE_DIR "/list_%1.json").arg(QLatin1String(language));
}

// HTTP date of a file's modification time, as a server sends it in "Last-Modified".
std::string httpDate(const QString& path) {
    // The pattern writes "GMT" as fixed text, so the time must be converted to UTC first. The C
    // locale keeps the day and month names English on any machine.
    const QDateTime modified = QFileInfo(path).lastModified().toUTC();
    return QLocale::c()
        .toString(modified, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toStdString();
}

// A process that has ended but has not been reaped by its parent still has a /proc entry, in state
// Z. It counts as dead here, otherwise the checks after a stop could fail on a mere leftover
// entry.
bool processAlive(int pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = stat.readAll();
    // The command name stands in parentheses and may itself hold spaces or a closing parenthesis,
    // so the state is looked for after the last one. In "12 (a) b) S 1" that is the second ")",
    // and two characters further on stands "S".
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) != "Z";
}

// Live processes whose environment carries the kit's mark for `state`.
QSet<int> markedProcesses(const QString& state) {
    // The mark is compared with whole environment entries, which are separated by zero bytes, so a
    // state folder ".../state" doesn't match a process marked ".../state2". This is what keeps two
    // kits with different state folders apart.
    const QByteArray mark = "TVX_KIT_STATE=" + QDir(state).absolutePath().toUtf8();
    QSet<int> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const int pid = entry.toInt(&numeric);
        QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
        // Entries of /proc that aren't process numbers are passed over, and so are processes whose
        // environment this user may not read.
        if (numeric && environ.open(QIODevice::ReadOnly) &&
            environ.readAll().split('\0').contains(mark) && processAlive(pid)) {
            found.insert(pid);
        }
    }
    return found;
}

// Any HTTP answer counts, an error status included; false means that no answer came at all, for
// example because nothing listens on the port.
bool portAnswers(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2);
    return static_cast<bool>(client.Head("/"));
}

// Bit rate in kbit/s of the MPEG audio layer III frame header at `p`, with the frame's length.
struct Frame {
    int kbps = 0;
    // Bytes from this header to the next one, the header included, so adding it to a frame's
    // offset gives the place where the next frame must begin.
    int length = 0;
};
// Reads p[0] to p[2], so the caller must make sure that three bytes are there. Gives nothing when
// the bytes can't be a layer III header with a known bit rate and sample rate.
std::optional<Frame> layer3Frame(const unsigned char* p) {
    static constexpr int mpeg1[] = {0,   32,  40,  48,  56,  64,  80, 96,
                                    112, 128, 160, 192, 224, 256, 320};
    static constexpr int mpeg2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    // Rows follow the version number read below: 0 is MPEG-2.5 and 2 is MPEG-2. Row 1 is the
    // reserved version and only fills the gap; the check below turns that version away before its
    // zeros could become a divisor.
    static constexpr int rates[3][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}};
    static constexpr int mpeg1Rates[] = {44100, 48000, 32000};
    const int version = (p[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    // A header starts with eleven set bits, and layer bits of 1 mean layer III. Bit rate index 0
    // (free format) and 15, and sample rate index 3, have no usable rate. This must come before
    // the table lookups, as the bit rate tables end at index 14 and the rate tables at 2.
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0 || ((p[1] >> 1) & 3) != 1 || version == 1 ||
        bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return std::nullopt;
    }
    const bool isMpeg1 = version == 3;
    const int kbps = isMpeg1 ? mpeg1[bitrateIndex] : mpeg2[bitrateIndex];
    const int rate = isMpeg1 ? mpeg1Rates[rateIndex] : rates[version][rateIndex];
    const int padding = (p[2] >> 1) & 1;
    // An MPEG-1 frame holds 1152 samples, so its bytes are 1152 / 8 * 1000 * kbps / rate, which
    // gives the factor 144000; the other versions hold 576 samples and use half of it. For 128
    // kbit/s at 44100 Hz, 18432000 / 44100 is cut to 417, and a padded frame has 418 bytes.
    return Frame{kbps, (isMpeg1 ? 144000 : 72000) * kbps / rate + padding};
}

// The bit rate of the stream: the first place where four frames follow each other exactly.
int streamKbps(const QByteArray& data) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    // A listener joins a stream in the middle of a frame, so every offset is tried as a possible
    // first header. Audio data can look like a header by chance, hence the demand for four in a
    // row: a find at 100 with frames of 417 bytes needs further headers at 517, 934 and 1351, all
    // of the same bit rate.
    for (qsizetype start = 0; start + 4 < data.size(); ++start) {
        qsizetype at = start;
        int frames = 0;
        std::optional<Frame> first = layer3Frame(bytes + at);
        for (auto frame = first; frame && frame->kbps == first->kbps;
             frame = layer3Frame(bytes + at)) {
            at += frame->length;
            if (++frames == 4) {
                return first->kbps;
            }
            // The next header would not lie wholly inside the data, so this start is given up
            // before layer3Frame could read past the end.
            if (at + 4 >= data.size()) {
                break;
            }
        }
    }
    // Zero means that no run of four frames was found; no valid header gives this rate, so it
    // can't be taken for a result.
    return 0;
}

// All tests of this suite share one running kit, its state folder and its ports. A test that stops
// the kit, or changes the Services key or the published folder, must therefore bring everything
// back before it ends, or the tests after it meet a different kit.
class KitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The home is set up before the first kit command, because the kit and the tests meet in
        // the Services key, and it is dropped only after the last one.
        home_ = std::make_unique<TempHome>(false);
        stateDir_ = std::make_unique<QTemporaryDir>();
        ports_ = freePorts();
        const KitRun run = startKit();
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    }
    static void TearDownTestSuite() {
        // A failed stop is reported without leaving the function, so the two temporary folders are
        // still removed. The stop has to come first, since it finds the kit through the state
        // folder.
        EXPECT_EQ(stopKit().exitCode, 0);
        stateDir_.reset();
        home_.reset();
    }

    // Uses the same state folder and ports on each call, so a restarted kit is found at the old
    // addresses. The first web port is the primary server and the second the fallback. One station
    // is fed, and the short title interval lets a test see a title change without a long wait.
    static KitRun startKit() {
        return runKit(
            {QStringLiteral("start"), QStringLiteral("--state"), state(),
             QStringLiteral("--web-ports"), QStringLiteral("%1,%2").arg(ports_[0]).arg(ports_[1]),
             QStringLiteral("--icecast-port"), QString::number(ports_[2]),
             QStringLiteral("--stations"), QStringLiteral("1"), QStringLiteral("--title-interval"),
             QStringLiteral("2,3"), QStringLiteral("--publisher"), QStringLiteral(PUBLISHER_FILE)});
    }
    static KitRun stopKit() {
        return runKit({QStringLiteral("stop"), QStringLiteral("--state"), state()});
    }
    // A folder inside the temporary one that no test creates, so the first start also shows that
    // the kit can begin without it.
    static QString state() { return stateDir_->filePath(QStringLiteral("state")); }
    // Maps the path of a web address, with its leading slash, to the file the kit serves for it.
    static QString www(const QString& path) { return state() + "/www" + path; }
    static int primary() { return ports_[0]; }
    static int fallback() { return ports_[1]; }
    static int icecast() { return ports_[2]; }
    // A sample list as the kit publishes it: the lists name the default Icecast port, and this
    // kit runs on another one.
    static QByteArray publishedList(const char* language) {
        const QByteArray kitIcecast =
            QStringLiteral("\"http://127.0.0.1:%1/").arg(icecast()).toUtf8();
        return readFile(sampleList(language)).replace("\"http://127.0.0.1:8472/", kitIcecast);
    }
    // Read anew on each call, since a restart gives the kit another process number.
    static int kitPid() { return readFile(state() + "/kit.pid").trimmed().toInt(); }

    static QString archivePath(const char* language) {
        // Both places take the language: "en" gives /list/list_en/list_en.zip.
        return QStringLiteral("/list/list_%1/list_%1.zip").arg(QLatin1String(language));
    }
    // The archive as served on the primary port, saved where fromzip can read it.
    static QString downloadArchive(const char* language, const QTemporaryDir& into) {
        // The returned file lives only as long as the folder passed in. A second download of the
        // same language into that folder overwrites the first. If the request fails, the test is
        // marked as failed and the file is left empty.
        httplib::Client client("127.0.0.1", primary());
        const auto answer = client.Get(archivePath(language).toStdString());
        EXPECT_TRUE(answer && answer->status == 200);
        const QString path = into.filePath(QStringLiteral("l%1.zip").arg(QLatin1String(language)));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(answer ? QByteArray::fromStdString(answer->body) : QByteArray());
        return path;
    }
    static std::string lastModified(int port, const QString& path) {
        httplib::Client client("127.0.0.1", port);
        const auto answer = client.Head(path.toStdString());
        // An empty text stands for no answer or a status other than 200, so a caller that compares
        // two times should first check that one isn't empty.
        return answer && answer->status == 200 ? answer->get_header_value("Last-Modified") : "";
    }

    // The first bytes of a mount, read until `bytes` have arrived.
    static QByteArray readMount(const QString& mount, qsizetype bytes) {
        // A live mount has no end, so the download is broken off by the receiver returning false.
        // The client reports that as an error, which is why the result of Get is ignored and the
        // status is kept aside. A mount that falls silent for ten seconds ends the read too, and
        // the caller gets fewer bytes than it asked for.
        httplib::Client client("127.0.0.1", icecast());
        client.set_read_timeout(10);
        QByteArray data;
        int status = 0;
        client.Get(
            mount.toStdString(),
            [&](const httplib::Response& response) {
                status = response.status;
                // Refusing here keeps the body of an error page from being taken for sound data.
                return status == 200;
            },
            [&](const char* chunk, size_t length) {
                data.append(chunk, static_cast<qsizetype>(length));
                return data.size() < bytes;
            });
        // The last chunk can run past `bytes`: the caller gets what it asked for.
        return status == 200 ? data.left(bytes) : QByteArray();
    }

    // Mount -> title of every source in Icecast's status.
    static QMap<QString, QString> mountTitles() {
        httplib::Client client("127.0.0.1", icecast());
        const auto answer = client.Get("/status-json.xsl");
        QMap<QString, QString> titles;
        if (!answer) {
            return titles;
        }
        const QJsonValue sources =
            QJsonDocument::fromJson(QByteArray::fromStdString(answer->body))
                .object()[QStringLiteral("icestats")][QStringLiteral("source")];
        // Icecast's status holds a plain object when there is one source and an array when there
        // are several; both are brought to an array. Without a source the only entry lands under
        // an empty mount name, which no lookup here asks for.
        const QJsonArray list = sources.isArray() ? sources.toArray() : QJsonArray{sources};
        for (const QJsonValue& source : list) {
            // Only the path is kept, so the key has the form "/birch-harbour-hi" whatever host
            // name Icecast reports.
            const QString mount = QUrl(source[QStringLiteral("listenurl")].toString()).path();
            titles[mount] = source[QStringLiteral("title")].toString();
        }
        return titles;
    }
    // The one title of the fed station's three mounts, once all three carry the same one.
    static QString stationTitle() {
        // All three titles come from one status answer, so they belong to the same moment. Mounts
        // that differ, mounts without a title and an unreachable server all give an empty text,
        // and callers that need a title poll until it isn't empty.
        const QMap<QString, QString> titles = mountTitles();
        const QString hi = titles.value("/" + kFedSlug + "-hi");
        const bool same = titles.value("/" + kFedSlug + "-med") == hi &&
                          titles.value("/" + kFedSlug + "-low") == hi;
        return same ? hi : QString();
    }

    // Held by pointer so that the suite's setup and teardown decide when the folders appear and
    // vanish, not the program's start and exit.
    static inline std::unique_ptr<TempHome> home_;
    static inline std::unique_ptr<QTemporaryDir> stateDir_;
    // In the order primary web server, fallback web server, Icecast.
    static inline std::array<int, 3> ports_{};
};

TEST_F(KitTest, ServesBothArchivesOnPrimaryAndFallbackWithTheirFileTimeAsLastModified) {
    for (const int port : {primary(), fallback()}) {
        for (const char* language : {"ru", "en"}) {
            SCOPED_TRACE(QStringLiteral("port %1, %2").arg(port).arg(language).toStdString());
            const QString path = archivePath(language);
            httplib::Client client("127.0.0.1", port);
            const auto head = client.Head(path.toStdString());
            // A failed request holds no response to look into, so the test must end here before
            // the uses of head below.
            ASSERT_TRUE(head);
            EXPECT_EQ(head->status, 200);
            EXPECT_TRUE(head->body.empty());
            EXPECT_EQ(head->get_header_value("Last-Modified"), httpDate(www(path)));
            // An answer to HEAD has no body but still states the size the body would have.
            EXPECT_EQ(head->get_header_value("Content-Length"),
                      std::to_string(QFileInfo(www(path)).size()));
            const auto get = client.Get(path.toStdString());
            ASSERT_TRUE(get);
            EXPECT_EQ(QByteArray::fromStdString(get->body), readFile(www(path)));
        }
    }
}

TEST_F(KitTest, PublishesArchivesThatUnpackWithTheDefaultPasswordIntoTheSampleLists) {
    QTemporaryDir downloads;
    for (const char* language : {"ru", "en"}) {
        SCOPED_TRACE(language);
        const QString archive = downloadArchive(language, downloads);
        const ArchiveEntry entry = ArchiveEntry::unpack(archive, kDefaultPassword);
        EXPECT_EQ(entry.status, ARCLET_OK);
        EXPECT_EQ(entry.bytes, publishedList(language));
        // A wrong password of the same length must fail, which shows that the archive is really
        // encrypted and not just readable with anything.
        EXPECT_EQ(ArchiveEntry::unpack(archive, "11111111111111").status, ARCLET_BAD_DATA);
    }
}

TEST_F(KitTest, TheFedStationsCatalogueAddressPlaysOnTheKitsOwnIcecastPort) {
    QTemporaryDir downloads;
    const ArchiveEntry entry =
        ArchiveEntry::unpack(downloadArchive("en", downloads), kDefaultPassword);
    ASSERT_EQ(entry.status, ARCLET_OK);
    QUrl stream;
    for (const QJsonValue& station :
         QJsonDocument::fromJson(entry.bytes).object()[QStringLiteral("stations")].toArray()) {
        const QUrl address(station[QStringLiteral("stream")].toString());
        // The catalogue names a station's stream without a quality, and the suffix is added for
        // the request below. If the station is missing, stream stays empty, its port is -1 and the
        // port check fails.
        if (address.path() == "/" + kFedSlug) {
            stream = address;
        }
    }
    EXPECT_EQ(stream.port(), icecast());
    EXPECT_GE(readMount(stream.path() + QStringLiteral("-med"), 4096).size(), 4096);
}

TEST_F(KitTest, ServesTheCommunityDirectoryInItsApiShapeWithPlayableStationsAndClickAnswers) {
    httplib::Client client("127.0.0.1", primary());
    const auto list = client.Get("/json/stations?hidebroken=true");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->status, 200);
    EXPECT_EQ(list->get_header_value("Content-Type"), "application/json");
    const QJsonArray stations =
        QJsonDocument::fromJson(QByteArray::fromStdString(list->body)).array();
    const QJsonArray sample = QJsonDocument::fromJson(readFile(sampleList("en")))
                                  .object()[QStringLiteral("stations")]
                                  .toArray();
    ASSERT_EQ(stations.size(), sample.size());
    QUrl fedStream;
    for (const QJsonValue& station : stations) {
        const QString uuid = station[QStringLiteral("stationuuid")].toString();
        SCOPED_TRACE(uuid.toStdString());
        // A UUID in its usual text form has 32 hexadecimal digits and 4 hyphens.
        EXPECT_EQ(uuid.size(), 36);
        EXPECT_FALSE(station[QStringLiteral("tags")].toString().isEmpty());
        EXPECT_EQ(station[QStringLiteral("countrycode")].toString().size(), 2);
        EXPECT_EQ(station[QStringLiteral("codec")].toString(), "MP3");
        const QUrl stream(station[QStringLiteral("url_resolved")].toString());
        EXPECT_EQ(stream.port(), icecast());
        // Unlike the catalogue, the directory gives an address that can be played as it stands,
        // with the quality suffix already in it.
        if (stream.path() == "/" + kFedSlug + "-hi") {
            fedStream = stream;
        }
        const auto click = client.Get(("/json/url/" + uuid).toStdString());
        ASSERT_TRUE(click);
        EXPECT_EQ(click->status, 200);
        EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(click->body))
                        .object()[QStringLiteral("ok")]
                        .toBool());
    }
    ASSERT_TRUE(fedStream.isValid());
    EXPECT_GE(readMount(fedStream.path(), 4096).size(), 4096);
    const auto servers = client.Get("/json/servers");
    ASSERT_TRUE(servers);
    // The server's name carries the port as well, so a client that builds its next address from it
    // comes back to this kit.
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(servers->body))
                  .array()
                  .at(0)[QStringLiteral("name")]
                  .toString(),
              QStringLiteral("127.0.0.1:%1").arg(primary()));
}

TEST_F(KitTest, ServesAPngTileForTheLogoAddressOfEveryStation) {
    const QJsonArray stations = QJsonDocument::fromJson(readFile(sampleList("en")))
                                    .object()[QStringLiteral("stations")]
                                    .toArray();
    ASSERT_FALSE(stations.isEmpty());
    httplib::Client client("127.0.0.1", primary());
    for (const QJsonValue& station : stations) {
        // Only the path of the listed address is used and asked of this kit, so the host written
        // in the sample list doesn't matter.
        const QString logo = QUrl(station[QStringLiteral("logo")].toString()).path();
        SCOPED_TRACE(logo.toStdString());
        const auto answer = client.Get(logo.toStdString());
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->get_header_value("Content-Type"), "image/png");
        const QImage image = QImage::fromData(QByteArray::fromStdString(answer->body), "PNG");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(128, 128));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the tile's corners are rounded off";
        // A point low in the middle of the 128 by 128 tile, well away from the rounded corners,
        // must be fully opaque.
        EXPECT_EQ(qAlpha(image.pixel(64, 100)), 255);
    }
}

TEST_F(KitTest, ServesTwoAnnouncementsWithBannerPictures) {
    httplib::Client client("127.0.0.1", fallback());
    const auto news = client.Get("/list/message/tunavox_win/notifications.xml");
    ASSERT_TRUE(news);
    EXPECT_EQ(news->status, 200);
    // The address ends in .xml, but the body is a JSON array and is read as one.
    const QJsonArray list = QJsonDocument::fromJson(QByteArray::fromStdString(news->body)).array();
    ASSERT_EQ(list.size(), 2);
    for (const QJsonValue& item : list) {
        for (const char* member : {"id", "date", "zag", "zag_ru", "txt", "txt_ru", "logo", "url"}) {
            EXPECT_TRUE(item.toObject().contains(QLatin1String(member))) << member;
        }
        const QString logo = QUrl(item[QStringLiteral("logo")].toString()).path();
        const auto picture = client.Get(logo.toStdString());
        ASSERT_TRUE(picture);
        EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(picture->body)).size(),
                  QSize(460, 128));
    }
}

TEST_F(KitTest, AnswersTheCoverSearchForItsOwnArtistsOnly) {
    httplib::Client client("127.0.0.1", primary());
    // The term is percent-encoded with its trailing space, so "Lena Northlight " is sent as
    // Lena%20Northlight%20. A search that finds nothing must still answer with status 200 and an
    // empty result list.
    const auto search = [&client](const char* term) {
        const auto answer = client.Get("/WebObjects/MZStoreServices.woa/wa/wsSearch?term=" +
                                       QUrl::toPercentEncoding(QLatin1String(term)).toStdString() +
                                       "&country=us&entity=album");
        EXPECT_TRUE(answer && answer->status == 200);
        return QJsonDocument::fromJson(answer ? QByteArray::fromStdString(answer->body) : "")
            .object()[QStringLiteral("results")]
            .toArray();
    };
    const QJsonArray albums = search("Lena Northlight ");
    ASSERT_EQ(albums.size(), 3);
    for (const QJsonValue& album : albums) {
        const QString artwork = QUrl(album[QStringLiteral("artworkUrl100")].toString()).path();
        const auto picture = client.Get(artwork.toStdString());
        ASSERT_TRUE(picture);
        EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(picture->body)).isNull());
    }
    EXPECT_TRUE(search("Unknown Band ").isEmpty());
    EXPECT_TRUE(search("").isEmpty());
}

TEST_F(KitTest, PublishesThePlayersOwnVersionAndASignedInstaller) {
    httplib::Client client("127.0.0.1", fallback());
    const auto update = client.Get("/player/player_win/update/update.xml");
    ASSERT_TRUE(update);
    EXPECT_EQ(update->status, 200);
    QXmlStreamReader xml(QByteArray::fromStdString(update->body));
    QMap<QString, QString> texts;
    // The first call steps into the root element; the loop then visits its direct children.
    // readElementText moves to the child's end tag, so the next call finds its sibling. A nested
    // element inside a child would raise an XML error, which the check after the loop reports.
    xml.readNextStartElement();
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        texts[name] = xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(texts.value(QStringLiteral("version")), QStringLiteral("TUNAVOX_5.0.2"));
    EXPECT_FALSE(texts.value(QStringLiteral("ru")).isEmpty());
    EXPECT_FALSE(texts.value(QStringLiteral("en")).isEmpty());

    const auto installer = client.Get("/player/player_win/update/TUNAVOX.exe");
    const auto signature = client.Get("/player/player_win/update/TUNAVOX.exe.sig");
    ASSERT_TRUE(installer && signature);
    const QString key =
        platform::RegStore::forKey(kServicesKey).readText(QStringLiteral("signkey")).value_or("");
    // The signature is checked over exactly the bytes that were served, with the public key found
    // in the Services key, so all three must belong together.
    EXPECT_TRUE(platform::verifyEd25519(QByteArray::fromStdString(installer->body),
                                        QByteArray::fromStdString(signature->body), key));
    // Despite its name the installer is a shell script.
    EXPECT_TRUE(installer->body.starts_with("#!/bin/sh\n"));
    const auto keyPermissions = QFileInfo(state() + "/secrets/sign-ed25519.pem").permissions();
    EXPECT_FALSE(keyPermissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
        << "the signing key stays private";
}

TEST_F(KitTest, ServesNothingOutsideItsFolderNorListsFolders) {
    // The link lies inside the served folder but points out of it, so a server that checks only
    // the text of the path would hand out the password. The other paths try plain and encoded
    // parent folders and two folders without a file name.
    ASSERT_TRUE(QFile::link(state() + "/secrets/zippass", www(QStringLiteral("/leak"))));
    const char* paths[] = {"/../secrets/zippass",
                           "/%2e%2e/secrets/zippass",
                           "/../../../etc/passwd",
                           "/leak",
                           "/list/",
                           "/logos/"};
    httplib::Client client("127.0.0.1", primary());
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        const auto answer = client.Get(path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404);
        EXPECT_EQ(answer->body.find(kDefaultPassword.constData()), std::string::npos);
    }
    // The published folder is shared with the other tests, so the link must not stay behind.
    QFile::remove(www(QStringLiteral("/leak")));
}

TEST_F(KitTest, FeedsEachQualityMountWithMp3AtItsOwnBitRate) {
    const struct {
        const char* suffix;
        int kbps;
    } qualities[] = {{"-hi", 192}, {"-med", 128}, {"-low", 64}};
    for (const auto& quality : qualities) {
        SCOPED_TRACE(quality.suffix);
        // At 44100 Hz a frame of 192 kbit/s has about 627 bytes, so 16 KiB hold some 26 frames,
        // plenty for the run of four that streamKbps needs even after a start in mid-frame.
        const QByteArray data = readMount("/" + kFedSlug + quality.suffix, 16 * 1024);
        ASSERT_GE(data.size(), 16 * 1024);
        EXPECT_EQ(streamKbps(data), quality.kbps);
    }
}

TEST_F(KitTest, LeavesTheStationsItDoesNotFeedWithoutAMount) {
    httplib::Client client("127.0.0.1", icecast());
    const auto answer = client.Get(("/" + kUnfedSlug + "-hi").toStdString());
    ASSERT_TRUE(answer);
    // The 404 is an answer from Icecast itself: the server runs and only the mount is absent.
    EXPECT_EQ(answer->status, 404);
}

TEST_F(KitTest, GivesAllThreeMountsTheSameInventedTitleAndChangesIt) {
    QString first;
    for (int i = 0; i < 100 && first.isEmpty(); ++i) {
        first = stationTitle();
        QThread::msleep(100);
    }
    ASSERT_FALSE(first.isEmpty()) << "no common title on the three mounts";
    EXPECT_TRUE(first.contains(QStringLiteral(" - "))) << first.toStdString();
    QString next = first;
    // The mounts may change one after the other, and stationTitle is empty while they disagree, so
    // an empty text means waiting on. If the time runs out on an empty text, it differs from the
    // first title, but the check for " - " still fails.
    for (int i = 0; i < 150 && (next == first || next.isEmpty()); ++i) {
        QThread::msleep(100);
        next = stationTitle();
    }
    EXPECT_NE(next, first) << "the title did not change within 15 s";
    EXPECT_TRUE(next.contains(QStringLiteral(" - "))) << next.toStdString();
}

TEST_F(KitTest, SecondStartWhileRunningChangesNothing) {
    const int pid = kitPid();
    const QSet<int> processes = markedProcesses(state());
    const KitRun again = startKit();
    EXPECT_EQ(again.exitCode, 0) << again.errors.toStdString();
    EXPECT_TRUE(again.errors.contains(QStringLiteral("already running")));
    EXPECT_EQ(kitPid(), pid);
    // Comparing the process numbers, not just how many there are, also shows that no helper
    // process was replaced.
    EXPECT_EQ(markedProcesses(state()), processes);
}

TEST_F(KitTest, StopLeavesNothingRunningAndARestartKeepsTheArchiveTimes) {
    const std::string before = lastModified(primary(), archivePath("ru"));
    ASSERT_FALSE(before.empty());
    // Taken before the stop, as the numbers are needed afterwards to check each process by itself.
    // The second search by mark then covers processes that were started in between.
    const QSet<int> processes = markedProcesses(state());
    EXPECT_GE(processes.size(), 3) << "the kit, Icecast and one encoder pipeline";

    ASSERT_EQ(stopKit().exitCode, 0);
    for (const int pid : processes) {
        EXPECT_FALSE(processAlive(pid)) << pid;
    }
    EXPECT_TRUE(markedProcesses(state()).isEmpty());
    for (const int port : ports_) {
        EXPECT_FALSE(portAnswers(port)) << port;
    }

    const KitRun restart = startKit();
    ASSERT_EQ(restart.exitCode, 0) << restart.errors.toStdString();
    // The time was first read from the primary server and is now compared with the fallback's, so
    // the restart must keep it and both servers must agree on it. The restart also gives the
    // following tests a running kit.
    EXPECT_EQ(lastModified(fallback(), archivePath("ru")), before);
}

TEST_F(KitTest, StopAfterTheKitWasKilledEndsWhatItLeftBehind) {
    // SIGKILL can't be caught, so the kit has no chance to end Icecast and its encoders; a later
    // stop has to find them without it.
    ASSERT_EQ(::kill(kitPid(), SIGKILL), 0);
    for (int i = 0; i < 50 && processAlive(kitPid()); ++i) {
        QThread::msleep(100);
    }
    // The status command answers 1 when the kit itself is no longer running, even though its
    // helpers may be.
    EXPECT_EQ(runKit({QStringLiteral("status"), QStringLiteral("--state"), state()}).exitCode, 1);

    ASSERT_EQ(stopKit().exitCode, 0);
    EXPECT_TRUE(markedProcesses(state()).isEmpty());
    EXPECT_FALSE(portAnswers(icecast()));

    const KitRun restart = startKit();
    ASSERT_EQ(restart.exitCode, 0) << restart.errors.toStdString();
    EXPECT_EQ(readMount("/" + kFedSlug + "-low", 4096).size(), 4096);
}

TEST_F(KitTest, StartFailsClearlyWhenItsIcecastPortIsTakenAndLeavesNothingRunning) {
    QTemporaryDir other;
    const QString otherState = other.filePath(QStringLiteral("state"));
    const std::array<int, 3> web = freePorts();
    // The separate state folder hides the running kit from this start, so it doesn't end as
    // "already running" but meets the taken Icecast port. The web ports are free, which makes the
    // port the only thing in the way.
    const KitRun run = runKit(
        {QStringLiteral("start"), QStringLiteral("--state"), otherState,
         QStringLiteral("--web-ports"), QStringLiteral("%1,%2").arg(web[0]).arg(web[1]),
         QStringLiteral("--icecast-port"), QString::number(icecast()), QStringLiteral("--stations"),
         QStringLiteral("0"), QStringLiteral("--publisher"), QStringLiteral(PUBLISHER_FILE)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("port %1").arg(icecast())))
        << run.errors.toStdString();
    // The processes are told apart by state folder, so those of the suite's own kit aren't counted
    // here.
    EXPECT_TRUE(markedProcesses(otherState).isEmpty());
    EXPECT_FALSE(portAnswers(web[0]));
    EXPECT_FALSE(portAnswers(web[1]));
    EXPECT_FALSE(stationTitle().isEmpty()) << "the running kit goes on";
}

TEST_F(KitTest, PublishesWithTheArchivePasswordOfTheServicesKey) {
    const QByteArray configured = "12345678901234";
    const platform::RegStore services = platform::RegStore::forKey(kServicesKey);
    services.writeText(QStringLiteral("zippass"), QString::fromLatin1(configured));
    // A start while the kit runs changes nothing, so it must be stopped for the new password to
    // take effect.
    ASSERT_EQ(stopKit().exitCode, 0);
    KitRun restart = startKit();
    ASSERT_EQ(restart.exitCode, 0) << restart.errors.toStdString();
    EXPECT_FALSE(readFile(state() + "/kit.log").contains(configured))
        << "the password never reaches the log";

    QTemporaryDir downloads;
    const QString archive = downloadArchive("en", downloads);
    EXPECT_EQ(ArchiveEntry::unpack(archive, configured).bytes, publishedList("en"));
    // The old password must fail now, or the configured one would not really have replaced it.
    EXPECT_EQ(ArchiveEntry::unpack(archive, kDefaultPassword).status, ARCLET_BAD_DATA);

    // Puts the shared kit back to its default password for the tests after this one, and shows
    // that removing the value is enough for that.
    services.remove(QStringLiteral("zippass"));
    ASSERT_EQ(stopKit().exitCode, 0);
    restart = startKit();
    ASSERT_EQ(restart.exitCode, 0) << restart.errors.toStdString();
    EXPECT_EQ(ArchiveEntry::unpack(downloadArchive("en", downloads), kDefaultPassword).status,
              ARCLET_OK);
}

// The "Services" key decides whether a run uses the kit, and the kit fills in what is unset.
class KitServicesKeyTest : public ::testing::Test {
protected:
    // Exit code 0 means that the run uses the kit, 1 that the key names another catalogue server.
    static int usesKit() { return runKit({QStringLiteral("uses-kit")}).exitCode; }
    platform::RegStore services() const { return platform::RegStore::forKey(kServicesKey); }
    QString keyFile() const { return home_.configDir() + "/Services.reg"; }

    // A member of each test object, not of the suite, so every test begins with a fresh home and
    // no Services key. No kit is started here.
    TempHome home_{false};
};

TEST_F(KitServicesKeyTest, TheKitServesWhenTheKeyNamesNoOtherCatalogueServer) {
    EXPECT_EQ(usesKit(), 0) << "no key at all";
    services().writeText(QStringLiteral("news1"), QStringLiteral("http://127.0.0.1:9001"));
    EXPECT_EQ(usesKit(), 0) << "no catalogue1 value";
    // Only catalogue1 decides, and a trailing slash makes no difference. Port 18470 ends in the
    // same digits as 8470 and shows that the whole port is compared.
    const struct {
        const char* catalogue;
        int exitCode;
    } cases[] = {{"http://127.0.0.1:8470", 0},
                 {"http://127.0.0.1:8470/", 0},
                 {"http://127.0.0.1:9000", 1},
                 {"http://127.0.0.1:18470", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.catalogue);
        // Written in capitals on purpose: names in the store are matched without regard to case.
        // Each round replaces the value of the round before.
        services().writeText(QStringLiteral("CATALOGUE1"), QString::fromLatin1(c.catalogue));
        EXPECT_EQ(usesKit(), c.exitCode);
    }
}

TEST_F(KitServicesKeyTest, ConfigureSetsOnlyTheUnsetServicesAndKeepsEverythingElse) {
    // The different spelling checks that configure sees "News1" as the news1 service and leaves
    // its address alone.
    services().writeText(QStringLiteral("News1"), QStringLiteral("http://127.0.0.1:9001"));
    services().writeInteger(QStringLiteral("retries"), 3);
    {
        QFile file(keyFile());
        // Appended to the file directly, past the store, to check that a line the store can't
        // parse survives the kit's writes.
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("a line the store cannot read\n");
    }
    const KitRun run = runKit({QStringLiteral("configure"), QStringLiteral("--web-ports"),
                               QStringLiteral("18470,18471")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    // Names ending in 1 and names without a number get the first web port, names ending in 2 the
    // second; only news1 keeps the address set above.
    const struct {
        const char* name;
        const char* value;
    } expected[] = {
        {"catalogue1", "http://127.0.0.1:18470"}, {"catalogue2", "http://127.0.0.1:18471"},
        {"news1", "http://127.0.0.1:9001"},       {"news2", "http://127.0.0.1:18471"},
        {"web1", "http://127.0.0.1:18470"},       {"web2", "http://127.0.0.1:18471"},
        {"site", "http://127.0.0.1:18470"},       {"cover", "http://127.0.0.1:18470"},
        {"directory", "http://127.0.0.1:18470"}};
    for (const auto& value : expected) {
        EXPECT_EQ(services().readText(QLatin1String(value.name)), QLatin1String(value.value))
            << value.name;
    }
    EXPECT_EQ(services().readInteger(QStringLiteral("retries")), 3);
    EXPECT_TRUE(readFile(keyFile()).contains("a line the store cannot read\n"));
    EXPECT_FALSE(services().readText(QStringLiteral("zippass")).has_value())
        << "the archive password is left to the player's built-in value";

    const QByteArray once = readFile(keyFile());
    // Run without ports this time: the addresses with 18470 and 18471 are already set and must not
    // be replaced, so the file stays the same to the byte.
    ASSERT_EQ(runKit({QStringLiteral("configure")}).exitCode, 0);
    EXPECT_EQ(readFile(keyFile()), once) << "a second run finds everything set";
}

}  // namespace
