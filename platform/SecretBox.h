#pragma once

#include <QString>

#include <optional>

namespace platform {

// Protects short secrets (the proxy password) for the current user, in place of the system's
// per-user data protection: AES-256-GCM under a random 32-byte key kept in "secret.key" (mode
// 0600) in the configuration folder, created by the first protect(). A protected value is
// Base64 of the 12-byte nonce, the cipher text and the 16-byte tag. Secrets are never logged.
class SecretBox {
public:
    // Throws std::runtime_error when the key file cannot be made or read.
    static QString protect(const QString& plain);

    // nullopt when `stored` is not Base64, too short, or fails authentication (not made by
    // protect() with this user's key): the caller then takes `stored` as plain text.
    static std::optional<QString> unprotect(const QString& stored);

    static QString keyFilePath();
};

}  // namespace platform
