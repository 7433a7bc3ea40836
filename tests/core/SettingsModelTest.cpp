// The settings model's declarations and change notices, on a real store file.
#include "core/DirectSetting.h"
#include "core/Notifier.h"
#include "core/Setting.h"
#include "core/SettingsModel.h"
#include "core/TRConfig.h"
#include "platform/RegStore.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QSignalSpy>

#include <functional>

namespace {

// A model of its own key, declared the way TRConfig declares its settings: one line each.
class SampleSettings : public SettingsModel {
public:
    SampleSettings() : SettingsModel(QStringLiteral("Software\\Tunavox\\Sample")) {
        // Runs after the members below are constructed, so each setting already exists, with its
        // key and default, when the stored values are loaded.
        loadWorkingCopy();
    }
    using SettingsModel::valuesToSave;

    // The arguments after the owner are the store key, the default and the group. The declaration
    // order is the order of valuesToSave(), so moving a line breaks the index checks in the tests
    // below.
    Setting<int> minutes{this, "liveminutes", 30, SettingGroup::Playback};
    Setting<QString> source{this, "catsource", QStringLiteral("maker"), SettingGroup::Lists};
    Setting<bool> shown{this, "shown", true, SettingGroup::Window};
    // Assigning to this one writes the store at once, so it is absent from valuesToSave().
    DirectSetting<int> lastRow{this, "lastrow", -1, SettingGroup::Lists};
};

// Must name the same key as SampleSettings: the tests use it to plant values before a model loads
// and to look at the file behind the model's back.
platform::RegStore sampleStore() {
    return platform::RegStore::forKey("Software\\Tunavox\\Sample");
}

// Takes the key from the first argument of each recorded signal, in emission order, so one list
// comparison checks number, order and names of the notices.
QStringList announced(const QSignalSpy& spy) {
    QStringList keys;
    for (const QList<QVariant>& call : spy) {
        keys.append(call.at(0).toString());
    }
    return keys;
}

class SettingsModelTest : public ::testing::Test {
protected:
    TempHome home;
};

TEST_F(SettingsModelTest, ADeclaredSettingReadsItsDefaultItsStoredValueAndSavesInDeclarationOrder) {
    {
        const SampleSettings fresh;
        EXPECT_EQ(fresh.minutes, 30);
        EXPECT_EQ(fresh.source, "maker");
        EXPECT_TRUE(fresh.shown);
        EXPECT_EQ(fresh.lastRow.get(), -1);
    }
    // These writes come before the second model is constructed, because the working copy is read
    // in the constructor.
    sampleStore().writeInteger("liveminutes", 90);
    sampleStore().writeText("catsource", "community");
    const SampleSettings stored;
    EXPECT_EQ(stored.minutes, 90);
    EXPECT_EQ(stored.source, "community");
    bool complete = false;
    const std::vector<platform::RegValue> values = stored.valuesToSave(complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(values.size(), 3u) << "a value written at once is not saved with the working copy";
    EXPECT_EQ(values[0].name, "liveminutes");
    EXPECT_EQ(values[1].name, "catsource");
    EXPECT_EQ(values[2].name, "shown");
    // The lookup ignores case and gives the address of the member itself, not a copy; an unknown
    // key gives a null pointer.
    EXPECT_EQ(stored.find("CATSOURCE"), &stored.source);
    EXPECT_EQ(stored.find("nothing"), nullptr);
}

TEST_F(SettingsModelTest, ANewValueIsAnnouncedOnceAndTheSameValueNotAtAll) {
    SampleSettings model;
    QSignalSpy spy(&model, &SettingsModel::changed);
    // 45 differs from the default 30 and is announced; the second 45 equals the current value and
    // stays silent.
    model.minutes = 45;
    model.minutes = 45;
    model.source = QStringLiteral("community");
    model.source = QStringLiteral("community");
    model.shown = true;  // already so
    EXPECT_EQ(announced(spy), QStringList({"liveminutes", "catsource"}));
    EXPECT_FALSE(QFile::exists(sampleStore().filePath())) << "the working copy waits for a save";
}

TEST_F(SettingsModelTest, AValueWrittenAtOnceIsStoredThenAnnounced) {
    SampleSettings model;
    QSignalSpy spy(&model, &SettingsModel::changed);
    int storedWhenAnnounced = 0;
    // The handler runs inside the assignment, on the same thread. It would read 0 if the signal
    // came before the write, so 12 proves the order.
    QObject::connect(&model, &SettingsModel::changed, [&] {
        storedWhenAnnounced = sampleStore().readInteger("lastrow").value_or(0);
    });
    model.lastRow = 12;
    EXPECT_EQ(announced(spy), QStringList({"lastrow"}));
    EXPECT_EQ(storedWhenAnnounced, 12);
    EXPECT_EQ(model.lastRow.get(), 12);
}

// The program's own values written at once: through their members and through the typed
// writes by name, each is stored and announced; a name that is not declared is stored only.
TEST_F(SettingsModelTest, TheProgramsValuesWrittenAtOnceAreAnnouncedByEitherRoute) {
    Notifier::setPlainBox([](const QString&) {});
    TRConfig config;
    QSignalSpy spy(&config, &SettingsModel::changed);
    // Pairs the key as announced with the write that causes it. A write by name in another case
    // ("chmyskin") is announced in the declared spelling, and optionBar() counts from zero, so
    // index 2 is "bmen3".
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"idnewsvx", [&] { config.lastNewsId = 7; }},
        {"updateVision", [&] { config.noUpdateCheck = true; }},
        {"saveStateoPanel", [&] { config.shownPanel = QStringLiteral("BtnShowMy"); }},
        {"idDev", [&] { config.WriteInteger("idDev", 3); }},
        {"chMySkin", [&] { config.writeboolean("chmyskin", true); }},
        {"sk", [&] { config.WriteString("sk", "zskin2"); }},
        {"bmen3", [&] { config.optionBar(2) = 1; }},
    };
    for (const auto& [key, write] : writes) {
        spy.clear();
        write();
        EXPECT_EQ(announced(spy), QStringList({key})) << key;
    }
    // Values set through members are read back by name, and those below set by name are read
    // through members, so both routes must share one stored value.
    EXPECT_EQ(config.ReadInteger("idnewsvx", 0), 7);
    EXPECT_TRUE(config.ReadBoolean("updateVision", false));
    EXPECT_EQ(config.ReadString("saveStateoPanel", {}), "BtnShowMy");
    EXPECT_EQ(config.outputDevice.get(), 3);
    EXPECT_TRUE(config.ownCover.get());
    EXPECT_EQ(config.topPicture.get(), "zskin2");
    EXPECT_EQ(config.optionBar3.get(), 1);
    spy.clear();
    config.WriteInteger("notdeclared", 1);
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_THROW(config.optionBar(4), std::out_of_range);
    // The box is shared by the whole program, so it is taken out before the next test.
    Notifier::setPlainBox({});
}

// Every key is declared once, so no two members share a stored value.
TEST_F(SettingsModelTest, EveryKeyOfTheProgramIsDeclaredOnce) {
    const TRConfig config;
    QSet<QString> keys;
    // Keys are compared in lower case because find() ignores case: two keys differing just in case
    // would answer to the same name.
    for (const SettingBase* setting : config.settings()) {
        EXPECT_FALSE(keys.contains(setting->key().toLower())) << setting->key().toStdString();
        keys.insert(setting->key().toLower());
    }
    // Without these known keys an empty settings list would pass the loop above.
    for (const char* key : {"hheight", "onpass", "one10", "activpl", "istype", "opacitym"}) {
        EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << key;
    }
}

}  // namespace
