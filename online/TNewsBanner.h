#pragma once

#include "online/NewsBanner.h"

#include <QWidget>

#include <functional>

class QFrame;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class TNews;
class TStyle;

// The news banner inside the main window's news strip `bgNews` (460 x 128): the announcement's
// picture `logonews` over the whole strip, the close button `closenews` at the top right, and
// along the bottom a dark strip 63 high with the title and text `textnews` and the open button
// `nextNews`. A change of announcement after a dismissal fades the content out and in again
// (`hinews`, `shnews`, 0.5 s each). A language switch redraws the announcement on show in the
// new language. UI thread.
class TNewsBanner : public QWidget, public NewsBanner {
public:
    static constexpr int kStripHeight = 63;
    static constexpr int kFadeMs = 500;

    // Fills `bgNews` and serves `news`. `onCataloguePage` tells whether the catalogue list is
    // the page on show: the banner appears only there (the list view shows it again on return).
    // The text takes the news colours of `theme` (may be null: white title, light grey text).
    TNewsBanner(QWidget* bgNews, TNews& news, TStyle* theme, std::function<bool()> onCataloguePage);
    ~TNewsBanner() override;

    void showNews(const QImage& picture, const QString& title, const QString& text,
                  bool crossFade) override;
    void hideNews() override;

    QLabel* logonews = nullptr;
    QPushButton* closenews = nullptr;
    QLabel* textnews = nullptr;
    QPushButton* nextNews = nullptr;
    QPropertyAnimation *hinews = nullptr, *shnews = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildStrip();
    // The buttons' names for screen readers, in the active language.
    void nameButtons();
    void drawText();
    void tellInActiveLanguage();
    void placeChildren();

    QWidget* bgNews_;
    TNews& news_;
    TStyle* theme_;
    std::function<bool()> onCataloguePage_;
    QWidget* content_ = nullptr;
    QFrame* strip_ = nullptr;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    QString title_, text_;
};
