/*
 * Turns each published title into a background cover search whose picture is posted back to the
 * player model.
 */
#include "online/CoverLookups.h"

#include "online/TCover.h"
#include "playback/PlayerModel.h"

#include <QRandomGenerator>

#include <utility>

CoverLookups::CoverLookups(QString host, PlayerModel& player)
    : host_(std::move(host)),
      player_(player),
      pick_([](int bound) { return int(QRandomGenerator::global()->bounded(bound)); }) {
    connect(
        &player, &PlayerModel::titleChanged, this,
        [this](const QString& title, bool published) {
            if (published) {
                start(title);
            }
        },
        Qt::DirectConnection);
}

CoverLookups::~CoverLookups() {
    // Running jobs read host_ through `this`, so they must end before the members are destroyed.
    workers_.stopAndWait();
}

void CoverLookups::setPick(CoverSearch::Pick pick) {
    pick_ = std::move(pick);
}

bool CoverLookups::start(const QString& title) {
    // The job holds its own copies of the title and pick_, so a later setPick() does not touch a
    // lookup already started.
    return workers_.start([this, title, pick = pick_](const std::atomic<bool>& stopping) {
        const QImage cover = TCover(host_, title, pick, stopping).searchCover();
        if (!stopping) {
            OnlineWorkers::post(this, [this, title, cover] { player_.setCover(title, cover); });
        }
    });
}
