#include "catalogue/TLoadImage.h"

#include "catalogue/JobThread.h"
#include "catalogue/TController.h"
#include "core/Notifier.h"
#include "core/ProcessState.h"
#include "core/TRConfig.h"
#include "platform/HttpClient.h"

#include <QFile>

#include <chrono>
#include <thread>

namespace {

// One logo pass at a time, for the whole run.
constinit JobThread logoPassThread;

}  // namespace

bool TLoadImage::start(const TController& controller) {
    return logoPassThread.start(JobThread::Priority::Lowest,
                                [&controller] { TLoadImage(controller).Execute(); });
}

bool TLoadImage::running() {
    return logoPassThread.running();
}

bool TLoadImage::isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':'));
}

bool TLoadImage::downLoadImage(const QString& curl, const QString& ffile) {
    try {
        platform::HttpClient client;
        client.setFollowRedirects(false);
        client.setConnectTimeoutMs(connectTimeoutMs);
        client.setIdleTimeoutMs(idleTimeoutMs);
        client.setMaxBytes(maxLogoBytes);
        RConfig->setproxy(client);
        client.getToFile(curl, ffile);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TLoadImage::TLoadImage(const TController& controller) : controller_(controller) {}

void TLoadImage::Execute() {
    try {
        for (const auto& row : controller_.itemsChannel) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!isPlainFileName(row->image)) {
                continue;
            }
            const QString path = RConfig->PathLogo + row->image;
            if (!QFile::exists(path)) {
                downLoadImage(row->logo, path);
            }
        }
    } catch (const std::exception& error) {
        try {
            Notifier::plainMessage(QStringLiteral("Load Item ") + QString::fromUtf8(error.what()));
        } catch (const std::exception&) {
            // The user interface has ended: nobody to tell.
        }
    }
    logosLoaded = true;
}
