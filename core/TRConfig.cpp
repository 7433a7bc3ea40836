#include "core/TRConfig.h"

#include "core/Notifier.h"
#include "core/TMyLang.h"
#include "platform/Environment.h"
#include "platform/HttpClient.h"
#include "platform/RegStore.h"
#include "platform/SecretBox.h"
#include "resources/BuiltinPictures.h"

#include <QDir>

#include <array>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <variant>

TRConfig* RConfig = nullptr;

namespace {

constexpr auto kSettingsKey = "Software\\Tunavox\\TVX";
constexpr auto kServicesKey = "Software\\Tunavox\\Services";

platform::RegStore settingsStore() {
    return platform::RegStore::forKey(kSettingsKey);
}

// How a field-held setting differs from a plain typed value.
enum class Role {
    Plain,
    Port,      // an empty stored text reads as "0"
    Secret,    // stored protected, held in clear in memory
    ReadOnly,  // read at creation, never written back
};

using FieldPtr = std::variant<int TRConfig::*, std::atomic<int> TRConfig::*, bool TRConfig::*,
                              QString TRConfig::*>;

struct Setting {
    std::string_view name;
    FieldPtr field;
    Role role = Role::Plain;
};

// The field-held settings in the order they are read at creation. The fields' initial values
// are the defaults.
constexpr std::array<Setting, 44> kSettings{{
    {"hheight", &TRConfig::mHeight},
    {"iquality", &TRConfig::mQuality},
    {"pozit", &TRConfig::mPosition},
    {"ttop", &TRConfig::mTop},
    {"lleft", &TRConfig::mLeft},
    {"zakr", &TRConfig::mFasten},
    {"vvol", &TRConfig::mVolume},
    {"izhanr", &TRConfig::mGenryID},
    {"icountry", &TRConfig::mCountryID},
    {"typeidz", &TRConfig::mTypeID},
    {"mRandom", &TRConfig::mRandom},
    {"mRepeat", &TRConfig::mRepeat},
    {"onupdate", &TRConfig::cGetautomaticLC},
    {"onctray", &TRConfig::cCheckTray},
    {"onrememberchan", &TRConfig::cRemLastRadio},
    {"onrememberfilters", &TRConfig::cRemFilters},
    {"onproxy", &TRConfig::cCheckProxy},
    {"onslicet", &TRConfig::cSlicetrack},
    {"onequal", &TRConfig::cCheckEq},
    {"cchKray", &TRConfig::cchKray},
    {"cchOffEqual", &TRConfig::cchOffEqual},
    {"onaddres", &TRConfig::cAddres},
    {"onport", &TRConfig::cPort, Role::Port},
    {"onlogin", &TRConfig::cLogin},
    {"Pathvk", &TRConfig::PathVk, Role::ReadOnly},
    {"onpass", &TRConfig::cPassword, Role::Secret},
    {"lang", &TRConfig::cLanguage},
    {"onpath", &TRConfig::cFolderRec},
    {"skinname", &TRConfig::cSkinName},
    {"onformatrec", &TRConfig::cFormatRec},
    {"ondivices", &TRConfig::cSelectDivices},
    {"onnumequal", &TRConfig::cSelectEq},
    {"onbuffbar", &TRConfig::cBuffer},
    {"activpl", &TRConfig::activpl, Role::ReadOnly},
    {"one1", &TRConfig::ceq1},
    {"one2", &TRConfig::ceq2},
    {"one3", &TRConfig::ceq3},
    {"one4", &TRConfig::ceq4},
    {"one5", &TRConfig::ceq5},
    {"one6", &TRConfig::ceq6},
    {"one7", &TRConfig::ceq7},
    {"one8", &TRConfig::ceq8},
    {"one9", &TRConfig::ceq9},
    {"one10", &TRConfig::ceq10},
}};

// The order SaveConfiguration writes in; every setting but the read-only ones.
constexpr std::array<std::string_view, 42> kSaveOrder{
    "cchOffEqual", "cchKray",   "mRandom", "mRepeat",  "hheight",        "iquality",
    "pozit",       "ttop",      "lleft",   "zakr",     "vvol",           "izhanr",
    "icountry",    "typeidz",   "onctray", "onupdate", "onrememberchan", "onrememberfilters",
    "onproxy",     "onslicet",  "onequal", "onaddres", "onport",         "onlogin",
    "onpass",      "lang",      "onpath",  "skinname", "onformatrec",    "ondivices",
    "onnumequal",  "onbuffbar", "one1",    "one2",     "one3",           "one4",
    "one5",        "one6",      "one7",    "one8",     "one9",           "one10"};

const Setting& settingNamed(std::string_view name) {
    for (const Setting& setting : kSettings) {
        if (setting.name == name) {
            return setting;
        }
    }
    throw std::logic_error("no setting " + std::string(name));
}

QString nameOf(const Setting& setting) {
    return QString::fromLatin1(setting.name.data(), qsizetype(setting.name.size()));
}

struct Service {
    const char* name;
    const char* fallback;
};

// Built-in endpoints of the services; the "Services" key overrides any of them. The maker's
// servers default to the local service kit on loopback.
constexpr std::array<Service, 15> kServices{{
    {"catalogue1", "http://127.0.0.1:8470"},
    {"catalogue2", "http://127.0.0.1:8471"},
    {"news1", "http://127.0.0.1:8470"},
    {"news2", "http://127.0.0.1:8471"},
    {"web1", "http://127.0.0.1:8470"},
    {"web2", "http://127.0.0.1:8471"},
    {"site", "http://127.0.0.1:8470"},
    {"cover", "https://itunes.apple.com"},
    {"websearch", "https://www.google.com"},
    {"videosearch", "https://www.youtube.com"},
    {"zippass", "46028170634062"},
    {"signkey", ""},
    {"poweroff", "systemctl poweroff"},
    // The community station directory: "directory", a base address, replaces the discovery of
    // its servers through the "directoryall" host.
    {"directory", ""},
    {"directoryall", "https://all.api.radio-browser.info"},
}};

QString dataFolder() {
    QString folder = TRConfig::GetWin(QStringLiteral("%AppData%")) + "/Tunavox/";
    if (QDir(folder).exists()) {
        return folder;
    }
    const QString shellFolder = platform::Environment::shellAppDataFolder();
    if (shellFolder.isEmpty()) {
        return folder;
    }
    folder = shellFolder + "/Tunavox/";
    if (!QDir(folder).exists()) {
        throw ConfigError("APPDATA not found!");
    }
    return folder;
}

// The value SaveConfiguration stores for `setting`; nullopt when it keeps the stored one.
std::optional<platform::RegValue> savedValue(const TRConfig& config, const Setting& setting,
                                             bool keepStoredPassword) {
    const QString name = nameOf(setting);
    return std::visit(
        [&](auto field) -> std::optional<platform::RegValue> {
            const auto& value = config.*field;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, int> || std::is_same_v<Value, std::atomic<int>>) {
                return platform::RegValue{name, static_cast<uint32_t>(value)};
            } else if constexpr (std::is_same_v<Value, bool>) {
                return platform::RegValue{name, uint32_t(value ? 1 : 0)};
            } else if (setting.role != Role::Secret) {
                return platform::RegValue{name, value};
            } else if (keepStoredPassword) {
                return std::nullopt;
            } else {
                return platform::RegValue{name, platform::SecretBox::protect(value)};
            }
        },
        setting.field);
}

}  // namespace

