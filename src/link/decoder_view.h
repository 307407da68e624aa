#pragma once
// What the telegram decoder does to the windows, and nothing more. The main
// window implements it; tests record the calls.

#include <string>
#include <string_view>

namespace evalink {

inline constexpr std::string_view kCaptionOpacity = "Opacity";
inline constexpr std::string_view kCaptionPeakAccel = "Peak accel. 1/10 g";

class DecoderView {
public:
    virtual ~DecoderView() = default;

    // TextMessages shows the latest telegram exactly as received, CR LF included.
    virtual void showTelegram(const std::string& telegram) = 0;

    // Called only while MessageMirrorOn is 1: the telegram as received goes to
    // the extended message window (TxtMessages_ext; see MessageMirror for its
    // 60000-character rule).
    virtual void appendToMessageMirror(const std::string& telegram) = 0;

    // Lbl_rserr1 shows this text (PlainText of RejectCount); the window it
    // belongs to must not be shown by this.
    virtual void showRejectCount(const std::string& text) = 0;

    // Captions of CheckChartDisplay(1) and OptionDisplayGauge(1): kCaptionOpacity
    // or kCaptionPeakAccel. Called on every sensor telegram.
    virtual void setValueOneCaption(std::string_view caption) = 0;

    // MenueEva becomes visible.
    virtual void showEvaluatorMenu() = 0;

    // Sensor 1..16 is absent: its gauge turns white and silver with PositionMin 0
    // and its bar at that minimum, its TextGauge is disabled and emptied, its
    // Label3 disabled, and its CheckShow unticked (running its click handler
    // when it was ticked) and disabled, in that order.
    virtual void greyOutSensor(int sensor) = 0;
};

}  // namespace evalink
