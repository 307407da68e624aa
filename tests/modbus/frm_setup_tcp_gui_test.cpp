// The Modbus TCP setup window on the offscreen platform: its controls where
// they belong, what it loads, what Save writes, the frame rule, the menus,
// the refused close box, and the manual read and write against a libmodbus
// server.

#include "modbus/frm_setup_tcp.h"

#include "common/twips.h"
#include "modbus/register_map.h"
#include "support/modal_watcher_gui.h"
#include "support/modbus_peer.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using modbus::FrmSetupTCP;
using testsupport::ModalWatcher;
using testsupport::ModbusPeer;
using testsupport::readFile;
using testsupport::waitUntil;

QRect twips(double left, double top, double width, double height)
{
    using common::twipsToPx;
    return {twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height)};
}

const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);

QStringList texts(const QList<QAction*>& actions)
{
    QStringList t;
    for (const QAction* a : actions)
        t << a->text();
    return t;
}

struct Window {
    explicit Window(settings::TcpSettings settings = {}, modbus::ModbusTiming timing = {}) : tcp(settings)
    {
        timerTcp.setInterval(300);
        w = std::make_unique<FrmSetupTCP>(data, tcp, timerTcp, folder.path(), ASSET_DIR, timing);
        QObject::connect(w->Text5, &QLineEdit::textChanged, [this](const QString& t) {
            statuses << t;
            if (t == "Registers read")
                firstBoxAtRead << w->Text4[0]->text();
        });
        w->Form_Load();
    }
    std::string ini() const { return readFile(folder / "Ravo-Derevu1.ini"); }
    // The status line's background as it is drawn, beside the centred text.
    QColor statusColor() const
    {
        const QImage drawn = w->Text5->grab().toImage();
        return drawn.pixelColor(6, drawn.height() / 2);
    }
    QStringList refreshMarks() const
    {
        QStringList marked;
        for (const QAction* a : w->Data_refresh->actions())
            if (a->isChecked())
                marked << a->text();
        return marked;
    }
    void target(int port)
    {
        w->Txt_IPadr->setText("127.0.0.1");
        w->Txt_IPport->setText(QString::number(port));
    }
    // Until the attempt under way and the request in flight are over.
    bool settle()
    {
        return waitUntil([&] {
            return !w->client().connection().attemptWaiting() && !w->client().requests().inFlight();
        }, 10000);
    }
    void connect(int port)
    {
        target(port);
        w->Connect->click();
        ASSERT_TRUE(settle());
        ASSERT_EQ(w->Text5->text(), "Connected");
    }
    // Connected, and only what follows recorded.
    void connectFresh(int port)
    {
        connect(port);
        statuses.clear();
    }
    // "Read registers" for count registers from start.
    void read(const QString& start, const QString& count)
    {
        w->Txt_sendbase->setText(start);
        w->Txt_regnumber->setText(count);
        w->Cmd_read_R->click();
    }

    testsupport::TempFolder folder;
    common::MeasurementData data;
    settings::TcpSettings tcp;
    QTimer timerTcp;
    QStringList statuses;
    QStringList firstBoxAtRead;  // what the first box showed each time the status turned to "Registers read"
    std::unique_ptr<FrmSetupTCP> w;
};

settings::TcpSettings stored(std::uint8_t regView, std::uint8_t refresh)
{
    settings::TcpSettings t;
    t.TcpRegView = regView;
    t.TcpRefreshRate = refresh;
    return t;
}

