// The store file written by the program before the settings model (tests/core/data/TVX.reg, with
// the key file that protects its password): every setting holds a value other than its default.
// Loading it must give those values, and saving it back must give the same bytes.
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

TEST_F(StoreCompatibilityTest, SettingsSavedWithTheWorkingCopyLoadToTheirValues) {
    TRConfig cfg;
    EXPECT_EQ(cfg.mHeight, 612);
    EXPECT_EQ(cfg.mQuality, 2);
    EXPECT_EQ(cfg.mPosition, 0);
    EXPECT_EQ(cfg.mTop, 41);
    EXPECT_EQ(cfg.mLeft, -17);
    EXPECT_TRUE(cfg.mFasten);
    EXPECT_EQ(cfg.mVolume, 37);
    EXPECT_EQ(cfg.mGenryID, 4);
    EXPECT_EQ(cfg.mCountryID, 5);
    EXPECT_EQ(cfg.mTypeID, 6);
    EXPECT_TRUE(cfg.mRandom);
    EXPECT_EQ(cfg.mRepeat, 2);
    EXPECT_FALSE(cfg.cGetautomaticLC);
    EXPECT_FALSE(cfg.cCheckTray);
    EXPECT_TRUE(cfg.cRemLastRadio);
    EXPECT_FALSE(cfg.cRemFilters);
    EXPECT_TRUE(cfg.cCheckProxy);
    EXPECT_FALSE(cfg.cSlicetrack);
    EXPECT_TRUE(cfg.cCheckEq);
    EXPECT_TRUE(cfg.cchKray);
    EXPECT_TRUE(cfg.cchOffEqual);
    EXPECT_EQ(cfg.cAddres, "proxy.lan");
    EXPECT_EQ(cfg.cPort, "3128");
    EXPECT_EQ(cfg.cLogin, "anna");
    EXPECT_EQ(cfg.cPassword, QString::fromUtf8("пароль \\ \"x\""));
    EXPECT_FALSE(cfg.passwordUnreadable());
    EXPECT_EQ(cfg.PathVk, "/vk/path");
    EXPECT_EQ(cfg.cLanguage, "en");
    EXPECT_EQ(cfg.cFolderRec, QString::fromUtf8("/music/rec \"live\"\\новое\nline/"));
    EXPECT_EQ(cfg.cSkinName, "white");
    EXPECT_EQ(cfg.cFormatRec, 1);
    EXPECT_EQ(cfg.cSelectDivices, 3);
    EXPECT_EQ(cfg.cSelectEq, 7);
    EXPECT_EQ(cfg.cBuffer, 20);
    EXPECT_EQ(cfg.activpl, "rock.vxls");
    for (int band = 0; band < 10; ++band) {
        EXPECT_EQ(int(cfg.ceqBand(band)), band * 3) << band;
    }
}

TEST_F(StoreCompatibilityTest, SettingsWrittenAtOnceLoadToTheirValues) {
    const TRConfig cfg;
    EXPECT_EQ(cfg.ReadInteger("istype", -1), 2);
    EXPECT_EQ(cfg.ReadInteger("lastplayid", -1), 4711);
    EXPECT_EQ(cfg.ReadString("lastplayidmy", {}), "my-17");
    EXPECT_EQ(cfg.ReadString("updatenew", {}), "Mon, 04 Jan 2027 10:00:00 GMT");
    EXPECT_EQ(cfg.ReadInteger("minimi", 0), 1);
    EXPECT_EQ(cfg.ReadInteger("bmen1", 1), 0);
    EXPECT_EQ(cfg.ReadInteger("bmen2", 1), 0);
    EXPECT_EQ(cfg.ReadInteger("bmen3", 0), 1);
    EXPECT_EQ(cfg.ReadInteger("bmen4", 1), 0);
    EXPECT_EQ(cfg.ReadInteger("idgm", 0), 3);
    EXPECT_EQ(cfg.ReadInteger("idsgm", 0), 4);
    EXPECT_EQ(cfg.ReadInteger("idcm", 0), 5);
    EXPECT_EQ(cfg.ReadInteger("idgf", 0), 6);
    EXPECT_EQ(cfg.ReadInteger("idsgf", 0), 7);
    EXPECT_EQ(cfg.ReadInteger("idcf", 0), 8);
    EXPECT_EQ(cfg.ReadString("saveStateoPanel", "BtnShowMain"), "BtnShowMy");
    EXPECT_EQ(cfg.ReadInteger("idDev", -1), 2);
    EXPECT_TRUE(cfg.ReadBoolean("updateVision", false));
    EXPECT_EQ(cfg.ReadInteger("idnewsvx", 0), 912);
    EXPECT_EQ(cfg.ReadString("sk", "zskin0"), "zskin3");
    EXPECT_EQ(cfg.ReadString("sn", "csk0"), "csk3");
    EXPECT_TRUE(cfg.ReadBoolean("chMySkin", false));
    EXPECT_EQ(cfg.ReadString("myCoverskin", {}),
              QString::fromUtf8("/home/u/Картинки/обложка \"1\".png"));
    EXPECT_EQ(cfg.ReadInteger("opacitym", 100), 85);
}

// The password too: unchanged, it is saved as it was stored, not protected anew.
TEST_F(StoreCompatibilityTest, SavingTheLoadedSettingsGivesTheSameFile) {
    TRConfig cfg;
    cfg.SaveConfiguration();
    EXPECT_EQ(fileBytes(storePath()).toStdString(), written.toStdString());
    cfg.SaveConfiguration();
    EXPECT_EQ(fileBytes(storePath()).toStdString(), written.toStdString());
    EXPECT_EQ(TRConfig().cPassword, QString::fromUtf8("пароль \\ \"x\""));
}

}  // namespace
