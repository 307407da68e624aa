#pragma once
// Saving keys that the operator changed: every key goes through WriteCfg, and
// a key that did not reach the file is never passed off as saved. The setup
// dialogs and "Swap Month-Day" save through here.

#include <initializer_list>
#include <string>

class QWidget;

namespace settings {

class RdWrConfig;
struct Config;

inline constexpr char kSettingsNotSavedText[] = "settings could not be saved !";

struct SettingKey {
    std::string key;
    std::string value;
};

// Writes the keys in order into the settings file (config's ConfigFileName,
// the usual name before the first load), each one even when an earlier one
// failed. A new password the file has not taken yet (cfg.UnsavedPassword)
// goes with them as PASSWORD. When any did not reach the file (a missing,
// unreadable or read-only file, a full file without the key), one box
// "settings could not be saved !" with the program's title and no icon tells
// the operator. True when every key was saved.
bool saveSettings(QWidget* parent, RdWrConfig& cfg, const Config& config, std::initializer_list<SettingKey> keys);

// Writes a new password the settings file has not taken yet as PASSWORD.
// The Modbus TCP keys, written into the same file by other means, call this
// after a write that succeeded, so that no write leaves the old password in
// the file. False when one is held and the file did not take it.
bool writeUnsavedPassword(RdWrConfig& cfg, const Config& config);

}  // namespace settings
