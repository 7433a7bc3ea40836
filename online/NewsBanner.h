#pragma once

#include <QImage>
#include <QString>

// The news banner as the news feed sees it; the main window's banner implements it. UI thread.
class NewsBanner {
public:
    virtual ~NewsBanner() = default;
    // Puts an announcement on the banner and shows the banner (while the catalogue page is
    // shown); `crossFade` fades the banner's content out and in again around the change.
    virtual void showNews(const QImage& picture, const QString& title, const QString& text,
                          bool crossFade) = 0;
    virtual void hideNews() = 0;
};
