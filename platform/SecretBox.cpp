/*
 * Turns a text into one self-contained Base64 string and back, with a key shared through a file.
 * Sealing loads the key, or creates it on first use, and packs nonce, cipher text and tag into one
 * buffer. Opening checks the form first, then loads the key without creating one, and releases the
 * text once the tag has matched. Both directions must feed the cipher the same context bytes, and
 * a process-wide mutex guards access to the key file.
 */
#include "platform/SecretBox.h"

#include "platform/RegStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace platform {

namespace {

// 12 bytes is the default GCM nonce length in OpenSSL, so neither direction sets it; another size
// would need an extra control call before the nonce is given.
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
// Binds every protected value to its purpose, so cipher text from elsewhere never authenticates.
constexpr char kContext[] = "Tunavox secret v1";

// Key bytes that are wiped when they go out of scope.
class Key {
public:
    Key() : bytes_(kKeySize, '\0') {}
    // OPENSSL_cleanse is used because a plain memset on a dying buffer may be optimised away.
    ~Key() { OPENSSL_cleanse(bytes_.data(), size_t(bytes_.size())); }
    // Copies of a QByteArray share one buffer until data() detaches them, which would leave a
    // second set of key bytes in memory.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    unsigned char* data() { return reinterpret_cast<unsigned char*>(bytes_.data()); }

private:
    QByteArray bytes_;
};

struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

std::mutex& keyMutex() {
    static std::mutex mutex;
    return mutex;
}

// Reads the key file into `key`; false when it is missing or not a key (wrong size).
bool readKey(const QString& path, Key& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // The size is compared first, so a 33-byte file is refused instead of being taken as its first
    // 32 bytes. On false, `key` may be partly filled.
    const bool whole = file.size() == kKeySize &&
                       file.read(reinterpret_cast<char*>(key.data()), kKeySize) == kKeySize;
    ::fchmod(file.handle(), S_IRUSR | S_IWUSR);  // never leave the key readable by others
    return whole;
}

// Writes a fresh random key beside `path` and moves it into place. A key file that is not a key
// is replaced (whatever it protected is unreadable anyway); a valid one made meanwhile by
// another process wins, and `key` is then read from it.
void createKey(const QString& path, Key& key) {
    if (RAND_bytes(key.data(), kKeySize) != 1) {
        throw std::runtime_error("Cannot make a random key");
    }
    const QString temp = path + ".new";
    const QByteArray nativeTemp = QFile::encodeName(temp);
    ::unlink(nativeTemp.constData());
    // O_EXCL makes the open fail if the name exists again after the unlink, and the mode applies
    // from creation, so the key is at no time readable by others.
    const int fd = ::open(nativeTemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // A short write counts as failure. The flush comes before the rename, so that a crash cannot
    // leave the final name on unwritten data.
    const bool written =
        fd >= 0 && ::write(fd, key.data(), kKeySize) == kKeySize && ::fsync(fd) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!written) {
        ::unlink(nativeTemp.constData());
        throw std::runtime_error("Cannot write the key file " + path.toStdString());
    }
    // The caller found no usable key, so success here means one has appeared since.
    Key existing;
    if (readKey(path, existing)) {
        ::unlink(nativeTemp.constData());
        // Replaces the random bytes made above: a value sealed with those could not be opened with
        // the key on disk.
        std::copy_n(existing.data(), kKeySize, key.data());
        return;
    }
    if (::rename(nativeTemp.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(nativeTemp.constData());
        throw std::runtime_error("Cannot write the key file " + path.toStdString());
    }
}

void loadOrCreateKey(Key& key) {
    const QString path = SecretBox::keyFilePath();
    // Held across both reading and creating, so two threads that find no key cannot each make one.
    std::lock_guard<std::mutex> lock(keyMutex());
    if (readKey(path, key)) {
        return;
    }
    if (!QDir().mkpath(RegStore::configFolder())) {
        throw std::runtime_error("Cannot create the folder " +
                                 RegStore::configFolder().toStdString());
    }
    createKey(path, key);
}

// Creates nothing when the key is absent, as a new key could not open an existing value.
bool loadKey(Key& key) {
    std::lock_guard<std::mutex> lock(keyMutex());
    return readKey(SecretBox::keyFilePath(), key);
}

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

unsigned char* bytes(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

// A null output buffer makes GCM authenticate these bytes without encrypting or storing them. It
// must run after the key and nonce are set and before the message. The terminating zero is left
// out: 17 bytes go in.
bool addContext(EVP_CIPHER_CTX* ctx) {
    int unused = 0;
    return EVP_CipherUpdate(ctx, nullptr, &unused, reinterpret_cast<const unsigned char*>(kContext),
                            int(sizeof kContext - 1)) == 1;
}

// Without the abort flag, Qt skips invalid characters, and an ordinary text could pass as Base64.
QByteArray::FromBase64Result decodedForm(const QString& stored) {
    return QByteArray::fromBase64Encoding(stored.toLatin1(),
                                          QByteArray::AbortOnBase64DecodingErrors);
}

}  // namespace

QString SecretBox::keyFilePath() {
    return RegStore::configFolder() + "/secret.key";
}

QString SecretBox::protect(const QString& plain) {
    Key key;
    loadOrCreateKey(key);
    const QByteArray message = plain.toUtf8();
    // A 5-byte message needs 12 + 5 + 16 = 33 bytes, which become 44 Base64 characters.
    QByteArray out(kNonceSize + message.size() + kTagSize, '\0');
    unsigned char* nonce = bytes(out);
    unsigned char* cipherText = nonce + kNonceSize;
    CipherContext ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    // The order matters: the nonce is drawn anew for each call, since repeating one under the same
    // key breaks GCM, and the tag can be fetched only after the final step.
    const bool ok =
        ctx && RAND_bytes(nonce, kNonceSize) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
        addContext(ctx.get()) &&
        EVP_EncryptUpdate(ctx.get(), cipherText, &length, bytes(message), int(message.size())) ==
            1 &&
        EVP_EncryptFinal_ex(ctx.get(), cipherText + length, &length) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                            cipherText + message.size()) == 1;
    if (!ok) {
        throw std::runtime_error("Cannot protect the secret");
    }
    return QString::fromLatin1(out.toBase64());
}

bool SecretBox::isProtectedForm(const QString& stored) {
    const auto decoded = decodedForm(stored);
    // An empty secret still takes 28 bytes, so that is the shortest accepted length.
    return decoded && decoded.decoded.size() >= kNonceSize + kTagSize;
}

std::optional<QString> SecretBox::unprotect(const QString& stored) {
    // Also keeps the message size computed below from going negative.
    if (!isProtectedForm(stored)) {
        return std::nullopt;
    }
    const auto decoded = decodedForm(stored);
    Key key;
    if (!loadKey(key)) {
        return std::nullopt;
    }
    const QByteArray& data = decoded.decoded;
    const qsizetype messageSize = data.size() - kNonceSize - kTagSize;
    const unsigned char* nonce = bytes(data);
    const unsigned char* cipherText = nonce + kNonceSize;
    QByteArray tag = data.right(kTagSize);
    QByteArray message(messageSize, '\0');
    CipherContext ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    // The update step writes text that is not yet authenticated; the final step compares the tag,
    // which must be set before it. On a mismatch the decrypted bytes are dropped.
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
        addContext(ctx.get()) &&
        EVP_DecryptUpdate(ctx.get(), bytes(message), &length, cipherText, int(messageSize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), bytes(message) + length, &length) == 1;
    if (!ok) {
        return std::nullopt;
    }
    return QString::fromUtf8(message);
}

}  // namespace platform
