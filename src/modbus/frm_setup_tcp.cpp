/*
 * A fixed-size setup window for the Modbus TCP link, laid out in twips. The constructor builds and
 * places the controls, then connects them to handlers. The handlers change flags in TcpSettings,
 * write settings keys through writeIni and call into the client. Form_Load copies the settings
 * into the boxes, checks and menu marks. TCP_send and the manual buttons fill the client's
 * RegValues and start an FC16 write. The client receives *this and reads the host and port through
 * hostText and portText. It reports back through showStatus and showRegister.
 */
#include "modbus/frm_setup_tcp.h"

#include "common/message_box.h"
#include "common/qt_text.h"
#include "common/text_format.h"
#include "common/twips.h"
#include "instruments/instrument_color.h"
#include "modbus/register_map.h"
#include "monitor/twips_geometry.h"
#include "settings/ini_file.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace modbus {

namespace {

using common::fromQt;
using common::toQt;
using monitor::placeTw;

// Design size of the client area, in twips.
constexpr double kClientWidth = 9960;
constexpr double kClientHeight = 8655;

// The register grid: column i div 15, row i mod 15.
constexpr int kGridRows = 15;

// Labels default to one text line of 255 twips.
QLabel* label(QWidget* parent, const char* text, double left, double top, double width, double height = 255)
{
    auto* l = new QLabel(text, parent);
    placeTw(l, left, top, width, height);
    return l;
}

// Edit boxes are 285 twips high. Only numeric boxes are right-aligned.
QLineEdit* box(QWidget* parent, const char* text, double left, double top, double width, bool rightAligned)
{
    auto* b = new QLineEdit(text, parent);
    if (rightAligned)
        b->setAlignment(Qt::AlignRight);
    placeTw(b, left, top, width, 285);
    return b;
}

// Buttons share the 420-twip height.
QPushButton* button(QWidget* parent, const char* text, double left, double top, double width)
{
    auto* b = new QPushButton(text, parent);
    placeTw(b, left, top, width, 420);
    return b;
}

// A check box without a caption of its own, named by the label beside it.
QCheckBox* check(QWidget* parent, double left, double top)
{
    // A 255-twip square that holds only the tick.
    auto* c = new QCheckBox(parent);
    placeTw(c, left, top, 255, 255);
    return c;
}

}  // namespace