TRConfig::TRConfig() {
    Pathapp = dataFolder();
    PathLogo = Pathapp + "logo/";
    PathEq = Pathapp + "eq/";
    PathMyLogo = Pathapp + "mylogo/";
    Izbfile = Pathapp + "favorites.vx";
    Myfile = Pathapp + "mychanel.vx";
    defimages = PathMyLogo + "def.jpg";

    defCover.load(BuiltinPictures::cover());
    defLogo.load(BuiltinPictures::logo());
    defDefault.load(BuiltinPictures::station());

    // A first start speaks the desktop's language; once "lang" is stored, the stored one holds.
    cLanguage = TMyLang::desktopLanguage();
    try {
        loadSettings();
    } catch (const std::exception&) {
        throw ConfigError("Error load cfg!");
    }
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

void TRConfig::loadSettings() {
    for (const Setting& setting : kSettings) {
        const QString name = nameOf(setting);
        std::visit(
            [&](auto field) {
                auto& value = this->*field;
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, int> ||
                              std::is_same_v<Value, std::atomic<int>>) {
                    value = ReadInteger(name, value);
                } else if constexpr (std::is_same_v<Value, bool>) {
                    value = ReadBoolean(name, value);
                } else {
                    value = ReadString(name, value);
                    if (setting.role == Role::Port && value.isEmpty()) {
                        value = QStringLiteral("0");
                    } else if (setting.role == Role::Secret) {
                        value = readPassword(value);
                    }
                }
            },
            setting.field);
    }
}

