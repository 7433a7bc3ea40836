#pragma once

#include "online/CoverSearch.h"
#include "online/OnlineWorkers.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

// Starts a cover lookup (TCover) for every published title and puts its result on the window.
// Lookups are neither queued nor cancelled, so a slow answer for an earlier title can finish
// after the current title's lookup: a finished lookup therefore changes the picture only while
// its title is still the one shown, and an earlier title's album never covers the current one.
// Lives on the UI thread; start() may be called from any thread (the engine calls it from its
// title callback). Destruction stops and waits for the lookups still running.
class CoverLookups : public QObject {
public:
    struct Window {
        std::function<QString()> shownTitle;                 // the title the window shows now
        std::function<void(const QImage& cover)> showCover;  // null picture: the default cover
    };

    CoverLookups(QString host, Window window);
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
    void finished(const QString& title, const QImage& cover);

    QString host_;
    Window window_;
    CoverSearch::Pick pick_;
    OnlineWorkers workers_;  // last: stopped before the rest goes
};
