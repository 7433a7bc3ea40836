#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The check of a downloaded program before it is started: a detached Ed25519 signature (the 64
// raw signature bytes) over the whole file, made with the publisher's private key.
// `publisherKey` is the publisher's public key as Base64 of its 32 raw bytes. False for a
// signature that does not verify, a malformed signature or key, and an empty key.
bool verifyEd25519(const QByteArray& data, const QByteArray& signature,
                   const QString& publisherKey);

}  // namespace platform
