/*
 * Checks the table of interface texts: its two built-in languages, the parsing of "key~text"
 * lines, lookup by key, and the switch from one language to the other. A table is filled on
 * construction and refilled by changelang(), which then runs the setters registered with addform()
 * so that windows can fetch their new texts. Complaints about bad lines or setters go through
 * Notifier, where the fixture collects them, while failed lookups and duplicate keys throw. The
 * last two tests cover the toolkit's own translations, which follow the table's language and
 * lifetime.
 */
#include "core/TMyLang.h"

#include "core/Notifier.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSet>

#include <stdexcept>

namespace {

class TMyLangTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The box holds a pointer to this fixture, so TearDown() must remove it before the fixture
        // is destroyed.
        Notifier::setMessageBox([this](const QString& text) { shown.append(text); });
    }
    void TearDown() override { Notifier::setMessageBox({}); }

    QStringList shown;
};

QStringList keysOf(const QStringList& lines) {
    QStringList keys;
    for (const QString& line : lines) {
        // Cuts at the last tilde, as loading does. A line without one would come back whole, since
        // left() with -1 returns the full string.
        keys.append(line.left(line.lastIndexOf(QLatin1Char('~'))));
    }
    return keys;
}

// Adding a text means adding it to both lists at the same position and raising the count here and
// in the tests that check StrLang.
TEST_F(TMyLangTest, BothLanguagesHoldTheSame300KeysInTheSameOrder) {
    TMyLang lang("ru");
    ASSERT_EQ(lang.rutext.size(), 300);
    ASSERT_EQ(lang.entext.size(), 300);
    const QStringList keys = keysOf(lang.rutext);
    EXPECT_EQ(keys, keysOf(lang.entext));
    EXPECT_EQ(keys.first(), "fSelectDev");
    EXPECT_EQ(keys.at(8), "connect_faill");
    EXPECT_EQ(keys.last(), "h_behindlive");
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 300) << "keys must be unique";
}

TEST_F(TMyLangTest, EveryLineOfBothLanguagesLoadsWithoutComplaint) {
    TMyLang lang("en");
    EXPECT_EQ(lang.StrLang.size(), 300);
    lang.changelang("ru");
    // Still 300, not 600: switching replaces the loaded texts instead of adding to them.
    EXPECT_EQ(lang.StrLang.size(), 300);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
}

TEST_F(TMyLangTest, OnlyTheExactIdRuSelectsRussianAndTheGivenIdIsKept) {
    struct Case {
        QString id;
        QString cancel;
        QString on;
    };
    // "de", the empty id and "RU" get the English texts, yet Activlang still returns the id as it
    // was given.
    const Case cases[] = {
        {"ru", "Отмена", "Вкл"}, {"en", "Cancel", "On"}, {"de", "Cancel", "On"},
        {"", "Cancel", "On"},    {"RU", "Cancel", "On"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        TMyLang lang(c.id);
        EXPECT_EQ(lang.Activlang, c.id);
        EXPECT_EQ(lang.gs("mess_cancel"), c.cancel);
        EXPECT_EQ(lang.gs("equal1"), c.on);
    }
}

TEST_F(TMyLangTest, TextsLoseTheirOuterBlanksOnLoading) {
    struct Case {
        QString id;
        QString key;
        QString text;
    };
    const Case cases[] = {
        {"en", "connect_faill", "Unable to connect! reason -"},
        {"ru", "connect_faill", "Не удалось подключится! причина -"},
        {"en", "cfg_update0", "Check update"},
        {"en", "update_actual", "The current version is relevant! enable notifications?"},
        {"ru", "mainpanel5", "ТВ Canzora"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.id + " " + c.key).toStdString());
        EXPECT_EQ(TMyLang(c.id).gs(c.key), c.text);
    }
}

