/*
 * Loads, finds and collects settings by walking one list of pointers that the model does not own,
 * so the list's order is also the order of the saved values.
 */
#include "core/SettingsModel.h"

#include "core/Notifier.h"

#include <exception>
#include <utility>

SettingsModel::SettingsModel(QString storeKey) : storeKey_(std::move(storeKey)) {}

platform::RegStore SettingsModel::store() const {
    return platform::RegStore::forKey(storeKey_);
}

SettingBase* SettingsModel::find(const QString& key) const {
    for (SettingBase* setting : settings_) {
        if (setting->key().compare(key, Qt::CaseInsensitive) == 0) {
            return setting;
        }
    }
    return nullptr;
}

bool SettingsModel::writeFlag(const QString& key, bool value) const {
    try {
        // Opening the key is inside the try as well, so its exception also becomes a message and
        // false.
        store().writeDword(key, value ? 1 : 0);
        return true;
    } catch (const std::exception& error) {
        Notifier::plainMessage(QString::fromLocal8Bit(error.what()));
        return false;
    }
}

void SettingsModel::loadWorkingCopy() {
    for (SettingBase* setting : settings_) {
        setting->readStored();
    }
}

std::vector<platform::RegValue> SettingsModel::valuesToSave(bool& complete) const {
    std::vector<platform::RegValue> values;
    complete = true;
    for (SettingBase* setting : settings_) {
        try {
            // An empty result skips the setting and leaves `complete` true; only an exception
            // clears it, and the loop still goes on.
            if (auto value = setting->valueToSave()) {
                values.push_back(std::move(*value));
            }
        } catch (const std::exception&) {
            complete = false;
        }
    }
    return values;
}

void SettingsModel::wroteStored(const QString& key) const {
    // An undeclared key finds null and is passed over silently.
    if (const SettingBase* setting = find(key); setting != nullptr && setting->storedAtOnce()) {
        setting->announce();
    }
}