TEST(FrmSetupTCP, ControlsStandAtTheirDesignPlaces)
{
    Window f(stored(1, 9));  // a rate outside 0..2 leaves the design marks
    FrmSetupTCP& w = *f.w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "Setup data transmission over Modbus TCP/IP");
    EXPECT_EQ(w.centralWidget()->size(), QSize(664, 577));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_EQ(w.centralWidget()->palette().color(QPalette::Window), QColor(Qt::white));

    EXPECT_EQ(w.IP_Test_Frame->geometry(), twips(120, 60, 9735, 5895));
    EXPECT_EQ(w.IP_frame->geometry(), twips(120, 6015, 9735, 1935));
    EXPECT_EQ(w.Image_TCP->size(), QSize(380, 389));
    EXPECT_EQ(w.Image_TCP->pixmap().size(), QSize(380, 389));
    EXPECT_TRUE(w.IP_Test_Frame->geometry().contains(w.Image_TCP->geometry()));
    EXPECT_GT(w.Cmd_close->y(), w.IP_frame->geometry().bottom());

    // 123 register boxes, 15 to a column; the ninth column holds three.
    ASSERT_EQ(w.Text4.size(), 123u);
    for (int i = 0; i < 123; ++i) {
        const QLineEdit* box = w.Text4[static_cast<std::size_t>(i)];
        EXPECT_EQ(box->parentWidget(), w.IP_Test_Frame);
        EXPECT_EQ(box->geometry(), twips(360 + 840 * (i / 15), 360 + 360 * (i % 15), 735, 285)) << i;
        EXPECT_EQ(box->text(), "0");
    }
    EXPECT_EQ(w.Text4[122]->geometry().topLeft(), twips(7080, 1080, 0, 0).topLeft());

    const std::vector<std::pair<QWidget*, QString>> captions = {
        {w.Label1, "Start register"},
        {w.Label2, "number max.123"},
        {w.Cmd_read_R, "Read registers"},
        {w.Cmd_write_R, "Write Registers"},
        {w.Connect, "Connect"},
        {w.cmd_discon, "Disconnect"},
        {w.Lbl_Ipadr, "Target IP address"},
        {w.Lbl_IPport, "Target IP port"},
        {w.Label3, "Register base address  0 - 62300"},
        {w.Lbl_IPena, "Enable automatic TCP IP connection"},
        {w.Lbl_IPTrs, "Enable linear data over  TCP IP"},
        {w.lbl_IPSysstat, "Enable system status over TCP IP"},
        {w.Lbl_IPpolardata, "Enable linear data advanced over TCP IP"},
        {w.Lbl_Paradata, "Enable Parameter data over TCP IP"},
        {w.Label5, "Status"},
        {w.Cmd_save, "Save parameters"},
        {w.Cmd_close, "close"},
    };
    for (const auto& [widget, caption] : captions) {
        const QString shown = qobject_cast<QLabel*>(widget) ? qobject_cast<QLabel*>(widget)->text()
                                                             : qobject_cast<QPushButton*>(widget)->text();
        EXPECT_EQ(shown, caption);
        EXPECT_GE(widget->width(), widget->fontMetrics().horizontalAdvance(caption)) << caption.toStdString();
    }
    EXPECT_EQ(w.IP_Test_Frame->title(), "TCP IP manual transmission to holding registers");
    EXPECT_EQ(w.IP_frame->title(), "TCP IP parameters");

    // Each check box is named by the label beside it; the four transmission
    // boxes stand in one column: linear, system status, advanced, parameters.
    const std::vector<std::pair<QCheckBox*, QLabel*>> checks = {
        {w.Check1, w.Lbl_IPena}, {w.Check2, w.Lbl_IPTrs}, {w.Check4, w.lbl_IPSysstat},
        {w.Check3, w.Lbl_IPpolardata}, {w.Check5, w.Lbl_Paradata}};
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const auto [box, name] = checks[i];
        EXPECT_TRUE(box->text().isEmpty());
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(box->y(), name->y());
        EXPECT_GT(name->x(), box->geometry().right());
        if (i >= 2) {
            EXPECT_EQ(box->x(), checks[i - 1].first->x());
            EXPECT_GT(box->y(), checks[i - 1].first->y());
        }
    }

    for (const QLineEdit* box : {w.Txt_sendbase, w.Txt_regnumber, w.Txt_IPport, w.Txt_regbase})
        EXPECT_EQ(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(w.Text5->text(), "Disconnected");
    EXPECT_EQ(f.statusColor(), kRed);
    EXPECT_TRUE(w.Text5->font().bold());
    EXPECT_EQ(w.Text5->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    EXPECT_EQ(texts(w.menuBar()->actions()), (QStringList{"View", "Reset connection", "Data refresh"}));
    EXPECT_EQ(texts(w.View->actions()), QStringList{"Register Content"});
    EXPECT_TRUE(w.Reg_content->isChecked());
    EXPECT_EQ(f.refreshMarks(), (QStringList{"slow", "medium", "fast"}));
}

TEST(FrmSetupTCP, LoadShowsTheStoredValues)
{
    settings::TcpSettings full;
    full.TcpIpAddress = "10.1.2.3";
    full.TcpPort = 50000;
    full.TcpRegBase = 62300;
    full.TcpRegCount = 10;
    full.TcpManualStart = 65410;
    full.TcpAutoConnect = 1;
    full.TcpLinearEnabled = 1;
    full.TcpSysStatEnabled = 1;
    full.TcpRegView = 1;
    full.TcpRefreshRate = 2;
    settings::TcpSettings handEdited;
    handEdited.TcpPolarEnabled = 2;
    handEdited.TcpRefreshRate = 7;

    const struct {
        const char* name;
        settings::TcpSettings tcp;
        QStringList boxes;  // address, port, base, count, start
        QString ticked;     // Check1..Check5, "x" ticked
        bool frameEnabled;
        bool grid;
        QStringList marks;
        int interval;
        bool tick;  // the Modbus tick runs
    } cases[] = {
        {"nothing stored", {}, {"", "0", "0", "123", "0"}, "-----", true, false, {"slow"}, 600, false},
        {"everything", full, {"10.1.2.3", "50000", "62300", "10", "65410"}, "xx-x-", false, true, {"fast"}, 300, true},
        {"hand-edited values", handEdited, {"", "0", "0", "123", "0"}, "-----", true, false,
         {"slow", "medium", "fast"}, 300, false},
    };
    for (const auto& c : cases) {
        Window f(c.tcp);
        FrmSetupTCP& w = *f.w;
        EXPECT_EQ((QStringList{w.Txt_IPadr->text(), w.Txt_IPport->text(), w.Txt_regbase->text(),
                               w.Txt_regnumber->text(), w.Txt_sendbase->text()}),
                  c.boxes)
            << c.name;
        QString ticked;
        for (const QCheckBox* box : {w.Check1, w.Check2, w.Check3, w.Check4, w.Check5})
            ticked += box->isChecked() ? "x" : "-";
        EXPECT_EQ(ticked, c.ticked) << c.name;
        EXPECT_EQ(w.IP_Test_Frame->isEnabled(), c.frameEnabled) << c.name;
        EXPECT_EQ(w.IP_Test_Frame->title(), c.frameEnabled ? "TCP IP manual transmission to holding registers"
                                                           : "TCP IP FC16 transmission to holding registers")
            << c.name;
        EXPECT_EQ(!w.IP_Test_Frame->isHidden(), c.grid) << c.name;
        EXPECT_EQ(!w.Image_TCP->isHidden(), !c.grid) << c.name;
        EXPECT_EQ(w.Reg_content->isChecked(), c.grid) << c.name;
        EXPECT_EQ(f.refreshMarks(), c.marks) << c.name;
        EXPECT_EQ(f.timerTcp.interval(), c.interval) << c.name;
        EXPECT_EQ(f.timerTcp.isActive(), c.tick) << c.name;
        // Loading reads the values back unchanged (a hand-edited 2 stays 2).
        EXPECT_EQ(f.tcp.TcpPolarEnabled, c.tcp.TcpPolarEnabled) << c.name;
        EXPECT_EQ(f.tcp.TcpLinearEnabled, c.tcp.TcpLinearEnabled) << c.name;
        EXPECT_EQ(f.tcp.TcpSysStatEnabled, c.tcp.TcpSysStatEnabled) << c.name;
        EXPECT_FALSE(f.ini().size()) << c.name;  // loading writes nothing
    }
}

TEST(FrmSetupTCP, SaveWritesTheKeysWithTheirSpellingsAndBlanks)
{
    Window f;
    FrmSetupTCP& w = *f.w;
    w.Txt_IPadr->setText("plc.local");
    w.Txt_IPport->setText("70000");
    w.Txt_regbase->setText("62301");
    w.Txt_regnumber->setText("124");
    w.Txt_sendbase->setText("65411");
    w.Check2->click();
    w.Cmd_save->click();
    EXPECT_EQ(f.ini(), "[Ravo-Derevu1]\r\nIPAdr=plc.local\r\nIPPort=65535\r\nREGBase= 62300\r\nREGNumber=123\r\n"
                       "IPAutoC= 0\r\nIpenaTRS= 1\r\nIppolar= 0\r\nIpsysstat= 0\r\nIpparameter= 0\r\nSendbase=65410\r\n");
    EXPECT_EQ((QStringList{w.Txt_IPport->text(), w.Txt_regbase->text(), w.Txt_regnumber->text(),
                           w.Txt_sendbase->text()}),
              (QStringList{"65535", "62300", "123", "65410"}));
    EXPECT_EQ(f.tcp.TcpIpAddress, "plc.local");
    EXPECT_EQ(f.tcp.TcpPort, 65535);
    EXPECT_EQ(f.tcp.TcpRegBase, 62300);
    EXPECT_EQ(f.tcp.TcpRegCount, 123);
}

TEST(FrmSetupTCP, SaveWithAutomaticConnectionOffClosesAndSaysSo)
{
    ModbusPeer peer;
    Window f;
    f.connect(peer.port());
    EXPECT_EQ(f.statusColor(), kGreen);
    f.w->Cmd_save->click();
    EXPECT_EQ(f.w->Text5->text(), "Disconnected");
    EXPECT_EQ(f.statusColor(), kRed);
    EXPECT_FALSE(f.w->client().link().TcpConnected);
    EXPECT_EQ(f.w->client().socket().State(), 0);
    // The manual buttons now find no link.
    f.w->Cmd_read_R->click();
    EXPECT_EQ(f.w->Text5->text(), "Device not connected via TCP/IP");
    EXPECT_EQ(peer.requestCount(), 0u);
}

TEST(FrmSetupTCP, SaveWithAutomaticConnectionOnConnectsToTheSavedTarget)
{
    ModbusPeer first;
    ModbusPeer second;
    Window f;
    f.connect(first.port());
    f.w->Check1->click();
    EXPECT_EQ(f.tcp.TcpAutoConnect, 1);
    EXPECT_TRUE(f.timerTcp.isActive());
    f.w->Txt_IPport->setText(QString::number(second.port()));
    f.w->Cmd_save->click();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.w->Text5->text(), "Connected");
    EXPECT_TRUE(f.w->client().link().TcpConnected);
    EXPECT_TRUE(waitUntil([&] { return second.connections() == 1; }));
    EXPECT_EQ(f.tcp.TcpPort, second.port());
    EXPECT_TRUE(f.ini().find("IPAutoC= 1\r\n") != std::string::npos);
}

