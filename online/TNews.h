#pragma once

#include "online/OnlineWorkers.h"
#include "online/TNewsItem.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class NewsBanner;
class QImage;

// The news feed: the announcements that wait to be shown and the banner logic. Announcements
// come from the notification servers (TInitNews, started by inits() when the main window is
// created and every 30 minutes); the stored "idnewsvx" is the id of the last one the user
// dismissed, and only greater ids are shown, oldest first, one at a time. The announcement on
// show is always the first of itemsNews: a dismissed one leaves the list at once, so it can take
// no part in a later sort. An announcement already pending is not added a second time by a later
// fetch. Lives on the UI thread; destruction stops and waits for a fetch under way.
class TNews : public QObject {
public:
    static constexpr const char* kListPath = "/list/message/tunavox_win/notifications.xml";

    TNews();
    ~TNews() override;

    // Starts one fetch in the background; false once stopped.
    bool inits();
    // Program end: ends a fetch under way, waits for it and starts no more.
    void stop() { workers_.stopAndWait(); }
    int fetchesRunning() const { return workers_.running(); }

    void setBanner(NewsBanner* banner);
    // Puts the announcement on show on the banner, when there is a banner.
    void ShowNews();
    // Dismisses the announcement on show (the banner's close button).
    void CloseNews();
    // Opens the web page (http or https) of the announcement on show (the banner's open button).
    void openurl() const;
    // Where pages open; the desktop's default handler unless a test sets another.
    void setUrlOpener(std::function<void(const QString&)> opener);

    // The title and text of `item` in the active language: the "ru" texts for Russian.
    static std::pair<QString, QString> drawTxt(const TNewsItem& item);
    // Title (bold) and text, word-wrapped, into a transparent `can` of its own size: one flow in
    // which the text runs on after the title. False when the flow was longer than `can` holds.
    static bool drawtextnews(QImage& can, const QString& title, const QString& content, QColor colT,
                             QColor colC);

    // The end of a fetch, on the UI thread: appends the new announcements, sorts the list by id
    // and shows the first one; then shows "Load News " + `error` when an element was bad.
    void addFetched(QList<TNewsItem> items, const QString& error);

    bool Closed = true;          // no announcement pending: the banner stays hidden
    QList<TNewsItem> itemsNews;  // pending announcements, ascending id

private:
    NewsBanner* banner_ = nullptr;
    std::function<void(const QString&)> openUrl_;
    OnlineWorkers workers_;  // last: stopped before the rest goes
};
