// fromzip against archives written by libarchive's zip writer (the publisher's writer), with the
// ciphers and compressions the catalogue server may use, and against broken and hostile input.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <string>
#include <thread>
#include <vector>

#include "arclet/Arclet.h"
#include "tools/publisher/ZipWriter.h"

// libarchive turns zip dates into time_t with mktime, whose tzset runs under a lock inside glibc
// that ThreadSanitizer cannot see; the report about it is not a race of this library.
extern "C" const char* __tsan_default_suppressions() {
    // The ThreadSanitizer runtime finds this hook by its exact C name, so neither the name nor the
    // extern "C" may change; in other builds nothing calls it. The text drops race reports that
    // have tzset_internal in a stack.
    return "race:tzset_internal\n";
}

namespace {

// Used by archive() to encrypt and by unpack() as the default. The wrong-password test uses near
// misses of it, last digit changed and last digit dropped, so change them together.
const QByteArray kPassword = "46028170634062";

// What one fromzip call handed back, with the checks every call must pass.
struct Unpacked {
    int status = -1;
    QByteArray bytes;
    bool nulTerminated = false;
    // Stays false after a successful call too, so expectFailure also catches an unexpected
    // success.
    bool clearedOnFailure = false;
};

using FromZip = int (*)(const char16_t*, const char*, char**, size_t*);
using FromZipFree = void (*)(char*);

// Takes both functions as pointers so that the linked library and the one opened by dlopen go
// through the same checks. A result must go back to the release function that belongs to the
// unpack function used.
Unpacked unpackWith(FromZip unpack, FromZipFree release, const char16_t* path,
                    const char* password) {
    char* result = reinterpret_cast<char*>(0x1);  // garbage the call must overwrite
    // Also garbage: a failing call that leaves the size alone then shows up as not cleared.
    size_t size = 12345;
    Unpacked out;
    out.status = unpack(path, password, &result, &size);
    if (out.status == ARCLET_OK) {
        // Copies the bytes, so they outlive the release two lines below.
        out.bytes = QByteArray(result, static_cast<qsizetype>(size));
        // Reads one byte past the reported size, which is within the buffer only because a
        // successful call adds a terminator.
        out.nulTerminated = result[size] == '\0';
        release(result);
    } else {
        out.clearedOnFailure = result == nullptr && size == 0;
    }
    return out;
}

Unpacked unpack(const QString& path, const char* password = kPassword.constData()) {
    // utf16() gives a zero-terminated view into `path`, valid for the length of this call.
    return unpackWith(fromzip, fromzip_free, reinterpret_cast<const char16_t*>(path.utf16()),
                      password);
}

// Catalogue-like UTF-8 text with Cyrillic, and bytes 1..255 repeated: everything but NUL.
QByteArray utf8Text() {
    return QStringLiteral("{\"stations\":[{\"name\":\"Ёлка FM\",\"descr\":\"Ясно — ъ\"}]}")
        .toUtf8();
}
QByteArray binaryBytes(qsizetype size) {
    QByteArray bytes(size, '\0');
    // The fixed seed gives the same payload on each run, so a failure can be repeated. Random
    // bytes hardly compress, which keeps even a deflated entry about as long as its payload.
    QRandomGenerator random(42);
    for (char& byte : bytes) {
        // bounded(255) yields 0 to 254, so adding 1 gives 1 to 255.
        byte = static_cast<char>(1 + random.bounded(255));
    }
    return bytes;
}

struct ZipLayout {
    qsizetype dataStart = 0;  // first byte of the first entry's stored (encrypted) data
    qsizetype dataSize = 0;   // its compressed size, encryption header and trailer included
};

// Reads four bytes, lowest first: 50 4B 05 06 gives 0x06054B50. The cast to quint8 comes first
// because a signed char of 0x80 or more would spread its sign into the higher bytes. The caller
// keeps `at + 3` inside the array.
quint32 le32(const QByteArray& bytes, qsizetype at) {
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 |
           quint32(quint8(bytes[at + 2])) << 16 | quint32(quint8(bytes[at + 3])) << 24;
}
quint16 le16(const QByteArray& bytes, qsizetype at) {
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

// Finds the first entry's data through the central directory, as a reader does.
ZipLayout firstEntryLayout(const QByteArray& zip) {
    // Searches from the back because the end record closes the archive and the same four bytes
    // could turn up by chance in entry data. The result is not checked, so this suits only
    // complete archives.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    const qsizetype central = le32(zip, end + 16);
    const qsizetype local = le32(zip, central + 42);
    ZipLayout layout;
    // Taken from the central directory because a local header may leave its sizes at zero when a
    // data descriptor follows the data.
    layout.dataSize = le32(zip, central + 20);
    // Skips the 30 fixed bytes of the local header, then the name and the extra field, whose
    // lengths it stores at 26 and 28. With the name "list.json" and no extra field the data starts
    // 39 bytes after the header.
    layout.dataStart = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
    return layout;
}

// Gives each test its own temporary folder, deleted with the fixture, and helpers that put
// archives or raw files in it.
class ArcletTest : public ::testing::Test {
protected:
    // Calls that keep the default name write to the same path, so a test that needs several
    // archives at once must name them apart.
    QString archive(const QList<ZipEntry>& entries, ZipCipher cipher = ZipCipher::ZipCrypto,
                    ZipCompression compression = ZipCompression::Deflate,
                    const QString& name = QStringLiteral("list.zip")) {
        const QString path = dir_.filePath(name);
        ZipWriter::write(path, entries, kPassword, cipher, compression);
        return path;
    }
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile out(path);
        // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // `out` is flushed and closed on return, before the caller hands the path to the library.
        return path;
    }
    static void flipByte(const QString& path, qsizetype at) {
        QFile zip(path);
        ASSERT_TRUE(zip.open(QIODevice::ReadWrite));
        QByteArray bytes = zip.readAll();
        ASSERT_LT(at, bytes.size());
        // XOR with a nonzero value is sure to change the byte, 0x00 to 0x5A for instance, and the
        // file keeps its length.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        // readAll left the position at the end; without the seek the write would append a second
        // copy.
        zip.seek(0);
        zip.write(bytes);
    }
    static QByteArray readAll(const QString& path) {
        QFile in(path);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return in.readAll();
    }

    QTemporaryDir dir_;
};

void expectFailure(const Unpacked& got, int status) {
    EXPECT_EQ(got.status, status);
    EXPECT_TRUE(got.clearedOnFailure) << "a failure must leave result null and size 0";
}

// ---- reading what the publisher writes ----

struct Method {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    ZipCipher cipher;
    ZipCompression compression;
};

// GoogleTest picks this up by overload to show the name in its output instead of the raw bytes of
// the struct.
void PrintTo(const Method& method, std::ostream* out) {
    *out << method.name;
}

class ArcletMethodTest : public ArcletTest, public ::testing::WithParamInterface<Method> {};

TEST_P(ArcletMethodTest, ReturnsTheExactBytesOfTheEntryFollowedByOneNul) {
    const Method method = GetParam();
    // A tiny entry (written as AE-2 by the AES writer), catalogue text, and a large binary one
    // that takes many reads.
    for (const QByteArray& payload : {QByteArray("{}"), utf8Text(), binaryBytes(700 * 1024)}) {
        // Each round writes list.zip anew, so the payload before it must not show through.
        const QString path =
            archive({{QStringLiteral("list.json"), payload}}, method.cipher, method.compression);
        const Unpacked got = unpack(path);
        ASSERT_EQ(got.status, ARCLET_OK) << "payload of " << payload.size() << " bytes";
        EXPECT_EQ(got.bytes, payload);
        EXPECT_TRUE(got.nulTerminated);
    }
}

TEST_P(ArcletMethodTest, ReturnsTheFirstOfTwoEntries) {
    const Method method = GetParam();
    // The names are in reverse alphabetical order, so picking by name instead of by position would
    // return "second".
    const QString path = archive({{QStringLiteral("b-first.json"), utf8Text()},
                                  {QStringLiteral("a-second.json"), QByteArray("second")}},
                                 method.cipher, method.compression);
    EXPECT_EQ(unpack(path).bytes, utf8Text());
}

TEST_P(ArcletMethodTest, ReturnsAnEmptyEntryAsAnEmptyText) {
    const Method method = GetParam();
    const Unpacked got =
        unpack(archive({{QStringLiteral("empty.json"), {}}}, method.cipher, method.compression));
    // The status has to be checked first: an Unpacked from a failed call has empty bytes as well.
    ASSERT_EQ(got.status, ARCLET_OK);
    EXPECT_TRUE(got.bytes.isEmpty());
    EXPECT_TRUE(got.nulTerminated);
}

// The plain row is still opened with kPassword, so a password given for an unencrypted archive
// must do no harm.
INSTANTIATE_TEST_SUITE_P(
    EveryCipherAndCompression, ArcletMethodTest,
    ::testing::Values(Method{"ZipCryptoDeflated", ZipCipher::ZipCrypto, ZipCompression::Deflate},
                      Method{"ZipCryptoStored", ZipCipher::ZipCrypto, ZipCompression::Store},
                      Method{"Aes128Deflated", ZipCipher::Aes128, ZipCompression::Deflate},
                      Method{"Aes128Stored", ZipCipher::Aes128, ZipCompression::Store},
                      Method{"Aes256Deflated", ZipCipher::Aes256, ZipCompression::Deflate},
                      Method{"Aes256Stored", ZipCipher::Aes256, ZipCompression::Store},
                      Method{"PlainDeflated", ZipCipher::None, ZipCompression::Deflate}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArcletTest, PassesOverAFolderEntryToTheFirstFile) {
    const QString path =
        archive({{QStringLiteral("list/"), {}}, {QStringLiteral("list/list.json"), utf8Text()}});
    EXPECT_EQ(unpack(path).bytes, utf8Text());
}

TEST_F(ArcletTest, OpensAnArchiveWhosePathHasCyrillicAndCharactersBeyondTheBasicPlane) {
    // The folder has to exist before the archive can be created in it. Its note sign takes two
    // UTF-16 units, so the path conversion must join a surrogate pair into one character.
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("Каталог 🎵")));
    const QString path = archive({{QStringLiteral("list.json"), utf8Text()}}, ZipCipher::Aes256,
                                 ZipCompression::Deflate, QStringLiteral("Каталог 🎵/lru.zip"));
    EXPECT_EQ(unpack(path).bytes, utf8Text());
}