TEST_F(TMyLangTest, UnknownKeyIsALookupErrorNotAnEmptyText) {
    TMyLang lang("en");
    // Lookup is exact: neither case ("MESS_OK") nor a trailing blank ("mess_ok ") is forgiven.
    for (const char* key : {"no_such_key", "MESS_OK", "", "mess_ok "}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(lang.gs(key), LangKeyError);
    }
}

TEST_F(TMyLangTest, SwitchingLanguageRerunsEverySetterInRegistrationOrder) {
    TMyLang lang("ru");
    QStringList calls;
    for (const char* window : {"main", "update", "settings"}) {
        // `window` is captured by value because the loop variable is gone when the setter runs.
        // The setter reads Activlang and a text, so both must already be in the new language when
        // changelang() calls it.
        lang.addform([&lang, &calls, window] {
            calls.append(QString(window) + ":" + lang.Activlang + ":" + lang.gs("mess_ok"));
        });
    }
    EXPECT_TRUE(calls.isEmpty()) << "registering does not run a setter";

    lang.changelang("en");
    EXPECT_EQ(calls, QStringList({"main:en:Ok", "update:en:Ok", "settings:en:Ok"}));

    calls.clear();
    lang.changelang("ru");
    EXPECT_EQ(calls, QStringList({"main:ru:Ок", "update:ru:Ок", "settings:ru:Ок"}));
    EXPECT_EQ(lang.StrLang.size(), 300);
}

TEST_F(TMyLangTest, NullSetterIsRefusedWithAMessage) {
    TMyLang lang("en");
    lang.addform(nullptr);
    EXPECT_TRUE(lang.lngprc.empty());
    EXPECT_EQ(shown, QStringList({"Lang add Form fail"}));
}

TEST_F(TMyLangTest, LinesSplitAtTheLastTildeAndBadLinesAreSkippedWithAMessage) {
    TMyLang lang("en");
    // Drops the 300 built-in texts so that the sizes below count just the lines given here.
    lang.StrLang.clear();
    lang.initlang({
        "",                       // skipped silently
        "a~b~c",                  // key "a~b"
        "  spaced~\t text \r\n",  // the key keeps its blanks, the text loses them
        "nokey",                  // no "~": empty key
        "~lonely text",           // empty key
        "blank~   ",              // empty text once trimmed
        "ok~fine",
    });
    // Of the seven lines, three load, the empty one is skipped silently, and the remaining three
    // each give one message.
    EXPECT_EQ(lang.StrLang.size(), 3);
    EXPECT_EQ(lang.gs("a~b"), "c");
    EXPECT_EQ(lang.gs("  spaced"), "text");
    EXPECT_EQ(lang.gs("ok"), "fine");
    EXPECT_THROW(lang.gs("blank"), LangKeyError);
    EXPECT_EQ(shown, QStringList({"Add lang fail", "Add lang fail", "Add lang fail"}));
}

TEST_F(TMyLangTest, AddingAKeyTwiceIsAnErrorAndKeepsTheFirstText) {
    TMyLang lang("en");
    EXPECT_THROW(lang.add("mess_ok", "Other"), std::invalid_argument);
    EXPECT_EQ(lang.gs("mess_ok"), "Ok");
}

}  // namespace

// The toolkit's own texts (standard buttons, file dialogs, context menus) follow the language.
TEST(TMyLangToolkitTest, QtsOwnTextsAreRussianOnlyWhileTheRussianLanguageIsActive) {
    // A function rather than a stored string, so that each check asks Qt for the translation anew.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    TMyLang lang("ru");
    EXPECT_EQ(cancel(), QStringLiteral("Отмена"));
    lang.changelang("en");
    EXPECT_EQ(cancel(), "Cancel");
    lang.changelang("ru");
    EXPECT_EQ(cancel(), QStringLiteral("Отмена"));
}

// The inner block destroys the table before the check, so its Russian texts for Qt must go with
// it.
TEST(TMyLangToolkitTest, ReleasingTheTableLeavesQtsTextsInEnglish) {
    { TMyLang lang("ru"); }
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}
