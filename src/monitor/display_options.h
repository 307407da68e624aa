#pragma once
// The display options of the main window: the scales of the chart and the
// gauges, the chart's X-axis span, the enlarge button, and the chart
// selection (the value and sensor boxes and "Show none in chart"). The main
// window owns one and lends it its controls; the choices are core logic
// (scale_options.h, chart_channels.h), this class applies them to the widgets
// and connects the controls to their handlers.

#include "monitor/chart_channels.h"

#include <QObject>

#include <functional>
#include <string>
#include <string_view>

namespace common {
struct MeasurementData;
}

namespace monitor {

struct FrmMainControls;

class DisplayOptions final : public QObject, public ChartSelectionView {
    Q_OBJECT

public:
    // fileMode: the file viewer's selection handlers while a recorded file is
    // shown, else null.
    DisplayOptions(FrmMainControls& controls, const common::MeasurementData& data,
                   std::function<FileModeSelection*()> fileMode);
    ~DisplayOptions() override;

    // The option handlers, also run from code.
    void OptionScaleX_Click();
    void OptionScaleChart_Click(int index);
    void OptionScaleGauge_Click(int index);
    void cmd_zoom_xy_Click();
    // The layout has just given the chart its height anew: an enlarged graph
    // counts as reduced again (GraphEnlarged False, "Enlarge XY graph").
    void graphResized();

    // Start-up: the captions of the value boxes and options, the selectors
    // shown and enabled, the design scales, and each value's channels shown
    // or hidden by the boxes.
    void setSelectorCaptions();
    void enableSelectors();
    void setDesignScales();
    void applyChannelVisibility();

private:
    // ChartSelectionView
    bool CheckChartDisplay(int value) const override;
    bool CheckShow(int sensor) const override;
    void setCheckShow(int sensor, bool ticked) override;
    void enableCheckShow(int sensor) override;
    void SetChannelVisible(int channel, bool visible) override;
    std::string CmdShowNoneCaption() const override;
    void setCmdShowNoneCaption(std::string_view caption) override;

    void connectControls();

    FrmMainControls& c_;
    const common::MeasurementData& data_;
    std::function<FileModeSelection*()> fileMode_;
    bool graphEnlarged_ = false;
};

}  // namespace monitor
