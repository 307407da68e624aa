/*
 * Turns the setup window's box texts into settings values within their limits, and decides what
 * each box shows afterwards. limited clamps or rounds a box's leading number, and shown keeps the
 * typed text unless a limit was applied.
 */
#include "modbus/setup_values.h"

#include "common/text_format.h"

namespace modbus {

namespace {

using common::PlainText;

// A box's number within lo..hi: its leading value rounded halves to even, or
// the limit it passed, which the box is then to show.
struct Limited {
    double value;
    std::optional<std::string> limitText;
};

// Limits are checked before rounding: a count box of "200" gives 123 and shows "123"; "12.5" gives
// 12 and keeps "12.5".
Limited limited(std::string_view text, double lo, double hi)
{
    const double v = common::LeadingValue(text);
    if (v > hi)
        return {hi, PlainText(hi)};
    if (v < lo)
        return {lo, PlainText(lo)};
    return {common::RoundHalfEven(v), std::nullopt};
}

// The box's text after the limit: the limit when it applied, else as typed.
std::string shown(const Limited& l, const std::string& typed) { return l.limitText.value_or(typed); }

bool transmitting(const settings::TcpSettings& t)
{
    return t.TcpLinearEnabled == 1 || t.TcpPolarEnabled == 1 || t.TcpSysStatEnabled == 1 ||
           t.TcpParameterEnabled == 1;
}

}  // namespace

SetupBoxes boxesOnLoad(settings::TcpSettings& tcp, char sep)
{
    // Written back into the settings, so Save and later loads see 123.
    if (tcp.TcpRegCount == 0)
        tcp.TcpRegCount = static_cast<std::int16_t>(kMaxManualCount);
    return {tcp.TcpIpAddress, PlainText(tcp.TcpPort, sep), PlainText(tcp.TcpRegBase, sep),
            PlainText(tcp.TcpRegCount, sep), PlainText(tcp.TcpManualStart, sep)};
}

SetupBoxes saveSettings(const SetupBoxes& boxes, settings::TcpSettings& tcp, const IniWriter& writeIni)
{
    SetupBoxes after = boxes;
    writeIni("IPAdr", boxes.Txt_IPadr);
    tcp.TcpIpAddress = boxes.Txt_IPadr;

    const Limited port = limited(boxes.Txt_IPport, 0, 65535);
    after.Txt_IPport = shown(port, boxes.Txt_IPport);
    writeIni("IPPort", after.Txt_IPport);
    tcp.TcpPort = static_cast<std::uint16_t>(port.value);

    const Limited base = limited(boxes.Txt_regbase, 0, kMaxRegBase);
    after.Txt_regbase = shown(base, boxes.Txt_regbase);
    // The key gets the rounded value, not the box text: a box of "1000.6" stores 1001 while it
    // still shows "1000.6".
    writeIni("REGBase", common::StrText(base.value));
    tcp.TcpRegBase = static_cast<std::int32_t>(base.value);

    const Limited count = limited(boxes.Txt_regnumber, 1, kMaxManualCount);
    after.Txt_regnumber = shown(count, boxes.Txt_regnumber);
    writeIni("REGNumber", after.Txt_regnumber);
    tcp.TcpRegCount = static_cast<std::int16_t>(count.value);

    // The enable flags are stored as they stand in the settings; Save does not change them.
    writeIni("IPAutoC", common::StrText(tcp.TcpAutoConnect));
    writeIni("IpenaTRS", common::StrText(tcp.TcpLinearEnabled));
    writeIni("Ippolar", common::StrText(tcp.TcpPolarEnabled));
    writeIni("Ipsysstat", common::StrText(tcp.TcpSysStatEnabled));
    writeIni("Ipparameter", common::StrText(tcp.TcpParameterEnabled));

    // Only the box text is limited here; no settings field takes this value.
    after.Txt_sendbase = shown(limited(boxes.Txt_sendbase, 0, kMaxManualStart), boxes.Txt_sendbase);
    writeIni("Sendbase", after.Txt_sendbase);
    return after;
}

TestFrameState testFrameRule(const settings::TcpSettings& tcp)
{
    // Any one enabled data type locks the manual frame.
    if (transmitting(tcp))
        return {false, "TCP IP FC16 transmission to holding registers"};
    return {true, "TCP IP manual transmission to holding registers"};
}

ManualBlock manualBlock(std::string_view startText, std::string_view countText)
{
    const Limited start = limited(startText, 0, kMaxManualStart);
    const Limited count = limited(countText, 1, kMaxManualCount);
    // The limit texts go back so the caller can replace the boxes that passed a limit.
    return {static_cast<std::int32_t>(start.value), static_cast<std::int16_t>(count.value), start.limitText,
            count.limitText};
}

ManualRegister manualRegister(std::string_view boxText, char sep)
{
    const double v = common::LeadingValue(boxText);
    // Both ends give 65535: -5 sends 65535; in range, 2.5 rounds to 2.
    const auto value = static_cast<std::int32_t>((v > 65535 || v < 0) ? 65535 : common::RoundHalfEven(v));
    return {value, PlainText(value, sep)};
}

}  // namespace modbus
