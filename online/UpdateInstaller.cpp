/*
 * Moves a finished download into its final place, checks its signature and starts it. install()
 * runs the steps in a fixed order: takeDownload() renames the temporary files, verified() reads
 * the results back from disk, and only then does the starter run. The files in the data folder are
 * the only state passed between these steps.
 */
#include "online/UpdateInstaller.h"

#include "online/TStartUpdate.h"
#include "platform/CodeSignature.h"

#include <QFile>
#include <QProcess>

#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// Replaces `to` at once (rename(2)), so no other file ever stands under the installer's name.
bool replaceWith(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(from.toStdString(), to.toStdString(), error);
    return !error;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

UpdateInstaller::UpdateInstaller(QString dataFolder, QString publisherKey)
    : dataFolder_(std::move(dataFolder)),
      publisherKey_(std::move(publisherKey)),
      starter_([](const QString& program) { return QProcess::startDetached(program, {}); }) {}

void UpdateInstaller::setStarter(Starter starter) {
    starter_ = std::move(starter);
}

bool UpdateInstaller::install(const std::function<void()>& showFailure) {
    // A failure here is reported but does not end the step, so showFailure may run twice: once for
    // the missing download and again when the earlier installer does not verify.
    if (!takeDownload()) {
        showFailure();
    }
    const QString installer = dataFolder_ + QLatin1String(kInstaller);
    if (!QFile::exists(installer)) {
        return false;
    }
    if (!verified()) {
        showFailure();
        return false;
    }
    // The executable bit is added only after the signature has verified; the other permissions
    // stay as they were.
    QFile::setPermissions(installer, QFile::permissions(installer) | QFile::ExeOwner);
    if (!starter_(installer)) {
        showFailure();
        return false;
    }
    return true;
}

// The signature goes first: an installer never stands beside the signature of another one.
bool UpdateInstaller::takeDownload() {
    const QString temp = dataFolder_ + QLatin1String(TStartUpdate::kInstallerTemp);
    const QString signatureTemp = dataFolder_ + QLatin1String(TStartUpdate::kSignatureTemp);
    if (!QFile::exists(temp)) {
        return false;
    }
    QFile::remove(dataFolder_ + QLatin1String(kSignature));
    // The result is not needed: without a signature file, readAll() gives verified() an empty
    // signature, which fails the check.
    replaceWith(signatureTemp, dataFolder_ + QLatin1String(kSignature));
    return replaceWith(temp, dataFolder_ + QLatin1String(kInstaller));
}

bool UpdateInstaller::verified() const {
    return platform::verifyEd25519(readAll(dataFolder_ + QLatin1String(kInstaller)),
                                   readAll(dataFolder_ + QLatin1String(kSignature)), publisherKey_);
}
