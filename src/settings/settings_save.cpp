#include "settings/settings_save.h"

#include "common/message_box.h"
#include "settings/load_settings.h"
#include "settings/rd_wr_config.h"

namespace settings {

bool saveSettings(QWidget* parent, RdWrConfig& cfg, Config& config, std::initializer_list<SettingKey> keys)
{
    const std::string file = config.ConfigFileName.empty() ? kConfigFileName : config.ConfigFileName;
    bool saved = true;
    for (const SettingKey& k : keys)
        saved = cfg.WriteCfg(file, k.key, k.value) == CfgWrite::Written && saved;
    // Until the file holds the new password, the next start would bring the old one back.
    if (config.UnsavedPassword) {
        if (cfg.WriteCfg(file, "PASSWORD", *config.UnsavedPassword) == CfgWrite::Written)
            config.UnsavedPassword.reset();
        else
            saved = false;
    }
    if (!saved)
        common::showMessage(parent, kSettingsNotSavedText);
    return saved;
}

}  // namespace settings
