// The Setup commands as the operator and a tool reach them: through the menu
// bar, and through the menus' accessibility interface (a screen reader or a
// test robot presses an item without opening its menu). During a measurement
// and in file mode no Setup window opens by either way, nor by a direct call
// of a command, and a measurement keeps its port; between measurements in
// logging mode they open again.

#include "dialogs/menu_commands.h"

#include "dialogs/dialog_test_support.h"
#include "link/serial_port.h"
#include "monitor/frm_main_controls.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>

namespace {

using dialogtest::as;
using dialogtest::chooseFromMenu;
using dialogtest::ModalScript;
using dialogtest::pressThroughAccessibility;
using dialogtest::settingsText;
using dialogtest::usualLines;

class SetupMenuTest : public dialogtest::MainWindowTest {
protected:
    std::vector<QAction*> setupItems()
    {
        return {c().MenueSetupSerial, c().MenueSetupInstallation, c().MenueSetupPassword};
    }
    void startMeasuring()
    {
        window->MenueStartStop_Click();
        ASSERT_TRUE(window->LoggingActive());
    }
    void stopMeasuring()
    {
        stopWithPassword();
        ASSERT_FALSE(window->LoggingActive());
    }
    void loadFile()
    {
        ModalScript files({[](QWidget* m) {
            testsupport::answerFileDialog(m, QStringLiteral(TEST_DATA_DIR) + "/viewer/eight_sensors.nrd");
        }});
        c().MenueFileLoad->trigger();
        ASSERT_TRUE(window->fileViewer().FileLoaded());
    }
    void unloadFile()
    {
        c().MenueFileUnload->trigger();
        ASSERT_FALSE(window->fileViewer().FileLoaded());
    }
};

TEST_F(SetupMenuTest, NoSetupWindowOpensWhileMeasuringOrInFileModeByMenuToolOrCall)
{
    struct Case {
        const char* state;
        std::function<void()> enter, leave;
    };
    const Case cases[] = {
        {"measuring", [this] { startMeasuring(); }, [this] { stopMeasuring(); }},
        {"file mode", [this] { loadFile(); }, [this] { unloadFile(); }},
    };
    start(settingsText(usualLines()));
    const std::string settings = settingsBytes();
    dialogs::MenuCommands& commands = window->commands();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.state);
        k.enter();
        // Every window that opens is rejected and recorded.
        ModalScript script;
        for (QAction* item : setupItems()) {
            SCOPED_TRACE(item->text().toStdString());
            EXPECT_FALSE(item->isEnabled());
            EXPECT_FALSE(chooseFromMenu(*window, c().MenueSetup, item));
            EXPECT_FALSE(pressThroughAccessibility(c().MenueSetup, item));
        }
        commands.MenueSetupInstallation_Click();
        commands.MenueSetupSerialPort_Click();
        commands.MenueSetupPassword_Click();
        EXPECT_EQ(script.windows(), QStringList{});
        EXPECT_EQ(script.messages(), QStringList{});
        EXPECT_EQ(settingsBytes(), settings);
        if (window->LoggingActive()) {
            // The measurement goes on with its port open; Exit, which would
            // end it without the stop password, is out of reach too.
            EXPECT_TRUE(window->serialPort().isOpen());
            EXPECT_EQ(c().MenueStartStop->text(), "Stop");
            EXPECT_FALSE(c().MenueFileExit->isEnabled());
            EXPECT_FALSE(pressThroughAccessibility(c().MenueFile, c().MenueFileExit));
            EXPECT_FALSE(window->programEnded());
            EXPECT_TRUE(window->LoggingActive());
        }
        k.leave();

        // Logging mode between measurements: each item opens its window from the menu.
        for (QAction* item : setupItems())
            EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
        EXPECT_TRUE(c().MenueFileExit->isEnabled());
        ModalScript again({[](QWidget* m) { m->close(); }, [](QWidget* m) { m->close(); }});
        EXPECT_TRUE(chooseFromMenu(*window, c().MenueSetup, c().MenueSetupInstallation));
        EXPECT_TRUE(pressThroughAccessibility(c().MenueSetup, c().MenueSetupPassword));
        EXPECT_EQ(again.windows(), (QStringList{"Setup Installation", "Setup Password"}));
    }
}

}  // namespace
