#include "catalogue/TLoadImage.h"

#include "app/Notifier.h"
#include "app/ProcessState.h"
#include "app/TRConfig.h"
#include "catalogue/TController.h"
#include "catalogue/TTController.h"
#include "platform/HttpClient.h"

#include <QFile>

#include <chrono>
#include <system_error>
#include <thread>

std::atomic<bool> TLoadImage::running_{false};

bool TLoadImage::start(const TController& controller) {
    if (running_.exchange(true)) {
        return false;
    }
    try {
        std::thread([&controller] {
            TTController::applyPriority(TTController::Priority::Lowest);
            TLoadImage(controller).Execute();
            running_ = false;
        }).detach();
        return true;
    } catch (const std::system_error&) {
        running_ = false;
        return false;
    }
}

bool TLoadImage::running() {
    return running_;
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
