/*
 * Fetches the installer and then its signature as one unit. download() uses one HTTP client, with
 * the same limits and stop flag, for both requests and throws on failure; Execute then deletes
 * both temporary files and passes the exception on to the caller.
 */
#include "online/TStartUpdate.h"

#include "core/TRConfig.h"
#include "online/TCheckUpdate.h"
#include "platform/HttpClient.h"

#include <QFile>

#include <exception>
#include <utility>

TStartUpdate::TStartUpdate(QString dataFolder, Progress progress, const std::atomic<bool>& stopping)
    : dataFolder_(std::move(dataFolder)), progress_(std::move(progress)), stopping_(stopping) {}

void TStartUpdate::Execute() {
    try {
        download();
    } catch (const std::exception&) {
        // An installer whose signature did not arrive is no download: nothing is left waiting.
        QFile::remove(dataFolder_ + QLatin1String(kInstallerTemp));
        QFile::remove(dataFolder_ + QLatin1String(kSignatureTemp));
        throw;
    }
}

void TStartUpdate::download() {
    platform::HttpClient http;
    http.setConnectTimeoutMs(kConnectTimeoutMs);
    http.setIdleTimeoutMs(kIdleTimeoutMs);
    http.setMaxBytes(kMaxInstallerBytes);
    http.setAbortFlag(&stopping_);
    RConfig->setproxy(http);
    bool begun = false;
    http.setProgress([this, &begun](qint64 received, qint64 total) {
        // The total may not be known at the first calls. `begun` is reported once, at the first
        // positive total, while received counts go out from the start.
        if (!begun && total > 0) {
            begun = true;
            progress_.begun(total);
        }
        progress_.received(received);
        return true;
    });
    const QString installer =
        RConfig->service(QStringLiteral("web1")) + QLatin1String(TCheckUpdate::kInstallerPath);
    http.getToFile(installer, dataFolder_ + QLatin1String(kInstallerTemp));
    // Progress is switched off for the signature, whose own byte count would set the bar back
    // after the installer has filled it.
    http.setProgress({});
    http.getToFile(installer + QStringLiteral(".sig"), dataFolder_ + QLatin1String(kSignatureTemp));
}
