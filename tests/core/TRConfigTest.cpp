/*
 * Exercises the program's configuration against a real settings file in a temporary home:
 * defaults, loading, saving, error reporting, password protection, service addresses and proxy
 * setup. Most tests plant values through a RegStore, construct a TRConfig, which loads them, and
 * then compare its fields or the file after SaveConfiguration(). The store must therefore be
 * prepared before the object is created, and a second TRConfig shows what was really saved.
 * Messages meant for the user are collected by the fixture, while failures reported by exception
 * are turned into text by configErrorOf(). The last test starts this same binary as a child and
 * kills it during saves.
 */
#include "core/TRConfig.h"

#include "core/Notifier.h"
#include "platform/HttpClient.h"
#include "platform/RegStore.h"
#include "platform/SecretBox.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The desktop's message language for one test: LC_ALL, LC_MESSAGES and LANG as given (empty:
// unset), restored afterwards.
class DesktopLocale {
public:
    DesktopLocale(const char* all, const char* messages, const char* lang) {
        const std::array<std::pair<const char*, const char*>, 3> wanted{
            {{"LC_ALL", all}, {"LC_MESSAGES", messages}, {"LANG", lang}}};
        for (const auto& [name, value] : wanted) {
            // Must come before the change below. Whether the variable was set is kept separately,
            // because qgetenv() gives an empty array both for an unset variable and for an empty
            // one.
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            if (*value == '\0') {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        }
    }
    // Puts back the old state, removing variables that did not exist before, so that later tests
    // see the environment they started with.
    ~DesktopLocale() {
        for (const Saved& s : saved_) {
            if (s.wasSet) {
                qputenv(s.name, s.value);
            } else {
                qunsetenv(s.name);
            }
        }
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> saved_;
};

// Opens the key TRConfig itself uses, so tests can plant values and inspect results without going
// through the class under test.
platform::RegStore settingsStore() {
    return platform::RegStore::forKey("Software\\Tunavox\\TVX");
}

// A missing file reads as empty, so a test that cares about the difference must ask
// QFile::exists().
QByteArray settingsFileText() {
    QFile file(settingsStore().filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Value names of the settings file, in line order.
QStringList storedNames() {
    QStringList names;
    // Matches lines of the form "name"=value and captures the name up to the next quote; headers
    // and blank lines do not match and are passed over.
    static const QRegularExpression namePattern(QStringLiteral("^\"([^\"]+)\"="));
    for (const QByteArray& line : settingsFileText().split('\n')) {
        const auto match = namePattern.match(QString::fromUtf8(line));
        if (match.hasMatch()) {
            names.append(match.captured(1));
        }
    }
    return names;
}

// Gives the message of a ConfigError, or a fixed text when nothing was thrown, so a test compares
// one string. An exception of another type passes through and fails the test.
std::string configErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ConfigError& error) {
        return error.what();
    }
    return "no ConfigError";
}

class TRConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Captures this fixture, so TearDown() has to remove the box before the fixture goes away.
        Notifier::setPlainBox([this](const QString& text) { plainShown.append(text); });
    }
    void TearDown() override { Notifier::setPlainBox({}); }

    // Constructed with the fixture, thus before SetUp() and the test body, so a TRConfig made in a
    // test finds the temporary folders.
    TempHome home;
    QStringList plainShown;
};

TEST_F(TRConfigTest, EmptyStoreGivesTheDefaultsAndWritesNothing) {
    // The default language depends on the desktop, so the test fixes the locale instead of relying
    // on the machine it runs on.
    const DesktopLocale russianDesktop("", "", "ru_RU.UTF-8");
    TRConfig cfg;
    EXPECT_EQ(cfg.mHeight, 400);
    EXPECT_EQ(cfg.mQuality, 1);
    EXPECT_EQ(cfg.mPosition, -1);
    EXPECT_EQ(cfg.mVolume, 100);
    EXPECT_FALSE(cfg.mFasten);
    EXPECT_TRUE(cfg.cGetautomaticLC);
    EXPECT_TRUE(cfg.cCheckTray);
    EXPECT_TRUE(cfg.cRemFilters);
    EXPECT_TRUE(cfg.cSlicetrack);
    EXPECT_FALSE(cfg.cCheckProxy);
    EXPECT_EQ(cfg.cLanguage, "ru");
    EXPECT_EQ(cfg.cPort, "0");
    EXPECT_EQ(cfg.cPassword, "");
    EXPECT_EQ(cfg.cSkinName, "black");
    EXPECT_EQ(cfg.cBuffer, 1);
    EXPECT_EQ(cfg.activpl, "default.vxls");
    for (int band = 0; band < 10; ++band) {
        EXPECT_EQ(cfg.ceqBand(band), 15) << band;
    }
    // Values of the second table come back with the default the caller gives.
    EXPECT_EQ(cfg.ReadInteger("lastplayid", -1), -1);
    EXPECT_EQ(cfg.ReadInteger("opacitym", 100), 100);
    EXPECT_EQ(cfg.ReadString("saveStateoPanel", "BtnShowMain"), "BtnShowMain");
    EXPECT_FALSE(cfg.ReadBoolean("updateVision", false));
    // Constructing the object and reading with a caller's default must not create the file.
    EXPECT_FALSE(QFile::exists(settingsStore().filePath()));
}

