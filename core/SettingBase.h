#pragma once

#include "platform/RegStore.h"

#include <QString>
#include <QVariant>

#include <optional>

class SettingsModel;

// The part of the program a setting belongs to.
enum class SettingGroup {
    Window,      // the main window's place, size and look
    Playback,    // the player's state and choices
    Proxy,       // the proxy that every download and the engine use
    Recording,   // where and how streams are recorded
    Equalizer,   // the equalizer's switch, preset and bands
    Lists,       // the station lists: panels, filters, the last played row
    Appearance,  // the settings window's pictures and opacity
    Online,      // the news and the update check
    Carried,     // read and written back unchanged
};

// One declared setting of a SettingsModel: its store key and group. A setting enlists itself
// with its model when it is made, so the model knows its settings in declaration order.
class SettingBase {
public:
    SettingBase(const SettingBase&) = delete;
    SettingBase& operator=(const SettingBase&) = delete;
    virtual ~SettingBase() = default;

    const QString& key() const { return key_; }
    SettingGroup group() const { return group_; }
    // The value as an int, bool or QString variant (a value written at once: read from the store).
    virtual QVariant value() const = 0;

    // A setting of the working copy reads its stored value here, once, when the model is made;
    // store errors go to the caller.
    virtual void readStored() {}
    // The value SaveConfiguration writes for this setting; nullopt when it writes none (a value
    // written at once, a read-only one, a password kept as stored). May throw when the value
    // cannot be made.
    virtual std::optional<platform::RegValue> valueToSave() { return std::nullopt; }
    // True for a value the program writes to the store at once, not kept in the working copy.
    virtual bool storedAtOnce() const { return false; }

    void announce() const;  // the model's changed(key)

protected:
    SettingBase(SettingsModel* model, const char* key, SettingGroup group);

    SettingsModel& model() const { return *model_; }

private:
    SettingsModel* model_;
    QString key_;
    SettingGroup group_;
};
