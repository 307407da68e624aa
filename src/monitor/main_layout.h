#pragma once
// Where the main window's regions go when its size or state changes. All
// values in twips; the window applies them to its controls.

#include <optional>

namespace monitor {

enum class WindowState { Normal, Minimized, Maximized };

struct TwRect {
    double left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TwRect&) const = default;
};

// The design geometry of the controls the layout moves.
namespace design {
inline constexpr double kClientWidth = 19080;
inline constexpr double kClientHeight = 10455;
inline constexpr TwRect SSTab1{0, 80, 19005, 4815};
inline constexpr TwRect Frame1{25, 4950, 19000, 4250};
inline constexpr TwRect iStripChartX1{120, 5170, 17535, 3160};
inline constexpr TwRect Frame8{17670, 240, 1280, 1005};
inline constexpr TwRect Frame_x{17670, 1440, 1280, 1005};
inline constexpr TwRect Frame7{120, 3375, 11295, 765};
inline constexpr TwRect Frame_relais{11520, 3375, 7335, 765};
inline constexpr TwRect Frame2{25, 9240, 18975, 1215};
inline constexpr TwRect Image1{13680, 600, 4500, 3705};
inline constexpr TwRect Lbl_slogan{13920, 4320, 4215, 495};
}  // namespace design

// The geometry that one resize event sets. Fields left empty are not touched.
struct LayoutResult {
    double ResizeRatioX = 1, ResizeRatioY = 1;
    std::optional<double> Frame2Top;
    std::optional<TwRect> Frame1;
    std::optional<double> Frame7Top, Frame_relaisTop, Frame8Left, Frame_xLeft;
    std::optional<TwRect> iStripChartX1;
    std::optional<double> SSTab1Height;
    std::optional<TwRect> Image1, Lbl_slogan;
    std::optional<bool> Image1Visible, Lbl_sloganVisible;

    // Rows of the gauge tab, anchored to its height in every state (H3 = tab height - 450).
    double Frame3Height = 0;
    double rowReadyTop = 0;       // R row: lamps, Label2, Label8, iLedRectangleX3
    double rowOpacityTop = 0;     // O row
    double rowTemperatureTop = 0; // T row
    double lbl_rdyTop = 0;
    double Frame5Top = 0, Frame4Top = 0;
    double TextGaugeTop = 0, gaugeHeight = 0;
    double cotLabelTop = 0, plotHeight = 0;
};

// The layout state kept between resize events.
class MainLayout {
public:
    MainLayout(double designWidth = design::kClientWidth, double designHeight = design::kClientHeight)
        : DesignWidth(designWidth), DesignHeight(designHeight) {}

    // One resize event: client width SW and height SH in twips. The tab control's
    // height before the event is needed when the state is minimized.
    LayoutResult Form_Resize(double SW, double SH, WindowState state, double currentSSTab1Height);

    double DesignWidth;
    double DesignHeight;
};

}  // namespace monitor
