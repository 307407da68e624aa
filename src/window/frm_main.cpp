#include "window/frm_main.h"

#include "common/guarded_step.h"
#include "common/message_box.h"
#include "common/qt_text.h"
#include "common/twips.h"
#include "dialogs/menu_commands.h"
#include "instruments/linear_gauge.h"
#include "instruments/strip_chart.h"
#include "link/serial_port.h"
#include "modbus/modbus_export.h"
#include "monitor/chart_channels.h"
#include "monitor/chart_print.h"
#include "monitor/frm_abort.h"
#include "monitor/main_layout_apply.h"
#include "settings/password.h"
#include "settings/settings_save.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>

#include <initializer_list>
#include <vector>

namespace window {

namespace {

using common::guarded;
using common::toQt;
using common::twipsToPx;

}  // namespace

FrmMain::FrmMain(common::MeasurementData& data, const QString& programFolder, const QString& workingDir,
                 const common::Clock& clock, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                      Qt::WindowCloseButtonHint),
      data_(data),
      clock_(clock),
      programFolder_(programFolder),
      workingDir_(workingDir),
      cfg_(common::pathFromQt(programFolder))
{
    setWindowTitle("Ravo Logger");
    monitor::buildFrmMainControls(*this, c_, programFolder_);
    // Before the first resize event, whose layout resets the enlarge button.
    options_ = std::make_unique<monitor::DisplayOptions>(c_, data_, [this] {
        return viewer_ ? viewer_->fileModeSelection() : nullptr;
    });
    designSize_ = QSize(twipsToPx(monitor::design::kClientWidth),
                        twipsToPx(monitor::design::kClientHeight) + menuBar()->sizeHint().height());
    resize(designSize_);
    setMinimumSize(designSize_);

    // File names follow the settings as they stand at each use.
    const auto logSettings = [this] { return evalink::LogSettings{config_.LogDir, config_.Installation}; };
    events_ = std::make_unique<monitor::EventLog>(clock_, files_, logState_, *this);
    control_ = std::make_unique<monitor::MeasurementControl>(clock_, files_, logState_, logSettings, *events_, *this);
    writer_ = std::make_unique<evalink::DataLineWriter>(clock_, files_, logState_, logSettings, *events_, *this);
    link_ = std::make_unique<evalink::EvaluatorLink>(data_, *this, writer_.get());

    port_ = new evalink::SerialPort(programFolder_, this);
    connect(port_, &evalink::SerialPort::commEvent, this, &FrmMain::MSComm1_OnComm);

    abort_ = new monitor::FrmAbort(&settings::matchPassword, programFolder_, this);

    live_ = std::make_unique<monitor::LiveDisplay>(c_, data_, *events_, *abort_, workingDir_, programFolder_,
                                                   [this] { return ended_; });

    timerTcp_.setInterval(300);
    timerTcp_.start();
    // The Modbus TCP keys share the settings file: a write of theirs carries a new password not yet in it.
    modbus_ = std::make_unique<modbus::ModbusExport>(data_, tcp_, timerTcp_, workingDir_, programFolder_,
                                                     modbus::ModbusTiming{},
                                                     [this] { settings::writeUnsavedPassword(cfg_, config_); });

    endProcess_ = [] { QCoreApplication::exit(0); };
    viewer_ = std::make_unique<viewer::FileViewer>(
        viewer::FileViewerContext{*this, c_, data_, *this, *events_, live_->sensorColor(), config_, cfg_},
        viewer::FileViewerHooks{[this] { Form_Load(); }, [this] { options_->OptionScaleX_Click(); },
                                [this](int index) { options_->OptionScaleChart_Click(index); },
                                [this](const monitor::TemperatureRedraw& t) { live_->applyTemperatureRedraw(t); },
                                [this] { return ended_; }});
    commands_ = std::make_unique<dialogs::MenuCommands>(dialogs::CommandContext{
        this, c_, config_, baudSetting_, cfg_, *this, logState_, data_, link_->decoder().MessageMirrorOn,
        [this] { control_->stampToday(); }, [this] { InitChart(); }, programFolder_, [this] { return ended_; },
        [this] { return !control_->LoggingActive() && !viewer_->FileLoaded(); }});
    connectMenus();
}

FrmMain::~FrmMain() = default;

void FrmMain::connectMenus()
{
    // An item follows its menu: a disabled menu cannot be opened, but a tool
    // (an accessibility client) can press its items directly. Setup must not
    // run during a measurement or in file mode, nor Exit end a measurement
    // without the stop password. Load, Unload and Stop Loading keep states of
    // their own.
    const auto follow = [this](QAction* menu, std::initializer_list<QAction*> items) {
        connect(menu, &QAction::enabledChanged, this, [items = std::vector<QAction*>(items)](bool enabled) {
            for (QAction* item : items)
                item->setEnabled(enabled);
        });
    };
    follow(c_.MenueSetupAction, {c_.MenueSetupSerial, c_.MenueSetupInstallation, c_.MenueSetupPassword});
    follow(c_.MenueFileAction, {c_.MenueFileSwap, c_.MenuFilePrint, c_.MenueFileExit});
    connect(c_.MenueStartStop, &QAction::triggered, this, &FrmMain::MenueStartStop_Click);
    connect(c_.MenueFileExit, &QAction::triggered, this, &FrmMain::MenueFileExit_Click);
    connect(c_.MenuFilePrint, &QAction::triggered, this, &FrmMain::printplot);
    for (int k = 1; k <= monitor::kDisplayValues; ++k)
        connect(c_.OptionDisplayGauge[k], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                OptionDisplayGauge_Click();
        });
    commands_->connectMenus();
    viewer_->connectMenus();
    modbus_->connectMenus(c_);
}