// ---- passwords and tampering ----

TEST_F(ArcletTest, FailsWithAWrongOrMissingPassword) {
    for (ZipCipher cipher : {ZipCipher::ZipCrypto, ZipCipher::Aes128, ZipCipher::Aes256}) {
        const QString path = archive({{QStringLiteral("list.json"), utf8Text()}}, cipher);
        for (const char* password : {"46028170634063", "4602817063406", ""}) {
            SCOPED_TRACE(std::string("cipher ") + std::to_string(int(cipher)) + ", password '" +
                         password + "'");
            // Traditional encryption tests a password against very little data, so a wrong one
            // sometimes gets past and shows only as garbage that fails to inflate or misses its
            // CRC. Both ways must end in the same status.
            expectFailure(unpack(path, password), ARCLET_BAD_DATA);
        }
    }
}

struct Tampering {
    const char* what;
    ZipCipher cipher;
    ZipCompression compression;
    // A function, because the position is known only after the archive has been written and its
    // layout read. The lambdas in the table must capture nothing to convert to this pointer type.
    qsizetype (*offset)(const ZipLayout&);  // the byte to flip
};

void PrintTo(const Tampering& tampering, std::ostream* out) {
    *out << tampering.what;
}

class ArcletTamperTest : public ArcletTest, public ::testing::WithParamInterface<Tampering> {};