TEST(FrmSetupTCP, TransmissionBoxesLockTheManualFrame)
{
    Window f;
    FrmSetupTCP& w = *f.w;
    w.show();
    for (QCheckBox* box : {w.Check2, w.Check3, w.Check4, w.Check5}) {
        box->click();
        EXPECT_FALSE(w.IP_Test_Frame->isEnabled());
        EXPECT_EQ(w.IP_Test_Frame->title(), "TCP IP FC16 transmission to holding registers");
        for (QWidget* inside : {static_cast<QWidget*>(w.Connect), static_cast<QWidget*>(w.cmd_discon),
                                static_cast<QWidget*>(w.Cmd_read_R), static_cast<QWidget*>(w.Cmd_write_R),
                                static_cast<QWidget*>(w.Text4[0]), static_cast<QWidget*>(w.Txt_sendbase)})
            EXPECT_FALSE(inside->isEnabled());
        EXPECT_TRUE(w.res_con->isEnabled());
        EXPECT_TRUE(w.Cmd_save->isEnabled());
        box->click();
        EXPECT_TRUE(w.IP_Test_Frame->isEnabled());
        EXPECT_TRUE(w.Connect->isEnabled());
        EXPECT_EQ(w.IP_Test_Frame->title(), "TCP IP manual transmission to holding registers");
    }
    // Each box sets its own flag, and nothing is stored until Save.
    w.Check4->click();
    w.Check5->click();
    EXPECT_EQ(std::vector<int>({f.tcp.TcpLinearEnabled, f.tcp.TcpPolarEnabled, f.tcp.TcpSysStatEnabled,
                                f.tcp.TcpParameterEnabled}),
              std::vector<int>({0, 0, 1, 1}));
    w.Check4->click();
    EXPECT_FALSE(w.IP_Test_Frame->isEnabled());
    EXPECT_EQ(f.ini(), "");

    // Automatic connection: ticking starts the Modbus tick, unticking leaves it running.
    f.timerTcp.stop();
    w.Check1->click();
    EXPECT_EQ(f.tcp.TcpAutoConnect, 1);
    EXPECT_TRUE(f.timerTcp.isActive());
    w.Check1->click();
    EXPECT_EQ(f.tcp.TcpAutoConnect, 0);
    EXPECT_TRUE(f.timerTcp.isActive());
    EXPECT_EQ(w.Text5->text(), "Disconnected");  // ticking does not connect
    // Unticking starts no stopped tick.
    w.Check1->click();
    f.timerTcp.stop();
    w.Check1->click();
    EXPECT_EQ(f.tcp.TcpAutoConnect, 0);
    EXPECT_FALSE(f.timerTcp.isActive());
}