FrmSetupTCP::FrmSetupTCP(common::MeasurementData& data, settings::TcpSettings& tcp, QTimer& timerTcp,
                         std::filesystem::path workingDir, const QString& assetFolder, ModbusTiming timing,
                         std::function<void()> iniWritten, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      data_(data),
      tcp_(tcp),
      timerTcp_(timerTcp),
      workingDir_(std::move(workingDir)),
      iniWritten_(std::move(iniWritten)),
      client_(tcp, *this, timing)
{
    setWindowTitle("Setup data transmission over Modbus TCP/IP");
    setWindowIcon(QPixmap(assetFolder + "/tcp_icon.png"));
    buildControls(assetFolder);
    // The design size covers only the client area, so the menu bar's height is added to it.
    setFixedSize(common::twipsToPx(kClientWidth), common::twipsToPx(kClientHeight) + menuBar()->sizeHint().height());
    connectControls();
    // The status line starts as "Disconnected" on red before anything connects.
    showStatus({"Disconnected", kRed});
}

FrmSetupTCP::~FrmSetupTCP() = default;

void FrmSetupTCP::buildControls(const QString& assetFolder)
{
    View = menuBar()->addMenu("View");
    Reg_content = View->addAction("Register Content");
    Reg_content->setCheckable(true);
    Reg_content->setChecked(true);
    // A bare action on the menu bar, not a menu.
    res_con = menuBar()->addAction("Reset connection");
    Data_refresh = menuBar()->addMenu("Data refresh");
    slow = Data_refresh->addAction("slow");
    medium = Data_refresh->addAction("medium");
    fast = Data_refresh->addAction("fast");
    // All three refresh items start marked. Form_Load's markRefresh leaves one marked, but only
    // when the stored rate is a valid index.
    for (QAction* item : refreshItems()) {
        item->setCheckable(true);
        item->setChecked(true);
    }

    auto* client = new QWidget(this);
    client->setAutoFillBackground(true);
    QPalette white = client->palette();
    white.setColor(QPalette::Window, Qt::white);
    client->setPalette(white);
    setCentralWidget(client);

    IP_Test_Frame = new QGroupBox("TCP IP manual transmission to holding registers", client);
    placeTw(IP_Test_Frame, 120, 60, 9735, 5895);
    // Box i sits in column i / 15 and row i % 15. For example, i = 17 is column 1, row 2, at left
    // 1200 and top 1080 twips.
    for (int i = 0; i < kRegisterBoxes; ++i) {
        Text4[static_cast<std::size_t>(i)] =
            box(IP_Test_Frame, "0", 360 + 840 * (i / kGridRows), 360 + 360 * (i % kGridRows), 735, false);
    }
    Label1 = label(IP_Test_Frame, "Start register", 8040, 360, 1560);
    Txt_sendbase = box(IP_Test_Frame, "0", 8040, 615, 1560, true);
    Label2 = label(IP_Test_Frame, "number max.123", 8040, 1080, 1560);
    Txt_regnumber = box(IP_Test_Frame, "10", 8040, 1335, 1560, true);
    Cmd_read_R = button(IP_Test_Frame, "Read registers", 8040, 1920, 1560);
    Cmd_write_R = button(IP_Test_Frame, "Write Registers", 8040, 2460, 1560);
    Connect = button(IP_Test_Frame, "Connect", 8040, 4440, 1560);
    cmd_discon = button(IP_Test_Frame, "Disconnect", 8040, 4980, 1560);

    Image_TCP = new QLabel(client);
    Image_TCP->setPixmap(QPixmap(assetFolder + "/tcp_overview.png"));
    placeTw(Image_TCP, 2130, 90, 5700, 5835);
    // The image and the register grid share a place. showRegisterView shows exactly one of them.
    Image_TCP->setVisible(false);

    IP_frame = new QGroupBox("TCP IP parameters", client);
    placeTw(IP_frame, 120, 6015, 9735, 1935);
    Lbl_Ipadr = label(IP_frame, "Target IP address", 240, 300, 2040);
    Txt_IPadr = box(IP_frame, "", 2340, 270, 2160, false);
    Lbl_IPport = label(IP_frame, "Target IP port", 240, 630, 2040);
    Txt_IPport = box(IP_frame, "", 2340, 600, 1080, true);
    Label3 = label(IP_frame, "Register base address  0 - 62300", 240, 960, 3120);
    Txt_regbase = box(IP_frame, "", 3420, 930, 1080, true);
    // Auto connect; Check1_Click handles it.
    Check1 = check(IP_frame, 240, 1275);
    Lbl_IPena = label(IP_frame, "Enable automatic TCP IP connection", 600, 1275, 3900);
    // The four transmission boxes in one column: linear, system status, advanced, parameters.
    Check2 = check(IP_frame, 4680, 285);
    Lbl_IPTrs = label(IP_frame, "Enable linear data over  TCP IP", 5040, 285, 4500);
    Check4 = check(IP_frame, 4680, 615);
    lbl_IPSysstat = label(IP_frame, "Enable system status over TCP IP", 5040, 615, 4500);
    Check3 = check(IP_frame, 4680, 945);
    Lbl_IPpolardata = label(IP_frame, "Enable linear data advanced over TCP IP", 5040, 945, 4500);
    Check5 = check(IP_frame, 4680, 1275);
    Lbl_Paradata = label(IP_frame, "Enable Parameter data over TCP IP", 5040, 1275, 4500);
    Label5 = label(IP_frame, "Status", 240, 1590, 720);
    // Read-only status line; showStatus sets its text and background colour.
    Text5 = new QLineEdit(IP_frame);
    Text5->setReadOnly(true);
    Text5->setAlignment(Qt::AlignCenter);
    QFont bold = Text5->font();
    bold.setBold(true);
    Text5->setFont(bold);
    placeTw(Text5, 960, 1560, 6840, 315);
    Cmd_save = new QPushButton("Save parameters", IP_frame);
    placeTw(Cmd_save, 7920, 1500, 1680, 375);

    // Placed on the client area below both frames. It only hides the window.
    Cmd_close = button(client, "close", 4200, 8070, 1560);
}

void FrmSetupTCP::connectControls()
{
    connect(Check1, &QCheckBox::toggled, this, &FrmSetupTCP::Check1_Click);
    // Each transmission box sets its own data type's flag.
    const auto transmission = [this](QCheckBox* box, auto& flag) {
        // The flag is captured by reference into tcp_, so the settings object must outlive the
        // window.
        connect(box, &QCheckBox::toggled, this, [this, &flag](bool ticked) {
            // Each toggle also re-evaluates whether the manual test frame is usable.
            flag = ticked ? 1 : 0;
            applyTestFrameRule();
        });
    };
    transmission(Check2, tcp_.TcpLinearEnabled);
    transmission(Check3, tcp_.TcpPolarEnabled);
    transmission(Check4, tcp_.TcpSysStatEnabled);
    transmission(Check5, tcp_.TcpParameterEnabled);
    connect(Cmd_save, &QPushButton::clicked, this, &FrmSetupTCP::Cmd_save_Click);
    // Hides rather than closes; closeEvent refuses the "X".
    connect(Cmd_close, &QPushButton::clicked, this, &QWidget::hide);
    connect(Cmd_read_R, &QPushButton::clicked, this, &FrmSetupTCP::Cmd_read_R_Click);
    connect(Cmd_write_R, &QPushButton::clicked, this, &FrmSetupTCP::Cmd_write_R_Click);
    // Connection buttons and the reset action only forward to the client's connection object.
    connect(Connect, &QPushButton::clicked, this, [this] { client_.connection().Connect_Click(); });
    connect(cmd_discon, &QPushButton::clicked, this, [this] { client_.connection().cmd_discon_Click(); });
    connect(res_con, &QAction::triggered, this, [this] { client_.connection().res_con_Click(); });
    connect(Reg_content, &QAction::triggered, this, &FrmSetupTCP::Reg_content_Click);
    const auto items = refreshItems();
    // The index is captured by value, so each item reports its own position.
    for (std::size_t i = 0; i < items.size(); ++i)
        connect(items[i], &QAction::triggered, this, [this, i](bool nowMarked) { refresh_Click(i, nowMarked); });
}

// ---------------------------------------------------------------- loading and settings

void FrmSetupTCP::Form_Load()
{
    // The boxes are formatted with the system's decimal separator.
    showBoxes(boxesOnLoad(tcp_, common::systemDecimalSeparator()));
    // A box set from code runs its click handler when its state changes.
    Check1->setChecked(tcp_.TcpAutoConnect == 1);
    Check2->setChecked(tcp_.TcpLinearEnabled == 1);
    Check3->setChecked(tcp_.TcpPolarEnabled == 1);
    Check4->setChecked(tcp_.TcpSysStatEnabled == 1);
    Check5->setChecked(tcp_.TcpParameterEnabled == 1);
    // Called again explicitly because a check box already in its loaded state emits no toggled
    // signal. Without this call, the frame rule would not run for it.
    applyTestFrameRule();
    showRegisterView(tcp_.TcpRegView == 1);
    // An out-of-range stored rate leaves all items marked and the timer interval unchanged.
    if (tcp_.TcpRefreshRate < kRefreshRates.size())
        markRefresh(tcp_.TcpRefreshRate);
}

// Same order as the fields of SetupBoxes: address, port, register base, register count, send base.
SetupBoxes FrmSetupTCP::boxes() const
{
    return {fromQt(Txt_IPadr->text()), fromQt(Txt_IPport->text()), fromQt(Txt_regbase->text()),
            fromQt(Txt_regnumber->text()), fromQt(Txt_sendbase->text())};
}

void FrmSetupTCP::showBoxes(const SetupBoxes& b)
{
    Txt_IPadr->setText(toQt(b.Txt_IPadr));
    Txt_IPport->setText(toQt(b.Txt_IPport));
    Txt_regbase->setText(toQt(b.Txt_regbase));
    Txt_regnumber->setText(toQt(b.Txt_regnumber));
    Txt_sendbase->setText(toQt(b.Txt_sendbase));
}

// iniWritten_ runs only after a successful write, and only when it was given.
void FrmSetupTCP::writeIni(std::string_view key, std::string_view value)
{
    // A settings file that cannot be written is not reported; the values in
    // memory are the ones set here.
    if (settings::WriteIni(workingDir_, key, value) && iniWritten_)
        iniWritten_();
}

void FrmSetupTCP::Check1_Click()
{
    // Unticking auto connect does not stop the timer. Ticking starts it only if it is idle.
    tcp_.TcpAutoConnect = Check1->isChecked() ? 1 : 0;
    if (tcp_.TcpAutoConnect == 1 && !timerTcp_.isActive())
        timerTcp_.start();
}

void FrmSetupTCP::applyTestFrameRule()
{
    // testFrameRule decides, from the transmission flags, whether the frame is enabled and what
    // its title says.
    const TestFrameState state = testFrameRule(tcp_);
    IP_Test_Frame->setEnabled(state.enabled);
    IP_Test_Frame->setTitle(state.caption);
}

void FrmSetupTCP::Cmd_save_Click()
{
    // saveSettings writes each key through writeIni. The boxes it returns are shown in place of
    // what was typed.
    showBoxes(saveSettings(boxes(), tcp_, [this](std::string_view k, std::string_view v) { writeIni(k, v); }));
    if (tcp_.TcpAutoConnect == 1) {
        // With auto connect on, any open link is closed before TCP_connect(1) runs.
        client_.closeLink();
        TCP_connect(1);
    } else {
        // The link is closed, and the status line and the flags say so.
        client_.connection().TCP_disconnect();
    }
}

void FrmSetupTCP::refresh_Click(std::size_t item, bool nowMarked)
{
    // A checkable action that is already marked unmarks itself when clicked, so nowMarked is false
    // here.
    if (!nowMarked) {
        // It was marked already: nothing happens, and it stays marked.
        refreshItems()[item]->setChecked(true);
        return;
    }
    markRefresh(item);
    // The stored value is later read back in Form_Load as an index into kRefreshRates.
    tcp_.TcpRefreshRate = kRefreshRates[item].rate;
    writeIni("IPRefresh", common::StrText(tcp_.TcpRefreshRate));
}

void FrmSetupTCP::markRefresh(std::size_t item)
{
    const auto items = refreshItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->setChecked(i == item);
    // The poll timer follows the marked item's interval.
    timerTcp_.setInterval(kRefreshRates[item].intervalMs);
}

void FrmSetupTCP::Reg_content_Click(bool nowMarked)
{
    showRegisterView(nowMarked);
    tcp_.TcpRegView = nowMarked ? 1 : 0;
    writeIni("REGView", common::StrText(tcp_.TcpRegView));
}

void FrmSetupTCP::showRegisterView(bool grid)
{
    // Keeps the menu mark in step when called from Form_Load.
    Reg_content->setChecked(grid);
    IP_Test_Frame->setVisible(grid);
    Image_TCP->setVisible(!grid);
}

void FrmSetupTCP::closeEvent(QCloseEvent* event)
{
    // The window lives for the whole run; only "close" hides it.
    event->ignore();
    // Shown each time the window's close button is pressed.
    common::showMessage(this, "User tries to close the form via the \"X\" ! Please use 'close' button below !");
}

// ---------------------------------------------------------------- registers

void FrmSetupTCP::TCP_send(std::int16_t index, std::int16_t typ)
{
    const DataType* type = dataTypeOf(typ);
    // An unknown data type or an index outside EvaData sends nothing.
    if (!type || index < 0 || static_cast<std::size_t>(index) >= data_.EvaData.size())
        return;
    const RegisterBlock block = registerBlock(data_.EvaData[static_cast<std::size_t>(index)], index, *type,
                                              tcp_.TcpRegBase);
    // Value j goes to both the client's RegValues[j] and box j, so the grid shows what is sent.
    for (std::size_t j = 0; j < block.values.size(); ++j) {
        client_.requests().RegValues[j] = block.values[j];
        Text4[j]->setText(toQt(block.texts[j]));
    }
    const char sep = common::systemDecimalSeparator();
    // The start register is shown formatted as a number with the system separator.
    Txt_sendbase->setText(toQt(common::PlainText(static_cast<double>(block.start), sep)));
    Txt_regnumber->setText(toQt(common::PlainText(type->count, sep)));
    // Writes type->count registers starting at block.start.
    client_.FC16MB_write(block.start, type->count);
}

ManualBlock FrmSetupTCP::manualTarget()
{
    const ManualBlock b = manualBlock(fromQt(Txt_sendbase->text()), fromQt(Txt_regnumber->text()));
    // manualBlock returns corrected box texts only where the typed text needed correcting, and
    // only those are written back.
    if (b.startBox)
        Txt_sendbase->setText(toQt(*b.startBox));
    if (b.countBox)
        Txt_regnumber->setText(toQt(*b.countBox));
    return b;
}

void FrmSetupTCP::Cmd_read_R_Click()
{
    // When the client refuses a manual request, the boxes are not read or changed.
    if (!client_.requests().manualRequestAllowed())
        return;
    const ManualBlock b = manualTarget();
    client_.requests().startRead(static_cast<std::uint16_t>(b.start), static_cast<std::uint16_t>(b.count));
}

void FrmSetupTCP::Cmd_write_R_Click()
{
    if (!client_.requests().manualRequestAllowed())
        return;
    const ManualBlock b = manualTarget();
    const char sep = common::systemDecimalSeparator();
    // Each of the b.count boxes is parsed with the system separator. Its text is replaced by the
    // form manualRegister returns, before the write starts.
    for (std::size_t i = 0; i < static_cast<std::size_t>(b.count); ++i) {
        const ManualRegister r = manualRegister(fromQt(Text4[i]->text()), sep);
        client_.requests().RegValues[i] = r.value;
        Text4[i]->setText(toQt(r.box));
    }
    client_.FC16MB_write(b.start, b.count);
}

// ---------------------------------------------------------------- client view

std::string FrmSetupTCP::hostText() const { return fromQt(Txt_IPadr->text()); }
std::string FrmSetupTCP::portText() const { return fromQt(Txt_IPport->text()); }

void FrmSetupTCP::showStatus(const StatusLine& status)
{
    Text5->setText(toQt(status.text));
    QPalette p = Text5->palette();
    p.setColor(QPalette::Base, instruments::toQColor(status.color));
    Text5->setPalette(p);
}

void FrmSetupTCP::showRegister(int box, const std::string& text)
{
    // at() throws std::out_of_range for a box number outside the grid.
    Text4.at(static_cast<std::size_t>(box))->setText(toQt(text));
}

}  // namespace modbus
