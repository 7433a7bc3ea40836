/*
 * Fetches the update description, then the installer's size, over one configured client, and turns
 * every standard exception into an empty result.
 */
#include "online/TCheckUpdate.h"

#include "core/TRConfig.h"
#include "platform/HttpClient.h"

#include <exception>

TCheckUpdate::TCheckUpdate(const std::atomic<bool>& stopping) : stopping_(stopping) {}

std::optional<UpdateOffer> TCheckUpdate::Execute() const {
    try {
        platform::HttpClient client;
        client.setConnectTimeoutMs(kConnectTimeoutMs);
        client.setIdleTimeoutMs(kIdleTimeoutMs);
        client.setTotalTimeoutMs(kTotalTimeoutMs);
        client.setMaxBytes(kMaxDescriptionBytes);
        // The client keeps a pointer to the caller's flag, so that flag must outlive the check.
        client.setAbortFlag(&stopping_);
        RConfig->setproxy(client);
        const QString primary = RConfig->service(QStringLiteral("web1"));
        const QString path = QLatin1String(kDescriptionPath);
        QByteArray document;
        try {
            document = client.get(primary + path).body;
        } catch (const platform::HttpError&) {
            // Reached only after an HttpError; a failure here goes to the outer catch and ends the
            // check.
            document = client.get(RConfig->service(QStringLiteral("web2")) + path).body;
        }
        UpdateOffer offer{UpdateDescription::parse(document), 0};
        const platform::HttpResponse size = client.head(primary + QLatin1String(kInstallerPath));
        bool known = false;
        offer.installerBytes = size.header("Content-Length").toLongLong(&known);
        // An empty or non-numeric length fails the conversion, so no offer leaves without a size.
        if (!known) {
            return std::nullopt;
        }
        return offer;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