TEST(FrmSetupTCP, RefreshMenuMarksOneRateAndStoresIt)
{
    Window f(stored(1, 2));
    FrmSetupTCP& w = *f.w;
    ASSERT_EQ(f.refreshMarks(), QStringList{"fast"});
    w.fast->trigger();  // already marked: nothing happens
    EXPECT_EQ(f.refreshMarks(), QStringList{"fast"});
    EXPECT_EQ(f.ini(), "");
    EXPECT_EQ(f.timerTcp.interval(), 300);

    const struct {
        QAction* item;
        const char* name;
        const char* key;
        int interval;
    } cases[] = {{w.slow, "slow", "IPRefresh= 0", 600}, {w.medium, "medium", "IPRefresh= 1", 450},
                 {w.fast, "fast", "IPRefresh= 2", 300}};
    for (const auto& c : cases) {
        c.item->trigger();
        EXPECT_EQ(f.refreshMarks(), QStringList{c.name});
        EXPECT_EQ(f.ini(), "[Ravo-Derevu1]\r\n" + std::string(c.key) + "\r\n");
        EXPECT_EQ(f.timerTcp.interval(), c.interval);
        EXPECT_EQ(f.tcp.TcpRefreshRate, &c - cases);
    }
}

TEST(FrmSetupTCP, RegisterContentSwitchesBetweenGridAndPicture)
{
    Window f(stored(1, 0));
    FrmSetupTCP& w = *f.w;
    w.Reg_content->trigger();
    EXPECT_FALSE(w.Reg_content->isChecked());
    EXPECT_TRUE(w.IP_Test_Frame->isHidden());
    EXPECT_FALSE(w.Image_TCP->isHidden());
    EXPECT_EQ(f.tcp.TcpRegView, 0);
    EXPECT_EQ(f.ini(), "[Ravo-Derevu1]\r\nREGView= 0\r\n");
    w.Reg_content->trigger();
    EXPECT_TRUE(w.Reg_content->isChecked());
    EXPECT_FALSE(w.IP_Test_Frame->isHidden());
    EXPECT_TRUE(w.Image_TCP->isHidden());
    EXPECT_EQ(f.tcp.TcpRegView, 1);
    EXPECT_EQ(f.ini(), "[Ravo-Derevu1]\r\nREGView= 1\r\n");
}

