/*
 * Prepares what the Evaluator information window shows: a caption and colour for the reported
 * system code, and the label and text of each parameter box. ParameterBoxes walks two fixed layout
 * tables, left column then right, and boxOf fills each entry from EvaParameters, taking the label
 * from kParameterLabels and the value as plain decimal text.
 */
#include "dialogs/evaluator_info.h"

#include "common/text_format.h"

namespace dialogs {

namespace {

constexpr std::uint32_t kGreen = 32768;
constexpr std::uint32_t kRed = 255;
constexpr std::uint32_t kBlue = 16711680;

struct SystemRow {
    std::string_view code;
    SystemCaption caption;
};

// Codes are compared whole and case-sensitively; any code not listed gets the unknown caption in
// kBlue.
constexpr SystemRow kSystemCodes[] = {
    {"05W01", {"Wendrup Ravo System connected", kGreen}},
    {"05W02", {"Wendrup Ravo CAN System connected", kGreen}},
    {"05W03", {"Wendrup Ravo Vesk connected", kGreen}},
    {"02B01", {"Brelvik Ravo System connected", kRed}},
    {"02B02", {"Brelvik Ravo CAN System connected", kRed}},
    {"02B03", {"Brelvik Ravo Vesk connected", kRed}},
};

// No ParameterWord is negative, so -1 can mark the box that shows the connected-sensor count
// instead of a parameter word.
constexpr int kSensorCountSource = -1;

struct BoxPlace {
    const char* name;
    const char* labelName;
    int source;  // a ParameterWord, or kSensorCountSource
};

// Row order top to bottom; name and labelName are the window's widget names for the value box and
// its caption.
constexpr BoxPlace kLeft[] = {
    {"Txt_eva_nrsens", "Lbl_eva_nesens", kSensorCountSource},
    {"Txt_almlevel", "Lbl_almlevel", common::EvaAlarmLevel},
    {"Txt_prealarmlevel", "Lbl_palarmlevel", common::EvaPreAlarmLevel},
    {"Txt_talmlevel", "Lbl_talmlevel", common::EvaTempAlarmLevel},
    {"Txt_talmplevel", "Lbl_talmplevel", common::EvaTempPreAlarmLevel},
    {"Txt_trsdirty", "Lbl_trsdirty", common::EvaTrsDirtyDigits},
    {"Txt_trshyst", "Lbl_trshyst", common::EvaTrsDirtyHyst},
    {"Txt_opalimit", "Lbl_opalimit", common::EvaOpacityIncLimit},
    {"Txt_talmlevel2", "Lbl_talmlevel2", common::EvaTempAlarmLevel2},
    {"Txt_talmplevel2", "Lbl_talmplevel2", common::EvaTempPreAlarmLevel2},
};

// The right column does not follow telegram order: the enable word comes before first sensor and
// sensor count.
constexpr BoxPlace kRight[] = {
    {"Txt_malarmlevel2", "Lbl_malarmlevel2", common::EvaAlarmLevel2},
    {"Txt_alm2sensor", "Lbl_alm2sensor", common::EvaAlarm2Sensor},
    {"Txt_td_ena", "Lbl_td_ena", common::EvaTdEnable},
    {"Txt_td_ssens", "Lbl_td_ssens", common::EvaTdFirstSensor},
    {"Txt_td_nsens", "Lbl_td_nsens", common::EvaTdSensorCount},
    {"Txt_td_alarmlevel", "Lbl_td_alarmlevel", common::EvaTdAlarmLevel},
    {"Txt_td_palarmlevel", "Lbl_td_palarmlevel", common::EvaTdPreAlarmLevel},
    {"Txt_td_almena", "Lbl_td_almena", common::EvaTdAlarmEnable},
    {"Txt_td_talminh", "Lbl_td_talminh", common::EvaTdAlarmInhibitTemp},
};

// Ties the two tables to the box array, so ParameterBoxes never writes past it or leaves a box
// unset.
static_assert(std::size(kLeft) + std::size(kRight) == kParameterBoxCount);

ParameterBox boxOf(const BoxPlace& place, int column, int row, const common::EvaParameters& p, char sep)
{
    ParameterBox box{place.name, place.labelName, column, row, {}, {}};
    if (place.source == kSensorCountSource) {
        // The sensor count has no entry in kParameterLabels, so its label is given here.
        box.label = "No. connected sensors";
        box.text = common::PlainText(p.SensorCount, sep);
        return box;
    }
    const auto word = static_cast<common::ParameterWord>(place.source);
    box.label = common::kParameterLabels[static_cast<std::size_t>(word)];
    const std::int16_t value = p.word(word);
    // Alarm level 2 at kAlarmLevel2Off reads OFF; every other value, and every other word, is
    // plain decimal text such as 75 or -3.
    box.text = (word == common::EvaAlarmLevel2 && value == kAlarmLevel2Off) ? "OFF" : common::PlainText(value, sep);
    return box;
}

}  // namespace

SystemCaption LookupSystemCode(std::string_view systemCode)
{
    for (const SystemRow& row : kSystemCodes)
        if (row.code == systemCode)
            return row.caption;
    return {"Unknown System connected", kBlue};
}

std::array<ParameterBox, kParameterBoxCount> ParameterBoxes(const common::EvaParameters& p, char decimalSeparator)
{
    std::array<ParameterBox, kParameterBoxCount> boxes{};
    std::size_t i = 0;
    // Left rows fill boxes 0 to 9 in column 0, right rows boxes 10 to 18 in column 1, each column
    // counting rows from 0.
    for (int row = 0; row < static_cast<int>(std::size(kLeft)); ++row)
        boxes[i++] = boxOf(kLeft[row], 0, row, p, decimalSeparator);
    for (int row = 0; row < static_cast<int>(std::size(kRight)); ++row)
        boxes[i++] = boxOf(kRight[row], 1, row, p, decimalSeparator);
    return boxes;
}

}  // namespace dialogs
