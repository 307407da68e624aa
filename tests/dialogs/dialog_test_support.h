#pragma once
// Support for the dialog tests: the main window in a temporary program folder
// with a pty as COM1, a script that answers the modal windows in the order
// they open, and the checks that read what the operator sees.

#include "common/date_time.h"
#include "common/measurement_data.h"
#include "settings/password.h"
#include "support/modal_script_gui.h"
#include "support/modal_watcher_gui.h"
#include "support/pty_pair.h"
#include "support/temp_folder.h"
#include "window/frm_main.h"
#include "../settings/settings_fixtures.h"

#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dialogtest {

inline const common::LocalDateTime kNow{2024, 2, 3, 14, 5, 9};
using settingstest::kSettingsName;
using settingstest::settingsText;

// The usual lines, with the stop password "tpx" hashed.
inline std::vector<std::string> usualLines(const std::string& autostart = "0")
{
    return {"COM=1",     "BAUDRATE=9600", "INSTALLATION=Main_Engine", "REFRESH=2",
            "PASSWORD=" + settings::hashPassword("tpx").value(), "AUTOSTART=" + autostart, "SWAPDATE=0"};
}

using testsupport::ModalScript;

// The modal as the window class expected, or a failed test and null.
template <typename T>
T* as(QWidget* modal)
{
    T* w = qobject_cast<T*>(modal);
    EXPECT_NE(w, nullptr) << "unexpected window " << modal->windowTitle().toStdString();
    return w;
}

// Chooses item from menu as the operator does: a click on the menu in the
// window's menu bar, then a click on the item (the window is shown first).
// True when the item was triggered; false when the menu did not open or the
// item did not react (a disabled menu or item).
bool chooseFromMenu(QMainWindow& window, QMenu* menu, QAction* item);

// Presses item through the accessibility interface of its menu, as a screen
// reader or a test robot does, without opening the menu. True when the item
// was triggered.
bool pressThroughAccessibility(QMenu* menu, QAction* item);

// Every text of a label, button or box under root fits its widget (in the
// widget's own font), so nothing the operator must read is cut. Returns the
// texts that do not fit.
QStringList captionsThatDoNotFit(QWidget* root);

// Saves a picture of the window for review into the build folder.
bool saveForReview(QWidget* window, const QString& name);

// The main window in a temporary program folder, COM1 a pty.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() { pty.linkAs(folder.path(), 1); }

    // Writes the settings file (unless settings is empty) and runs the start-up.
    void start(const std::string& settings);

    // Stops the running measurement through the stop prompt with the password "tpx".
    void stopWithPassword();

    std::filesystem::path settingsPath() const { return folder / kSettingsName; }
    std::string settingsBytes() const { return testsupport::readFile(settingsPath()); }
    std::string folderText() const { return folder.path().string(); }
    monitor::FrmMainControls& c() { return window->controls(); }

    testsupport::TempFolder folder;
    testsupport::PtyPair pty;
    common::MeasurementData data;
    common::ManualClock clock{kNow};
    std::unique_ptr<window::FrmMain> window;
};

}  // namespace dialogtest
