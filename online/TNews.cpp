#include "online/TNews.h"

#include "core/Notifier.h"
#include "core/OutsideText.h"
#include "core/TMyLang.h"
#include "core/TRConfig.h"
#include "online/NewsBanner.h"
#include "online/TInitNews.h"

#include <QDesktopServices>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>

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
    const int lastDismissed = RConfig->lastNewsId;
    for (TNewsItem& item : items) {
        const bool pending = std::any_of(itemsNews.cbegin(), itemsNews.cend(),
                                         [&item](const TNewsItem& p) { return p.id == item.id; });
        if (item.id > lastDismissed && !pending) {
            itemsNews.append(std::move(item));
        }
    }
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
    RConfig->lastNewsId = itemsNews.first().id;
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

// Title and text are one flow, the title bold in its colour and the text after it, so that the
// text runs on right after the title on the title's last line, however many lines the title
// takes. (Drawn as two pictures over each other, a title longer than a line ran under the text.)
// Only lines that fit whole are drawn.
bool TNews::drawtextnews(QImage& can, const QString& title, const QString& content, QColor colT,
                         QColor colC) {
    can.fill(Qt::transparent);
    QFont font;
    font.setPixelSize(14);
    const QString shownTitle = OutsideText::isolated(title);
    const QString flow = shownTitle + QStringLiteral("  ") + OutsideText::isolated(content);
    QTextCharFormat titleFormat;
    titleFormat.setFontWeight(QFont::Bold);
    titleFormat.setForeground(colT);
    QTextCharFormat textFormat;
    textFormat.setForeground(colC);
    QTextLayout layout(flow, font);
    layout.setFormats({{0, static_cast<int>(shownTitle.size()), titleFormat},
                       {static_cast<int>(shownTitle.size()),
                        static_cast<int>(flow.size() - shownTitle.size()), textFormat}});
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal top = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(can.width());
        line.setPosition(QPointF(0, top));
        top += line.height();
    }
    layout.endLayout();

    QPainter painter(&can);
    painter.setPen(colC);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.y() + line.height() > can.height()) {
            return false;
        }
        line.draw(&painter, QPointF(0, 0));
    }
    return true;
}