TEST(FrmSetupTCP, CloseBoxIsRefusedAndCloseHides)
{
    Window f;
    FrmSetupTCP& w = *f.w;
    QMessageBox::Icon icon = QMessageBox::Critical;
    ModalWatcher watcher([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            icon = box->icon();
            box->accept();
        }
    });
    w.show();
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(watcher.messages(),
              QStringList{"Ravo-Derevu1|User tries to close the form via the \"X\" ! Please use 'close' button below !"});
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    w.Cmd_close->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(watcher.messages().size(), 1);
}

TEST(FrmSetupTCP, ManualReadShowsTheServersValues)
{
    ModbusPeer peer;
    peer.setHolding(65410, 11);
    peer.setHolding(65411, 65535);
    peer.setHolding(65532, 7);
    Window f;
    FrmSetupTCP& w = *f.w;
    f.connect(peer.port());
    w.Txt_sendbase->setText("70000");
    w.Txt_regnumber->setText("124");
    w.Cmd_read_R->click();
    ASSERT_TRUE(waitUntil([&] { return w.Text5->text() == "Registers read"; }));
    EXPECT_EQ(f.statusColor(), kGreen);
    EXPECT_EQ(w.Txt_sendbase->text(), "65410");
    EXPECT_EQ(w.Txt_regnumber->text(), "123");
    EXPECT_EQ(w.Text4[0]->text(), " 11");
    EXPECT_EQ(w.Text4[1]->text(), " 65535");
    EXPECT_EQ(w.Text4[2]->text(), " 0");
    EXPECT_EQ(w.Text4[122]->text(), " 7");

    w.Txt_sendbase->setText("65411.4");
    w.Txt_regnumber->setText("1");
    w.Cmd_read_R->click();
    ASSERT_TRUE(waitUntil([&] { return w.Text4[1]->text() == "*****"; }));
    EXPECT_EQ(w.Text4[0]->text(), " 11");
    EXPECT_EQ(w.Text4[122]->text(), "*****");
    EXPECT_EQ(w.Txt_sendbase->text(), "65410");
    EXPECT_EQ(peer.requests().back().start, 65410);
}

TEST(FrmSetupTCP, ManualWriteSendsTheBoxesWithinTheirRange)
{
    ModbusPeer peer;
    Window f;
    FrmSetupTCP& w = *f.w;
    f.connect(peer.port());
    w.Txt_sendbase->setText("200");
    w.Txt_regnumber->setText("4");
    const QStringList typed = {"-5", "70000", "12.5", " 42"};
    for (int i = 0; i < typed.size(); ++i)
        w.Text4[static_cast<std::size_t>(i)]->setText(typed[i]);
    w.Text4[4]->setText("99");  // beyond the count: not sent, not touched
    w.Cmd_write_R->click();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(w.Text5->text(), "Registers written");
    EXPECT_EQ((QStringList{w.Text4[0]->text(), w.Text4[1]->text(), w.Text4[2]->text(), w.Text4[3]->text(),
                           w.Text4[4]->text()}),
              (QStringList{"65535", "65535", "12", "42", "99"}));
    ASSERT_EQ(peer.requestCount(), 1u);
    EXPECT_EQ(peer.requests()[0].values, (std::vector<std::uint16_t>{65535, 65535, 12, 42}));
    EXPECT_EQ(peer.holding(204), 0);
}

TEST(FrmSetupTCP, ExceptionReplyEndsInATimeOutAfterWhichOnlyReadsGoOut)
{
    ModbusPeer peer;
    peer.setReply(ModbusPeer::Reply::Exception);
    Window f({}, {.replyTickMs = 2});
    FrmSetupTCP& w = *f.w;
    f.connectFresh(peer.port());
    w.Txt_regnumber->setText("1");
    w.Cmd_write_R->click();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.statuses, (QStringList{"Error writting registers feedback", "Modbus Time Out"}));
    EXPECT_EQ(f.statusColor(), kRed);

    peer.setReply(ModbusPeer::Reply::Answer);
    peer.setHolding(0, 4);
    w.Cmd_write_R->click();
    EXPECT_EQ(w.Text5->text(), "Error writting registers");
    w.Cmd_read_R->click();
    ASSERT_TRUE(waitUntil([&] { return w.Text5->text() == "Registers read"; }));
    EXPECT_EQ(w.Text4[0]->text(), " 4");
    EXPECT_EQ(peer.requestCount(), 2u);  // the exception write and the read
}

TEST(FrmSetupTCP, LockedConnectShowsYellowAndDisconnectUnlocks)
{
    ModbusPeer peer;
    const int port = peer.port();
    peer.stop();
    Window f;
    FrmSetupTCP& w = *f.w;
    f.target(port);
    for (int i = 0; i < 3; ++i) {
        w.Connect->click();
        ASSERT_TRUE(f.settle());
    }
    EXPECT_EQ(w.Text5->text(), "Can't connect to 127.0.0.1  State:  9");
    w.Connect->click();
    EXPECT_EQ(w.Text5->text(), "Connection locked");
    EXPECT_EQ(f.statusColor(), kYellow);
    peer.start();
    w.cmd_discon->click();
    EXPECT_EQ(w.Text5->text(), "Disconnected");
    w.Connect->click();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(w.Text5->text(), "Connected");
    w.res_con->trigger();
    EXPECT_EQ(w.Text5->text(), "TCP IP connection reset!");
    EXPECT_EQ(f.statusColor(), kGreen);
}

