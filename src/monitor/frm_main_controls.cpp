/*
 * Creates the main window's controls and places each one in twips with placeTw, storing every
 * pointer in FrmMainControls for other code to use. buildFrmMainControls sets the font, adds the
 * central widget and the menus, and builds the two tab pages. It then builds the graph area and
 * the status frame below them, and last the logo and slogan, both hidden. The tab header height is
 * measured after both tabs are added and passed to the page builders. They subtract it because
 * page coordinates begin under the header, while the design places count from the tab control's
 * top. Per-sensor arrays are indexed from 0; option and check arrays are indexed from 1, leaving
 * slot 0 null.
 */
#include "monitor/frm_main_controls.h"

#include "common/design_font.h"
#include "common/qt_text.h"
#include "common/twips.h"
#include "monitor/chart_channels.h"
#include "monitor/scale_options.h"
#include "monitor/twips_geometry.h"
#include "instruments/led.h"
#include "instruments/linear_gauge.h"
#include "instruments/plot.h"
#include "instruments/strip_chart.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace monitor {

namespace {


// Creates a QLabel as a child of parent at a place given in twips; label, frame and lamp all leave
// ownership with the Qt parent.
QLabel* label(QWidget* parent, const QString& text, double l, double t, double w, double h)
{
    auto* lbl = new QLabel(text, parent);
    placeTw(lbl, l, t, w, h);
    return lbl;
}

QGroupBox* frame(QWidget* parent, const QString& caption, double l, double t, double w, double h)
{
    auto* f = new QGroupBox(caption, parent);
    placeTw(f, l, t, w, h);
    return f;
}

// Creates a square lamp of type Lamp, size twips wide. The off colour is applied only when
// non-zero, so 0 keeps whatever inactive colour the lamp already has.
template <typename Lamp>
Lamp* lamp(QWidget* parent, double l, double t, double size, std::uint32_t on, std::uint32_t off = 0)
{
    auto* led = new Lamp(parent);
    placeTw(led, l, t, size, size);
    led->SetActiveColor(on);
    if (off != 0)
        led->SetInactiveColor(off);
    return led;
}

// Sensor columns start at 120 twips and repeat every 705; each is 660 wide, leaving 45 twips
// between columns.
constexpr double kColumnLeft = 120;
constexpr double kColumnPitch = 705;
constexpr double kColumnWidth = 660;
// The rows at the bottom of the gauge tab follow the frame's height (H3).
constexpr double kH3 = 4815 - 450;

void buildGaugeTab(FrmMainControls& c, QWidget* page, double headerTw)
{
    c.Frame3 = new QWidget(page);
    // The design top of 360 moves up by the header height; with a 300-twip header, Frame3's top on
    // the page is 60.
    placeTw(c.Frame3, 120 - 60, 360 - headerTw, 18735, 4335);
    QWidget* f3 = c.Frame3;

    for (int i = 0; i < kSensors; ++i) {
        // Column i starts at 120 + i * 705, so sensor 1 is at 120 and sensor 16 at 120 + 15 * 705
        // = 10695.
        const double x = kColumnLeft + i * kColumnPitch;
        c.iLedRectangleXl[i] = lamp<instruments::iLedRectangleX>(f3, x, 60, 180, kDesignSensorColor[i]);
        c.Label3[i] = label(f3, QStringLiteral("S%1").arg(i + 1), x + 220, 30, 440, 240);
        // The legend lamp above each column is lit from the start in that sensor's colour.
        c.iLedRectangleXl[i]->SetActive(true);

        auto* gauge = new instruments::iLinearGaugeX(f3);
        // The gauge is kH3 - 2000 = 2365 twips tall, running from 300 to 2665, and its value box
        // starts right below at kH3 - 1700 = 2665.
        placeTw(gauge, x, 300, kColumnWidth, kH3 - 2000);
        gauge->SetPointerColor(kDesignSensorColor[i]);
        gauge->SetSectionColor1(0xC0C0C0);
        gauge->SetPositionMin(0.0);
        gauge->SetPositionMax(150.0);
        c.iLinearGaugeX1[i] = gauge;

        c.TextGauge[i] = new QLineEdit(f3);
        c.TextGauge[i]->setReadOnly(true);
        c.TextGauge[i]->setFocusPolicy(Qt::NoFocus);
        c.TextGauge[i]->setAlignment(Qt::AlignCenter);
        placeTw(c.TextGauge[i], x, kH3 - 1700, kColumnWidth, 285);

        c.lbl_rdy[i] = label(f3, "R", x, kH3 - 875, 150, 240);
        c.Lbl_opa[i] = label(f3, "O", x, kH3 - 615, 150, 240);
        c.Lbl_temp[i] = label(f3, "T", x, kH3 - 375, 150, 240);
        // Each status row holds two lamps: ready and alarm-inhibit for R, then prealarm and main
        // alarm for O and T. The colours match the legend lamps built further right.
        c.sled_rdy[i] = lamp<instruments::iLedRectangleX>(f3, x + 180, kH3 - 855, 210, 0x00FF00);
        c.sled_alminh[i] = lamp<instruments::iLedRectangleX>(f3, x + 420, kH3 - 855, 210, 0xFF00FF, 0x400040);
        c.oled_palm[i] = lamp<instruments::iLedRectangleX>(f3, x + 180, kH3 - 615, 210, 0x0080FF);
        c.oled_malm[i] = lamp<instruments::iLedRectangleX>(f3, x + 420, kH3 - 615, 210, 0x0000FF);
        c.tled_palm[i] = lamp<instruments::iLedRectangleX>(f3, x + 180, kH3 - 375, 210, 0x0080FF);
        c.tled_malm[i] = lamp<instruments::iLedRectangleX>(f3, x + 420, kH3 - 375, 210, 0x0000FF);
    }

    const double right = kColumnLeft + kSensors * kColumnPitch + 120;  // 11520

    c.Frame6 = frame(f3, "Gauges displayed values", right, 0, 7095, 1560);
    for (int k = 1; k <= 8; ++k) {
        c.OptionDisplayGauge[k] = new QRadioButton(QStringLiteral("Value %1").arg(k), c.Frame6);
        // Two columns of four: values 1 to 4 go down the left column and 5 to 8 down the right
        // one, 3480 twips over. For example, k = 6 sits at left 3600, top 540.
        placeTw(c.OptionDisplayGauge[k], 120 + ((k - 1) / 4) * 3480, 240 + ((k - 1) % 4) * 300, 3400, 285);
    }
    // These buttons are exclusive through their common parent Frame6; value 2 is selected at
    // start.
    c.OptionDisplayGauge[2]->setChecked(true);

    c.Frame4 = frame(f3, "Gauges scale", right, kH3 - 1920, 4440, 520);
    for (int k = 1; k <= kScaleOptionCount; ++k) {
        c.OptionScaleGauge[k] = new QRadioButton(common::toQt(kGaugeScales[k - 1].caption), c.Frame4);
        // Option k takes its caption from kGaugeScales entry k - 1; the options lie in one row,
        // 1440 twips apart, with option 3 selected at start.
        placeTw(c.OptionScaleGauge[k], 120 + (k - 1) * 1440, 220, 1400, 270);
    }
    c.OptionScaleGauge[3]->setChecked(true);

    c.Frame5 = frame(f3, "Sensors in XY graph", right, kH3 - 1370, 4440, 1300);
    for (int s = 1; s <= kSensors; ++s) {
        c.CheckShow[s] = new QCheckBox(QString::number(s), c.Frame5);
        // Eight boxes to a row, 540 apart: sensors 1 to 8 on the first row at top 240, sensors 9
        // to 16 on the second at top 540.
        placeTw(c.CheckShow[s], 90 + ((s - 1) % 8) * 540, 240 + ((s - 1) / 8) * 300, 540, 270);
        c.CheckShow[s]->setChecked(true);
    }
    c.CmdShowNone = new QPushButton("Show none in chart", c.Frame5);
    placeTw(c.CmdShowNone, 90, 860, 2400, 360);

    const double legend = right + 4470;  // 15990
    c.Label2 = label(f3, "R = Sensor Ready", legend, kH3 - 855, 1440, 240);
    c.Label4 = label(f3, "O = Opacity", legend, kH3 - 615, 1400, 240);
    c.Label5 = label(f3, "T = Temperature", legend, kH3 - 375, 1400, 240);
    c.iLedRectangleX3 = lamp<instruments::iLedRectangleX>(f3, legend + 1450, kH3 - 835, 200, 0xFF00FF, 0x400040);
    c.iLedRectangleX1 = lamp<instruments::iLedRectangleX>(f3, legend + 1450, kH3 - 595, 200, 0x0080FF);
    c.iLedRectangleX2 = lamp<instruments::iLedRectangleX>(f3, legend + 1450, kH3 - 355, 200, 0x0000FF);
    for (auto* l : {c.iLedRectangleX1, c.iLedRectangleX2, c.iLedRectangleX3})
        l->SetActive(true);
    c.Label8 = label(f3, "Alarminhibit", legend + 1690, kH3 - 855, 1050, 240);
    c.Label6 = label(f3, "Prealarm", legend + 1690, kH3 - 615, 1050, 240);
    c.Label7 = label(f3, "Mainalarm", legend + 1690, kH3 - 375, 1050, 240);
}

void buildCotTab(FrmMainControls& c, QWidget* page, double headerTw)
{
    c.TabCot = page;
    // The plots move up by only a quarter of the header height; a 300-twip header gives a plot top
    // of 120 - 75 = 45.
    const double plotTop = 120 - headerTw / 4;
    c.iPlotX_cot = new instruments::iPlotX(page);
    placeTw(c.iPlotX_cot, 120, plotTop, 9240, 4815 - 1000);
    c.iPlotX_diff = new instruments::iPlotX(page);
    placeTw(c.iPlotX_diff, 9600, plotTop, 9240, 4815 - 1000);

    // Under each plot: its sensor range in the plot's colour, then its values,
    // which may need a second line for sixteen sensors.
    const double labelTop = 4815 - 400 - headerTw;
    const auto rangeLabel = [&](double left, const char* colour) {
        QLabel* l = label(page, "", left, labelTop, 1560, 285);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        l->setStyleSheet(QStringLiteral("color: %1").arg(colour));
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    const auto valuesLabel = [&](double left) {
        QLabel* l = label(page, "", left, labelTop, 7660, 420);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    // Each range label is 1560 wide from its plot's left edge, and the values label starts 1580
    // in, 20 twips beyond it: 120 to 1700 and 9600 to 11180.
    c.Lbl_ztemp1 = rangeLabel(120, "#FF0000");
    c.Lbl_ztemp = valuesLabel(1700);
    c.Lbl_tddiff1 = rangeLabel(9600, "#C000C0");
    c.Lbl_tddiff = valuesLabel(11180);
}

void buildGraphArea(FrmMainControls& c, QWidget* central)
{
    // The graph area is placed directly on the central widget, so its design places are window
    // coordinates with no header correction.
    c.Frame1 = frame(central, "XY graph", 25, 4950, 19000, 4250);

    c.Frame8 = frame(c.Frame1, "Y-Axis scale", 17670, 240, 1280, 1005);
    for (int k = 1; k <= kScaleOptionCount; ++k) {
        c.OptionScaleChart[k] = new QRadioButton(common::toQt(kChartYScales[k - 1].caption), c.Frame8);
        // Option k takes its caption from kChartYScales entry k - 1; the options stack 260 twips
        // apart, with option 3 selected at start.
        placeTw(c.OptionScaleChart[k], 60, 200 + (k - 1) * 260, 1180, 255);
    }
    c.OptionScaleChart[3]->setChecked(true);

    c.Frame_x = frame(c.Frame1, "X-Axis scale", 17670, 1440, 1280, 1005);
    for (int k = 1; k <= kScaleOptionCount; ++k) {
        c.OptionScaleX[k] = new QRadioButton(common::toQt(kXScales[k - 1].caption), c.Frame_x);
        placeTw(c.OptionScaleX[k], 60, 200 + (k - 1) * 260, 1180, 255);
    }
    // Unlike the Y-axis, the X-axis starts with option 1 selected.
    c.OptionScaleX[1]->setChecked(true);

    c.Frame7 = frame(c.Frame1, "XY graph displayed values", 120, 3375, 11295, 765);
    // Widths to fit the captions the start-up gives, value 1 also as "Peak
    // accel. 1/10 g"; values 7 and 8 stay hidden.
    const double widths[] = {0, 1850, 2250, 1400, 1550, 1850, 1500, 100, 100};
    // widths[0] is unused so that widths[k] belongs to box k. Each box starts where the previous
    // one ended: box 3 starts at 90 + 1850 + 2250 = 4190.
    double boxLeft = 90;
    for (int k = 1; k <= 8; ++k) {
        c.CheckChartDisplay[k] = new QCheckBox(QStringLiteral("Value %1").arg(k), c.Frame7);
        placeTw(c.CheckChartDisplay[k], boxLeft, 300, widths[k], 285);
        boxLeft += widths[k];
        // Value 3 starts unchecked and all others start checked.
        c.CheckChartDisplay[k]->setChecked(k != 3);
        c.CheckChartDisplay[k]->setVisible(k <= 6);
    }

    c.Frame_relais = frame(c.Frame1, "Relay Status", 11520, 3375, 7335, 765);
    c.LED_RDY = lamp<instruments::iLedRoundX>(c.Frame_relais, 240, 330, 240, 0x00FF00);
    c.LblRelayReady = label(c.Frame_relais, "Ready Relay", 560, 320, 1800, 270);
    // Only the prealarm relay lamp is given its own dimmer off colour; the ready and alarm lamps
    // keep the lamp's default.
    c.LED_Prealarm = lamp<instruments::iLedRoundX>(c.Frame_relais, 2640, 330, 240, 0x0000FF, 0x000080);
    c.LblRelay2 = label(c.Frame_relais, "Alarm Relay 2", 2960, 320, 1800, 270);
    c.LED_Alarm = lamp<instruments::iLedRoundX>(c.Frame_relais, 5040, 330, 240, 0x0000FF);
    c.LblRelay1 = label(c.Frame_relais, "Alarm Relay 1", 5360, 320, 1800, 270);

    // The chart lies over the graph frame, in window coordinates.
    c.iStripChartX1 = new instruments::iStripChartX(central);
    placeTw(c.iStripChartX1, 120, 5170, 17535, 3160);
    // raise() keeps the chart above Frame1 and every other child of central, so the frame does not
    // cover it.
    c.iStripChartX1->raise();
}

void buildStatusFrame(FrmMainControls& c, QWidget* central, const QString& assetFolder)
{
    c.Frame2 = frame(central, "", 25, 9240, 18975, 1215);

    c.ImageSensor = new QLabel(c.Frame2);
    c.ImageSensor->setPixmap(QPixmap(assetFolder + "/sensor_head.png"));
    c.ImageSensor->setAlignment(Qt::AlignCenter);
    placeTw(c.ImageSensor, 60, 120, 960, 1000);

    c.Lbl_name = label(c.Frame2, "Data Logger", 1080, 60, 1800, 255);
    QFont nameFont = c.Lbl_name->font();
    nameFont.setBold(true);
    c.Lbl_name->setFont(nameFont);
    c.Lbl_mode = label(c.Frame2, "Logging mode", 1080, 330, 1800, 255);
    c.cmd_zoom_xy = new QPushButton("Enlarge XY graph", c.Frame2);
    placeTw(c.cmd_zoom_xy, 1080, 600, 1800, 420);

    c.FrameMessages = frame(c.Frame2, "Datamessages from evaluator", 3000, 30, 5340, 1140);
    c.TextMessages = new QPlainTextEdit(c.FrameMessages);
    // Disabled, the message box takes no input or focus and shows its text in the disabled style.
    c.TextMessages->setEnabled(false);
    c.TextMessages->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A telegram is one word to the line breaker, which would put its ":"
    // alone on the first line: it wraps where the box ends instead.
    c.TextMessages->setWordWrapMode(QTextOption::WrapAnywhere);
    placeTw(c.TextMessages, 60, 240, 4200, 840);
    c.cmd_ext = new QPushButton("extended", c.FrameMessages);
    placeTw(c.cmd_ext, 4320, 240, 960, 390);

    c.FrameComError = frame(c.Frame2, "Error Messages COM Port", 8400, 30, 2700, 1140);
    // The style sheet paints the group box white behind the COM error line.
    c.FrameComError->setStyleSheet("QGroupBox { background: white; }");
    c.Txt_ComError = new QLineEdit(c.FrameComError);
    c.Txt_ComError->setEnabled(false);
    placeTw(c.Txt_ComError, 60, 400, 2580, 330);

    // Read-only with no wrapping: each event line stays on one line, and the scroll bar is always
    // shown.
    c.Txt_event = new QPlainTextEdit(c.Frame2);
    c.Txt_event->setReadOnly(true);
    c.Txt_event->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    c.Txt_event->setLineWrapMode(QPlainTextEdit::NoWrap);
    placeTw(c.Txt_event, 11160, 90, 7740, 1080);
}

void buildMenus(QMainWindow& w, FrmMainControls& c)
{
    QMenuBar* bar = w.menuBar();

    c.MenueFile = bar->addMenu("File");
    c.MenueFileAction = c.MenueFile->menuAction();
    c.MenueFileLoad = c.MenueFile->addAction("Load");
    c.MenueFileSwap = c.MenueFile->addAction("Swap Month-Day");
    c.MenueFileSwap->setCheckable(true);
    c.MenueFileUnload = c.MenueFile->addAction("Unload");
    c.MenueFileUnload->setEnabled(false);
    c.MenueFileStop = c.MenueFile->addAction("Stop Loading");
    c.MenueFileStop->setEnabled(false);
    c.MenuFilePrint = c.MenueFile->addAction("Print xy diagram");
    c.MenueFileExit = c.MenueFile->addAction("Exit");

    c.MenueSetup = bar->addMenu("Setup");
    c.MenueSetupAction = c.MenueSetup->menuAction();
    c.MenueSetupSerial = c.MenueSetup->addAction("Setup Serial port");
    c.MenueSetupInstallation = c.MenueSetup->addAction("Setup Installation");
    c.MenueSetupPassword = c.MenueSetup->addAction("Setup Password");

    // Start is an action directly on the bar rather than a menu, and it starts disabled.
    c.MenueStartStop = bar->addAction("Start");
    c.MenueStartStop->setEnabled(false);

    c.MenueEva = bar->addMenu("Evaluator");
    c.MenueEvaAction = c.MenueEva->menuAction();
    c.MenueEvaParameter = c.MenueEva->addAction("Parameter Info");
    // The Evaluator menu is hidden at start by hiding its entry in the bar.
    c.MenueEvaAction->setVisible(false);

    c.setup_tcp = bar->addAction("Setup Modbus TCP/IP");

    // "About" sits at the right end of the bar.
    auto* right = new QMenuBar(bar);
    c.about = right->addAction("About");
    bar->setCornerWidget(right, Qt::TopRightCorner);
}

}  // namespace

void buildFrmMainControls(QMainWindow& window, FrmMainControls& c, const QString& assetFolder)
{
    window.setFont(common::designFont(8.0));

    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    buildMenus(window, c);

    c.SSTab1 = new QTabWidget(central);
    // The tab control's design height of 4815 is the figure the page builders count their bottom
    // rows from.
    placeTw(c.SSTab1, 0, 80, 19005, 4815);
    // The pages are created without a parent; addTab gives them to the tab widget.
    auto* gaugePage = new QWidget;
    auto* cotPage = new QWidget;
    c.SSTab1->addTab(gaugePage, "Sensor Gauges");
    c.SSTab1->addTab(cotPage, "COT temperature diagrams");
    // Measured in pixels from the tab bar's size hint, only after both tabs exist, then converted
    // to twips. It is kept in tabHeaderTwips and passed to both page builders.
    const double headerTw = common::pxToTwips(c.SSTab1->tabBar()->sizeHint().height());
    c.tabHeaderTwips = headerTw;
    buildGaugeTab(c, gaugePage, headerTw);
    buildCotTab(c, cotPage, headerTw);

    buildGraphArea(c, central);
    buildStatusFrame(c, central, assetFolder);

    c.Image1 = new QLabel(central);
    c.Image1->setPixmap(QPixmap(assetFolder + "/logo.png"));
    // Scaled contents stretch the logo to the 4500 by 3705 twip label whatever its pixel size.
    c.Image1->setScaledContents(true);
    placeTw(c.Image1, 13680, 600, 4500, 3705);
    c.Image1->hide();
    c.Lbl_slogan = new QLabel("Condition Monitoring Safety", central);
    c.Lbl_slogan->setFont(common::designFont(14.25, true));
    c.Lbl_slogan->setStyleSheet("color: #C00000");
    c.Lbl_slogan->setAlignment(Qt::AlignCenter);
    placeTw(c.Lbl_slogan, 13920, 4320, 4215, 495);
    c.Lbl_slogan->hide();
}

}  // namespace monitor
