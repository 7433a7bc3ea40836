#pragma once

#include "core/SettingBase.h"
#include "core/SettingsModel.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>

// How a text of the working copy is stored, besides as it is.
enum class SettingRole {
    Plain,
    Port,      // an empty stored text reads as "0"
    Secret,    // kept by the model's openSecret/secretToStore (the proxy password)
    ReadOnly,  // read at creation, never written back
};

// A setting of the working copy: read from the store when the model is made, changed in memory,
// written by the model's save. It reads like a plain field (`RConfig->mHeight`,
// `RConfig->mHeight = 420`); any thread may read or set it (a number or flag is atomic, a text
// taken under a lock). Setting a new value tells the model's changed(key). T is int, bool or
// QString.
template <typename T>
class Setting : public SettingBase {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, QString>);

public:
    Setting(SettingsModel* model, const char* key, T byDefault, SettingGroup group,
            SettingRole role = SettingRole::Plain)
        : SettingBase(model, key, group), value_(byDefault), default_(byDefault), role_(role) {}

    T get() const {
        if constexpr (std::is_same_v<T, QString>) {
            const std::lock_guard lock(textLock_);
            return value_;
        } else {
            return value_.load();
        }
    }
    operator T() const { return get(); }  // NOLINT: reads like the field it replaces
    QVariant value() const override { return QVariant::fromValue(get()); }

    // Takes `value`; a value other than the held one is announced.
    void set(const T& value) {
        if (put(value)) {
            announce();
        }
    }
    Setting& operator=(const T& value) {
        set(value);
        return *this;
    }

    const T& defaultValue() const { return default_; }
    SettingRole role() const { return role_; }

    bool isEmpty() const requires std::is_same_v<T, QString> { return get().isEmpty(); }
    void clear() requires std::is_same_v<T, QString> { set(QString()); }

    template <typename Other>
        friend bool operator==(const Setting& setting, const Other& other) requires(
            !std::is_base_of_v<SettingBase, Other>) &&
        requires(const T& held) {
        held == other;
    }
    { return setting.get() == other; }

    // The held value stands as the default: the language, set from the desktop before loading,
    // stays when nothing is stored.
    void readStored() override {
        const platform::RegStore store = model().store();
        if constexpr (std::is_same_v<T, int>) {
            put(store.readInteger(key()).value_or(get()));
        } else if constexpr (std::is_same_v<T, bool>) {
            const std::optional<uint32_t> stored = store.readDword(key());
            put(stored ? *stored != 0 : get());
        } else {
            QString text = store.readText(key()).value_or(get());
            if (role_ == SettingRole::Port && text.isEmpty()) {
                text = QStringLiteral("0");
            } else if (role_ == SettingRole::Secret) {
                text = model().openSecret(text);
            }
            put(text);
        }
    }

    std::optional<platform::RegValue> valueToSave() override {
        if (role_ == SettingRole::ReadOnly) {
            return std::nullopt;
        }
        const T value = get();
        if constexpr (std::is_same_v<T, int>) {
            return platform::RegValue{key(), static_cast<uint32_t>(value)};
        } else if constexpr (std::is_same_v<T, bool>) {
            return platform::RegValue{key(), uint32_t(value ? 1 : 0)};
        } else if (role_ != SettingRole::Secret) {
            return platform::RegValue{key(), value};
        } else if (auto stored = model().secretToStore(value)) {
            return platform::RegValue{key(), *stored};
        }
        return std::nullopt;
    }

private:
    // Stores `value`; true when it differs from the held one.
    bool put(const T& value) {
        if constexpr (std::is_same_v<T, QString>) {
            const std::lock_guard lock(textLock_);
            const bool differs = value_ != value;
            value_ = value;
            return differs;
        } else {
            return value_.exchange(value) != value;
        }
    }

    using Held = std::conditional_t<std::is_same_v<T, QString>, QString, std::atomic<T>>;
    Held value_;
    mutable std::mutex textLock_;  // guards a text value
    const T default_;
    const SettingRole role_;
};