// One desktop: the three variables in their order of precedence, and the language a first start
// must choose.
struct FirstStartCase {
    const char* all;
    const char* messages;
    const char* lang;
    const char* expected;
};

TEST_F(TRConfigTest, FirstStartSpeaksEnglishOnAnEnglishDesktopAndRussianOnEveryOther) {
    // The first non-empty variable decides alone. In the fifth row LC_ALL is German, so the result
    // is "ru" although both others are English. "en" is accepted by itself or with a country, but
    // "english" shows that a mere prefix is not enough.
    const FirstStartCase cases[] = {
        {"", "", "en_GB.UTF-8", "en"},
        {"", "en_US.UTF-8", "ru_RU.UTF-8", "en"},
        {"en_US.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", "en"},
        {"", "", "en", "en"},
        {"de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "ru"},
        {"", "", "C.UTF-8", "ru"},
        {"", "", "english", "ru"},
        {"", "", "", "ru"},
    };
    for (const FirstStartCase& c : cases) {
        SCOPED_TRACE(std::string(c.all) + "|" + c.messages + "|" + c.lang);
        // Lives for one pass of the loop, so the variables are restored before the next case sets
        // its own.
        const DesktopLocale desktop(c.all, c.messages, c.lang);
        EXPECT_EQ(TRConfig().cLanguage, c.expected);
    }
}

TEST_F(TRConfigTest, AStoredLanguageHoldsWhateverTheDesktopSpeaks) {
    // The desktop is set to the opposite language in both halves, so a stored choice that was
    // ignored would show up as the wrong one.
    settingsStore().writeText("lang", "ru");
    {
        const DesktopLocale englishDesktop("", "", "en_US.UTF-8");
        EXPECT_EQ(TRConfig().cLanguage, "ru");
    }
    settingsStore().writeText("lang", "en");
    const DesktopLocale russianDesktop("", "", "ru_RU.UTF-8");
    EXPECT_EQ(TRConfig().cLanguage, "en");
}

TEST_F(TRConfigTest, PathsLieInTheDataFolderAndFoldersEndWithASlash) {
    TRConfig cfg;
    const QString data = home.dataDir();
    // The paths below are appended to this folder without a separator, so it must end with a slash
    // itself.
    EXPECT_EQ(cfg.Pathapp, data);
    EXPECT_EQ(cfg.PathLogo, data + "logo/");
    EXPECT_EQ(cfg.PathEq, data + "eq/");
    EXPECT_EQ(cfg.PathMyLogo, data + "mylogo/");
    EXPECT_EQ(cfg.Izbfile, data + "favorites.vx");
    EXPECT_EQ(cfg.Myfile, data + "mychanel.vx");
    EXPECT_EQ(cfg.defimages, data + "mylogo/def.jpg");
}

TEST_F(TRConfigTest, StoredValuesAreReadIntoTheFields) {
    const platform::RegStore store = settingsStore();
    store.writeInteger("hheight", 612);
    store.writeInteger("pozit", 0);
    store.writeInteger("lleft", -40);
    // Booleans are stored as numbers: 1 and 0 here, while the 7 below must also load as true.
    store.writeDword("zakr", 1);
    store.writeDword("onctray", 0);
    store.writeDword("mRandom", 7);  // any value but 0 is true
    store.writeText("lang", "en");
    store.writeText("onpath", "/music/rec \"live\"");
    store.writeText("Pathvk", "/vk");
    store.writeText("activpl", "rock.vxls");
    store.writeInteger("one7", 3);

    TRConfig cfg;
    EXPECT_EQ(cfg.mHeight, 612);
    EXPECT_EQ(cfg.mPosition, 0);
    EXPECT_EQ(cfg.mLeft, -40);
    EXPECT_TRUE(cfg.mFasten);
    EXPECT_FALSE(cfg.cCheckTray);
    EXPECT_TRUE(cfg.mRandom);
    EXPECT_EQ(cfg.cLanguage, "en");
    EXPECT_EQ(cfg.cFolderRec, "/music/rec \"live\"");
    EXPECT_EQ(cfg.PathVk, "/vk");
    EXPECT_EQ(cfg.activpl, "rock.vxls");
    EXPECT_EQ(cfg.ceq7, 3);
    // Bands count from zero and the stored names from one, so "one7" is band 6.
    EXPECT_EQ(cfg.ceqBand(6), 3);
}

TEST_F(TRConfigTest, AStoredValueOfTheWrongTypeFailsCreation) {
    struct Case {
        const char* name;
        bool asText;
    };
    // asText puts a text under a name that expects a number or boolean; otherwise a number goes
    // under a name that expects text. A mismatch must stop the construction, not fall back to the
    // default.
    const Case cases[] = {
        {"hheight", true}, {"zakr", true},    {"one10", true},
        {"lang", false},   {"onpass", false}, {"Pathvk", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::RegStore store = settingsStore();
        store.remove(c.name);
        if (c.asText) {
            store.writeText(c.name, "400");
        } else {
            store.writeInteger(c.name, 400);
        }
        EXPECT_EQ(configErrorOf([] { TRConfig cfg; }), "Error load cfg!");
        // Takes the bad value out again, or it would make the following cases fail for the wrong
        // reason.
        store.remove(c.name);
    }
}

TEST_F(TRConfigTest, TypedReadOfTheWrongTypeGoesToTheCaller) {
    settingsStore().writeText("minimi", "1");
    settingsStore().writeInteger("lastplayidmy", 5);
    // Construction succeeds despite the two mistyped values, unlike in the test above; their
    // errors surface in the typed reads, as RegError and not as ConfigError.
    TRConfig cfg;
    EXPECT_THROW(cfg.ReadInteger("minimi", 0), platform::RegError);
    EXPECT_THROW(cfg.ReadBoolean("minimi", false), platform::RegError);
    EXPECT_THROW(cfg.ReadString("lastplayidmy", ""), platform::RegError);
}

// Does not use the fixture, whose home has the data folder that must be missing here.
TEST(TRConfigDataFolder, MissingDataFolderFailsCreation) {
    TempHome home(false);
    EXPECT_EQ(configErrorOf([] { TRConfig cfg; }), "APPDATA not found!");
}

TEST_F(TRConfigTest, EmptyOrMissingProxyPortReadsAsZero) {
    struct Case {
        // No value means the name is absent from the store, which is a different case from a
        // stored empty text, though both must give "0".
        std::optional<QString> stored;
        QString port;
    };
    const Case cases[] = {{std::nullopt, "0"}, {"", "0"}, {"8080", "8080"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<missing>").toStdString());
        settingsStore().remove("onport");
        if (c.stored) {
            settingsStore().writeText("onport", *c.stored);
        }
        EXPECT_EQ(TRConfig().cPort, c.port);
    }
}

TEST_F(TRConfigTest, PlainPasswordIsReadAndStoredProtectedAtTheNextSave) {
    const QString secret = QStringLiteral("pa55-wörd");
    settingsStore().writeText("onpass", secret);
    {
        TRConfig cfg;
        EXPECT_EQ(cfg.cPassword, secret);
        // Loading accepts the plain text as it is; this save is what replaces it with the
        // protected form.
        cfg.SaveConfiguration();
    }
    const QString stored = settingsStore().readText("onpass").value_or("");
    EXPECT_NE(stored, secret);
    EXPECT_EQ(platform::SecretBox::unprotect(stored), secret);
    // Searches the whole file, so a plain copy left under another name would be found too.
    EXPECT_FALSE(settingsFileText().contains(secret.toUtf8()));
    EXPECT_EQ(TRConfig().cPassword, secret);
}

TEST_F(TRConfigTest, StoredPasswordThatIsNotAProtectedValueIsTakenAsPlain) {
    // Base64 too short for a nonce and a tag ("hello"), plain words, nothing.
    for (const QString& stored :
         {QStringLiteral("aGVsbG8="), QStringLiteral("correct horse"), QString()}) {
        SCOPED_TRACE(stored.toStdString());
        settingsStore().writeText("onpass", stored);
        const TRConfig cfg;
        EXPECT_EQ(cfg.cPassword, stored);
        // Such a value is a legitimate plain password, so it must neither raise the flag nor, as
        // checked below, show a message.
        EXPECT_FALSE(cfg.passwordUnreadable());
    }
    EXPECT_TRUE(plainShown.isEmpty());
}

// A protected password whose key file was lost or damaged, or a forged one, must not become the
// password in its Base64 form: it reads as empty, the user is told, and it stays stored (the key
// may come back from a backup) until a new password is saved.
TEST_F(TRConfigTest, ProtectedPasswordThatCannotBeOpenedReadsAsEmptyAndStaysUntilReplaced) {
    const auto loseKey = [] { QFile::remove(platform::SecretBox::keyFilePath()); };
    const auto damageKey = [] {
        QFile key(platform::SecretBox::keyFilePath());
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write(QByteArray(32, 'k'));
    };
    // 40 bytes are long enough to look like a protected value, unlike the short Base64 text in the
    // test above, but they cannot be opened with the key.
    const auto forge = [] {
        settingsStore().writeText("onpass", QString::fromLatin1(QByteArray(40, 'x').toBase64()));
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"key file lost", loseKey}, {"key file damaged", damageKey}, {"forged value", forge}};
    for (const auto& [what, spoil] : cases) {
        SCOPED_TRACE(what);
        // Starts each case from a properly protected value, which the case then spoils by touching
        // either the key file or the value itself.
        settingsStore().writeText("onpass", platform::SecretBox::protect("old secret"));
        spoil();
        // Read after spoiling, since the forged case replaces the stored value; this is the exact
        // text that the save below must leave alone.
        const QString stored = settingsStore().readText("onpass").value_or("");
        plainShown.clear();
        {
            TRConfig cfg;
            EXPECT_EQ(cfg.cPassword, "");
            EXPECT_TRUE(cfg.passwordUnreadable());
            EXPECT_EQ(plainShown.size(), 1);
            // Changes another field, so the save has real work to do while the password field
            // still holds the empty text from the failed load.
            cfg.cLogin = "saved anyway";
            cfg.SaveConfiguration();
        }
        // Had the save written the empty field, the protected password would be lost for good,
        // even if the key file came back.
        EXPECT_EQ(settingsStore().readText("onpass"), stored);
        EXPECT_EQ(settingsStore().readText("onlogin"), "saved anyway");
        {
            TRConfig cfg;
            cfg.cPassword = "typed again";
            cfg.SaveConfiguration();
            // The flag drops on the same object once a new password has been saved, without a
            // reload.
            EXPECT_FALSE(cfg.passwordUnreadable());
        }
        const TRConfig again;
        EXPECT_EQ(again.cPassword, "typed again");
        EXPECT_FALSE(again.passwordUnreadable());
    }
}

TEST_F(TRConfigTest, SaveWritesEveryFieldInItsOrderAndNeverTheReadOnlyValues) {
    TRConfig cfg;
    cfg.SaveConfiguration();
    // The order is part of the file format and "onlivebuffer" comes last, so a new setting belongs
    // at the end. Names such as "activpl" and "Pathvk" are missing because a save must not write
    // them; the exact comparison below would show them.
    const QStringList expected{
        "cchOffEqual", "cchKray",   "mRandom", "mRepeat",  "hheight",        "iquality",
        "pozit",       "ttop",      "lleft",   "zakr",     "vvol",           "izhanr",
        "icountry",    "typeidz",   "onctray", "onupdate", "onrememberchan", "onrememberfilters",
        "onproxy",     "onslicet",  "onequal", "onaddres", "onport",         "onlogin",
        "onpass",      "lang",      "onpath",  "skinname", "onformatrec",    "ondivices",
        "onnumequal",  "onbuffbar", "one1",    "one2",     "one3",           "one4",
        "one5",        "one6",      "one7",    "one8",     "one9",           "one10",
        "onlivebuffer"};
    EXPECT_EQ(storedNames(), expected);
}

TEST_F(TRConfigTest, SavedFieldsComeBackInTheNextStore) {
    // Planted before the object exists: the save must carry both values over although it does not
    // write them itself.
    settingsStore().writeText("Pathvk", "/keep/vk");
    settingsStore().writeText("updatenew", "Tue, 01 Jul 2025 10:00:00 GMT");
    TRConfig cfg;
    cfg.mHeight = 520;
    cfg.mQuality = 2;
    cfg.mPosition = 0;
    cfg.mTop = 33;
    cfg.mLeft = -12;
    cfg.mFasten = true;
    cfg.mVolume = 0;
    cfg.mGenryID = 4;
    cfg.mCountryID = 5;
    cfg.mTypeID = 6;
    cfg.mRandom = true;
    cfg.mRepeat = 2;
    cfg.cGetautomaticLC = false;
    cfg.cCheckTray = false;
    cfg.cRemLastRadio = true;
    cfg.cRemFilters = false;
    cfg.cCheckProxy = true;
    cfg.cSlicetrack = false;
    cfg.cCheckEq = true;
    cfg.cchKray = true;
    cfg.cchOffEqual = true;
    cfg.cAddres = "proxy.lan";
    cfg.cPort = "3128";
    cfg.cLogin = "user";
    cfg.cPassword = "secret";
    cfg.cLanguage = "en";
    cfg.cFolderRec = "/rec/";
    cfg.cSkinName = "white";
    cfg.cFormatRec = 1;
    cfg.cSelectDivices = 2;
    cfg.cSelectEq = 7;
    cfg.cBuffer = 20;
    for (int band = 0; band < 10; ++band) {
        // Gives each band its own value, from 0 for the first to 27 for the tenth, so that swapped
        // bands would show in the checks of ceq1 and ceq10.
        cfg.ceqBand(band) = band * 3;
    }
    // These two fields can be changed in memory, but the change must not reach the store.
    cfg.PathVk = "/changed";
    cfg.activpl = "changed.vxls";
    cfg.SaveConfiguration();

    const TRConfig again;
    EXPECT_EQ(again.mHeight, 520);
    EXPECT_EQ(again.mQuality, 2);
    EXPECT_EQ(again.mPosition, 0);
    EXPECT_EQ(again.mTop, 33);
    EXPECT_EQ(again.mLeft, -12);
    EXPECT_TRUE(again.mFasten);
    EXPECT_EQ(again.mVolume, 0);
    EXPECT_EQ(again.mGenryID, 4);
    EXPECT_EQ(again.mCountryID, 5);
    EXPECT_EQ(again.mTypeID, 6);
    EXPECT_TRUE(again.mRandom);
    EXPECT_EQ(again.mRepeat, 2);
    EXPECT_FALSE(again.cGetautomaticLC);
    EXPECT_FALSE(again.cCheckTray);
    EXPECT_TRUE(again.cRemLastRadio);
    EXPECT_FALSE(again.cRemFilters);
    EXPECT_TRUE(again.cCheckProxy);
    EXPECT_FALSE(again.cSlicetrack);
    EXPECT_TRUE(again.cCheckEq);
    EXPECT_TRUE(again.cchKray);
    EXPECT_TRUE(again.cchOffEqual);
    EXPECT_EQ(again.cAddres, "proxy.lan");
    EXPECT_EQ(again.cPort, "3128");
    EXPECT_EQ(again.cLogin, "user");
    EXPECT_EQ(again.cPassword, "secret");
    EXPECT_EQ(again.cLanguage, "en");
    EXPECT_EQ(again.cFolderRec, "/rec/");
    EXPECT_EQ(again.cSkinName, "white");
    EXPECT_EQ(again.cFormatRec, 1);
    EXPECT_EQ(again.cSelectDivices, 2);
    EXPECT_EQ(again.cSelectEq, 7);
    EXPECT_EQ(again.cBuffer, 20);
    EXPECT_EQ(again.ceq1, 0);
    EXPECT_EQ(again.ceq10, 27);
    // Read-only values keep what was stored; "updatenew" is untouched.
    EXPECT_EQ(again.PathVk, "/keep/vk");
    // Nothing was stored under this name, so the next object gets the default, not the value
    // assigned above.
    EXPECT_EQ(again.activpl, "default.vxls");
    EXPECT_EQ(settingsStore().readText("updatenew"), "Tue, 01 Jul 2025 10:00:00 GMT");
    EXPECT_FALSE(storedNames().contains("activpl"));
}

TEST_F(TRConfigTest, AValueThatCannotBeMadeIsLeftOutTheOthersAreSavedAndTheSaveFails) {
    TRConfig cfg;
    // In save order the login stands before the password and the language after it. Finding both
    // in the file shows that the save went on past the value that failed.
    cfg.cLogin = "before";
    cfg.cPassword = "secret";
    cfg.cLanguage = "after";
    // A folder where the secret key file belongs: protecting "onpass" fails.
    ASSERT_TRUE(QDir().mkpath(platform::SecretBox::keyFilePath()));

    EXPECT_EQ(configErrorOf([&] { cfg.SaveConfiguration(); }), "Error read config");
    EXPECT_EQ(settingsStore().readText("onlogin"), "before");
    EXPECT_EQ(settingsStore().readText("lang"), "after");
    // The last name in the order is there, so the save reached its end before it reported the
    // failure.
    EXPECT_EQ(storedNames().last(), "onlivebuffer");
    EXPECT_FALSE(storedNames().contains("onpass"));
}

// Every value in one rewrite: the settings file is renamed into place exactly once.
TEST_F(TRConfigTest, SaveReplacesTheSettingsFileOnce) {
    TRConfig cfg;
    cfg.SaveConfiguration();
    // The first save happened before the watch, so it is not counted. Non-blocking mode lets the
    // read loop below end when no events are left instead of waiting for more.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    const QByteArray folder = QFile::encodeName(platform::RegStore::configFolder());
    // Watches the folder, not the file: a rename puts a new file in place of the old one, and the
    // event for it arrives at the folder with the target's name.
    ASSERT_GE(inotify_add_watch(watch, folder.constData(), IN_MOVED_TO), 0);
    cfg.mVolume = 12;
    cfg.SaveConfiguration();
    int replaced = 0;
    // Aligned because the bytes are read below as inotify_event structures.
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
        for (char* at = events; at < events + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            replaced += QByteArray(event->name) == "TVX.reg" ? 1 : 0;
            // Records vary in length: a fixed header followed by `len` bytes of padded name.
            // Adding just the header size would land inside the name.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(TRConfig().mVolume, 12);
}

TEST_F(TRConfigTest, BooleanWriteErrorIsShownAndSwallowedButOtherWriteErrorsGoToTheCaller) {
    TRConfig cfg;
    // A folder in place of the settings file: no write can replace it.
    ASSERT_TRUE(QDir().mkpath(settingsStore().filePath()));

    // Must return normally: this write reports its failure in a box, while the two below throw and
    // show nothing.
    cfg.writeboolean("chMySkin", true);
    // Stops the test here if no message came, since first() needs a non-empty list.
    ASSERT_EQ(plainShown.size(), 1);
    EXPECT_FALSE(plainShown.first().isEmpty());
    EXPECT_THROW(cfg.WriteInteger("minimi", 1), platform::RegError);
    EXPECT_THROW(cfg.WriteString("sk", "zskin1"), platform::RegError);

    plainShown.clear();
    EXPECT_EQ(configErrorOf([&] { cfg.SaveConfiguration(); }), "Error read config");
    EXPECT_TRUE(plainShown.isEmpty()) << "the save reports its one failure to the caller";
}

TEST_F(TRConfigTest, BuiltInPicturesHaveTheirSizesAndFormats) {
    TRConfig cfg;
    struct Case {
        const QImage* image;
        QSize size;
    };
    const Case cases[] = {
        {&cfg.defCover, {102, 102}}, {&cfg.defLogo, {34, 35}}, {&cfg.defDefault, {41, 43}}};
    for (const Case& c : cases) {
        ASSERT_FALSE(c.image->isNull());
        EXPECT_EQ(c.image->size(), c.size);
    }
    EXPECT_TRUE(cfg.defLogo.hasAlphaChannel());
    // A loaded QImage does not tell the format it came from, so the embedded files are opened
    // again to check it.
    EXPECT_EQ(QImageReader(":/builtin/cover.jpg").format(), "jpeg");
    EXPECT_EQ(QImageReader(":/builtin/logo.png").format(), "png");
    EXPECT_EQ(QImageReader(":/builtin/def.jpg").format(), "jpeg");
}

TEST_F(TRConfigTest, GetWinExpandsEnvironmentReferences) {
    qputenv("TVX_CFG_TEST_VAR", "value");
    const QString dataHome = home.root() + "/data";
    struct Case {
        QString in;
        QString out;
    };
    // The name between the percent signs is matched without regard to case for AppData, and a
    // reference to an unset variable stays as written, percent signs included.
    const Case cases[] = {
        {"%AppData%", dataHome},
        {"%appdata%/Tunavox/", dataHome + "/Tunavox/"},
        {"a %TVX_CFG_TEST_VAR% b", "a value b"},
        {"%TVX_CFG_TEST_UNSET%", "%TVX_CFG_TEST_UNSET%"},
        {"plain text", "plain text"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TRConfig::GetWin(c.in), c.out) << c.in.toStdString();
    }
    qunsetenv("TVX_CFG_TEST_VAR");
}

TEST_F(TRConfigTest, ServicesComeFromTheServicesKeyOrTheBuiltInDefaults) {
    TRConfig cfg;
    // Checked while the Services key holds nothing, so these are the built-in values.
    const std::pair<const char*, const char*> defaults[] = {
        {"catalogue1", "http://127.0.0.1:8470"}, {"catalogue2", "http://127.0.0.1:8471"},
        {"news1", "http://127.0.0.1:8470"},      {"news2", "http://127.0.0.1:8471"},
        {"web1", "http://127.0.0.1:8470"},       {"web2", "http://127.0.0.1:8471"},
        {"site", "http://127.0.0.1:8470"},       {"cover", "https://itunes.apple.com"},
        {"websearch", "https://www.google.com"}, {"videosearch", "https://www.youtube.com"},
        {"zippass", "46028170634062"},           {"signkey", ""},
        {"poweroff", "systemctl poweroff"},
    };
    for (const auto& [name, value] : defaults) {
        EXPECT_EQ(cfg.service(name), value) << name;
    }
    const platform::RegStore services = platform::RegStore::forKey("Software\\Tunavox\\Services");
    services.writeText("catalogue1", "http://127.0.0.1:9000");
    services.writeText("signkey", "-----BEGIN PUBLIC KEY-----\nabc\n-----END PUBLIC KEY-----\n");
    // `cfg` was created before the value was written, so service() must look in the store at the
    // time of the call. Names without a stored value keep their default, and an unknown name is an
    // error.
    EXPECT_EQ(cfg.service("catalogue1"), "http://127.0.0.1:9000");
    EXPECT_TRUE(cfg.service("signkey").endsWith("-----END PUBLIC KEY-----\n"));
    EXPECT_EQ(cfg.service("catalogue2"), "http://127.0.0.1:8471");
    EXPECT_THROW(cfg.service("catalogue3"), std::invalid_argument);
}

TEST_F(TRConfigTest, EqualizerBandsMapToTheTenSliderFields) {
    TRConfig cfg;
    Setting<int>* const fields[] = {&cfg.ceq1, &cfg.ceq2, &cfg.ceq3, &cfg.ceq4, &cfg.ceq5,
                                    &cfg.ceq6, &cfg.ceq7, &cfg.ceq8, &cfg.ceq9, &cfg.ceq10};
    for (int band = 0; band < 10; ++band) {
        // Compares addresses: ceqBand() must return the field itself, because callers assign
        // through it.
        EXPECT_EQ(&cfg.ceqBand(band), fields[band]) << band;
    }
    // Valid bands are 0 to 9; the checks take the nearest value outside at both ends.
    EXPECT_THROW(cfg.ceqBand(-1), std::out_of_range);
    EXPECT_THROW(cfg.ceqBand(10), std::out_of_range);
}

// A loopback HTTP server standing in for a proxy: it answers every request and remembers the
// proxy credentials it was sent.
class FakeProxy {
public:
    explicit FakeProxy(std::string reply) : reply_(std::move(reply)) {
        // The pattern accepts any path because a proxied request carries the full target address.
        // The handler runs on a server thread, so the mutex guards what the test reads later.
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            authorization_ = req.get_header_value("Proxy-Authorization");
            res.set_content(reply_, "text/plain");
        });
        // Lets the system choose a free port, so two of these servers can run side by side.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The socket listens from bind on, so requests wait in its backlog until the loop runs.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~FakeProxy() {
        // Must come before the join: the thread stays in the listening loop until the server is
        // stopped.
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    // Returns a copy made under the lock, which the caller can use while the server goes on
    // answering. It is empty if the last request had no such header.
    std::string authorization() {
        std::lock_guard lock(mutex_);
        return authorization_;
    }

private:
    httplib::Server server_;
    std::string reply_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::string authorization_;
};

TEST_F(TRConfigTest, SetproxyAppliesTheProxySettingsOnlyWhenSwitchedOn) {
    FakeProxy clientsOwn("own");
    FakeProxy configured("configured");
    struct Case {
        const char* what;
        bool on;
        QString login, password;
        std::string reply, authorization;
    };
    // The reply text tells which of the two servers was used. The password with a colon must
    // arrive intact: "bob:s3cr:et" is encoded as it stands.
    const Case cases[] = {
        {"off keeps the client's own proxy", false, "bob", "pw", "own",
         "Basic " + QByteArray("old:secret").toBase64().toStdString()},
        {"on with a user", true, "bob", "s3cr:et", "configured",
         "Basic " + QByteArray("bob:s3cr:et").toBase64().toStdString()},
        {"on with an empty user clears the old credentials", true, "", "", "configured", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRConfig cfg;
        cfg.cCheckProxy = c.on;
        cfg.cAddres = "127.0.0.1";
        cfg.cPort = QString::number(configured.port());
        cfg.cLogin = c.login;
        cfg.cPassword = c.password;
        platform::HttpClient client;
        // Gives the client a proxy of its own first. With the setting off it must survive
        // setproxy(); with it on, address and credentials must both be replaced.
        client.setProxy({"127.0.0.1", clientsOwn.port(), "old", "secret"});
        cfg.setproxy(client);

        // Port 9 on loopback has no server: only a proxy can answer.
        const platform::HttpResponse response = client.get("http://127.0.0.1:9/stream");
        EXPECT_EQ(response.body.toStdString(), c.reply);
        FakeProxy& hit = c.on ? configured : clientsOwn;
        const std::string authorization = hit.authorization();
        if (c.authorization.empty()) {
            // "Og==" is Base64 for a lone colon, that is an empty user and an empty password.
            // Either that or no header at all shows that the old credentials are gone.
            EXPECT_TRUE(authorization.empty() || authorization == "Basic Og==") << authorization;
        } else {
            EXPECT_EQ(authorization, c.authorization);
        }
    }
}

TEST_F(TRConfigTest, SetproxyWithAPortThatIsNotANumberThrows) {
    TRConfig cfg;
    cfg.cCheckProxy = true;
    cfg.cAddres = "127.0.0.1";
    // The empty port is assigned after construction, so the replacement by "0" during loading does
    // not apply. "80a" shows that a leading number is not enough.
    for (const char* port : {"", "80a", "proxy"}) {
        cfg.cPort = port;
        platform::HttpClient client;
        EXPECT_THROW(cfg.setproxy(client), std::invalid_argument) << port;
    }
}

constexpr auto kSaveLoopVariable = "TVX_TRCONFIG_SAVE_LOOP";

// Not a test of its own: the kill test below starts this binary again with only this case, and
// it saves until it is killed.
TEST(TRConfigSaveLoopChild, SavesUntilKilled) {
    // In a normal run the variable is unset and the case skips itself; without this check the
    // endless loop below would hang the whole test run.
    if (!qEnvironmentVariableIsSet(kSaveLoopVariable)) {
        GTEST_SKIP() << "runs only as the child of the kill test";
    }
    TRConfig cfg;
    cfg.mHeight = 777;
    cfg.cLanguage = "en";
    cfg.cPassword = "kill-proof";
    for (;;) {
        cfg.SaveConfiguration();
    }
}

TEST_F(TRConfigTest, KillDuringSaveLeavesAReadableStore) {
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        // Starts from a copy of this process's environment, so that the child works on the same
        // store the parent reads.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kSaveLoopVariable, "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=TRConfigSaveLoopChild.SavesUntilKilled"});
        ASSERT_TRUE(child.waitForStarted());
        // Let the child finish one whole pass, then kill it at a different point of a later
        // pass each round.
        while (!storedNames().contains("one10") && child.state() == QProcess::Running) {
            // Polls until the last band is in the file; the loop also ends if the child dies,
            // which the check below then reports.
            QThread::msleep(5);
        }
        // Waits 20, 57, 94, 131, 168 and 205 ms in the six rounds, so that the kill falls at
        // different moments of the saving.
        QThread::msleep(20 + 37 * round);
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
        ::kill(pid_t(child.processId()), SIGKILL);
        // Waits until the child is really gone, so nothing writes to the store while it is read
        // below.
        ASSERT_TRUE(child.waitForFinished());

        // Loading must succeed after the kill and give the child's values, password included,
        // which also requires a usable key file.
        const TRConfig cfg;
        EXPECT_EQ(cfg.mHeight, 777);
        EXPECT_EQ(cfg.cLanguage, "en");
        EXPECT_EQ(cfg.cPassword, "kill-proof");
    }
}

}  // namespace
