#include "catalogue/TLoadImage.h"

#include "catalogue/JobThread.h"
#include "catalogue/LoaderView.h"
#include "catalogue/TController.h"
#include "core/Notifier.h"
#include "core/ProcessState.h"
#include "core/TRConfig.h"
#include "platform/HttpClient.h"
#include "platform/UiThread.h"

#include <QFile>
#include <QHash>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

namespace {

// One logo pass at a time, for the whole run.
constinit JobThread logoPassThread;
// Set by stop() until the pass it asked to end has ended.
constinit std::atomic<bool> stopRequested{false};

// The server part of a logo address ("host:port"), by which failed connections are counted.
QString hostOf(const QString& address) {
    const QUrl url(address);
    return url.host() + QLatin1Char(':') + QString::number(url.port(-1));
}

// A notice of new logos is on its way to the user interface.
constinit std::atomic<bool> logoNoticePending{false};

// Clears logoNoticePending when the notice has run or was dropped.
struct LogoNoticeDone {
    ~LogoNoticeDone() { logoNoticePending = false; }
};

}  // namespace

// Tells the lists that a logo has arrived. Posted, never waited for: the pass neither holds up
// the user interface nor waits for it; the logos that arrive while a notice is on its way are
// shown by that notice, since it reads the cache only when it runs.
void TLoadImage::announceNewLogo() {
    if (logoNoticePending.exchange(true)) {
        return;
    }
    platform::postToUiThread(
        view_.presence,
        [view = view_.view, done = std::make_shared<LogoNoticeDone>()] { view->logosArrived(); });
}

bool TLoadImage::start(const TController& controller, LoaderView::Link view) {
    return logoPassThread.start(JobThread::Priority::Lowest,
                                [&controller, view] { TLoadImage(controller, view).Execute(); });
}

bool TLoadImage::running() {
    return logoPassThread.running();
}

void TLoadImage::stop() {
    if (!running()) {
        return;
    }
    stopRequested = true;
    while (running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stopRequested = false;
}

bool TLoadImage::isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':'));
}

bool TLoadImage::downLoadImage(const QString& curl, const QString& ffile) {
    return fetchLogo(curl, ffile) == Fetch::Stored;
}

TLoadImage::Fetch TLoadImage::fetchLogo(const QString& curl, const QString& ffile) {
    try {
        platform::HttpClient client;
        client.setFollowRedirects(false);
        client.setConnectTimeoutMs(connectTimeoutMs);
        client.setIdleTimeoutMs(idleTimeoutMs);
        client.setTotalTimeoutMs(totalTimeoutMs);
        client.setMaxBytes(maxLogoBytes);
        client.setAbortFlag(&stopRequested);
        RConfig->setproxy(client);
        client.getToFile(curl, ffile);
        return Fetch::Stored;
    } catch (const platform::HttpError& error) {
        return error.noAnswer() ? Fetch::NoAnswer : Fetch::Failed;
    } catch (const std::exception&) {
        return Fetch::Failed;
    }
}

TLoadImage::TLoadImage(const TController& controller, LoaderView::Link view)
    : controller_(controller), view_(std::move(view)) {}

void TLoadImage::Execute() {
    QHash<QString, int> failedConnections;
    try {
        for (const auto& row : controller_.itemsChannel) {
            if (platform::uiHasEnded()) {
                break;  // the program is ending
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (stopRequested) {
                break;
            }
            if (!isPlainFileName(row->image)) {
                continue;
            }
            const QString path = RConfig->PathLogo + row->image;
            const QString address = row->logo();
            const QString host = hostOf(address);
            if (QFile::exists(path) || failedConnections.value(host) >= maxFailedConnections) {
                continue;
            }
            const Fetch fetched = fetchLogo(address, path);
            if (fetched == Fetch::Stored) {
                announceNewLogo();
            } else if (fetched == Fetch::NoAnswer) {
                ++failedConnections[host];
            }
        }
    } catch (const std::exception& error) {
        platform::postToUiThread(view_.presence, [text = QStringLiteral("Load Item ") +
                                                         QString::fromUtf8(error.what())] {
            Notifier::plainMessage(text);
        });
    }
    logosLoaded = true;
}
