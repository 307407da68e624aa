#include "settings/settings_save.h"

#include "common/message_box.h"
#include "settings/load_settings.h"
#include "settings/rd_wr_config.h"

namespace settings {

namespace {

// The settings file, under its usual name before the first load.
std::string fileOf(const Config& config)
{
    return config.ConfigFileName.empty() ? kConfigFileName : config.ConfigFileName;
}

}  // namespace

bool writeUnsavedPassword(RdWrConfig& cfg, const Config& config)
{
    // The rewrite carries the held password, and holds it no longer once written.
    return !cfg.UnsavedPassword() ||
           cfg.WriteCfg(fileOf(config), "PASSWORD", *cfg.UnsavedPassword()) == CfgWrite::Written;
}

bool saveSettings(QWidget* parent, RdWrConfig& cfg, const Config& config, std::initializer_list<SettingKey> keys)
{
    bool saved = true;
    for (const SettingKey& k : keys)
        saved = cfg.WriteCfg(fileOf(config), k.key, k.value) == CfgWrite::Written && saved;
    saved = writeUnsavedPassword(cfg, config) && saved;
    if (!saved)
        common::showMessage(parent, kSettingsNotSavedText);
    return saved;
}

}  // namespace settings
