// The store file written by the program before the settings model (tests/core/data/TVX.reg, with
// the key file that protects its password): every setting holds a value other than its default.
// Loading it must give those values, and saving it back must give the same bytes, followed by
// the settings added since (each with its default), so that an older store keeps loading.
#include "core/TRConfig.h"
#include "platform/RegStore.h"
#include "platform/SecretBox.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString fixture(const char* name) {
    return qEnvironmentVariable("TVX_SOURCE_DIR") + "/tests/core/data/" + name;
}

QString storePath() {
    return platform::RegStore::forKey("Software\\Tunavox\\TVX").filePath();
}

class StoreCompatibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(platform::RegStore::configFolder()));
        ASSERT_TRUE(QFile::copy(fixture("TVX.reg"), storePath()));
        ASSERT_TRUE(QFile::copy(fixture("secret.key"), platform::SecretBox::keyFilePath()));
        written = fileBytes(fixture("TVX.reg"));
        ASSERT_FALSE(written.isEmpty());
    }

    TempHome home;
    QByteArray written;
};

// The settings that came after the fixture was written, as a save appends them.
const std::pair<const char*, QVariant> kAddedSince[] = {{"onlivebuffer", 30}};
const QByteArray kAddedLines = "\"onlivebuffer\"=dword:0000001e\n";

// Every value of the file, by store key, as the program reads it.
TEST_F(StoreCompatibilityTest, EveryStoredValueLoadsToWhatWasWritten) {
    const std::pair<const char*, QVariant> expected[] = {
        {"istype", 2},
        {"lastplayid", 4711},
        {"lastplayidmy", "my-17"},
        {"updatenew", "Mon, 04 Jan 2027 10:00:00 GMT"},
        {"minimi", 1},
        {"bmen1", 0},
        {"bmen2", 0},
        {"bmen3", 1},
        {"bmen4", 0},
        {"idgm", 3},
        {"idsgm", 4},
        {"idcm", 5},
        {"idgf", 6},
        {"idsgf", 7},
        {"idcf", 8},
        {"saveStateoPanel", "BtnShowMy"},
        {"idDev", 2},
        {"updateVision", true},
        {"idnewsvx", 912},
        {"sk", "zskin3"},
        {"sn", "csk3"},
        {"chMySkin", true},
        {"myCoverskin", QString::fromUtf8("/home/u/Картинки/обложка \"1\".png")},
        {"opacitym", 85},
        {"Pathvk", "/vk/path"},
        {"activpl", "rock.vxls"},
        {"cchOffEqual", true},
        {"cchKray", true},
        {"mRandom", true},
        {"mRepeat", 2},
        {"hheight", 612},
        {"iquality", 2},
        {"pozit", 0},
        {"ttop", 41},
        {"lleft", -17},
        {"zakr", true},
        {"vvol", 37},
        {"izhanr", 4},
        {"icountry", 5},
        {"typeidz", 6},
        {"onctray", false},
        {"onupdate", false},
        {"onrememberchan", true},
        {"onrememberfilters", false},
        {"onproxy", true},
        {"onslicet", false},
        {"onequal", true},
        {"onaddres", "proxy.lan"},
        {"onport", "3128"},
        {"onlogin", "anna"},
        {"onpass", QString::fromUtf8("пароль \\ \"x\"")},
        {"lang", "en"},
        {"onpath", QString::fromUtf8("/music/rec \"live\"\\новое\nline/")},
        {"skinname", "white"},
        {"onformatrec", 1},
        {"ondivices", 3},
        {"onnumequal", 7},
        {"onbuffbar", 20},
        {"one1", 0},
        {"one2", 3},
        {"one3", 6},
        {"one4", 9},
        {"one5", 12},
        {"one6", 15},
        {"one7", 18},
        {"one8", 21},
        {"one9", 24},
        {"one10", 27}};
    ASSERT_EQ(std::size(expected), std::size_t(written.count('\n'))) << "a line of the file each";
    const TRConfig cfg;
    EXPECT_FALSE(cfg.passwordUnreadable());
    for (const auto& [key, value] : expected) {
        const SettingBase* setting = cfg.find(QString::fromLatin1(key));
        ASSERT_NE(setting, nullptr) << key;
        EXPECT_EQ(setting->value(), value) << key;
    }
    for (const auto& [key, value] : kAddedSince) {
        const SettingBase* setting = cfg.find(QString::fromLatin1(key));
        ASSERT_NE(setting, nullptr) << key;
        EXPECT_EQ(setting->value(), value) << key << " missing from the old store: its default";
    }
}

// The password too: unchanged, it is saved as it was stored, not protected anew.
TEST_F(StoreCompatibilityTest, SavingTheLoadedSettingsGivesTheSameFileFollowedByTheAddedOnes) {
    TRConfig cfg;
    cfg.SaveConfiguration();
    EXPECT_EQ(fileBytes(storePath()).toStdString(), (written + kAddedLines).toStdString());
    cfg.SaveConfiguration();
    EXPECT_EQ(fileBytes(storePath()).toStdString(), (written + kAddedLines).toStdString());
    EXPECT_EQ(TRConfig().cPassword, QString::fromUtf8("пароль \\ \"x\""));
}

}  // namespace