// ---------------------------------------------------------------- start-up

bool FrmMain::checkScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen && !screenSize_)
        return true;
    const QSize size = screenSize_ ? screenSize_() : screen->size();
    const int w = size.width();
    const int h = size.height();
    if (w >= 1272 && h >= 792)
        return true;
    common::showMessage(this,
                "Current usable resolution is " + QString::number(w) + " x " + QString::number(h) + " dots\r\n" +
                    "Screen does not fulfil the minimum requirements !\r\n\r\n" +
                    "It must have at least 1280 x 800 dots !",
                "WARNING !");
    return false;
}

bool FrmMain::Form_Load()
{
    bool screenOk = true;
    guarded([&] { screenOk = checkScreen(); });
    if (!screenOk) {
        // The window closes from code; no measurement runs yet, so the program ends.
        bool cancel = false;
        Form_QueryUnload(cancel);
        return false;
    }

    guarded([&] { layout_ = monitor::MainLayout(monitor::design::kClientWidth, monitor::design::kClientHeight); });
    guarded([&] { settings::LoadTcpSettings(common::pathFromQt(workingDir_), tcp_); });
    guarded([&] { settings::LoadSettings(config_, baudSetting_, cfg_, *this); });
    // Its box may have been answered with an exit request: nothing more runs.
    if (ended_)
        return false;
    guarded([&] {
        setWindowTitle("Tarquen / TIVEX Data Logger Version 3.16_1  " + toQt(config_.Installation));
    });
    guarded([&] { control_->stampToday(); });
    guarded([&] {
        c_.Lbl_mode->setStyleSheet("color: black");
        c_.Lbl_mode->setText("logging mode");
    });
    guarded([&] { viewer_->setSwapMonthDay(config_.SwapDate == 1); });
    guarded([&] { live_->clearChart(); });
    guarded([&] { live_->takeSensorColorsFromGauges(); });
    guarded([&] { live_->addLoggingChannels(); });
    guarded([&] { options_->setSelectorCaptions(); });
    guarded([&] { live_->cot_temp_init_apply(); });
    guarded([&] { options_->enableSelectors(); });
    guarded([&] { options_->setDesignScales(); });
    guarded([&] { options_->applyChannelVisibility(); });
    if (config_.AutoStart == 1)
        guarded([&] { MenueStartStop_Click(); });
    if (ended_)
        return false;  // a failure box of the start was answered with an exit request
    guarded([&] { live_->applyDisplayTiming(config_.RefreshMode); });
    guarded([&] {
        // The Modbus TCP client connects here when automatic connection is on.
        if (tcp_.TcpAutoConnect == 1)
            modbus_->connectAtStartUp();
        else
            timerTcp_.stop();
    });
    return !ended_;
}

