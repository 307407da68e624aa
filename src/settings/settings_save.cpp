#include "settings/settings_save.h"

#include "common/message_box.h"
#include "settings/rd_wr_config.h"

namespace settings {

bool saveSettings(QWidget* parent, RdWrConfig& cfg, const std::string& file, std::initializer_list<SettingKey> keys)
{
    bool saved = true;
    for (const SettingKey& k : keys)
        saved = cfg.WriteCfg(file, k.key, k.value) == CfgWrite::Written && saved;
    if (!saved)
        common::showMessage(parent, kSettingsNotSavedText);
    return saved;
}

}  // namespace settings
