// The export as the main window drives it: the send cycle writing the blocks
// of the export record in the order 1, 8, 2, 3 at their registers, the
// reconnect after the server went away or was down at start-up, and the
// setup window created hidden once. Against a libmodbus server on 127.0.0.1.

#include "modbus/modbus_export.h"

#include "modbus/frm_setup_tcp.h"
#include "support/modal_watcher_gui.h"
#include "support/modbus_peer.h"
#include "support/temp_folder.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using modbus::ModbusExport;
using testsupport::ModbusPeer;
using testsupport::waitUntil;

struct Export {
    explicit Export(int port, modbus::ModbusTiming timing = {})
    {
        tcp.TcpIpAddress = "127.0.0.1";
        tcp.TcpPort = static_cast<std::uint16_t>(port);
        tcp.TcpRegBase = 1000;
        tcp.TcpAutoConnect = 1;
        tcp.TcpLinearEnabled = 1;
        tcp.TcpPolarEnabled = 1;
        tcp.TcpSysStatEnabled = 1;
        tcp.TcpParameterEnabled = 1;
        tcp.TcpRefreshRate = 9;  // leaves the tick's interval to the test
        timerTcp.setInterval(20);
        ex = std::make_unique<ModbusExport>(data, tcp, timerTcp, QString::fromStdString(folder.path().string()),
                                            ASSET_DIR, timing);
    }
    QString status() { return ex->window().Text5->text(); }
    modbus::ModbusClient& client() { return ex->window().client(); }
    // Until the attempt under way and the block in flight are over.
    bool settle()
    {
        return waitUntil([&] {
            return !ex->windowLoaded() ||
                   (!client().connection().attemptWaiting() && !client().requests().inFlight());
        });
    }
    // One tick of the Modbus tick, and whatever it sent answered.
    void tick()
    {
        ex->Timer_TCP_Timer();
        ASSERT_TRUE(settle());
    }

    testsupport::TempFolder folder;
    common::MeasurementData data;
    settings::TcpSettings tcp;
    QTimer timerTcp;
    std::unique_ptr<ModbusExport> ex;
};

TEST(ModbusExport, BlocksArriveInTheCycleOrderAtTheirRegisters)
{
    ModbusPeer peer;
    Export e(peer.port());
    common::EvaRecord& eva = e.data.EvaData[0];
    eva.OmcRelAlarm[2] = 40;
    eva.TempDeviation[0] = -12;
    eva.StatusWord[0] = 0x21;
    eva.Opacity[15] = 20;
    eva.TdAlarmLevel = 8;
    EXPECT_FALSE(e.ex->windowLoaded());
    e.ex->connectAtStartUp();
    ASSERT_TRUE(e.ex->windowLoaded());
    EXPECT_FALSE(e.ex->window().isVisible());
    ASSERT_TRUE(e.settle());
    ASSERT_EQ(e.status(), "Connected");

    e.timerTcp.start();
    ASSERT_TRUE(waitUntil([&] { return peer.requestCount() >= 5; }));
    e.timerTcp.stop();
    std::vector<std::pair<int, int>> blocks;
    for (const auto& r : peer.requests()) {
        EXPECT_EQ(r.function, 16);
        blocks.emplace_back(r.start, r.count);
    }
    blocks.resize(5);
    EXPECT_EQ(blocks, (std::vector<std::pair<int, int>>{{1000, 113}, {1146, 49}, {1113, 33}, {1195, 5}, {1000, 113}}));
    for (int block : {1000, 1113, 1146, 1195})
        EXPECT_EQ(peer.holding(block), 1) << block;
    EXPECT_EQ(peer.holding(1000 + 3), 40);
    EXPECT_EQ(peer.holding(1000 + 81), 65524);
    EXPECT_EQ(peer.holding(1146 + 1), 0x21);
    EXPECT_EQ(peer.holding(1113 + 16), 20);
    EXPECT_EQ(peer.holding(1195 + 3), 8);
    EXPECT_EQ(peer.holding(1200), 0);  // registers 200..209 of the block are never written
    // The boxes show the last block sent.
    const auto last = peer.requests().back();
    EXPECT_EQ(e.ex->window().Txt_sendbase->text(), QString::number(last.start));
    EXPECT_EQ(e.ex->window().Txt_regnumber->text(), QString::number(last.count));
}

TEST(ModbusExport, AServerStoppedAndStartedAgainIsWrittenToAfterTheReconnect)
{
    ModbusPeer peer;
    Export e(peer.port(), {.reconnectMs = 200});
    e.ex->connectAtStartUp();
    e.timerTcp.start();
    ASSERT_TRUE(waitUntil([&] { return peer.requestCount() >= 1; }));
    peer.stop();
    ASSERT_TRUE(waitUntil([&] { return e.status() == "Error writting registers"; }));
    EXPECT_TRUE(e.ex->window().client().Timer_reconnect().isActive());
    const std::size_t before = peer.requestCount();
    peer.start();
    ASSERT_TRUE(waitUntil([&] { return peer.requestCount() > before; }));
    EXPECT_EQ(peer.connections(), 2);
    EXPECT_FALSE(e.ex->window().client().Timer_reconnect().isActive());
}

