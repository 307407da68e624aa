#include "viewer/replay_line.h"

#include "common/text_format.h"
#include "link/telegram_text.h"

#include <chrono>
#include <cmath>
#include <string>

namespace viewer {

namespace {

using namespace std::chrono;

// Column c (1-based) and the n characters from it, as far as the line reaches.
std::string_view columns(std::string_view line, std::size_t c, std::size_t n)
{
    return c - 1 < line.size() ? line.substr(c - 1, n) : std::string_view{};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The leading number of a field, rounded to a 16-bit integer. Whole digits
// are read straight away: every line of a file goes through here.
int field(std::string_view s)
{
    int value = 0;
    std::size_t i = 0;
    for (; i < s.size() && isDigit(s[i]); ++i)
        value = value * 10 + (s[i] - '0');
    if (i == s.size() && i > 0)
        return value;
    const auto rounded = common::RoundToInt16(common::LeadingValue(s));
    return rounded ? *rounded : kFieldOverflow;
}

constexpr std::int64_t dayNumber(int y, int m, int d)
{
    return sys_days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}}
        .time_since_epoch()
        .count();
}

// 30 December 1999 and 30 December 1899, as day numbers.
constexpr std::int64_t kReplayOrigin = dayNumber(1999, 12, 30);
constexpr std::int64_t kChartOrigin = dayNumber(1899, 12, 30);
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;

bool validDate(int y, int m, int d)
{
    if (y < kFirstYear || y > kLastYear || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    return year_month_day{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}}.ok();
}

constexpr std::uint16_t kMask12 = 0x0FFF;

// The hex word at telegram position `position` of p (p starts at position
// 2): 0 beyond the end, its digits when shorter; false for a character that
// is no hex digit.
bool hexWord(std::string_view p, std::size_t position, std::uint32_t& value)
{
    const std::size_t from = position - 2;
    if (from + 4 <= p.size()) {
        // A whole word, the usual case, looked up without a branch per digit.
        const int a = common::hexDigitValue(p[from]), b = common::hexDigitValue(p[from + 1]),
                  c = common::hexDigitValue(p[from + 2]), d = common::hexDigitValue(p[from + 3]);
        value = static_cast<std::uint32_t>((a << 12) | (b << 8) | (c << 4) | d);
        return (a | b | c | d) >= 0;
    }
    value = 0;
    for (std::size_t i = from; i < p.size(); ++i) {
        const int digit = common::hexDigitValue(p[i]);
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
}

// A tenth of a whole number, rounded to the nearest whole number with halves
// to the even neighbour; the result of RoundHalfEven(w / 10.0), in integers.
std::int16_t tenthsToWhole(int w)
{
    int q = w / 10;
    const int r = w % 10;  // same sign as w
    if (r > 5 || (r == 5 && q % 2 != 0))
        ++q;
    else if (r < -5 || (r == -5 && q % 2 != 0))
        --q;
    return static_cast<std::int16_t>(q);
}

}  // namespace

LineFields readLineFields(std::string_view line)
{
    return {field(columns(line, 2, 2)),  field(columns(line, 5, 2)),  field(columns(line, 8, 4)),
            field(columns(line, 13, 2)), field(columns(line, 16, 2)), field(columns(line, 19, 2))};
}

int readSecondsField(std::string_view line) { return field(columns(line, 19, 2)); }

std::optional<CalendarDate> lineDate(const LineFields& f, bool swapMonthDay)
{
    const int month = swapMonthDay ? f.second : f.first;
    const int dayOfMonth = swapMonthDay ? f.first : f.second;
    if (validDate(f.year, month, dayOfMonth))
        return CalendarDate{f.year, month, dayOfMonth};
    // A first number above 12 cannot be a month: the text is read day first.
    if (month > 12 && dayOfMonth <= 12 && validDate(f.year, dayOfMonth, month))
        return CalendarDate{f.year, dayOfMonth, month};
    return std::nullopt;
}

double replayDays(const CalendarDate& date)
{
    return static_cast<double>(dayNumber(date.year, date.month, date.day) - kReplayOrigin);
}

double lineX(double days, const LineFields& time, int k, int n)
{
    const double seconds = 3600.0 * time.hour + 60.0 * time.minute + time.seconds +
                           static_cast<double>(k - 1) / static_cast<double>(n);
    return days - 1 + seconds / 86400.0;
}

std::int64_t lineSeconds(double days, const LineFields& time)
{
    // 64 bits: a field too large for 16 bits counts as minus a million.
    return (std::llround(days) - 1) * 86400 + std::int64_t{3600} * time.hour + std::int64_t{60} * time.minute +
           time.seconds;
}

double secondsX(std::int64_t seconds) { return static_cast<double>(seconds) / 86400.0; }

double lineX(const CalendarDate& date, const LineFields& time, int k, int n)
{
    return lineX(replayDays(date), time, k, n);
}

std::optional<common::LocalDateTime> get_time(double t)
{
    constexpr double kFirst = static_cast<double>(dayNumber(kFirstYear, 1, 1) - kChartOrigin);
    constexpr double kEnd = static_cast<double>(dayNumber(kLastYear + 1, 1, 1) - kChartOrigin);
    if (!(t >= kFirst && t < kEnd))
        return std::nullopt;
    // Before day 0 the fraction still counts forward from midnight: -1.25 is
    // 29 December 1899, 06:00.
    const double whole = std::trunc(t);
    auto seconds = static_cast<std::int64_t>(std::llround(std::fabs(t - whole) * 86400.0));
    auto dayNo = static_cast<std::int64_t>(whole) + kChartOrigin;
    if (seconds >= 86400) {
        seconds -= 86400;
        dayNo += whole < 0 ? -1 : 1;
    }
    const year_month_day ymd{sys_days{days{dayNo}}};
    if (static_cast<int>(ymd.year()) > kLastYear)
        return std::nullopt;
    return common::LocalDateTime{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                                 static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(seconds / 3600),
                                 static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60)};
}

