/*
 * Drives the message window through its two uses: Shows, which puts up a notice and returns at
 * once, and ShowM, which asks a question and returns only with the answer. The fixture gives each
 * of its tests a fresh box, and the press that answers ShowM is queued before the call, because
 * the caller is held inside it. The theme test builds its own language, theme and box, since the
 * fixture's box has no theme.
 */
#include "ui/dialogs/TMessager.h"

#include "core/TMyLang.h"
#include "ui/style/StyleBook.h"
#include "ui/style/TStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

class TMessagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        lang = std::make_unique<TMyLang>("en");
        // Set before the box is built, because the box takes its button texts from the language at
        // that point and keeps them.
        MyLang = lang.get();
        box = std::make_unique<TMessager>(nullptr, nullptr);
    }
    void TearDown() override {
        box.reset();
        MyLang = nullptr;
    }

    // Answers the question once it is on screen, by pressing the button `pick` chooses.
    int askAndPress(const std::function<QPushButton*(TMessager&)>& pick) {
        // A zero timer fires once an event loop turns, here the one ShowM runs while it waits, so
        // the press finds the window on screen. Queued after ShowM it would come too late: nothing
        // would press a button and the call would not return.
        QTimer::singleShot(0, box.get(), [this, pick] {
            EXPECT_TRUE(box->isVisible());
            EXPECT_TRUE(box->isModal());
            pick(*box)->click();
        });
        return box->ShowM("Download the new version?");
    }

    int visibleMessageBoxes() const {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            count += (qobject_cast<TMessager*>(window) != nullptr && window->isVisible()) ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<TMyLang> lang;
    std::unique_ptr<TMessager> box;
};

struct AnswerCase {
    const char* button;
    std::function<QPushButton*(TMessager&)> pick;
    int expected;
};

TEST_F(TMessagerTest, QuestionAnswersOneForOkAndTwoForCancelOrTheCloseButton) {
    const AnswerCase cases[] = {
        {"BtnOk", [](TMessager& m) { return m.BtnOk; }, 1},
        {"BtnCancel", [](TMessager& m) { return m.BtnCancel; }, 2},
        {"BtnClose", [](TMessager& m) { return m.BtnClose; }, 2},
    };
    for (const AnswerCase& answer : cases) {
        SCOPED_TRACE(answer.button);
        EXPECT_EQ(askAndPress(answer.pick), answer.expected);
        // The same box serves all three cases, so each answer has to leave it hidden before the
        // next question.
        EXPECT_FALSE(box->isVisible());
    }
}

TEST_F(TMessagerTest, QuestionShowsTheOkCancelPairAndTheText) {
    // The checks sit in the picker because the question's layout is on screen only while ShowM
    // waits; the answer, 2 for Cancel, is not needed here.
    askAndPress([](TMessager& m) {
        EXPECT_TRUE(m.Layout2->isVisible());
        EXPECT_FALSE(m.Button1->isVisible());
        EXPECT_EQ(m.LabelMain->text(), "Download the new version?");
        return m.BtnCancel;
    });
}

TEST_F(TMessagerTest, QuestionAskedWhileANoticeIsShownStillWaitsForTheAnswer) {
    box->Shows("Catalogue loaded");
    EXPECT_EQ(askAndPress([](TMessager& m) { return m.BtnOk; }), 1);
    EXPECT_EQ(visibleMessageBoxes(), 0);
}

TEST_F(TMessagerTest, SecondNoticeReplacesTheTextInTheSameWindow) {
    box->Shows("Connection failed");
    box->Shows("Favourites cleared");
    EXPECT_EQ(box->LabelMain->text(), "Favourites cleared");
    EXPECT_EQ(visibleMessageBoxes(), 1);
    EXPECT_TRUE(box->Button1->isVisible());
    EXPECT_FALSE(box->Layout2->isVisible());
    EXPECT_FALSE(box->isModal());
}

TEST_F(TMessagerTest, MarkupInAMessageIsShownAsItsCharacters) {
    const QString reason = R"(HTTP 404 <b>Not</b><img src="/usr/share/icons/x.png" width=3000>)";
    box->Shows(reason);
    EXPECT_EQ(box->LabelMain->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->LabelMain->text(), reason);
    // Read as rich text, the image would ask for a width of 3000, so a smaller hint shows that the
    // tag was not laid out.
    EXPECT_LT(box->LabelMain->sizeHint().width(), 3000);
}

TEST_F(TMessagerTest, NoticeButtonHidesTheWindowAndKeepsTheText) {
    box->Shows("Connection failed");
    box->Button1->click();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->LabelMain->text(), "Connection failed");
}

TEST_F(TMessagerTest, ButtonsKeepTheStartUpLanguageAfterALanguageSwitch) {
    MyLang->changelang("ru");
    EXPECT_EQ(box->BtnOk->text(), "Ok");
    EXPECT_EQ(box->Button1->text(), "Ok");
    EXPECT_EQ(box->BtnCancel->text(), "Cancel");
}

TEST_F(TMessagerTest, AppearsCentredOnTheMainWindow) {
    QWidget mainWindow;
    mainWindow.setGeometry(40, 30, 452, 500);
    mainWindow.show();
    TMessager centred(nullptr, &mainWindow);
    centred.Shows("Centred");
    // QRect takes its centre from whole-number edges, the right one being x + width - 1. Without a
    // window frame the main window's centre is x (40 + 491) / 2 = 265 and y (30 + 529) / 2 = 279.
    EXPECT_EQ(centred.frameGeometry().center(), mainWindow.frameGeometry().center());
    EXPECT_EQ(centred.size(), QSize(341, 164));
    EXPECT_TRUE(centred.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(centred.windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST(TMessagerLook, IsDressedByTheThemeLikeTheOtherWindows) {
    TMyLang lang("en");
    MyLang = &lang;
    StyleBook book = StyleBook::shipped();
    TStyle theme;
    theme.create(book);
    {
        // The inner block ends the box before the theme that lists it in Forms, and before MyLang
        // is cleared.
        TMessager box(&theme, nullptr);
        EXPECT_TRUE(theme.Forms.contains(&box)) << "registered with the theme manager";
        box.Shows("Dressed by the time it shows");
        EXPECT_FALSE(box.styleSheet().isEmpty());
        const auto style = [](const QWidget* w) { return w->property("styleName").toString(); };
        EXPECT_EQ(style(box.findChild<QFrame*>("bg")), "BgConfigStyle1");
        EXPECT_EQ(style(box.TopBar), "TopbarFormStyle1");
        EXPECT_EQ(style(box.BtnClose), "BtnCloseStyle2");
        for (const QPushButton* button : {box.Button1, box.BtnOk, box.BtnCancel}) {
            EXPECT_EQ(style(button), "btnloginStyle1") << button->objectName().toStdString();
            EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
        }
        EXPECT_EQ(box.BtnOk->font().pixelSize(), 16);
        EXPECT_EQ(box.Button1->font().pixelSize(), 14);
    }
    MyLang = nullptr;
}

}  // namespace
