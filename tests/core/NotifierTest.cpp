#include "core/Notifier.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

// A question is answered by the box installed for it, and no without one: nothing is wiped while
// no box can ask the user (in tests, or once the program's windows are gone).
TEST(NotifierQuestionTest, TheInstalledBoxAnswersAndWithoutOneTheAnswerIsNo) {
    EXPECT_FALSE(Notifier::confirmed(QStringLiteral("Delete everything?")));
    QStringList asked;
    bool answer = true;
    Notifier::setQuestionBox([&](const QString& question) {
        asked << question;
        return answer;
    });
    EXPECT_TRUE(Notifier::confirmed(QStringLiteral("Delete everything?")));
    answer = false;
    EXPECT_FALSE(Notifier::confirmed(QStringLiteral("Clear the favourites?")));
    EXPECT_EQ(asked, QStringList({"Delete everything?", "Clear the favourites?"}));
    Notifier::setQuestionBox({});
    EXPECT_FALSE(Notifier::confirmed(QStringLiteral("Delete everything?")));
    EXPECT_EQ(asked.size(), 2);
}
