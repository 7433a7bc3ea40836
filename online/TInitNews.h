#pragma once

#include <QString>

#include <atomic>

class TNews;

// One fetch of the announcement list, on a worker thread: the primary notification server, then
// the fallback; the announcements above the stored "idnewsvx" with their pictures go to the news
// feed on the UI thread in one hand-over. Both servers failing clears newsOnline (no more
// fetches this run; the catalogue is not concerned) and shows "connect_faill" with the reason.
// Nothing happens while newsOnline or serverOnline (the catalogue servers failed) is false.
class TInitNews {
public:
    static constexpr long kConnectTimeoutMs = 10'000;
    static constexpr long kIdleTimeoutMs = 15'000;
    static constexpr long kTotalTimeoutMs = 60'000;  // per request, against a dripping server
    static constexpr qint64 kMaxListBytes = 1024 * 1024;
    static constexpr qint64 kMaxPictureBytes = 4LL * 1024 * 1024;

    TInitNews(TNews& news, const std::atomic<bool>& stopping);
    void Execute();

private:
    QByteArray fetchList() const;  // throws platform::HttpError when both servers fail
    QByteArray fetchPicture(const QString& address) const;  // empty on any failure

    TNews& news_;
    const std::atomic<bool>& stopping_;
};