void FrmMain::InitChart()
{
    options_->OptionScaleX_Click();
    live_->clearChart();
    live_->takeSensorColorsFromLegend();
    live_->addLoggingChannels();
    live_->applyDisplayTiming(config_.RefreshMode);
    c_.iStripChartX1->SetInitOption(true);
    monitor::InitChartSelection(*options_);
}

// ---------------------------------------------------------------- exit

void FrmMain::closeEvent(QCloseEvent* event)
{
    if (ended_) {
        event->accept();
        return;
    }
    bool cancel = false;
    Form_QueryUnload(cancel);
    if (cancel)
        event->ignore();
    else
        event->accept();
}

void FrmMain::Form_QueryUnload(bool& cancel)
{
    if (control_->LoggingActive()) {
        cancel = true;
        if (showStopPrompt() == -1) {
            cancel = false;
            ExitProgram();
        }
        return;
    }
    ExitProgram();
}

void FrmMain::MenueFileExit_Click()
{
    viewer_->leaveFileMode();
    ExitProgram();
}

void FrmMain::printplot() { monitor::printplot(*c_.iStripChartX1); }

void FrmMain::ExitProgram()
{
    if (ended_)
        return;
    control_->ExitProgram();
}

void FrmMain::endProgram()
{
    ended_ = true;
    live_->stopAtExit();
    timerTcp_.stop();
    emit ended();
    if (endProcess_)
        endProcess_();
}

// ---------------------------------------------------------------- measurement

void FrmMain::MenueStartStop_Click() { control_->MenueStartStop_Click(); }

void FrmMain::setStartStopCaption(const std::string& caption) { c_.MenueStartStop->setText(toQt(caption)); }

void FrmMain::setFileSetupLoadEnabled(bool enabled)
{
    c_.MenueFileAction->setEnabled(enabled);
    c_.MenueSetupAction->setEnabled(enabled);
    c_.MenueFileLoad->setEnabled(enabled);
}

bool FrmMain::openSerialPort()
{
    if (!port_->open().ok())
        return false;
    link_->portOpened();
    return true;
}

void FrmMain::closeSerialPort()
{
    port_->close();
    link_->portClosed();
}

void FrmMain::showComError(const std::string& text) { c_.Txt_ComError->setText(toQt(text)); }

void FrmMain::setDisplayTimerEnabled(bool enabled)
{
    if (enabled)
        live_->TimerDisplay().start();
    else
        live_->TimerDisplay().stop();
}

void FrmMain::chartSetXNow() { live_->chartSetXNow(); }
void FrmMain::chartAddZeroPoints() { live_->chartAddZeroPoints(); }

void FrmMain::reapplyXSpan() { options_->OptionScaleX_Click(); }

std::int16_t FrmMain::showStopPrompt()
{
    // Centred over the main window, with an open alarm window moved clear of it.
    QRect prompt(QPoint(0, 0), abort_->size());
    prompt.moveCenter(frameGeometry().center());
    abort_->move(prompt.topLeft());
    live_->keepAlarmClearOf(prompt);
    return abort_->ask(config_.Password);
}

// ---------------------------------------------------------------- serial link

