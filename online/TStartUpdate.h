#pragma once

#include <QString>

#include <atomic>
#include <functional>

// The installer download, on a worker thread: the installer from the primary web server (there
// is no fallback) into "Setup.exe.tmp" in the data folder, then its detached signature (the same
// path + ".sig") into "Setup.exe.sig.tmp". Each file is written whole or not at all, and a
// failed download leaves neither. Requests use the proxy settings.
class TStartUpdate {
public:
    static constexpr const char* kInstallerTemp = "Setup.exe.tmp";
    static constexpr const char* kSignatureTemp = "Setup.exe.sig.tmp";
    static constexpr long kConnectTimeoutMs = 10'000;
    static constexpr long kIdleTimeoutMs = 30'000;
    static constexpr qint64 kMaxInstallerBytes = 1024LL * 1024 * 1024;

    // Both run on the worker: the expected byte count once the transfer begins, then the count
    // received so far as bytes arrive.
    struct Progress {
        std::function<void(qint64 total)> begun;
        std::function<void(qint64 received)> received;
    };

    TStartUpdate(QString dataFolder, Progress progress, const std::atomic<bool>& stopping);
    // Throws std::exception with the reason when the download failed.
    void Execute();

private:
    void download();

    QString dataFolder_;
    Progress progress_;
    const std::atomic<bool>& stopping_;
};