TEST(FrmSetupTCP, ParameterBlockFillsItsBoxesAndLeavesTheRest)
{
    ModbusPeer peer;
    settings::TcpSettings tcp;
    tcp.TcpRegBase = 1000;
    Window f(tcp);
    FrmSetupTCP& w = *f.w;
    f.connect(peer.port());
    for (QLineEdit* box : w.Text4)
        box->setText("x");
    f.data.EvaData[0].TdFirstSensor = 3;
    f.data.EvaData[0].TdSensorCount = 4;
    f.data.EvaData[0].TdAlarmLevel = -8;
    f.data.EvaData[0].TdPreAlarmLevel = 6;
    w.TCP_send(0, modbus::ParameterData.typ);
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(w.Text5->text(), "Registers written");
    EXPECT_EQ((QStringList{w.Text4[0]->text(), w.Text4[1]->text(), w.Text4[2]->text(), w.Text4[3]->text(),
                           w.Text4[4]->text(), w.Text4[5]->text(), w.Text4[122]->text()}),
              (QStringList{" 1", " 3", " 4", "-8", " 6", "x", "x"}));
    EXPECT_EQ(w.Txt_sendbase->text(), "1195");
    EXPECT_EQ(w.Txt_regnumber->text(), "5");
    EXPECT_EQ(peer.holding(1198), 65528);

    // A number that names no data type, or an index beyond the records, writes nothing.
    w.TCP_send(0, 4);
    w.TCP_send(2, 1);
    EXPECT_EQ(peer.requestCount(), 1u);
}

// A port typed beyond 0..65535 is a failed attempt; it never reaches the
// port it would wrap round to.
TEST(FrmSetupTCP, APortOutsideTheRangeFailsAndNeverWrapsRound)
{
    ModbusPeer peer;
    Window f;
    FrmSetupTCP& w = *f.w;
    for (const int port : {peer.port() + 65536, peer.port() - 65536}) {
        f.target(port);
        w.Connect->click();
        ASSERT_TRUE(f.settle());
        EXPECT_EQ(w.Text5->text(), "Can't connect to 127.0.0.1  State:  9") << port;
        EXPECT_EQ(f.statusColor(), kRed);
        EXPECT_FALSE(w.client().link().TcpConnected);
    }
    f.connect(peer.port());
    ASSERT_TRUE(waitUntil([&] { return peer.connections() == 1; }));
}

// A server that refuses a read: the read ends at once with the exception
// code on red, the boxes keep what they showed, and the next write goes out
// (no time-out, so no 40 s of refused writes).
TEST(FrmSetupTCP, ExceptionToAReadNamesItsCodeAndWritesGoOn)
{
    ModbusPeer peer;
    peer.setReply(ModbusPeer::Reply::Exception);
    Window f({}, {.replyTickMs = 2});
    FrmSetupTCP& w = *f.w;
    f.connectFresh(peer.port());
    w.Txt_sendbase->setText("7");
    w.Txt_regnumber->setText("2");
    w.Text4[0]->setText("31");
    w.Text4[1]->setText("32");
    w.Cmd_read_R->click();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(f.statuses, QStringList{"Error reading registers, exception 2"});
    EXPECT_EQ(f.statusColor(), kRed);
    EXPECT_EQ(w.Text4[0]->text(), "31");
    EXPECT_FALSE(w.client().link().ModbusTimedOut);

    peer.setReply(ModbusPeer::Reply::Answer);
    w.Cmd_write_R->click();
    ASSERT_TRUE(f.settle());
    EXPECT_EQ(w.Text5->text(), "Registers written");
    EXPECT_EQ(peer.holding(7), 31);
    EXPECT_EQ(peer.holding(8), 32);
}

// Save, or the reconnect timer's tick, closes the link under a write that
// waits for its reply: that write is given up without a word. No
// "Modbus Time Out" follows, and the next write goes out on the new link
// instead of being refused until the next reconnect.
TEST(FrmSetupTCP, SaveOrAReconnectUnderAWaitingWriteEndsItQuietly)
{
    const struct {
        const char* name;
        void (*act)(FrmSetupTCP&);
        QStringList statuses;
    } cases[] = {
        // Connected again: the status line keeps its text.
        {"Save", [](FrmSetupTCP& w) { w.Cmd_save->click(); }, {}},
        {"reconnect tick", [](FrmSetupTCP& w) { w.client().connection().Timer_reconnect_Timer(); },
         {"TCP IP connection auto reset!", "Connected"}},
    };
    for (const auto& c : cases) {
        ModbusPeer peer;
        peer.setReply(ModbusPeer::Reply::Silent);
        settings::TcpSettings tcp;
        tcp.TcpAutoConnect = 1;
        Window f(tcp, {.replyTickMs = 2});
        FrmSetupTCP& w = *f.w;
        f.connectFresh(peer.port());
        w.Txt_sendbase->setText("3");
        w.Txt_regnumber->setText("1");
        w.Text4[0]->setText("9");
        // The action comes once the server holds the write and keeps quiet.
        bool acted = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!acted && peer.requestCount() == 1) {
                acted = true;
                peer.setReply(ModbusPeer::Reply::Answer);
                c.act(w);
            }
        });
        watch.start(1);
        w.Cmd_write_R->click();
        ASSERT_TRUE(waitUntil([&] { return acted; })) << c.name;
        ASSERT_TRUE(f.settle()) << c.name;
        watch.stop();
        EXPECT_EQ(f.statuses, c.statuses) << c.name;
        EXPECT_FALSE(w.client().link().ModbusTimedOut) << c.name;
        EXPECT_FALSE(w.client().Timer_reconnect().isActive()) << c.name;
        EXPECT_TRUE(waitUntil([&] { return peer.connections() == 2; })) << c.name;

        w.Text4[0]->setText("10");
        w.Cmd_write_R->click();
        ASSERT_TRUE(f.settle()) << c.name;
        EXPECT_EQ(w.Text5->text(), "Registers written") << c.name;
        EXPECT_EQ(peer.holding(3), 10) << c.name;
        EXPECT_FALSE(f.statuses.contains("Modbus Time Out")) << c.name;
    }
}

