#include "catalogue/TController.h"

#include "arclet/Arclet.h"
#include "catalogue/LoaderView.h"
#include "catalogue/TLoadImage.h"
#include "catalogue/TTController.h"
#include "core/Notifier.h"
#include "core/ProcessState.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "platform/HttpClient.h"
#include "platform/UiThread.h"

#include <QFile>
#include <QTemporaryFile>

#include <unistd.h>

#include <functional>
#include <stdexcept>

namespace {

using Request = std::function<platform::HttpResponse(const QString& address)>;

QString addressOf(const QString& host, const QString& path) {
    return host.contains(QLatin1String("://")) ? host + path
                                               : QStringLiteral("http://") + host + path;
}

// One request to the primary server and, when that fails for any reason, to the fallback.
// Throws the fallback's error when both fail.
platform::HttpResponse withFallback(const QString& path, const Request& send) {
    try {
        return send(addressOf(RConfig->service(QStringLiteral("catalogue1")), path));
    } catch (const platform::HttpError&) {
        return send(addressOf(RConfig->service(QStringLiteral("catalogue2")), path));
    }
}

void configure(platform::HttpClient& client) {
    client.setFollowRedirects(false);
    client.setConnectTimeoutMs(TController::connectTimeoutMs);
    client.setIdleTimeoutMs(TController::idleTimeoutMs);
    client.setTotalTimeoutMs(TController::totalTimeoutMs);
    client.setMaxBytes(TController::maxArchiveBytes);
}

bool needsDownload(const QString& archivePath, const QString& lastModified) {
    return !QFile::exists(archivePath) ||
           RConfig->ReadString(QStringLiteral("updatenew"), QString()) != lastModified;
}

// The first entry of an archive parsed as a JSON object (no document when that fails), and
// whether the entry was refused for its size.
struct Unpacked {
    std::unique_ptr<CatalogueDocument> document;
    bool tooLarge = false;
};

Unpacked unpack(const QString& archivePath) {
    const QByteArray password = RConfig->service(QStringLiteral("zippass")).toLocal8Bit();
    char* text = nullptr;
    size_t size = 0;
    const int status = fromzip(reinterpret_cast<const char16_t*>(archivePath.utf16()),
                               password.constData(), &text, &size);
    if (status != ARCLET_OK) {
        return {nullptr, status == ARCLET_TOO_LARGE};
    }
    std::unique_ptr<char, decltype(&fromzip_free)> owned(text, &fromzip_free);
    const std::string_view json(owned.get(), size);
    if (CatalogueDocument::isOverLimit(json)) {
        return {nullptr, true};
    }
    return {CatalogueDocument::parse(json), false};
}

// The kept archive of an earlier load, used when no newer one can be had.
void useKept(const QString& archivePath, TController::CatalogueFetch& fetch) {
    if (QFile::exists(archivePath)) {
        fetch.document = unpack(archivePath).document;
        fetch.stored = fetch.document != nullptr;
    }
}

// A downloaded archive is written to a file of its own beside the kept one, unpacked and parsed
// from there, and takes the kept archive's place only when that works, so an answer that is no
// catalogue (a captive portal's page sent with 200, a catalogue over the size limits) never
// destroys the last good archive: that one is then used instead.
void takeDownloaded(const QString& archivePath, const QByteArray& bytes,
                    TController::CatalogueFetch& fetch) {
    QTemporaryFile candidate(archivePath + QStringLiteral(".XXXXXX"));
    if (!candidate.open() || candidate.write(bytes) != bytes.size() || !candidate.flush() ||
        ::fsync(candidate.handle()) != 0) {
        useKept(archivePath, fetch);
        return;
    }
    candidate.close();
    Unpacked downloaded = unpack(candidate.fileName());
    fetch.tooLarge = downloaded.tooLarge;
    if (!downloaded.document) {
        useKept(archivePath, fetch);
        return;
    }
    if (::rename(QFile::encodeName(candidate.fileName()).constData(),
                 QFile::encodeName(archivePath).constData()) == 0) {
        candidate.setAutoRemove(false);
    }
    fetch.document = std::move(downloaded.document);
}

// Both servers failed: the kept archive, when there is one, stands in for theirs.
TController::CatalogueFetch serversFailed(const std::exception& error, const QString& archivePath) {
    TController::CatalogueFetch fetch;
    fetch.connectFailure = QString::fromUtf8(error.what());
    fetch.serversDown = true;
    useKept(archivePath, fetch);
    return fetch;
}

}  // namespace

TController* Controller = nullptr;

TController::TController() = default;

TController::~TController() = default;

