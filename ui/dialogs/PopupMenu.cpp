/*
 * Builds a fixed-size pop-up whose entries are placed by hand, without a layout, nextEntryTop_
 * holding the place of the next one. A click on an entry goes through choose(), which closes the
 * menu before the action runs.
 */
#include "ui/dialogs/PopupMenu.h"

#include "ui/dialogs/StyledWidgets.h"
#include "ui/dialogs/WindowRegistration.h"
#include "ui/style/StyleSheetBuilder.h"

#include <QFont>
#include <QFrame>
#include <QPushButton>

namespace {
constexpr int kMargin = 3;
constexpr int kEntryHeight = 26;
constexpr int kEntryFontPx = 13;
}  // namespace

PopupMenu::PopupMenu(const char* name, QSize size, TStyle* theme, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      theme_(theme),
      nextEntryTop_(kMargin) {
    setObjectName(name);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(size);
    // Created before the entries, so they lie above it as later siblings.
    background_ = styledwidgets::makeRegion("bgmenu", "bgmenuStyle1", this);
    background_->setGeometry(rect());
}

// The setter runs at once, so whatever it touches must already exist.
void PopupMenu::registerMenu(std::function<void()> setTexts) {
    registerWindow(*this, theme_, std::move(setTexts));
}

QPushButton* PopupMenu::addEntry(const char* name, std::function<void()> action) {
    auto* entry = new QPushButton(this);
    entry->setObjectName(name);
    entry->setCursor(Qt::PointingHandCursor);
    entry->setFocusPolicy(Qt::NoFocus);
    QFont font = entry->font();
    font.setPixelSize(kEntryFontPx);
    entry->setFont(font);
    StyleSheetBuilder::setStyleName(entry, QStringLiteral("BtnRazvernutStyle1"));
    entry->setGeometry(kMargin, nextEntryTop_, width() - 2 * kMargin, kEntryHeight);
    // The tops come to 3, 32, 61 and so on. The menu does not grow, so its size must allow for the
    // entries.
    nextEntryTop_ += kEntryHeight + kMargin;
    connect(entry, &QPushButton::clicked, this,
            [this, action = std::move(action)] { choose(action); });
    return entry;
}

void PopupMenu::openAt(QPoint topLeft) {
    move(topLeft);
    show();
    raise();
    activateWindow();
}

void PopupMenu::choose(const std::function<void()>& action) {
    close();
    action();
}