// Every request carries the same transaction number: the reply to a read
// that timed out must not pass for the next read's answer. The next read
// goes out on a new link, which the late reply never reaches.
TEST(FrmSetupTCP, TheLateReplyOfATimedOutReadIsNotTheNextReadsAnswer)
{
    ModbusPeer peer;
    peer.setHolding(0, 11);
    peer.setHolding(10, 22);
    peer.setDelay(std::chrono::milliseconds(1000));  // far beyond 101 ticks of 2 ms
    Window f({}, {.replyTickMs = 2});
    FrmSetupTCP& w = *f.w;
    f.connectFresh(peer.port());
    f.read("0", "1");
    ASSERT_TRUE(f.settle());
    ASSERT_EQ(f.statuses, QStringList{"Modbus Time Out"});

    // The second read is answered at once, right behind the first one's
    // late reply, and has time enough (101 ticks of 50 ms) for it.
    peer.setDelay(std::chrono::milliseconds(0));
    w.client().Timer1().setInterval(50);
    f.read("10", "1");
    ASSERT_TRUE(waitUntil([&] { return f.statuses.size() == 3; }));
    EXPECT_EQ(f.statuses, (QStringList{"Modbus Time Out", "Connected", "Registers read"}));
    EXPECT_EQ(f.firstBoxAtRead, QStringList{" 22"});
    EXPECT_EQ(w.Text4[0]->text(), " 22");
    EXPECT_EQ(peer.requestCount(), 2u);
    EXPECT_EQ(peer.connections(), 2);
}