std::optional<common::LocalDateTime> lineTimeAt(double x)
{
    // Down to the group's own second, over which its lines are spread (by at
    // most 499/500 of a second; the margin absorbs the rounding of X).
    const double second = std::floor(x * 86400.0 + 1e-4);
    return get_time(second / 86400.0 + 1 + static_cast<double>(kReplayOrigin - kChartOrigin));
}

std::optional<SensorRecord> readSensorRecord(std::string_view p)
{
    SensorRecord r;
    const std::string_view code = p.substr(0, 2);
    if (code.empty())
        return std::nullopt;
    int number = 0;
    for (char c : code) {
        const int digit = common::hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        number = number * 16 + digit;
    }
    r.sensor = (number & kMask12) + 1;

    // Word i at telegram position 4i.
    std::uint32_t w[13] = {};
    for (int i = 1; i <= 6; ++i)
        if (!hexWord(p, 4 * i, w[i]))
            return std::nullopt;
    const bool temperatures = p.size() > 40;
    r.peakAccel = p.size() > 48;
    if (temperatures && (!hexWord(p, 40, w[10]) || !hexWord(p, 44, w[11])))
        return std::nullopt;
    if (r.peakAccel && !hexWord(p, 48, w[12]))
        return std::nullopt;

    const auto masked = [&](int i) { return static_cast<std::int16_t>(w[i] & kMask12); };
    const auto asSigned = [&](int i) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(w[i])); };
    r.val[1] = r.peakAccel ? tenthsToWhole(asSigned(12)) : tenthsToWhole(masked(1));
    r.val[2] = masked(2);
    r.val[3] = tenthsToWhole(masked(3));
    r.val[4] = asSigned(4);
    r.val[5] = masked(5);
    r.val[6] = tenthsToWhole(masked(6));
    r.val[7] = temperatures ? asSigned(10) : 0;
    r.val[8] = temperatures ? asSigned(11) : 0;
    return r;
}

common::EvaParameters readParameterRecord(std::string_view p)
{
    // As a telegram: ":" at position 1, p from position 2; nothing the
    // record holds lies beyond position 119.
    std::string telegram = ":";
    telegram.append(p.substr(0, 118));
    common::EvaParameters params;
    params.EvaSystemCode = evalink::textAt(telegram, 4, 5);
    params.EvaVersionText = evalink::textAt(telegram, 9, 13);
    params.EvaSerialNo = evalink::textAt(telegram, 38, 8);
    evalink::CleanHexData(telegram, 46);
    const std::size_t limit = telegram.size();
    params.SensorCount = static_cast<std::int16_t>(evalink::windowValue(telegram, 46, 2, limit) & kMask12);
    for (std::size_t n = 0; n < params.Words.size(); ++n)
        params.Words[n] = evalink::signedWord(telegram, 48 + 4 * n, limit);
    params.Words[common::EvaTdAlarmEnable] =
        static_cast<std::int16_t>(params.Words[common::EvaTdAlarmEnable] & kMask12);
    return params;
}

}  // namespace viewer
