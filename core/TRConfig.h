#pragma once

#include <QImage>
#include <QString>

#include <atomic>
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
// "Software\\Tunavox\\TVX" held in fields (the working copy, written back by SaveConfiguration),
// typed reads and writes by value name, the three built-in pictures, and the service endpoints of
// the read-only key "Software\\Tunavox\\Services".
// Paths use "/" and end with "/" where a folder is meant.
class TRConfig {
public:
    // Throws ConfigError("APPDATA not found!") or ConfigError("Error load cfg!").
    TRConfig();

    // Typed access by value name, each opening the key for one operation.
    // A missing value gives `def`; a value of the other type throws (platform::RegError).
    int ReadInteger(const QString& key, int def) const;
    bool ReadBoolean(const QString& key, bool def) const;
    QString ReadString(const QString& key, const QString& def) const;
    void WriteInteger(const QString& key, int value) const;
    void writeboolean(const QString& key, bool value) const;  // reports its own failure
    void WriteString(const QString& key, const QString& value) const;

    // Writes every field-held setting in one rewrite of the store. A value that cannot be made is
    // left out and the others are still written; then, or when the store cannot be written, it
    // throws ConfigError("Error read config").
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

    // Settings held in fields.
    int mHeight = 400;
    int mQuality = 1;
    int mPosition = -1;
    int mTop = 0;
    int mLeft = 0;
    bool mFasten = false;
    // Set on the UI thread, read by the engine's opening thread.
    std::atomic<int> mVolume{100};
    int mGenryID = 0;
    int mCountryID = 0;
    int mTypeID = 0;
    bool mRandom = false;
    int mRepeat = 0;
    bool cGetautomaticLC = true;
    bool cCheckTray = true;
    bool cRemLastRadio = false;
    bool cRemFilters = true;
    bool cCheckProxy = false;
    bool cSlicetrack = true;
    bool cCheckEq = false;
    bool cchKray = false;
    bool cchOffEqual = false;
    QString cAddres;
    QString cPort = "0";
    QString cLogin;
    QString PathVk;
    QString cPassword;         // plain text in memory; stored protected
    QString cLanguage = "ru";  // a first start takes the desktop's (TMyLang::desktopLanguage)
    QString cFolderRec;
    QString cSkinName = "black";
    int cFormatRec = 0;
    int cSelectDivices = 0;
    int cSelectEq = 0;
    int cBuffer = 1;
    int cLiveBuffer = 30;  // minutes of a station kept for pausing and recording; 0 = off
    QString activpl = "default.vxls";
    int ceq1 = 15, ceq2 = 15, ceq3 = 15, ceq4 = 15, ceq5 = 15;   // "one1".."one5"
    int ceq6 = 15, ceq7 = 15, ceq8 = 15, ceq9 = 15, ceq10 = 15;  // "one6".."one10"
    // Band 0..9 of the equalizer sliders above (ceq1..ceq10).
    int& ceqBand(int band);

    // True while the stored proxy password is a protected value that cannot be opened; cPassword
    // is then empty, and saving keeps the stored value until a new password is set.
    bool passwordUnreadable() const { return passwordUnreadable_; }

private:
    QString readPassword(const QString& stored);
    void loadSettings();  // every field-held setting, in table order; store errors go to the caller

    bool passwordUnreadable_ = false;
};

// The process-wide instance, created first at start-up.
extern TRConfig* RConfig;
