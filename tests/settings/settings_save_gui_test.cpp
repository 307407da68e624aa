// The one way the dialogs (and Swap Month-Day) save keys: every key tried,
// a key that did not reach the file told in one box, never passed as saved.

#include "settings/settings_save.h"

#include "settings/load_settings.h"
#include "settings/rd_wr_config.h"
#include "settings/settings_fixtures.h"
#include "support/modal_script_gui.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using settingstest::settingsText;
using testsupport::ModalScript;

// A new password the file did not take (unsaved) goes with the keys as
// PASSWORD: once the file has it, it is no longer held apart; until then the
// file keeps its password.
TEST(SaveSettings, SavedOnlyWhenEveryKeyReachedTheFile)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;  // empty: no file
        std::optional<std::string> unsaved;
        bool saved;
        std::string after;  // the file afterwards ("" for none)
    };
    std::vector<std::string> full;
    for (int i = 0; full.size() < 29; ++i)
        full.push_back("K" + std::to_string(i) + "=1");
    std::vector<std::string> fullWithA = full;
    fullWithA[3] = "A=old";
    std::vector<std::string> fullWithA2 = fullWithA;
    fullWithA2[3] = "A=1";
    std::vector<std::string> fullWithAB = fullWithA;
    fullWithAB[4] = "B=old";
    std::vector<std::string> fullWithAB2 = fullWithA2;
    fullWithAB2[4] = "B=2";
    const std::optional<std::string> none;
    const Case cases[] = {
        {"both keys there", {"A=0", "B=0"}, none, true, settingsText({"A=1", "B=2"})},
        {"one key appended", {"A=0"}, none, true, settingsText({"A=1", "B=2"})},
        {"no file", {}, none, false, ""},
        // A full file: A is replaced, B has no room; A still reaches the file.
        {"full file without B", fullWithA, none, false, settingsText(fullWithA2)},
        {"unsaved password replaces the file's",
         {"A=0", "PASSWORD=old", "B=0"},
         "new",
         true,
         settingsText({"A=1", "PASSWORD=new", "B=2"})},
        // The first key's rewrite carries it.
        {"unsaved password appended", {"A=0"}, "new", true, settingsText({"A=1", "PASSWORD=new", "B=2"})},
        {"unsaved password, no file", {}, "new", false, ""},
        // The keys are saved; the password has no room and stays held.
        {"unsaved password, full file without it", fullWithAB, "new", false, settingsText(fullWithAB2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder folder;
        if (!c.lines.empty())
            testsupport::writeFile(folder / settingstest::kSettingsName, settingsText(c.lines));
        settings::RdWrConfig cfg(folder.path());
        settings::Config config;
        config.ConfigFileName = settingstest::kSettingsName;
        if (c.unsaved)
            cfg.HoldPassword(*c.unsaved);
        ModalScript script;
        EXPECT_EQ(settings::saveSettings(nullptr, cfg, config, {{"A", "1"}, {"B", "2"}}), c.saved);
        EXPECT_EQ(script.messages(),
                  c.saved ? QStringList{} : QStringList{"Ravo-Derevu1|settings could not be saved !"});
        EXPECT_EQ(testsupport::readFile(folder / settingstest::kSettingsName), c.after);
        EXPECT_EQ(cfg.UnsavedPassword(), c.saved ? none : c.unsaved);
    }
}

}  // namespace
