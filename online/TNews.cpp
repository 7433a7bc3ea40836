/*
 * Keeps the queue of announcements that wait for the user and feeds the banner from its front. A
 * fetch started by inits() ends in addFetched, which drops known entries, sorts the rest in and
 * puts the first on show. CloseNews then stores that id as dismissed, removes the entry and moves
 * on to the next. The stored "idnewsvx" keeps dismissed announcements out of later fetches, and
 * itemsNews holds those still pending.
 */
#include "online/TNews.h"

#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "online/NewsBanner.h"
#include "online/TInitNews.h"

#include <QDesktopServices>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include <algorithm>

TNews* News = nullptr;

TNews::TNews() : openUrl_([](const QString& url) { QDesktopServices::openUrl(QUrl(url)); }) {}

TNews::~TNews() {
    // The fetch task holds `this`, so it has to end before the members it reports to are
    // destroyed.
    workers_.stopAndWait();
}

bool TNews::inits() {
    return workers_.start(
        [this](const std::atomic<bool>& stopping) { TInitNews(*this, stopping).Execute(); });
}

void TNews::setBanner(NewsBanner* banner) {
    banner_ = banner;
}

void TNews::setUrlOpener(std::function<void(const QString&)> opener) {
    openUrl_ = std::move(opener);
}

void TNews::addFetched(QList<TNewsItem> items, const QString& error) {
    // A fetch that started before a dismissal may still carry the dismissed announcement.
    const int lastDismissed = RConfig->ReadInteger(QStringLiteral("idnewsvx"), 0);
    // Entries appended in this loop are searched as well, so an id repeated within one fetch is
    // added once. With 5 stored and 7 pending, incoming 5, 7, 8, 8 adds a single 8.
    for (TNewsItem& item : items) {
        const bool pending = std::any_of(itemsNews.cbegin(), itemsNews.cend(),
                                         [&item](const TNewsItem& p) { return p.id == item.id; });
        if (item.id > lastDismissed && !pending) {
            itemsNews.append(std::move(item));
        }
    }
    // Runs even when nothing new came in. If 7 is on show and a fetch brings 6, the sort puts 6 in
    // front and it takes over the banner; 7 follows after its dismissal.
    if (!itemsNews.isEmpty()) {
        std::stable_sort(itemsNews.begin(), itemsNews.end(),
                         [](const TNewsItem& a, const TNewsItem& b) { return a.id < b.id; });
        Closed = false;
        ShowNews();
    }
    if (!error.isEmpty()) {
        Notifier::Shows(QStringLiteral("Load News ") + error);
    }
}

void TNews::ShowNews() {
    if (banner_ == nullptr || itemsNews.isEmpty()) {
        return;
    }
    const auto [title, text] = drawTxt(itemsNews.first());
    banner_->showNews(itemsNews.first().bit, title, text, false);
}

void TNews::CloseNews() {
    if (itemsNews.isEmpty()) {
        return;
    }
    // Must come before removeFirst(), which takes the id away. As the list ascends, the ids still
    // pending stay above the stored one and are accepted again after a restart.
    RConfig->WriteInteger(QStringLiteral("idnewsvx"), itemsNews.first().id);
    itemsNews.removeFirst();
    if (itemsNews.isEmpty()) {
        Closed = true;
        if (banner_ != nullptr) {
            banner_->hideNews();
        }
        return;
    }
    if (banner_ != nullptr) {
        const auto [title, text] = drawTxt(itemsNews.first());
        banner_->showNews(itemsNews.first().bit, title, text, true);
    }
}

// The address comes from the feed: only web pages are opened, never a local file or a program
// that the desktop would start for another scheme.
void TNews::openurl() const {
    if (itemsNews.isEmpty() || !openUrl_) {
        return;
    }
    const QUrl url(itemsNews.first().url);
    // An address without a scheme yields an empty scheme and is refused too.
    if (url.isValid() &&
        (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))) {
        openUrl_(itemsNews.first().url);
    }
}

std::pair<QString, QString> TNews::drawTxt(const TNewsItem& item) {
    const bool russian = MyLang != nullptr && MyLang->Activlang == QLatin1String("ru");
    return russian ? std::pair{item.zag_ru, item.txt_ru} : std::pair{item.zag, item.txt};
}

QString TNews::bodyText(const QString& title, const QString& content) {
    // A title of 4 characters gives 2 + (2 * 4 + 2) = 12 blanks before the content.
    return QStringLiteral("  ") + QString(2 * title.size() + 2, QLatin1Char(' ')) + content;
}

void TNews::drawtextnews(QImage& can, const QString& title, const QString& content, QColor colT,
                         QColor colC) {
    // A new QImage has undefined pixels, so clearing comes before any drawing.
    can.fill(Qt::transparent);
    QPainter painter(&can);
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setBold(false);
    painter.setFont(font);
    const QRect area(0, 0, can.width(), can.height());
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    painter.setPen(colC);
    painter.drawText(area, flags, bodyText(title, content));
    // The painter keeps its own copy of the font, so the change to bold needs a second setFont.
    // The title goes into the same rectangle, over the blanks that bodyText left.
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(colT);
    painter.drawText(area, flags, title);
}
