#pragma once

#include "online/CoverSearch.h"
#include "online/OnlineWorkers.h"

#include <QImage>
#include <QObject>
#include <QString>

class PlayerModel;

// Starts a cover lookup (TCover) for every title the player publishes and gives its result to
// the player model as that title's cover (a null picture when none was found). Lookups are
// neither queued nor cancelled, so a slow answer for an earlier title can finish after the
// current title's lookup: the model takes a cover only while its title is still the current one,
// so an earlier title's album never covers the current one. Lives on the UI thread; the lookup
// starts on the thread that published the title (the engine's bus thread), and start() may be
// called from any thread. Destruction stops and waits for the lookups still running.
class CoverLookups : public QObject {
public:
    CoverLookups(QString host, PlayerModel& player);
    ~CoverLookups() override;

    // Starts a lookup for `title`; false after stop().
    bool start(const QString& title);
    // Program end: ends the lookups under way, waits for them and starts no more.
    void stop() { workers_.stopAndWait(); }
    // Lookups that have not finished yet.
    int running() const { return workers_.running(); }

    // The random choice among the results (tests fix it).
    void setPick(CoverSearch::Pick pick);

private:
    QString host_;
    PlayerModel& player_;
    CoverSearch::Pick pick_;
    OnlineWorkers workers_;  // last: stopped before the rest goes
};