QString TController::serverPathFor(const QString& Activlang) {
    return Activlang == QLatin1String("ru") ? QStringLiteral("/list/list_ru/list_ru.zip")
                                            : QStringLiteral("/list/list_en/list_en.zip");
}

QString TController::archivePathFor(const QString& Pathapp, const QString& Activlang) {
    return Pathapp + QLatin1Char('l') + Activlang + QStringLiteral(".zip");
}

std::unique_ptr<CatalogueDocument> TController::downloadChannelJSON(const QString& language) {
    CatalogueFetch fetch = fetchChannelJSON(language);
    reportFetch(fetch);
    return std::move(fetch.document);
}

TController::CatalogueFetch TController::fetchChannelJSON(const QString& language) {
    CatalogueFetch fetch;
    try {
        platform::HttpClient client;
        configure(client);
        try {
            RConfig->setproxy(client);
        } catch (const std::exception& error) {
            // A proxy setting that cannot be used: say why, but the servers were never asked.
            fetch.connectFailure = QString::fromUtf8(error.what());
            return fetch;
        }
        const QString path = serverPathFor(language);
        const QString archivePath = archivePathFor(RConfig->Pathapp, language);

        QString lastModified;
        try {
            const auto head = withFallback(path, [&](const QString& a) { return client.head(a); });
            lastModified = QString::fromLatin1(head.header("Last-Modified"));
        } catch (const platform::HttpError& error) {
            return serversFailed(error, archivePath);
        }

        if (needsDownload(archivePath, lastModified)) {
            QByteArray archive;
            try {
                archive = withFallback(path, [&](const QString& a) { return client.get(a); }).body;
            } catch (const platform::HttpError& error) {
                return serversFailed(error, archivePath);
            }
            takeDownloaded(archivePath, archive, fetch);
            return fetch;
        }
        Unpacked current = unpack(archivePath);
        fetch.document = std::move(current.document);
        fetch.tooLarge = current.tooLarge;
    } catch (const std::exception&) {
        // Settings or texts that cannot be read: the loader reports the missing catalogue.
    }
    return fetch;
}

TController::CatalogueFetch TController::storedChannelJSON(const QString& language) {
    CatalogueFetch fetch;
    try {
        useKept(archivePathFor(RConfig->Pathapp, language), fetch);
    } catch (const std::exception&) {
        // Settings that cannot be read: there is no stored catalogue to use.
    }
    return fetch;
}

void TController::reportFetch(const CatalogueFetch& fetch) {
    if (fetch.serversDown) {
        serverOnline = false;
    }
    if (fetch.connectFailure.isEmpty()) {
        return;
    }
    const QString& reason = fetch.connectFailure;
    platform::runOnUiThread(
        [&reason] { Notifier::Shows(MyLang->gs(QStringLiteral("connect_faill")) + reason); });
}

LoaderView& TController::view() const {
    if (view_ == nullptr) {
        throw std::logic_error("There is no list view to show the catalogue in");
    }
    return *view_;
}

bool TController::updatechannels() {
    if (TTController::running()) {
        return false;
    }
    TLoadImage::stop();
    // Servers found unreachable earlier in the run stop the automatic fetches, never a refresh
    // the user asks for: it tries them again (and says so again when they are still down).
    serverOnline = true;
    releaseFilterRows();
    releaseChannelRows();
    view().clearList(LoaderView::List::Alarm);
    releaseFavouriteRows();
    releaseMyRows();
    return TTController::start(*this, false);
}

void TController::releaseFilterRows() {
    LoaderView& list = view();
    for (const auto kind :
         {LoaderView::List::Genre, LoaderView::List::SubGenre, LoaderView::List::Country}) {
        list.clearList(kind);
    }
    itemsGenre.clear();
    itemsSubGenre.clear();
    itemsCountrie.clear();
}

// Each array's rows leave their list first, then the kept row references, then memory.
template <typename Row>
static void releaseRows(LoaderView& view, RowState& kept, LoaderView::List kind,
                        std::vector<std::unique_ptr<Row>>& rows) {
    view.clearList(kind);
    for (const auto& row : rows) {
        kept.forget(row.get());
    }
    rows.clear();
}

void TController::releaseChannelRows() {
    releaseRows(view(), rows_, LoaderView::List::Main, itemsChannel);
}

void TController::releaseFavouriteRows() {
    releaseRows(view(), rows_, LoaderView::List::Favourites, itemsFavChannel);
}

void TController::releaseMyRows() {
    releaseRows(view(), rows_, LoaderView::List::My, itemsMychannel);
}
