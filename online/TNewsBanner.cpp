#include "online/TNewsBanner.h"

#include "core/TMyLang.h"
#include "online/TNews.h"
#include "ui/dialogs/StyledWidgets.h"
#include "ui/style/TStyle.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace {

constexpr int kCloseSize = 17;
constexpr int kOpenSize = 47;
// 8 + 47 + 8 = 63, which centres the open button in the height of the strip.
constexpr int kStripMargin = 8;

}  // namespace

TNewsBanner::TNewsBanner(QWidget* bgNews, TNews& news, TStyle* theme,
                         std::function<bool()> onCataloguePage)
    : QWidget(bgNews),
      bgNews_(bgNews),
      news_(news),
      theme_(theme),
      onCataloguePage_(std::move(onCataloguePage)) {
    setObjectName("newsBanner");
    auto* fill = new QVBoxLayout(bgNews);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(this);

    content_ = new QWidget(this);
    opacity_ = new QGraphicsOpacityEffect(content_);
    opacity_->setOpacity(1.0);
    content_->setGraphicsEffect(opacity_);
    logonews = new QLabel(content_);
    logonews->setObjectName("logonews");
    logonews->setScaledContents(true);
    closenews = styledwidgets::makeButton("closenews", QSize(kCloseSize, kCloseSize), content_);
    buildStrip();

    hinews = new QPropertyAnimation(opacity_, "opacity", this);
    hinews->setDuration(kFadeMs);
    hinews->setStartValue(1.0);
    hinews->setEndValue(0.0);
    shnews = new QPropertyAnimation(opacity_, "opacity", this);
    shnews->setDuration(kFadeMs);
    shnews->setStartValue(0.0);
    shnews->setEndValue(1.0);
    connect(hinews, &QPropertyAnimation::finished, shnews, [this] { shnews->start(); });

    connect(closenews, &QPushButton::clicked, this, [this] { news_.CloseNews(); });
    connect(nextNews, &QPushButton::clicked, this, [this] { news_.openurl(); });
    news_.setBanner(this);
    if (MyLang != nullptr) {
        MyLang->addform([alive = QPointer<TNewsBanner>(this)] {
            if (alive) {
                alive->tellInActiveLanguage();
                alive->nameButtons();
            }
        });
    }
    nameButtons();
}

// A language switch redraws the announcement on show in the new language at once.
void TNewsBanner::tellInActiveLanguage() {
    if (news_.itemsNews.isEmpty()) {
        return;
    }
    std::tie(title_, text_) = TNews::drawTxt(news_.itemsNews.first());
    drawText();
}

void TNewsBanner::nameButtons() {
    if (MyLang == nullptr) {
        return;
    }
    closenews->setAccessibleName(MyLang->gs(QStringLiteral("all_close")));
    const QString link = MyLang->gs(QStringLiteral("link_str"));
    nextNews->setAccessibleName(title_.isEmpty() ? link : link + QStringLiteral(": ") + title_);
}

TNewsBanner::~TNewsBanner() {
    // Leaves the feed no pointer to a destroyed banner. The feed must therefore outlive the
    // banner.
    news_.setBanner(nullptr);
}

void TNewsBanner::buildStrip() {
    strip_ = new QFrame(content_);
    strip_->setObjectName("newsStrip");
    strip_->setStyleSheet(QStringLiteral("QFrame#newsStrip { background: rgba(0, 0, 0, 180); }"));
    textnews = new QLabel(strip_);
    textnews->setObjectName("textnews");
    textnews->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so clicks on the text are caught in eventFilter.
    textnews->installEventFilter(this);
    nextNews = styledwidgets::makeButton("nextNews", QSize(kOpenSize, kOpenSize), strip_);
}

void TNewsBanner::showNews(const QImage& picture, const QString& title, const QString& text,
                           bool crossFade) {
    if (crossFade) {
        shnews->stop();
        hinews->start();
    }
    logonews->setPixmap(QPixmap::fromImage(picture));
    title_ = title;
    text_ = text;
    nameButtons();
    drawText();
    if (!onCataloguePage_ || onCataloguePage_()) {
        bgNews_->show();
    }
}

void TNewsBanner::hideNews() {
    // A fade broken off halfway leaves the content partly transparent; without the reset to 1.0
    // the next announcement shown without a cross-fade would appear that way.
    hinews->stop();
    shnews->stop();
    opacity_->setOpacity(1.0);
    bgNews_->hide();
}

void TNewsBanner::drawText() {
    QImage can(textnews->size(), QImage::Format_ARGB32_Premultiplied);
    if (can.isNull()) {
        return;
    }
    const QColor titleColour =
        theme_ != nullptr ? QColor::fromRgba(theme_->c_newstitle) : Qt::white;
    const QColor textColour = theme_ != nullptr ? QColor::fromRgba(theme_->c_news) : Qt::lightGray;
    const bool whole = TNews::drawtextnews(can, title_, text_, titleColour, textColour);
    textnews->setPixmap(QPixmap::fromImage(can));
    // What the strip cannot hold can still be read.
    textnews->setToolTip(whole ? QString() : title_ + QStringLiteral("\n") + text_);
}

void TNewsBanner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Placing comes first, because drawText makes its image in the size of the label.
    placeChildren();
    drawText();
}

// In a 460 x 128 strip the close button lands at x = 460 - 10 - 17 = 433, the dark strip at y =
// 128 - 63 = 65, and the open button at x = 460 - 5 - 47 = 408, which leaves the text 408 - 6 =
// 402 pixels.
void TNewsBanner::placeChildren() {
    content_->setGeometry(rect());
    logonews->setGeometry(rect());
    closenews->move(width() - 10 - kCloseSize, 5);
    closenews->raise();
    strip_->setGeometry(0, height() - kStripHeight, width(), kStripHeight);
    nextNews->move(width() - 5 - kOpenSize, kStripMargin);
    textnews->setGeometry(5, 0, nextNews->x() - 5 - 1, kStripHeight);
}

// The text is the announcement too: a click on it opens the page, as the open button does.
bool TNewsBanner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textnews && event->type() == QEvent::MouseButtonRelease) {
        news_.openurl();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
