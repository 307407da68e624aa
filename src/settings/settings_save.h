#pragma once
// Saving keys that the operator changed: every key goes through WriteCfg, and
// a key that did not reach the file is never passed off as saved. The setup
// dialogs and "Swap Month-Day" save through here.

#include <initializer_list>
#include <string>

class QWidget;

namespace settings {

class RdWrConfig;

inline constexpr char kSettingsNotSavedText[] = "settings could not be saved !";

struct SettingKey {
    std::string key;
    std::string value;
};

// Writes the keys in order into the settings file, each one even when an
// earlier one failed. When any did not reach the file (a missing, unreadable
// or read-only file, a full file without the key), one box "settings could
// not be saved !" with the program's title and no icon tells the operator.
// True when every key was saved.
bool saveSettings(QWidget* parent, RdWrConfig& cfg, const std::string& file, std::initializer_list<SettingKey> keys);

}  // namespace settings
