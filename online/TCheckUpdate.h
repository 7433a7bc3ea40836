#pragma once

#include "online/UpdateDescription.h"

#include <atomic>
#include <optional>

// What a successful check found: the published description and the installer's size.
struct UpdateOffer {
    UpdateDescription description;
    qint64 installerBytes = 0;
};

// One update check, on a worker thread: the description from the primary web server, then the
// fallback, and the installer's size from a HEAD request to the primary. Requests use the proxy
// settings. Any failure (both servers, an unreadable document, the size request) ends the check
// without a word, for checks the user asked for too.
class TCheckUpdate {
public:
    static constexpr const char* kDescriptionPath = "/player/player_win/update/update.xml";
    static constexpr const char* kInstallerPath = "/player/player_win/update/TUNAVOX.exe";
    static constexpr long kConnectTimeoutMs = 10'000;
    static constexpr long kIdleTimeoutMs = 15'000;
    static constexpr long kTotalTimeoutMs = 60'000;  // per request, against a dripping server
    static constexpr qint64 kMaxDescriptionBytes = 1024 * 1024;

    explicit TCheckUpdate(const std::atomic<bool>& stopping);
    std::optional<UpdateOffer> Execute() const;

private:
    const std::atomic<bool>& stopping_;
};