TEST(ModbusExport, AServerDownAtStartUpIsRetried)
{
    ModbusPeer peer;
    peer.stop();
    Export e(peer.port(), {.reconnectMs = 200});
    e.ex->connectAtStartUp();
    ASSERT_TRUE(e.settle());
    EXPECT_EQ(e.status(), "Can't connect to 127.0.0.1  State:  9");
    EXPECT_TRUE(e.ex->window().client().Timer_reconnect().isActive());
    e.timerTcp.start();
    peer.start();
    ASSERT_TRUE(waitUntil([&] { return peer.requestCount() >= 1; }));
    EXPECT_EQ(peer.requests()[0].start, 1000);
}

// A block the server never answers: after its time-out (the real reply
// tick) the blocks are refused until the reconnect timer's attempt, and
// then the cycle flows on over the new link, every data type at its registers.
TEST(ModbusExport, AfterALostBlockTheCycleReconnectsAndFlowsOn)
{
    ModbusPeer peer;
    peer.swallow(1);
    Export e(peer.port(), {.reconnectMs = 300});
    e.data.EvaData[0].OmcRelAlarm[2] = 40;
    e.data.EvaData[0].TdAlarmLevel = 8;
    e.ex->connectAtStartUp();
    ASSERT_TRUE(e.settle());
    QStringList statuses;
    QObject::connect(e.ex->window().Text5, &QLineEdit::textChanged, [&](const QString& t) { statuses << t; });
    e.timerTcp.start();
    // The lost block, then one of each data type on the new link.
    ASSERT_TRUE(waitUntil([&] { return peer.requestCount() >= 5; }, 10000));
    e.timerTcp.stop();
    ASSERT_TRUE(e.settle());
    ASSERT_GE(statuses.size(), 5);
    EXPECT_EQ(statuses.mid(0, 2), (QStringList{"Modbus Time Out", "Error writting registers"}));
    // A tick may also come while the new link is still being made.
    statuses.removeAll("Error writting registers");
    EXPECT_EQ(statuses.mid(0, 4),
              (QStringList{"Modbus Time Out", "TCP IP connection auto reset!", "Connected", "Registers written"}));
    EXPECT_EQ(peer.connections(), 2);
    const auto requests = peer.requests();
    EXPECT_EQ(requests[0].start, 1000);
    std::vector<int> after;
    for (std::size_t i = 1; i < 5; ++i)
        after.push_back(requests[i].start);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, (std::vector<int>{1000, 1113, 1146, 1195}));
    EXPECT_EQ(peer.holding(1000 + 3), 40);
    EXPECT_EQ(peer.holding(1195 + 3), 8);
    EXPECT_FALSE(e.client().link().ModbusTimedOut);
    EXPECT_FALSE(e.client().Timer_reconnect().isActive());
}

TEST(ModbusExport, BlocksBeyondTheLastRegisterAreRefusedAndTheCycleGoesOn)
{
    ModbusPeer peer;
    Export e(peer.port());
    e.tcp.TcpRegBase = 65400;  // edited by hand: only the linear data still fits below 65536
    e.ex->connectAtStartUp();
    e.timerTcp.stop();  // loading the window started it; the test ticks itself
    ASSERT_TRUE(e.settle());
    std::vector<QString> statuses;
    for (int tick = 0; tick < 4; ++tick) {
        e.tick();
        statuses.push_back(e.status());
    }
    EXPECT_EQ(statuses, (std::vector<QString>{"Registers written", "Error writting registers",
                                              "Error writting registers", "Error writting registers"}));
    ASSERT_EQ(peer.requestCount(), 1u);
    EXPECT_EQ(peer.requests()[0].start, 65400);
    EXPECT_EQ(e.ex->scheduler().TcpSendState, 0);
    // The link is fine: no reconnect, and the next cycle writes again.
    EXPECT_FALSE(e.ex->window().client().Timer_reconnect().isActive());
    e.tick();
    EXPECT_EQ(e.status(), "Registers written");
}

TEST(ModbusExport, NothingIsSentWhileNotConnectedAndTheCycleWaits)
{
    ModbusPeer peer;
    Export e(peer.port());
    e.tcp.TcpAutoConnect = 1;
    for (int i = 0; i < 3; ++i)
        e.ex->Timer_TCP_Timer();
    EXPECT_FALSE(e.ex->windowLoaded());  // no connection, so nothing needs the window
    EXPECT_EQ(e.ex->scheduler().TcpSendState, 0);
    e.ex->window().TCP_connect(1);
    e.timerTcp.stop();  // loading the window started it; the test ticks itself
    ASSERT_TRUE(e.settle());
    e.tick();
    EXPECT_EQ(e.ex->scheduler().TcpSendState, 1);
    ASSERT_EQ(peer.requestCount(), 1u);
    EXPECT_EQ(peer.requests()[0].count, 113);
}

TEST(ModbusExport, SetupMenuShowsTheOneWindow)
{
    Export e(0);
    e.tcp.TcpAutoConnect = 0;
    e.ex->setup_tcp_Click();
    modbus::FrmSetupTCP* first = &e.ex->window();
    EXPECT_TRUE(first->isVisible());
    const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();
    EXPECT_LE((first->geometry().center() - screenCentre).manhattanLength(), 10);
    first->Txt_IPadr->setText("typed, not saved");
    first->Cmd_close->click();
    EXPECT_FALSE(first->isVisible());
    e.ex->setup_tcp_Click();
    EXPECT_EQ(&e.ex->window(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->Txt_IPadr->text(), "typed, not saved");  // shown again, not loaded again
}

}  // namespace
