#pragma once
// The controls of the main window, created at their design places. Their
// behaviour lives in the subsystems the window lends them to (the live
// display, the display options, the file viewer, the menu commands) and in
// the core; this is only the panel.

#include "common/measurement_data.h"

#include <QString>
#include <array>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace instruments {
class iStripChartX;
class iLinearGaugeX;
class iLedRectangleX;
class iLedRoundX;
class iPlotX;
}  // namespace instruments

namespace monitor {

inline constexpr int kSensors = common::kSensorCount;

struct FrmMainControls {
    // Menu bar
    QMenu* MenueFile = nullptr;
    QAction* MenueFileAction = nullptr;  // the File menu's entry in the bar
    QAction* MenueFileLoad = nullptr;
    QAction* MenueFileSwap = nullptr;
    QAction* MenueFileUnload = nullptr;
    QAction* MenueFileStop = nullptr;
    QAction* MenuFilePrint = nullptr;
    QAction* MenueFileExit = nullptr;
    QMenu* MenueSetup = nullptr;
    QAction* MenueSetupAction = nullptr;
    QAction* MenueSetupSerial = nullptr;
    QAction* MenueSetupInstallation = nullptr;
    QAction* MenueSetupPassword = nullptr;
    QAction* MenueStartStop = nullptr;
    QMenu* MenueEva = nullptr;
    QAction* MenueEvaAction = nullptr;
    QAction* MenueEvaParameter = nullptr;
    QAction* setup_tcp = nullptr;
    QAction* about = nullptr;

    // Tab control with the gauges and the temperature plots
    QTabWidget* SSTab1 = nullptr;
    double tabHeaderTwips = 0;  // tab pages start this far below the tab control's top
    QWidget* Frame3 = nullptr;
    std::array<instruments::iLinearGaugeX*, kSensors> iLinearGaugeX1{};
    std::array<QLineEdit*, kSensors> TextGauge{};
    std::array<QLabel*, kSensors> Label3{};
    std::array<instruments::iLedRectangleX*, kSensors> iLedRectangleXl{};  // sensor colour legend
    std::array<QLabel*, kSensors> lbl_rdy{};
    std::array<QLabel*, kSensors> Lbl_opa{};
    std::array<QLabel*, kSensors> Lbl_temp{};
    // Sensor status lamps are square, like their legend; the relay lamps are round.
    std::array<instruments::iLedRectangleX*, kSensors> sled_rdy{};
    std::array<instruments::iLedRectangleX*, kSensors> sled_alminh{};
    std::array<instruments::iLedRectangleX*, kSensors> oled_palm{};
    std::array<instruments::iLedRectangleX*, kSensors> oled_malm{};
    std::array<instruments::iLedRectangleX*, kSensors> tled_palm{};
    std::array<instruments::iLedRectangleX*, kSensors> tled_malm{};
    QLabel* Label2 = nullptr;  // "R = Sensor Ready"
    QLabel* Label4 = nullptr;  // "O = Opacity"
    QLabel* Label5 = nullptr;  // "T = Temperature"
    QLabel* Label8 = nullptr;  // "Alarminhibit"
    QLabel* Label6 = nullptr;  // "Prealarm"
    QLabel* Label7 = nullptr;  // "Mainalarm"
    instruments::iLedRectangleX* iLedRectangleX1 = nullptr;  // legend: prealarm
    instruments::iLedRectangleX* iLedRectangleX2 = nullptr;  // legend: main alarm
    instruments::iLedRectangleX* iLedRectangleX3 = nullptr;  // legend: alarm inhibit
    QGroupBox* Frame6 = nullptr;  // "Gauges displayed values"
    std::array<QRadioButton*, 9> OptionDisplayGauge{};  // 1..8
    QGroupBox* Frame4 = nullptr;  // "Gauges scale"
    std::array<QRadioButton*, 4> OptionScaleGauge{};  // 1..3
    QGroupBox* Frame5 = nullptr;  // sensor boxes
    std::array<QCheckBox*, kSensors + 1> CheckShow{};  // 1..16
    QPushButton* CmdShowNone = nullptr;

    QWidget* TabCot = nullptr;
    instruments::iPlotX* iPlotX_cot = nullptr;
    instruments::iPlotX* iPlotX_diff = nullptr;
    QLabel* Lbl_ztemp1 = nullptr;
    QLabel* Lbl_ztemp = nullptr;
    QLabel* Lbl_tddiff1 = nullptr;
    QLabel* Lbl_tddiff = nullptr;

    // Graph area
    QGroupBox* Frame1 = nullptr;  // "XY graph"
    instruments::iStripChartX* iStripChartX1 = nullptr;
    QGroupBox* Frame8 = nullptr;  // "Y-Axis scale"
    std::array<QRadioButton*, 4> OptionScaleChart{};  // 1..3
    QGroupBox* Frame_x = nullptr;  // "X-Axis scale"
    std::array<QRadioButton*, 4> OptionScaleX{};  // 1..3
    QGroupBox* Frame7 = nullptr;  // "XY graph displayed values"
    std::array<QCheckBox*, 9> CheckChartDisplay{};  // 1..8
    QGroupBox* Frame_relais = nullptr;  // "Relay Status"
    instruments::iLedRoundX* LED_RDY = nullptr;
    instruments::iLedRoundX* LED_Prealarm = nullptr;
    instruments::iLedRoundX* LED_Alarm = nullptr;
    QLabel* LblRelayReady = nullptr;
    QLabel* LblRelay2 = nullptr;
    QLabel* LblRelay1 = nullptr;

    // Status frame
    QGroupBox* Frame2 = nullptr;
    QLabel* ImageSensor = nullptr;
    QLabel* Lbl_name = nullptr;  // "Data Logger"; a double-click opens the software info
    QLabel* Lbl_mode = nullptr;
    QPushButton* cmd_zoom_xy = nullptr;
    QGroupBox* FrameMessages = nullptr;  // "Datamessages from evaluator"
    QPlainTextEdit* TextMessages = nullptr;
    QPushButton* cmd_ext = nullptr;  // "extended": the extended message window
    QGroupBox* FrameComError = nullptr;  // "Error Messages COM Port"
    QLineEdit* Txt_ComError = nullptr;
    QPlainTextEdit* Txt_event = nullptr;

    // Shown beside the tab control on wide screens only
    QLabel* Image1 = nullptr;
    QLabel* Lbl_slogan = nullptr;
};

// Creates every control on the window at its design place.
void buildFrmMainControls(QMainWindow& window, FrmMainControls& c, const QString& assetFolder);

}  // namespace monitor