// A server that swallows one request and answers everything after it: a
// read 0.5 s after the time-out goes out on a new link and shows the
// server's values, whether the swallowed request was a manual read or an
// automatic block. The reply timer runs at its real pace here, as the
// operator meets it.
TEST(FrmSetupTCP, AReadAfterASwallowedRequestIsAnswered)
{
    const struct {
        const char* name;
        void (*swallowed)(Window&);
    } cases[] = {
        {"manual read", [](Window& f) { f.read("10", "2"); }},
        {"automatic block", [](Window& f) { f.w->TCP_send(0, modbus::ParameterData.typ); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModbusPeer peer;
        peer.setHolding(10, 321);
        peer.setHolding(11, 654);
        peer.swallow(1);
        Window f;
        FrmSetupTCP& w = *f.w;
        f.connectFresh(peer.port());
        c.swallowed(f);
        ASSERT_TRUE(waitUntil([&] { return !f.statuses.empty(); }));
        ASSERT_EQ(f.statuses, QStringList{"Modbus Time Out"});
        QElapsedTimer sinceTimeOut;
        sinceTimeOut.start();
        ASSERT_TRUE(waitUntil([&] { return sinceTimeOut.elapsed() >= 500; }));

        f.read("10", "2");
        ASSERT_TRUE(waitUntil([&] { return f.statuses.size() == 3; }));
        EXPECT_EQ(f.statuses, (QStringList{"Modbus Time Out", "Connected", "Registers read"}));
        EXPECT_EQ(f.statusColor(), kGreen);
        EXPECT_EQ((QStringList{w.Text4[0]->text(), w.Text4[1]->text(), w.Text4[2]->text(), w.Text4[122]->text()}),
                  (QStringList{" 321", " 654", "*****", "*****"}));
        EXPECT_EQ(peer.connections(), 2);

        // And every read after it, on that link.
        peer.setHolding(10, 5);
        w.Cmd_read_R->click();
        ASSERT_TRUE(waitUntil([&] { return w.Text4[0]->text() == " 5"; }));
        EXPECT_EQ(f.statuses, (QStringList{"Modbus Time Out", "Connected", "Registers read"}));
        EXPECT_EQ(peer.requestCount(), 3u);
        EXPECT_EQ(peer.connections(), 2);
    }
}

// A read answered with one register more than it asked is not answered:
// nothing is shown, and the read ends in its time-out.
TEST(FrmSetupTCP, AReplyWithOneRegisterMoreThanAskedIsNeverShown)
{
    ModbusPeer peer;
    peer.setReply(ModbusPeer::Reply::OneMore);
    for (int a = 0; a < 130; ++a)
        peer.setHolding(a, static_cast<std::uint16_t>(a + 1000));
    Window f;
    FrmSetupTCP& w = *f.w;
    f.connectFresh(peer.port());
    for (QLineEdit* box : w.Text4)
        box->setText("old");
    f.read("0", "2");
    ASSERT_TRUE(waitUntil([&] { return !f.statuses.empty(); }));
    EXPECT_EQ(f.statuses, QStringList{"Modbus Time Out"});
    EXPECT_TRUE(f.firstBoxAtRead.isEmpty());
    for (QLineEdit* box : w.Text4)
        ASSERT_EQ(box->text(), "old");
    ASSERT_EQ(peer.handled(), 1u);  // it was answered, and with three registers
}

// A server answering every request later than the time-out (101 ticks of
// the real reply timer, about 1.6 s), and reads of other starts and counts
// sent a while after each time-out: every reply the server sends answers
// its own request, and none is ever shown as another read's values. A last
// read, answered at once once the server has sent every reply, shows its own.
struct LateServer {
    int replyMs;         // the server's answer comes this long after the request
    int afterTimeOutMs;  // the next read is sent this long after a time-out
};

void PrintTo(const LateServer& p, std::ostream* out)
{
    *out << "reply in " << p.replyMs << " ms, next read " << p.afterTimeOutMs << " ms after a time-out";
}

class FrmSetupTCPLateServer : public testing::TestWithParam<LateServer> {};

TEST_P(FrmSetupTCPLateServer, NoReadShowsTheValuesOfAnother)
{
    const LateServer p = GetParam();
    ModbusPeer peer;
    for (int a = 0; a < 500; ++a)
        peer.setHolding(a, static_cast<std::uint16_t>(a));  // each register holds its own number
    peer.setDelay(std::chrono::milliseconds(p.replyMs));
    Window f;
    FrmSetupTCP& w = *f.w;
    f.connectFresh(peer.port());

    // Whenever a read is shown: its start and count boxes against its values.
    QStringList wrong;
    int ended = 0;  // reads shown or timed out
    QElapsedTimer sinceTimeOut;
    QObject::connect(w.Text5, &QLineEdit::textChanged, [&](const QString& t) {
        if (t == "Modbus Time Out") {
            ++ended;
            sinceTimeOut.start();
        }
        if (t != "Registers read")
            return;
        ++ended;
        const int start = w.Txt_sendbase->text().toInt();
        const int count = w.Txt_regnumber->text().toInt();
        for (int i = 0; i < count; ++i) {
            const QString shown = w.Text4[static_cast<std::size_t>(i)]->text();
            if (shown != " " + QString::number(start + i))
                wrong << QString("read of %1: box %2 shows \"%3\"").arg(start).arg(i).arg(shown);
        }
    });
    const std::pair<const char*, const char*> reads[] = {{"100", "2"}, {"200", "3"}, {"300", "4"}};
    for (const auto& [start, count] : reads) {
        const int before = ended;
        w.Text5->clear();  // so that a second time-out in a row is seen too
        f.read(start, count);
        ASSERT_TRUE(waitUntil([&] { return ended > before; }, 10000)) << start;
        if (w.Text5->text() == "Modbus Time Out")
            ASSERT_TRUE(waitUntil([&] { return sinceTimeOut.elapsed() >= p.afterTimeOutMs; }));
    }
    // The server has sent every reply it owes.
    ASSERT_TRUE(waitUntil([&] { return peer.handled() == 3; }, 20000));
    peer.setDelay(std::chrono::milliseconds(0));
    const int before = ended;
    w.Text5->clear();
    f.read("400", "5");
    ASSERT_TRUE(waitUntil([&] { return ended > before; }, 10000));
    EXPECT_EQ(w.Text5->text(), "Registers read");
    EXPECT_EQ(w.Text4[4]->text(), " 404");
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join("; ").toStdString();
    std::vector<int> starts;
    for (const auto& r : peer.requests())
        starts.push_back(r.start);
    EXPECT_EQ(starts, (std::vector<int>{100, 200, 300, 400}));
}

INSTANTIATE_TEST_SUITE_P(AnsweringLate, FrmSetupTCPLateServer,
                         testing::Values(LateServer{1700, 500}, LateServer{1700, 1000}, LateServer{1700, 2000},
                                         LateServer{3300, 500}, LateServer{3300, 1000}, LateServer{3300, 2000},
                                         LateServer{5000, 500}, LateServer{5000, 1000}, LateServer{5000, 2000}),
                         [](const testing::TestParamInfo<LateServer>& info) {
                             return "reply" + std::to_string(info.param.replyMs) + "ms_next" +
                                    std::to_string(info.param.afterTimeOutMs) + "msAfterTimeOut";
                         });

}  // namespace
