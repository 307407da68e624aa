/*
 * Writes each key to the settings file and shows a single message when any of the writes did not
 * succeed.
 */
#include "dialogs/settings_save.h"

#include "common/message_box.h"
#include "settings/rd_wr_config.h"

namespace dialogs {

bool saveSettings(QWidget* parent, settings::RdWrConfig& cfg, const std::string& file,
                  std::initializer_list<SettingKey> keys)
{
    bool saved = true;
    for (const SettingKey& k : keys)
        saved = cfg.WriteCfg(file, k.key, k.value) == settings::CfgWrite::Written && saved;
    if (!saved)
        common::showMessage(parent, kSettingsNotSavedText);
    return saved;
}

}  // namespace dialogs
