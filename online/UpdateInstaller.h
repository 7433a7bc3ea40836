#pragma once

#include <QString>

#include <functional>

// Starting a downloaded installer: "Setup.exe.tmp" (and its signature "Setup.exe.sig.tmp")
// become "Setup.exe" (and "Setup.exe.sig") in the data folder, replacing earlier ones; then
// "Setup.exe" is started only when its signature verifies with the publisher's key (the
// "signkey" service setting), as a program of its own (executable bit set, no shell).
class UpdateInstaller {
public:
    static constexpr const char* kInstaller = "Setup.exe";
    static constexpr const char* kSignature = "Setup.exe.sig";

    // Starts a program with no arguments, detached; false when it could not be started.
    using Starter = std::function<bool(const QString& program)>;

    UpdateInstaller(QString dataFolder, QString publisherKey);
    void setStarter(Starter starter);

    // The install step. `showFailure` ("update_faill") is called when no download was waiting
    // (an earlier "Setup.exe" is then still started if it verifies) and when the installer does
    // not verify or cannot start. True when the installer runs: the program is to close.
    bool install(const std::function<void()>& showFailure);

private:
    bool takeDownload();
    bool verified() const;

    QString dataFolder_;
    QString publisherKey_;
    Starter starter_;
};