int TRConfig::ReadInteger(const QString& key, int def) const {
    return settingsStore().readInteger(key).value_or(def);
}

bool TRConfig::ReadBoolean(const QString& key, bool def) const {
    const std::optional<uint32_t> stored = settingsStore().readDword(key);
    return stored ? *stored != 0 : def;
}

QString TRConfig::ReadString(const QString& key, const QString& def) const {
    return settingsStore().readText(key).value_or(def);
}

void TRConfig::WriteInteger(const QString& key, int value) const {
    settingsStore().writeInteger(key, value);
}

void TRConfig::writeboolean(const QString& key, bool value) const {
    try {
        settingsStore().writeDword(key, value ? 1 : 0);
    } catch (const std::exception& error) {
        Notifier::plainMessage(QString::fromLocal8Bit(error.what()));
    }
}

void TRConfig::WriteString(const QString& key, const QString& value) const {
    settingsStore().writeText(key, value);
}

// A stored password that is not a protected value is an older plain-text one. A protected value
// that does not open (its key file lost or damaged) is never taken as the password: the password
// reads as empty, and the value stays stored until a new password is saved.
QString TRConfig::readPassword(const QString& stored) {
    if (auto plain = platform::SecretBox::unprotect(stored)) {
        return *plain;
    }
    if (!platform::SecretBox::isProtectedForm(stored)) {
        return stored;
    }
    passwordUnreadable_ = true;
    Notifier::plainMessage(QStringLiteral(
        "The stored proxy password cannot be read (its key file is missing or damaged). "
        "Enter the password again in the settings."));
    return {};
}

// One rewrite of the store for every value. A value that cannot be made (the password cannot be
// protected) is left out, the others are written, and the save then reports the failure.
void TRConfig::SaveConfiguration() {
    std::vector<platform::RegValue> values;
    bool complete = true;
    const bool keepStoredPassword = passwordUnreadable_ && cPassword.isEmpty();
    for (std::string_view savedName : kSaveOrder) {
        try {
            if (auto value = savedValue(*this, settingNamed(savedName), keepStoredPassword)) {
                values.push_back(std::move(*value));
            }
        } catch (const std::exception&) {
            complete = false;
        }
    }
    try {
        settingsStore().writeValues(values);
    } catch (const std::exception&) {
        throw ConfigError("Error read config");
    }
    if (passwordUnreadable_ && !cPassword.isEmpty() && complete) {
        passwordUnreadable_ = false;
    }
    if (!complete) {
        throw ConfigError("Error read config");
    }
}

QString TRConfig::GetWin(const QString& Comand) {
    return platform::Environment::expand(Comand);
}

void TRConfig::setproxy(platform::HttpClient& idh) const {
    if (!cCheckProxy) {
        return;
    }
    bool isNumber = false;
    const int port = cPort.trimmed().toInt(&isNumber);
    if (!isNumber) {
        throw std::invalid_argument("'" + cPort.toStdString() + "' is not a valid integer value");
    }
    idh.setProxy(platform::HttpProxy{cAddres, port, cLogin, cPassword});
}

QString TRConfig::service(const QString& name) const {
    for (const Service& known : kServices) {
        if (name == QLatin1String(known.name)) {
            const auto stored = platform::RegStore::forKey(kServicesKey).readText(name);
            return stored.value_or(QString::fromUtf8(known.fallback));
        }
    }
    throw std::invalid_argument("Unknown service: " + name.toStdString());
}

int& TRConfig::ceqBand(int band) {
    static constexpr std::array<int TRConfig::*, 10> bands{
        &TRConfig::ceq1, &TRConfig::ceq2, &TRConfig::ceq3, &TRConfig::ceq4, &TRConfig::ceq5,
        &TRConfig::ceq6, &TRConfig::ceq7, &TRConfig::ceq8, &TRConfig::ceq9, &TRConfig::ceq10};
    if (band < 0 || band >= int(bands.size())) {
        throw std::out_of_range("equalizer band " + std::to_string(band));
    }
    return this->*bands[std::size_t(band)];
}
