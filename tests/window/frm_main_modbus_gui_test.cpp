// The export in the main window: connecting at start-up when automatic
// connection is on (and the Modbus tick off otherwise), the menu showing the
// setup window modeless, the export going on while a modal window is open,
// and the program ending without a word from it.

#include "window/frm_main.h"

#include "modbus/frm_setup_tcp.h"
#include "modbus/modbus_export.h"
#include "monitor/frm_abort.h"
#include "support/modal_watcher_gui.h"
#include "support/modbus_peer.h"
#include "support/pty_pair.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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
        window = std::make_unique<window::FrmMain>(data, dir, dir, clock);
        window->setEndProcess([this] { ++ended; });
        ASSERT_TRUE(window->Form_Load());
    }
    modbus::ModbusExport& modbus() { return window->modbusExport(); }

    testsupport::TempFolder folder;
    testsupport::PtyPair line;
    common::MeasurementData data;
    common::ManualClock clock{{2024, 2, 3, 14, 5, 9}};
    std::unique_ptr<window::FrmMain> window;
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
    EXPECT_TRUE(waitUntil([&] { return setup.Text5->text() == "Connected"; }));
    EXPECT_TRUE(window->Timer_TCP().isActive());
    EXPECT_EQ(window->Timer_TCP().interval(), 300);
    // The client runs on the real periods: a reply tick of 16 ms whose 101st
    // is the time-out, a connect wait of 0.5 s, a reconnect every 40 s.
    modbus::ModbusClient& client = setup.client();
    EXPECT_EQ(client.Timer1().interval(), 16);
    EXPECT_EQ(client.connectWait().interval(), 500);
    EXPECT_EQ(client.Timer_reconnect().interval(), 40000);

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

// A window opened while a block waits for its reply (the stop prompt, a
// failure box) runs an event loop of its own on top. The export must not wait
// for it to close: with a server that answers in 250 ms, blocks keep going
// out, at least one a second, and the status never turns to a time-out.
TEST(FrmMainModbusModal, BlocksKeepGoingOutWhileAModalWindowIsOpen)
{
    const struct {
        const char* name;
        bool failureBox;  // else the stop prompt
    } cases[] = {{"stop prompt", false}, {"failure box", true}};
    for (const auto& c : cases) {
        testsupport::TempFolder folder;
        testsupport::PtyPair line;
        line.linkAs(folder.path(), 1);
        const std::filesystem::path logDir = folder / "log";
        std::filesystem::create_directory(logDir);
        ModbusPeer peer;
        peer.setDelay(std::chrono::milliseconds(250));
        testsupport::writeFile(folder / "Ravo-derevu1.ini",
                               "[RAVO-LOGGER Version 3.16_1]\r\nCOM=1\r\nBAUDRATE=9600\r\nINSTALLATION=Main_Engine\r\n"
                               "REFRESH=2\r\nPASSWORD=tpx\r\nAUTOSTART=1\r\nSWAPDATE=0\r\nLOGDIR=" +
                                   logDir.string() + "/\r\n[Ravo-Derevu1]\r\nIPAdr=127.0.0.1\r\nIPport=" +
                                   std::to_string(peer.port()) +
                                   "\r\nREGBase= 1000\r\nIPAutoC= 1\r\nIpenaTRS= 1\r\nIpsysstat= 1\r\nIppolar= 1\r\n"
                                   "Ipparameter= 1\r\nIPRefresh= 2\r\n");

        // The modal window stays open until four blocks have gone out beside
        // it, or for eight seconds.
        std::size_t blocksWhileOpen = 0;
        qint64 openMs = 0;
        bool closed = false;
        QTimer watchOpen;
        ModalWatcher watcher([&](QWidget* modal) {
            const std::size_t atOpen = peer.requestCount();
            auto* since = new QElapsedTimer;
            since->start();
            QObject::connect(&watchOpen, &QTimer::timeout, modal, [&, modal, atOpen, since] {
                blocksWhileOpen = peer.requestCount() - atOpen;
                if (blocksWhileOpen < 4 && since->elapsed() < 8000)
                    return;
                openMs = since->elapsed();
                delete since;
                watchOpen.disconnect();
                closed = true;
                if (auto* prompt = qobject_cast<monitor::FrmAbort*>(modal))
                    prompt->Cmdcontinue->click();
                else if (auto* box = qobject_cast<QMessageBox*>(modal))
                    box->accept();
            });
            watchOpen.start(10);
        });

        common::MeasurementData data;
        common::ManualClock clock{{2024, 2, 3, 14, 5, 9}};
        const QString dir = QString::fromStdString(folder.path().string());
        window::FrmMain window(data, dir, dir, clock);
        window.setEndProcess([] {});
        ASSERT_TRUE(window.Form_Load()) << c.name;
        ASSERT_TRUE(window.LoggingActive()) << c.name;
        modbus::FrmSetupTCP& setup = window.modbusExport().window();
        QStringList statuses;
        QObject::connect(setup.Text5, &QLineEdit::textChanged, [&](const QString& t) { statuses << t; });
        ASSERT_TRUE(waitUntil([&] { return peer.requestCount() >= 2; })) << c.name;

        // The window opens the moment a block waits for its reply.
        bool opened = false;
        QTimer openWhileWaiting;
        QObject::connect(&openWhileWaiting, &QTimer::timeout, [&] {
            if (opened || !setup.client().requests().inFlight())
                return;
            opened = true;
            if (c.failureBox) {
                std::filesystem::remove_all(logDir);
                line.write(":0000010002000300040005000600\r\n");
            } else {
                window.controls().MenueStartStop->trigger();
            }
        });
        openWhileWaiting.start(1);
        ASSERT_TRUE(waitUntil([&] { return closed; }, 20000)) << c.name;
        openWhileWaiting.stop();

        EXPECT_GE(blocksWhileOpen, 4u) << c.name;
        EXPECT_LE(openMs, 1000 * static_cast<qint64>(blocksWhileOpen)) << c.name;
        EXPECT_FALSE(statuses.contains("Modbus Time Out")) << c.name;
        EXPECT_EQ(watcher.modalCount(), 1) << c.name;
        if (c.failureBox) {
            EXPECT_EQ(watcher.messages(),
                      QStringList{"Ravo-Derevu1|Directory for Logfile doesn't exist, start setup Installation ! 1"});
            EXPECT_FALSE(window.LoggingActive()) << c.name;
        } else {
            EXPECT_TRUE(window.LoggingActive()) << c.name;  // "Continue Logging"
        }
        // And on after it closed.
        const std::size_t after = peer.requestCount();
        ASSERT_TRUE(waitUntil([&] { return peer.requestCount() >= after + 2; })) << c.name;
        EXPECT_EQ(setup.Text5->text(), "Registers written") << c.name;
        window.ExitProgram();
    }
}

}  // namespace