TEST_P(ArcletTamperTest, RefusesAnArchiveWithOneByteChanged) {
    const Tampering tampering = GetParam();
    const QString path = archive({{QStringLiteral("list.json"), binaryBytes(4096)}},
                                 tampering.cipher, tampering.compression);
    flipByte(path, tampering.offset(firstEntryLayout(readAll(path))));
    expectFailure(unpack(path), ARCLET_BAD_DATA);
}

// dataSize includes the encryption overhead. For 4096 stored bytes under AES-256 it is 16 of salt,
// 2 of password check, 4096 of data and 10 of code, 4124 in all. Half of that, 2062, falls in the
// cipher text, and 4124 - 3 = 4121 falls in the code, which starts at 4114.
INSTANTIATE_TEST_SUITE_P(
    EncryptedDataAndAuthenticationCode, ArcletTamperTest,
    ::testing::Values(
        // The middle of the cipher text: AES entries fail their authentication code.
        Tampering{"Aes256StoredData", ZipCipher::Aes256, ZipCompression::Store,
                  [](const ZipLayout& l) { return l.dataStart + l.dataSize / 2; }},
        Tampering{"Aes256DeflatedData", ZipCipher::Aes256, ZipCompression::Deflate,
                  [](const ZipLayout& l) { return l.dataStart + l.dataSize / 2; }},
        // The 10-byte authentication code itself: the data decrypts cleanly, only the code differs.
        Tampering{"Aes256StoredAuthenticationCode", ZipCipher::Aes256, ZipCompression::Store,
                  [](const ZipLayout& l) { return l.dataStart + l.dataSize - 3; }},
        Tampering{"Aes128DeflatedAuthenticationCode", ZipCipher::Aes128, ZipCompression::Deflate,
                  [](const ZipLayout& l) { return l.dataStart + l.dataSize - 3; }},
        // Traditional encryption has no authentication code: the CRC catches the change.
        Tampering{"ZipCryptoStoredData", ZipCipher::ZipCrypto, ZipCompression::Store,
                  [](const ZipLayout& l) { return l.dataStart + l.dataSize / 2; }},
        Tampering{"ZipCryptoStoredLastByte", ZipCipher::ZipCrypto, ZipCompression::Store,
                  [](const ZipLayout& l) { return l.dataStart + l.dataSize - 1; }},
        Tampering{"ZipCryptoDeflatedData", ZipCipher::ZipCrypto, ZipCompression::Deflate,
                  [](const ZipLayout& l) { return l.dataStart + l.dataSize / 2; }}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- files that are no usable archive ----

TEST_F(ArcletTest, FailsOnFilesThatAreNoArchive) {
    // The explicit size keeps the zero bytes; without it the array would end at the first NUL,
    // after four bytes.
    const QByteArray endRecordOnly("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);
    // The whole table is built before the first unpack, so every file in it needs a name of its
    // own. The expected status separates files that cannot be read as a zip from readable archives
    // that hold no file.
    struct Case {
        const char* what;
        QString path;
        int status;
    } cases[] = {
        {"missing file", dir_.filePath(QStringLiteral("absent.zip")), ARCLET_CANNOT_OPEN},
        {"empty file", file(QStringLiteral("empty.zip"), {}), ARCLET_CANNOT_OPEN},
        {"text file", file(QStringLiteral("list.json"), utf8Text()), ARCLET_CANNOT_OPEN},
        {"folder", dir_.path(), ARCLET_CANNOT_OPEN},
        {"end record only", file(QStringLiteral("end.zip"), endRecordOnly), ARCLET_NO_ENTRY},
        {"archive without entries", archive({}), ARCLET_NO_ENTRY},
        {"only a folder entry",
         archive({{QStringLiteral("list/"), {}}}, ZipCipher::ZipCrypto, ZipCompression::Deflate,
                 QStringLiteral("dir.zip")),
         ARCLET_NO_ENTRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectFailure(unpack(c.path), c.status);
    }
}

TEST_F(ArcletTest, RefusesAnArchiveCutShort) {
    const QString path = archive({{QStringLiteral("list.json"), binaryBytes(64 * 1024)}});
    const QByteArray whole = readAll(path);
    const Unpacked got = unpack(file(QStringLiteral("cut.zip"), whole.left(whole.size() / 2)));
    // Half the file is gone, the central directory at its end included. The exact status is left
    // open, which is why expectFailure is not used.
    EXPECT_NE(got.status, ARCLET_OK);
    EXPECT_TRUE(got.clearedOnFailure);
}

// Writes `value` as the first entry's uncompressed size wherever the archive records it: the
// local header, the data descriptor after the data and the central directory.
void declareUncompressedSize(QByteArray& zip, quint32 value) {
    const ZipLayout layout = firstEntryLayout(zip);
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    const qsizetype central = le32(zip, end + 16);
    const qsizetype local = le32(zip, central + 42);
    const qsizetype descriptor = layout.dataStart + layout.dataSize;
    // Guards the writes below: if no descriptor followed the data, they would overwrite other
    // bytes. A failure leaves only this helper, with `zip` unchanged.
    ASSERT_EQ(zip.mid(descriptor, 4), QByteArray("PK\x07\x08", 4));
    // The size sits 22 bytes into the local header and 24 into the central record. In the
    // descriptor it comes after the signature, the CRC and the compressed size, 4 bytes each,
    // hence 12.
    for (qsizetype at : {local + 22, descriptor + 12, central + 24}) {
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first: 1000 is 0x3E8 and becomes E8 03 00 00.
            zip[at + i] = static_cast<char>(value >> (8 * i));
        }
    }
}

TEST_F(ArcletTest, RefusesAnEntryLargerThanTheLimitWhetherItsHeaderSaysSoOrNot) {
    // Zeros deflate to a few hundred kilobytes, so the archive itself stays small.
    const QByteArray zeros(qsizetype(ARCLET_MAX_ENTRY_SIZE) + 1024 * 1024, '\0');
    const QString path = archive({{QStringLiteral("list.json"), zeros}});
    expectFailure(unpack(path), ARCLET_TOO_LARGE);

    // With 1000 bytes declared everywhere, a check of the recorded size passes, so the refusal has
    // to come from counting what is actually unpacked.
    QByteArray lying = readAll(path);
    declareUncompressedSize(lying, 1000);
    expectFailure(unpack(file(QStringLiteral("lying.zip"), lying)), ARCLET_TOO_LARGE);
}

TEST_F(ArcletTest, RefusesBadArguments) {
    const QString path = archive({{QStringLiteral("list.json"), utf8Text()}});
    const char16_t* good = reinterpret_cast<const char16_t*>(path.utf16());
    // 0xD800 opens a surrogate pair but a plain letter follows, so the path has no valid UTF-8
    // form.
    const char16_t unpairedSurrogate[] = {u'/', u't', 0xD800, u'x', 0};
    const char16_t emptyPath[] = {0};
    char* result = nullptr;
    size_t size = 0;
    // These four call fromzip directly, each with one null argument, since unpackWith always
    // passes real output pointers.
    EXPECT_EQ(fromzip(nullptr, "pw", &result, &size), ARCLET_BAD_ARGUMENTS);
    EXPECT_EQ(fromzip(good, nullptr, &result, &size), ARCLET_BAD_ARGUMENTS);
    EXPECT_EQ(fromzip(good, "pw", nullptr, &size), ARCLET_BAD_ARGUMENTS);
    EXPECT_EQ(fromzip(good, "pw", &result, nullptr), ARCLET_BAD_ARGUMENTS);
    // An empty name would make the zip reader read standard input.
    expectFailure(unpackWith(fromzip, fromzip_free, emptyPath, "pw"), ARCLET_BAD_ARGUMENTS);
    expectFailure(unpackWith(fromzip, fromzip_free, unpairedSurrogate, "pw"), ARCLET_BAD_ARGUMENTS);
    // Releasing null must do nothing; the test passes here by not crashing.
    fromzip_free(nullptr);
}

// ---- the library as a deliverable ----

TEST_F(ArcletTest, IsFoundByNameInTheSharedLibrary) {
    // RTLD_NOW resolves every function at load time, so a missing dependency fails here and not in
    // a later call. RTLD_LOCAL keeps the library's symbols out of other lookups.
    void* library = dlopen(ARCLET_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // dlsym looks for the plain name, so this also proves that the functions are exported with C
    // linkage.
    auto unpackByName = reinterpret_cast<FromZip>(dlsym(library, "fromzip"));
    auto releaseByName = reinterpret_cast<FromZipFree>(dlsym(library, "fromzip_free"));
    ASSERT_NE(unpackByName, nullptr);
    ASSERT_NE(releaseByName, nullptr);

    const QString path = archive({{QStringLiteral("list.json"), utf8Text()}}, ZipCipher::Aes256);
    const Unpacked got = unpackWith(unpackByName, releaseByName,
                                    reinterpret_cast<const char16_t*>(path.utf16()), kPassword);
    EXPECT_EQ(got.status, ARCLET_OK);
    EXPECT_EQ(got.bytes, utf8Text());
    // Closed last, because the two pointers may not be used afterwards; `got` holds its own copy
    // of the bytes.
    dlclose(library);
}

TEST_F(ArcletTest, ExportsNothingButItsTwoFunctions) {
    QProcess nm;
    nm.start(QStringLiteral("nm"),
             {QStringLiteral("-D"), QStringLiteral("--defined-only"),
              QStringLiteral("--format=just-symbols"), QStringLiteral(ARCLET_LIBRARY_FILE)});
    // Also false when nm cannot be started, so the test needs that tool on the path.
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QStringList symbols = QString::fromLatin1(nm.readAllStandardOutput())
                              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The toolchain may add these two to a shared library by itself; removing them changes nothing
    // when they are absent.
    symbols.removeAll(QStringLiteral("_init"));
    symbols.removeAll(QStringLiteral("_fini"));
    // The expected list is alphabetical, so the order in which nm prints does not matter.
    symbols.sort();
    EXPECT_EQ(symbols, QStringList({QStringLiteral("fromzip"), QStringLiteral("fromzip_free")}));
}

// ---- threads ----

TEST_F(ArcletTest, ServesSeveralThreadsAtOnce) {
    const QByteArray big = binaryBytes(256 * 1024);
    struct Job {
        QString path;
        const char* password;
        int status;
        QByteArray bytes;
    };
    // All archives are written here, before any thread starts, so the threads only read. The third
    // job opens the second one's file with a wrong password, which mixes successes and failures on
    // one file.
    const std::vector<Job> jobs = {
        {archive({{QStringLiteral("a.json"), big}}, ZipCipher::ZipCrypto, ZipCompression::Deflate,
                 QStringLiteral("zc.zip")),
         kPassword.constData(), ARCLET_OK, big},
        {archive({{QStringLiteral("a.json"), utf8Text()}}, ZipCipher::Aes256, ZipCompression::Store,
                 QStringLiteral("aes.zip")),
         kPassword.constData(), ARCLET_OK, utf8Text()},
        {dir_.filePath(QStringLiteral("aes.zip")), "wrong", ARCLET_BAD_DATA, {}},
        {dir_.filePath(QStringLiteral("absent.zip")), "x", ARCLET_CANNOT_OPEN, {}},
    };
    constexpr int kThreads = 8;
    constexpr int kRounds = 12;
    // One slot per thread, allocated up front: each thread writes only its own, so no lock is
    // needed.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop goes on changing it while the thread runs. The
        // rest can be references, as the joins below come before those variables go away.
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Staggers the threads: thread 0 starts with job 0, thread 1 with job 1, thread 4
                // with job 0 again. Over 12 rounds and 4 jobs each thread runs every job three
                // times.
                const Job& job = jobs[(t + round) % jobs.size()];
                const Unpacked got = unpack(job.path, job.password);
                if (got.status != job.status || got.bytes != job.bytes) {
                    ++mismatches[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        // The counters may be read only after every thread has ended.
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

}  // namespace
