#pragma once

#include "core/DirectSetting.h"
#include "core/Setting.h"
#include "core/SettingsModel.h"

#include <QImage>
#include <QString>

#include <optional>
#include <stdexcept>

namespace platform {
class HttpClient;
}

// Failure of the configuration store: "APPDATA not found!", "Error load cfg!", "Error read config".
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The process-wide configuration store: data-folder paths, the settings of the key
// "Software\\Tunavox\\TVX" (its SettingsModel: each setting declared once below), typed reads and
// writes by value name, the three built-in pictures, and the service endpoints of the read-only
// key "Software\\Tunavox\\Services".
// Paths use "/" and end with "/" where a folder is meant.
//
// A setting is one line: its member, store key, default and group, among the working copy (a
// `Setting`, saved by SaveConfiguration in declaration order, which is the store file's order)
// or the values written at once (a `DirectSetting`).
class TRConfig : public SettingsModel {
public:
    // Throws ConfigError("APPDATA not found!") or ConfigError("Error load cfg!").
    TRConfig();

    // Typed access by value name, each opening the key for one operation.
    // A missing value gives `def`; a value of the other type throws (platform::RegError).
    // A write of a declared value written at once announces its change.
    int ReadInteger(const QString& key, int def) const;
    bool ReadBoolean(const QString& key, bool def) const;
    QString ReadString(const QString& key, const QString& def) const;
    void WriteInteger(const QString& key, int value) const;
    void writeboolean(const QString& key, bool value) const;  // reports its own failure
    void WriteString(const QString& key, const QString& value) const;

    // Writes every setting of the working copy in one rewrite of the store. A value that cannot
    // be made is left out and the others are still written; then, or when the store cannot be
    // written, it throws ConfigError("Error read config").
    void SaveConfiguration();

    // Expands %NAME% references from the environment; %AppData% is $XDG_DATA_HOME (default
    // ~/.local/share).
    static QString GetWin(const QString& Comand);

    // Applies the proxy settings (when cCheckProxy) to an HTTP client. A port that is not a
    // number throws.
    void setproxy(platform::HttpClient& idh) const;

    // A service endpoint or secret of the "Services" key ("catalogue1", "catalogue2", "news1",
    // "news2", "web1", "web2", "site", "cover", "websearch", "videosearch", "zippass", "signkey",
    // "poweroff"): the stored text, or the built-in default. Never written by the program.
    QString service(const QString& name) const;

    // Paths (data folder and below).
    QString Pathapp, PathLogo, PathEq, PathMyLogo, Izbfile, Myfile, defimages;

    // Built-in pictures.
    QImage defCover, defLogo, defDefault;

    using G = SettingGroup;
    // The working copy, in the order it is saved.
    Setting<bool> cchOffEqual{this, "cchOffEqual", false, G::Playback};  // spectrum off
    Setting<bool> cchKray{this, "cchKray", false, G::Window};            // snap to screen edges
    Setting<bool> mRandom{this, "mRandom", false, G::Playback};
    Setting<int> mRepeat{this, "mRepeat", 0, G::Carried};
    Setting<int> mHeight{this, "hheight", 400, G::Window};
    Setting<int> mQuality{this, "iquality", 1, G::Playback};  // 0 high, 1 medium, 2 low
    Setting<int> mPosition{this, "pozit", -1, G::Window};     // -1 until first placed
    Setting<int> mTop{this, "ttop", 0, G::Window};
    Setting<int> mLeft{this, "lleft", 0, G::Window};
    Setting<bool> mFasten{this, "zakr", false, G::Window};  // windows stay on top
    Setting<int> mVolume{this, "vvol", 100, G::Playback};   // 0..100
    Setting<int> mGenryID{this, "izhanr", 0, G::Carried};
    Setting<int> mCountryID{this, "icountry", 0, G::Carried};
    Setting<int> mTypeID{this, "typeidz", 0, G::Carried};
    Setting<bool> cCheckTray{this, "onctray", true, G::Window};  // minimise to the tray
    Setting<bool> cGetautomaticLC{this, "onupdate", true, G::Lists};
    Setting<bool> cRemLastRadio{this, "onrememberchan", false, G::Lists};
    Setting<bool> cRemFilters{this, "onrememberfilters", true, G::Lists};
    Setting<bool> cCheckProxy{this, "onproxy", false, G::Proxy};
    Setting<bool> cSlicetrack{this, "onslicet", true, G::Recording};  // a file per track
    Setting<bool> cCheckEq{this, "onequal", false, G::Equalizer};
    Setting<QString> cAddres{this, "onaddres", {}, G::Proxy};
    Setting<QString> cPort{this, "onport", QStringLiteral("0"), G::Proxy, SettingRole::Port};
    Setting<QString> cLogin{this, "onlogin", {}, G::Proxy};
    // Plain text in memory; stored protected.
    Setting<QString> cPassword{this, "onpass", {}, G::Proxy, SettingRole::Secret};
    // A first start takes the desktop's (TMyLang::desktopLanguage).
    Setting<QString> cLanguage{this, "lang", QStringLiteral("ru"), G::Window};
    Setting<QString> cFolderRec{this, "onpath", {}, G::Recording};
    Setting<QString> cSkinName{this, "skinname", QStringLiteral("black"), G::Carried};
    Setting<int> cFormatRec{this, "onformatrec", 0, G::Recording};  // 0 MP3, else WAV
    Setting<int> cSelectDivices{this, "ondivices", 0, G::Carried};
    Setting<int> cSelectEq{this, "onnumequal", 0, G::Equalizer};  // preset index
    Setting<int> cBuffer{this, "onbuffbar", 1, G::Playback};      // network buffer
    Setting<int> ceq1{this, "one1", 15, G::Equalizer};            // band sliders, 0..30
    Setting<int> ceq2{this, "one2", 15, G::Equalizer};
    Setting<int> ceq3{this, "one3", 15, G::Equalizer};
    Setting<int> ceq4{this, "one4", 15, G::Equalizer};
    Setting<int> ceq5{this, "one5", 15, G::Equalizer};
    Setting<int> ceq6{this, "one6", 15, G::Equalizer};
    Setting<int> ceq7{this, "one7", 15, G::Equalizer};
    Setting<int> ceq8{this, "one8", 15, G::Equalizer};
    Setting<int> ceq9{this, "one9", 15, G::Equalizer};
    Setting<int> ceq10{this, "one10", 15, G::Equalizer};
    // Minutes of a station kept for pausing and recording; 0 = off.
    Setting<int> cLiveBuffer{this, "onlivebuffer", 30, G::Playback};
    // Read at creation only, never written.
    Setting<QString> PathVk{this, "Pathvk", {}, G::Carried, SettingRole::ReadOnly};
    Setting<QString> activpl{this, "activpl", QStringLiteral("default.vxls"), G::Carried,
                             SettingRole::ReadOnly};

