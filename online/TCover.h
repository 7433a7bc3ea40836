#pragma once

#include "online/CoverSearch.h"

#include <QImage>
#include <QString>

#include <atomic>

// One cover lookup for one published title, run on a worker thread of its own (CoverLookups
// starts it): the store's search with the title's first words, then the picture of one of the
// results, decoded here on the worker. Requests go out without a proxy, with connect and read
// time-outs of 3000 ms each and 10 s for a whole request (a server that drips its answer ends
// too); answers above 4 MiB are refused.
class TCover {
public:
    static constexpr long kTimeoutMs = 3000;
    static constexpr long kTotalTimeoutMs = 10'000;
    static constexpr qint64 kMaxAnswerBytes = 4LL * 1024 * 1024;

    TCover(QString host, QString search, CoverSearch::Pick pick, const std::atomic<bool>& stopping);

    // The cover for `search`; a null picture when nothing was found or anything failed (the
    // default cover is then shown).
    QImage searchCover() const;

    const QString& search() const { return search_; }

private:
    QString host_;
    QString search_;
    CoverSearch::Pick pick_;
    const std::atomic<bool>& stopping_;
};
