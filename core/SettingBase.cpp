/*
 * Ties each setting to its model, from enlisting to change signals.
 */
#include "core/SettingBase.h"

#include "core/SettingsModel.h"

SettingBase::SettingBase(SettingsModel* model, const char* key, SettingGroup group)
    : model_(model), key_(QString::fromLatin1(key)), group_(group) {
    // The derived part is not built yet, so virtual calls on this pointer must wait.
    model_->enlist(this);
}

void SettingBase::announce() const {
    Q_EMIT model_->changed(key_);
}
