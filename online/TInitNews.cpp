#include "online/TInitNews.h"

#include "core/Notifier.h"
#include "core/ProcessState.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "online/TNews.h"
#include "platform/HttpClient.h"

#include <exception>

namespace {

void configure(platform::HttpClient& client, const std::atomic<bool>& stopping, qint64 maxBytes) {
    client.setConnectTimeoutMs(TInitNews::kConnectTimeoutMs);
    client.setIdleTimeoutMs(TInitNews::kIdleTimeoutMs);
    client.setTotalTimeoutMs(TInitNews::kTotalTimeoutMs);
    client.setMaxBytes(maxBytes);
    client.setAbortFlag(&stopping);
    RConfig->setproxy(client);
}

}  // namespace

TInitNews::TInitNews(TNews& news, const std::atomic<bool>& stopping)
    : news_(news), stopping_(stopping) {}

void TInitNews::Execute() {
    if (!serverOnline || !newsOnline) {
        return;
    }
    QByteArray document;
    try {
        document = fetchList();
    } catch (const std::exception& error) {
        if (stopping_) {
            return;
        }
        newsOnline = false;
        const QString reason = QString::fromUtf8(error.what());
        OnlineWorkers::post(&news_, [reason] {
            Notifier::Shows(MyLang->gs(QStringLiteral("connect_faill")) + reason);
        });
        return;
    }
    NewsList list = NewsList::parse(document, RConfig->ReadInteger(QStringLiteral("idnewsvx"), 0));
    for (TNewsItem& item : list.items) {
        item.setPicture(fetchPicture(item.logo));
    }
    if (stopping_) {
        return;
    }
    OnlineWorkers::post(&news_, [news = &news_, list = std::move(list)]() mutable {
        news->addFetched(std::move(list.items), list.error);
    });
}

QByteArray TInitNews::fetchList() const {
    platform::HttpClient client;
    configure(client, stopping_, kMaxListBytes);
    const QString path = QLatin1String(TNews::kListPath);
    try {
        return client.get(RConfig->service(QStringLiteral("news1")) + path).body;
    } catch (const platform::HttpError&) {
        if (stopping_) {
            // Skips the second server when stopping; Execute() catches this, sees the flag and
            // returns quietly.
            throw;
        }
        return client.get(RConfig->service(QStringLiteral("news2")) + path).body;
    }
}

QByteArray TInitNews::fetchPicture(const QString& address) const {
    try {
        platform::HttpClient client;
        configure(client, stopping_, kMaxPictureBytes);
        return client.get(address).body;
    } catch (const std::exception&) {
        // An empty array stands for the missing picture, so one bad address does not lose the rest
        // of the list.
        return {};
    }
}