void FrmMain::MSComm1_OnComm(int eventCode, const QByteArray& bytes)
{
    link_->onComm(eventCode, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    c_.Txt_ComError->setText(toQt(link_->CommErrorText()));
}

void FrmMain::showTelegram(const std::string& telegram) { c_.TextMessages->setPlainText(toQt(telegram)); }

void FrmMain::appendToMessageMirror(const std::string& telegram) { commands_->appendToMessageMirror(telegram); }

void FrmMain::showRejectCount(const std::string& text) { commands_->showRejectCount(text); }

void FrmMain::setValueOneCaption(std::string_view caption)
{
    const QString text = toQt(caption);
    c_.CheckChartDisplay[1]->setText(text);
    c_.OptionDisplayGauge[1]->setText(text);
}

void FrmMain::showEvaluatorMenu() { c_.MenueEvaAction->setVisible(true); }

void FrmMain::greyOutSensor(int sensor)
{
    const int i = sensor - 1;
    instruments::iLinearGaugeX* gauge = c_.iLinearGaugeX1.at(static_cast<std::size_t>(i));
    gauge->SetSectionColor1(0xFFFFFF);
    gauge->SetTickLabelColor(0xC0C0C0);
    gauge->SetTickMajorColor(0xC0C0C0);
    gauge->SetTickMinorColor(0xC0C0C0);
    gauge->SetPositionMin(0.0);
    // An absent sensor shows no bar, as a sensor without data does: the last
    // value it had would otherwise stand there under any later scale.
    gauge->BeginUpdate();
    gauge->SetPosition(gauge->PositionMin());
    gauge->EndUpdate();
    c_.TextGauge[i]->setEnabled(false);
    c_.TextGauge[i]->clear();
    c_.Label3[i]->setEnabled(false);
    c_.CheckShow[sensor]->setChecked(false);  // runs its click handler when it was ticked
    c_.CheckShow[sensor]->setEnabled(false);
}

void FrmMain::showClockGuard(std::int32_t nowSeconds, std::int32_t lastLogSeconds)
{
    commands_->showClockGuard(nowSeconds, lastLogSeconds);
}

// ---------------------------------------------------------------- settings host

bool FrmMain::portIsOpen() const { return port_->isOpen(); }
bool FrmMain::setCommPort(std::int16_t port) { return port_->setCommPort(port); }
bool FrmMain::setSettings(const std::string& settings) { return port_->setSettings(toQt(settings)); }
bool FrmMain::openPort() { return port_->open().ok(); }
bool FrmMain::closePort()
{
    port_->close();
    return true;
}
void FrmMain::setStartEnabled(bool enabled) { c_.MenueStartStop->setEnabled(enabled); }
void FrmMain::showCriticalMessage(const std::string& caption, const std::string& text)
{
    common::showMessage(this, toQt(text), toQt(caption), common::MessageIcon::Critical);
}

// ---------------------------------------------------------------- event box

void FrmMain::showEventText(const std::string& text)
{
    c_.Txt_event->setPlainText(toQt(text));
    c_.Txt_event->moveCursor(QTextCursor::End);
    c_.Txt_event->verticalScrollBar()->setValue(c_.Txt_event->verticalScrollBar()->maximum());
}

void FrmMain::showMessage(const std::string& text) { common::showMessage(this, toQt(text)); }

// ---------------------------------------------------------------- layout

void FrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (restoreDesignSize())
        return;  // laid out when the design size is back
    Form_Resize();
}

// The window has a fixed border with a maximize button: besides the maximized
// size only the design size exists, whatever the window system let the
// operator drag it to. (Size limits alone would make window managers refuse
// to maximize it.)
bool FrmMain::restoreDesignSize()
{
    if (windowState() != Qt::WindowNoState || size() == designSize_)
        return false;
    const QScreen* s = screen();
    if (s && (s->availableSize().width() < designSize_.width() || s->availableSize().height() < designSize_.height()))
        return false;  // a screen that cannot hold it: take what the window system gives
    QTimer::singleShot(0, this, [this] {
        if (windowState() == Qt::WindowNoState && size() != designSize_)
            resize(designSize_);
    });
    return true;
}

void FrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void FrmMain::Form_Resize()
{
    if (!c_.SSTab1)
        return;
    using monitor::WindowState;
    const WindowState state = isMinimized()   ? WindowState::Minimized
                              : isMaximized() ? WindowState::Maximized
                                              : WindowState::Normal;
    const double SW = common::pxToTwips(width());
    const double SH = common::pxToTwips(height() - menuBar()->height());
    monitor::applyLayout(c_, layout_.Form_Resize(SW, SH, state, common::pxToTwips(c_.SSTab1->height())));
    options_->graphResized();  // the chart's height was just set anew
}

// ---------------------------------------------------------------- display tick and events

void FrmMain::DisplayLiveData() { live_->DisplayLiveData(); }

void FrmMain::OptionDisplayGauge_Click()
{
    // While measuring the next tick shows the new option, and file mode shows
    // it at the cursor; between measurements no tick comes, so the gauges
    // take it from the values last received at once.
    if (!control_->LoggingActive() && !viewer_->FileLoaded())
        live_->showGaugeValues();
}

void FrmMain::SetEventtext(std::int16_t code, std::int16_t sensnr) { events_->SetEventtext(code, sensnr); }
void FrmMain::SetInfotext(const std::string& text) { events_->SetInfotext(text); }
void FrmMain::SetEvtInfotext(const std::string& text) { events_->SetEvtInfotext(text); }

}  // namespace window