    // Written to the store at once.
    DirectSetting<int> lastPlayedType{this, "istype", -1, G::Lists};  // 0 catalogue, 1 fav., 2 own
    DirectSetting<int> lastPlayedId{this, "lastplayid", -1, G::Lists};
    DirectSetting<QString> lastPlayedOwnId{this, "lastplayidmy", {}, G::Lists};
    DirectSetting<QString> catalogueModified{this, "updatenew", {}, G::Lists};  // never written
    DirectSetting<int> compactMode{this, "minimi", 0, G::Window};               // 1: compact
    DirectSetting<int> optionBar1{this, "bmen1", 1, G::Lists};  // option bar of the catalogue,
    DirectSetting<int> optionBar2{this, "bmen2", 1, G::Lists};  // favourites, (carried) and
    DirectSetting<int> optionBar3{this, "bmen3", 0, G::Lists};  // own-stations panel
    DirectSetting<int> optionBar4{this, "bmen4", 1, G::Lists};
    DirectSetting<int> genreRowMain{this, "idgm", 0, G::Lists};  // chosen filter rows
    DirectSetting<int> subGenreRowMain{this, "idsgm", 0, G::Lists};
    DirectSetting<int> countryRowMain{this, "idcm", 0, G::Lists};
    DirectSetting<int> genreRowFavourites{this, "idgf", 0, G::Lists};
    DirectSetting<int> subGenreRowFavourites{this, "idsgf", 0, G::Lists};
    DirectSetting<int> countryRowFavourites{this, "idcf", 0, G::Lists};
    DirectSetting<QString> shownPanel{this, "saveStateoPanel", QStringLiteral("BtnShowMain"),
                                      G::Lists};
    DirectSetting<int> outputDevice{this, "idDev", -1, G::Playback};  // -1 the default device
    DirectSetting<bool> noUpdateCheck{this, "updateVision", false, G::Online};
    DirectSetting<int> lastNewsId{this, "idnewsvx", 0, G::Online};
    DirectSetting<QString> topPicture{this, "sk", QStringLiteral("zskin0"), G::Appearance};
    DirectSetting<QString> topPictureButton{this, "sn", QStringLiteral("csk0"), G::Appearance};
    DirectSetting<bool> ownCover{this, "chMySkin", false, G::Appearance};
    DirectSetting<QString> ownCoverPath{this, "myCoverskin", {}, G::Appearance};
    DirectSetting<int> opacity{this, "opacitym", 100, G::Appearance};  // percent
    // 0 the maker's catalogue, 1 the community directory.
    DirectSetting<int> catalogueSource{this, "catsource", 0, G::Lists};

    // Band 0..9 of the equalizer sliders above (ceq1..ceq10).
    Setting<int>& ceqBand(int band);
    // Panel 0..3 of the option bars above (optionBar1..optionBar4).
    DirectSetting<int>& optionBar(int panel);

    // True while the stored proxy password is a protected value that cannot be opened; cPassword
    // is then empty, and saving keeps the stored value until a new password is set.
    bool passwordUnreadable() const { return passwordUnreadable_; }

    QString openSecret(const QString& stored) override;
    std::optional<QString> secretToStore(const QString& plain) override;

private:
    bool passwordUnreadable_ = false;
    // The stored protected password and the password it opens to: saved again as stored while
    // the password stays the same, so a save that changes nothing leaves the file as it was.
    QString storedSecret_, openedSecret_;
};

// The process-wide instance, created first at start-up.
extern TRConfig* RConfig;
