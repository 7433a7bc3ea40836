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
#include <string>
#include <vector>

// Starts null and the constructor does not set it, so code that uses it must run after the created
// object has been assigned here.
TRConfig* RConfig = nullptr;

namespace {

constexpr auto kSettingsKey = "Software\\Tunavox\\TVX";
constexpr auto kServicesKey = "Software\\Tunavox\\Services";

// The fallback applies when the "Services" key yields no text under the same name.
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

// Picks the folder that holds all program data and does not create it. The expanded %AppData% path
// wins if its Tunavox folder exists; otherwise the shell's folder is tried. With no shell folder
// known, the first path is returned although it does not exist; with one known but no Tunavox
// folder in it, ConfigError is thrown.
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

}  // namespace

TRConfig::TRConfig() : SettingsModel(QString::fromLatin1(kSettingsKey)) {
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
        loadWorkingCopy();
    } catch (const std::exception&) {
        throw ConfigError("Error load cfg!");
    }
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

int TRConfig::ReadInteger(const QString& key, int def) const {
    return store().readInteger(key).value_or(def);
}

bool TRConfig::ReadBoolean(const QString& key, bool def) const {
    const std::optional<uint32_t> stored = store().readDword(key);
    return stored ? *stored != 0 : def;
}

QString TRConfig::ReadString(const QString& key, const QString& def) const {
    return store().readText(key).value_or(def);
}

void TRConfig::WriteInteger(const QString& key, int value) const {
    store().writeInteger(key, value);
    wroteStored(key);
}

void TRConfig::writeboolean(const QString& key, bool value) const {
    if (writeFlag(key, value)) {
        wroteStored(key);
    }
}

void TRConfig::WriteString(const QString& key, const QString& value) const {
    store().writeText(key, value);
    wroteStored(key);
}

// A stored password that is not a protected value is an older plain-text one. A protected value
// that does not open (its key file lost or damaged) is never taken as the password: the password
// reads as empty, and the value stays stored until a new password is saved.
QString TRConfig::openSecret(const QString& stored) {
    if (auto plain = platform::SecretBox::unprotect(stored)) {
        storedSecret_ = stored;
        openedSecret_ = *plain;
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

// An unreadable stored password stays until a new one is typed; an unchanged one is saved as it
// was stored; any other is protected anew.
std::optional<QString> TRConfig::secretToStore(const QString& plain) {
    if (passwordUnreadable_ && plain.isEmpty()) {
        return std::nullopt;
    }
    if (!passwordUnreadable_ && !storedSecret_.isEmpty() && plain == openedSecret_) {
        return storedSecret_;
    }
    storedSecret_ = platform::SecretBox::protect(plain);
    openedSecret_ = plain;
    return storedSecret_;
}

// One rewrite of the store for every value. A value that cannot be made (the password cannot be
// protected) is left out, the others are written, and the save then reports the failure.
void TRConfig::SaveConfiguration() {
    bool complete = true;
    const std::vector<platform::RegValue> values = valuesToSave(complete);
    try {
        store().writeValues(values);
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

// Static, so dataFolder can call it while the object is still being built.
QString TRConfig::GetWin(const QString& Comand) {
    return platform::Environment::expand(Comand);
}

void TRConfig::setproxy(platform::HttpClient& idh) const {
    if (!cCheckProxy) {
        return;
    }
    const QString portText = cPort;
    bool isNumber = false;
    const int port = portText.trimmed().toInt(&isNumber);
    if (!isNumber) {
        throw std::invalid_argument("'" + portText.toStdString() +
                                    "' is not a valid integer value");
    }
    idh.setProxy(platform::HttpProxy{cAddres, port, cLogin, cPassword});
}

// Only names in kServices are accepted; an entry in the store under another name does not add a
// service, and asking for it throws. The store is consulted on each call.
QString TRConfig::service(const QString& name) const {
    for (const Service& known : kServices) {
        if (name == QLatin1String(known.name)) {
            const auto stored = platform::RegStore::forKey(kServicesKey).readText(name);
            return stored.value_or(QString::fromUtf8(known.fallback));
        }
    }
    throw std::invalid_argument("Unknown service: " + name.toStdString());
}

Setting<int>& TRConfig::ceqBand(int band) {
    static constexpr std::array<Setting<int> TRConfig::*, 10> bands{
        &TRConfig::ceq1, &TRConfig::ceq2, &TRConfig::ceq3, &TRConfig::ceq4, &TRConfig::ceq5,
        &TRConfig::ceq6, &TRConfig::ceq7, &TRConfig::ceq8, &TRConfig::ceq9, &TRConfig::ceq10};
    if (band < 0 || band >= int(bands.size())) {
        throw std::out_of_range("equalizer band " + std::to_string(band));
    }
    return this->*bands[std::size_t(band)];
}

DirectSetting<int>& TRConfig::optionBar(int panel) {
    static constexpr std::array<DirectSetting<int> TRConfig::*, 4> bars{
        &TRConfig::optionBar1, &TRConfig::optionBar2, &TRConfig::optionBar3, &TRConfig::optionBar4};
    if (panel < 0 || panel >= int(bars.size())) {
        throw std::out_of_range("option bar " + std::to_string(panel));
    }
    return this->*bars[std::size_t(panel)];
}
