#pragma once

#include "core/SettingBase.h"
#include "platform/RegStore.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

// The settings of one store key, each declared once as a member of a derived class (a
// `Setting<T>` of the working copy or a `DirectSetting<T>` written at once; see TRConfig). It
// loads the working copy, collects it for saving in declaration order, and tells every change
// of a value with changed(key), on the thread that made the change.
class SettingsModel : public QObject {
    Q_OBJECT

public:
    // `storeKey` is a key path such as "Software\\Tunavox\\TVX".
    explicit SettingsModel(QString storeKey);

    platform::RegStore store() const;

    // Every declared setting, in declaration order.
    const std::vector<SettingBase*>& settings() const { return settings_; }
    // The setting stored under `key` (matched case-insensitively, as the store does), or null.
    SettingBase* find(const QString& key) const;

    // Writes a flag to the store at once; a failure is shown as a plain message, not thrown,
    // and gives false.
    bool writeFlag(const QString& key, bool value) const;

    // How a password is kept: `stored` is the stored text, the result the text held in memory;
    // secretToStore gives the text to store for `plain`, nullopt to keep the stored one. The
    // model stores passwords as they are; a derived class protects them.
    virtual QString openSecret(const QString& stored) { return stored; }
    virtual std::optional<QString> secretToStore(const QString& plain) { return plain; }

Q_SIGNALS:
    // A setting took a new value (a value written at once: was written).
    void changed(const QString& key);

protected:
    // Every setting of the working copy, in declaration order; store errors go to the caller.
    void loadWorkingCopy();
    // The values to save, in declaration order. A value that cannot be made is left out and
    // `complete` set to false.
    std::vector<platform::RegValue> valuesToSave(bool& complete) const;
    // After a string-keyed write: a declared value written at once announces the change.
    void wroteStored(const QString& key) const;

private:
    friend class SettingBase;
    void enlist(SettingBase* setting) { settings_.push_back(setting); }

    QString storeKey_;
    std::vector<SettingBase*> settings_;
};
