#pragma once
// The two plots of the tab "COT temperature diagrams": absolute temperature
// and temperature deviation of the Evaluator's temperature-difference group,
// one bar per sensor, with the alarm level as a line. cot_temp_init gives the
// plots' fixed set-up; cot_temperature computes one redraw from the tables.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {
struct MeasurementData;
}

namespace monitor {

struct PlotChannelSetup {
    int traceLineWidth;
    bool channelOption;
    std::uint32_t color;
    std::optional<std::string_view> titleText;  // not set when empty
};

struct PlotXAxisSetup {
    double min;
    double span;
    bool axisFlagB;
};

struct PlotYAxisSetup {
    double min;
    double span;
    double axisValueA;
    std::optional<int> axisCountA;  // not set when empty
    int minorCount;
    bool axisFlagF, axisFlagC, axisFlagD;
    std::string_view title;
    bool axisFlagE, axisFlagA;
};

// Applied in this order after RemoveAllChannels: AddChannel and the settings
// of each channel, the plot's TitleText and InitSetting, the X axis, the Y axis.
struct PlotSetup {
    std::vector<PlotChannelSetup> channels;
    std::string_view titleText;
    int initSetting;
    PlotXAxisSetup xAxis;
    PlotYAxisSetup yAxis;
};

// RemoveAllChannels on both plots first, then `cot`, then `diff`.
struct TemperaturePlotSetup {
    PlotSetup cot;   // iPlotX_cot
    PlotSetup diff;  // iPlotX_diff
};
TemperaturePlotSetup cot_temp_init();

// A point of channel 0, drawn as a bar: AddXY(x, y), then SetPointWidth(index, width).
struct PlotBar {
    double x;
    double y;
    int pointIndex;
    double width;
};

struct PlotPoint {
    double x;
    double y;
};

// One redraw, step by step; an empty step is not done and leaves the plot or
// label as it was. Each point goes in its own BeginUpdate / EndUpdate.
struct TemperatureRedraw {
    std::optional<double> xSpan;           // X Span of both plots (Min stays 0.0)
    bool clearCot = false;                 // ClearAllData on iPlotX_cot
    std::optional<std::string> rangeText;  // Lbl_ztemp1 and Lbl_tddiff1
    std::vector<PlotBar> cotBars;          // iPlotX_cot channel 0
    std::optional<std::string> cotText;    // Lbl_ztemp
    bool clearDiff = false;                // ClearAllData on iPlotX_diff
    std::vector<PlotBar> diffBars;         // iPlotX_diff channel 0
    std::optional<std::string> diffText;   // Lbl_tddiff
    std::vector<PlotPoint> alarmLine;      // iPlotX_diff channel 1
};

// Sensors whose temperature words hold no reading of the moment shown (the
// read-out of a recorded file before a sensor's first line), by sensor 1..16:
// no bar for them, and "--.-" for the value in the text.
struct TemperatureGaps {
    std::array<bool, 17> tenths{};     // TempTenths, the absolute plot
    std::array<bool, 17> deviation{};  // TempDeviation, the difference plot
};

// The redraw for the group EvaTdFirstSensor / EvaTdSensorCount of the
// parameters. A group reaching beyond sensor 16 ends the redraw at the first
// sensor above 16: what came before stays, the later steps are left out.
TemperatureRedraw cot_temperature(const common::MeasurementData& data, char decimalSeparator,
                                  const TemperatureGaps& gaps = {});

}  // namespace monitor
