#pragma once

#include "core/SettingBase.h"
#include "core/SettingsModel.h"

#include <QString>

#include <cstdint>
#include <type_traits>

// A setting the program writes to the store at once when it changes, kept in no working copy:
// every read asks the store (any thread may read or write; the store serialises its writers).
// A write tells the model's changed(key). T is int, bool or QString.
template <typename T>
class DirectSetting : public SettingBase {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, QString>);

public:
    DirectSetting(SettingsModel* model, const char* key, T byDefault, SettingGroup group)
        : SettingBase(model, key, group), default_(byDefault) {}

    // The stored value, or the default when none is stored. A value of another type throws
    // (platform::RegError).
    T get() const {
        const platform::RegStore store = model().store();
        if constexpr (std::is_same_v<T, int>) {
            return store.readInteger(key()).value_or(default_);
        } else if constexpr (std::is_same_v<T, bool>) {
            const std::optional<uint32_t> stored = store.readDword(key());
            return stored ? *stored != 0 : default_;
        } else {
            return store.readText(key()).value_or(default_);
        }
    }
    operator T() const { return get(); }  // NOLINT: reads like the field it replaces
    QVariant value() const override { return QVariant::fromValue(get()); }

    // Writes `value` to the store. A number or text that cannot be written throws
    // (platform::RegError); a flag that cannot be written is shown as a plain message.
    void set(const T& value) {
        if constexpr (std::is_same_v<T, int>) {
            model().store().writeInteger(key(), value);
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!model().writeFlag(key(), value)) {
                return;
            }
        } else {
            model().store().writeText(key(), value);
        }
        announce();
    }
    DirectSetting& operator=(const T& value) {
        set(value);
        return *this;
    }

    const T& defaultValue() const { return default_; }
    bool storedAtOnce() const override { return true; }

private:
    const T default_;
};
