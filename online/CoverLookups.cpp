/*
 * Runs each lookup on a worker thread and brings its picture back through a queued call, so the
 * comparison with the title on show and the change to the window both happen on the UI thread.
 */
#include "online/CoverLookups.h"

#include "online/TCover.h"

#include <QRandomGenerator>

#include <utility>

CoverLookups::CoverLookups(QString host, Window window)
    : host_(std::move(host)),
      window_(std::move(window)),
      pick_([](int bound) { return int(QRandomGenerator::global()->bounded(bound)); }) {}

CoverLookups::~CoverLookups() {
    // Joined while the members and the QObject base still exist, because running jobs read host_
    // and post to this object.
    workers_.stopAndWait();
}

void CoverLookups::setPick(CoverSearch::Pick pick) {
    pick_ = std::move(pick);
}

bool CoverLookups::start(const QString& title) {
    return workers_.start([this, title, pick = pick_](const std::atomic<bool>& stopping) {
        const QImage cover = TCover(host_, title, pick, stopping).searchCover();
        if (!stopping) {
            OnlineWorkers::post(this, [this, title, cover] { finished(title, cover); });
        }
    });
}

void CoverLookups::finished(const QString& title, const QImage& cover) {
    if (window_.shownTitle && window_.shownTitle() == title && window_.showCover) {
        window_.showCover(cover);
    }
}
