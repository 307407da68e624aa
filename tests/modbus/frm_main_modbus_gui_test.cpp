// The export in the main window: connecting at start-up when automatic
// connection is on (and the Modbus tick off otherwise), the menu showing the
// setup window modeless, and the program ending without a word from it.

#include "monitor/frm_main.h"

#include "modbus/frm_setup_tcp.h"
#include "modbus/modbus_export.h"
#include "support/modal_watcher_gui.h"
#include "support/modbus_peer.h"
#include "support/pty_pair.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testsupport::ModalWatcher;
using testsupport::ModbusPeer;
using testsupport::waitUntil;

class FrmMainModbus : public ::testing::Test {
protected:
    // The main settings and, in the same file, the Modbus TCP section.
    void start(const std::string& modbusKeys)
    {
        // COM1 is a pty of the test's own: /dev/ttyS0 is root's and dialout's only.
        line.linkAs(folder.path(), 1);
        testsupport::writeFile(folder / "Ravo-derevu1.ini",
                               "[RAVO-LOGGER Version 3.16_1]\r\nCOM=1\r\nBAUDRATE=9600\r\nINSTALLATION=Main_Engine\r\n"
                               "REFRESH=2\r\nPASSWORD=tpx\r\nAUTOSTART=0\r\nSWAPDATE=0\r\n[Ravo-Derevu1]\r\n" +
                                   modbusKeys);
        const QString dir = QString::fromStdString(folder.path().string());
        window = std::make_unique<monitor::FrmMain>(data, dir, dir, clock);
        window->setEndProcess([this] { ++ended; });
        ASSERT_TRUE(window->Form_Load());
    }
    modbus::ModbusExport& modbus() { return window->modbusExport(); }

    testsupport::TempFolder folder;
    testsupport::PtyPair line;
    common::MeasurementData data;
    common::ManualClock clock{{2024, 2, 3, 14, 5, 9}};
    std::unique_ptr<monitor::FrmMain> window;
    int ended = 0;
};

TEST_F(FrmMainModbus, AutomaticConnectionConnectsAtStartUpAndTransmits)
{
    ModbusPeer peer;
    ModalWatcher watcher;
    start("IPAdr=127.0.0.1\r\nIPport=" + std::to_string(peer.port()) +
          "\r\nREGBase= 500\r\nIPAutoC= 1\r\nIPparameter= 1\r\nIPRefresh= 2\r\nREGView= 1\r\n");
    EXPECT_TRUE(watcher.messages().isEmpty()) << watcher.messages().join("\n").toStdString();
    ASSERT_TRUE(modbus().windowLoaded());
    modbus::FrmSetupTCP& setup = modbus().window();
    EXPECT_FALSE(setup.isVisible());
    EXPECT_EQ(setup.Text5->text(), "Connected");
    EXPECT_TRUE(window->Timer_TCP().isActive());
    EXPECT_EQ(window->Timer_TCP().interval(), 300);

    data.EvaData[0].TdFirstSensor = 2;
    ASSERT_TRUE(waitUntil([&] { return peer.requestCount() >= 1; }));
    EXPECT_EQ(peer.requests()[0].start, 500 + 195);
    EXPECT_EQ(peer.holding(500 + 196), 2);
}

TEST_F(FrmMainModbus, WithoutAutomaticConnectionTheTickIsOffAndTheMenuShowsTheWindow)
{
    ModalWatcher watcher;
    start("IPAdr=127.0.0.1\r\nIPport=1\r\nIPAutoC= 0\r\n");
    EXPECT_FALSE(window->Timer_TCP().isActive());
    EXPECT_FALSE(modbus().windowLoaded());

    window->controls().setup_tcp->trigger();
    ASSERT_TRUE(modbus().windowLoaded());
    modbus::FrmSetupTCP* setup = &modbus().window();
    EXPECT_TRUE(setup->isVisible());
    EXPECT_FALSE(setup->isModal());
    EXPECT_EQ(setup->Txt_IPadr->text(), "127.0.0.1");
    EXPECT_EQ(setup->Text5->text(), "Disconnected");
    // Modeless: the main window's menus go on working beside it.
    EXPECT_TRUE(window->controls().MenueFileAction->isEnabled());
    setup->hide();
    window->controls().setup_tcp->trigger();
    EXPECT_EQ(&modbus().window(), setup);
    EXPECT_TRUE(setup->isVisible());
    EXPECT_FALSE(window->Timer_TCP().isActive());

    // The program ends without a box from the open setup window.
    window->ExitProgram();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(watcher.messages().isEmpty()) << watcher.messages().join("\n").toStdString();
}

}  // namespace
