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

    // nullopt when `stored` is not a protected value or cannot be opened: the key file is
    // missing or damaged, or it fails authentication (not made by protect() with this key).
    static std::optional<QString> unprotect(const QString& stored);

    // True when `stored` has the form of a protected value (Base64 long enough for a nonce and a
    // tag), whether or not it can be opened. A stored text without that form is an older plain
    // one; one with it that does not open is unreadable, never a password.
    static bool isProtectedForm(const QString& stored);

    static QString keyFilePath();
};

}  // namespace platform
