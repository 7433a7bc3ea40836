/*
 * Checks a detached Ed25519 signature with OpenSSL's EVP interface. The key text is decoded and
 * the lengths are checked first, then OpenSSL gets the raw bytes, and every failure on the way
 * ends in false.
 */
#include "platform/CodeSignature.h"

#include <openssl/evp.h>

#include <memory>

namespace platform {

namespace {

constexpr qsizetype kKeyBytes = 32;
constexpr qsizetype kSignatureBytes = 64;

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

bool verifyEd25519(const QByteArray& data, const QByteArray& signature,
                   const QString& publisherKey) {
    // Blanks around the key are tolerated, but a character outside Base64 within it makes decoding
    // fail.
    const auto decoded = QByteArray::fromBase64Encoding(publisherKey.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // OpenSSL is told below to read kKeyBytes from the decoded buffer, so the length must match.
    // An empty key decodes to 0 bytes and is refused here.
    if (!decoded || decoded.decoded.size() != kKeyBytes || signature.size() != kSignatureBytes) {
        return false;
    }
    const std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr,
        reinterpret_cast<const unsigned char*>(decoded.decoded.constData()), kKeyBytes));
    const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!key || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    // Only 1 means a match; 0 and negative results both count as failure.
    return EVP_DigestVerify(
               context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
               size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
               size_t(data.size())) == 1;
}

}  // namespace platform
