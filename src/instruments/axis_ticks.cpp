/*
 * Computes chart axis ticks and labels without widgets. It converts day-number X values to
 * calendar times, picks a clock step and its multiples, spreads even or round-number ticks over a
 * value range, and formats scale numbers. TimeAxisStep's result is meant for TimeAxisTicks, and
 * NiceTicks can hand back the step it chose. Both tick loops stop at kMaxTicks, so a tiny step
 * cannot flood the result.
 */
#include "instruments/axis_ticks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace instruments {

namespace {

constexpr double kMsPerDay = 86'400'000.0;
constexpr double kSecondsPerDay = 86'400.0;
// 1 January 100 and 31 December 9999 as day numbers from 30 December 1899.
constexpr double kFirstDay = -657'434.0;
// The check accepts values below kLastDay + 1, so all of 31 December 9999 is kept.
constexpr double kLastDay = 2'958'465.0;
constexpr std::size_t kMaxTicks = 10'000;

}  // namespace

std::optional<common::LocalDateTime> DateTimeOfDays(double days)
{
    if (!std::isfinite(days) || days < kFirstDay || days >= kLastDay + 1.0)
        return std::nullopt;
    using namespace std::chrono;
    // The value is rounded to the millisecond before it is split. For example, 1.5 days gives
    // 129600000 ms, which is day 1 and 43200000 ms, that is 31 December 1899 12:00:00.
    const auto ms = static_cast<std::int64_t>(std::llround(days * kMsPerDay));
    const std::int64_t msPerDay = static_cast<std::int64_t>(kMsPerDay);
    std::int64_t day = ms / msPerDay;
    std::int64_t msOfDay = ms % msPerDay;
    // C++ division truncates toward zero, so a negative value is moved back one day. For example,
    // -0.25 gives day 0 with -21600000 ms, which becomes day -1 with 64800000 ms: 29 December 1899
    // 18:00:00.
    if (msOfDay < 0) {
        msOfDay += msPerDay;
        --day;
    }
    const sys_days origin = sys_days{year{1899} / December / 30};
    const year_month_day ymd{origin + std::chrono::days{day}};
    // Milliseconds are dropped here, not rounded.
    const auto seconds = static_cast<int>(msOfDay / 1000);
    return common::LocalDateTime{static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                                 static_cast<int>(unsigned(ymd.day())), seconds / 3600,
                                 seconds / 60 % 60, seconds % 60};
}

std::string TimeAxisLabel(double days)
{
    const auto t = DateTimeOfDays(days);
    if (!t)
        return {};
    char text[40];
    std::snprintf(text, sizeof text, "%d/%d %02d:%02d:%02d", t->month, t->day, t->hour, t->minute, t->second);
    return text;
}

double TimeAxisStep(double spanDays, int maxLabels)
{
    static constexpr double kSteps[] = {1,    2,    5,    10,    15,    30,    60,   120,  300,
                                        600,  900,  1800, 3600,  7200,  10800, 21600, 43200};
    maxLabels = std::max(maxLabels, 1);
    // A span that is empty, negative or not finite gets a step of one day.
    if (!std::isfinite(spanDays) || spanDays <= 0)
        return 1.0;
    for (double s : kSteps) {
        const double step = s / kSecondsPerDay;
        // Example: a one-hour span (1/24 day) with maxLabels 6 passes over 300 s, which needs 12
        // labels, and takes 600 s, which needs 6.
        if (spanDays / step <= maxLabels)
            return step;
    }
    // Whole days: 1, 2, 5 times a power of ten.
    for (double decade = 1;; decade *= 10) {
        for (double m : {1.0, 2.0, 5.0}) {
            // Past 1e12 days the loop gives up and returns the current step, so it ends even for
            // spans that would never fit.
            if (spanDays / (m * decade) <= maxLabels || decade > 1e12)
                return m * decade;
        }
    }
}

std::vector<double> TimeAxisTicks(double x0, double x1, double step)
{
    std::vector<double> ticks;
    if (!std::isfinite(x0) || !std::isfinite(x1) || !(step > 0) || x1 < x0)
        return ticks;
    // Day numbers over 1e9 seconds make x / step inexact in the 8th decimal.
    const double first = std::ceil(x0 / step - 1e-6);
    const double last = std::floor(x1 / step + 1e-6);
    for (double k = first; k <= last && ticks.size() < kMaxTicks; k += 1)
        ticks.push_back(k * step);
    return ticks;
}

std::vector<double> EvenTicks(double lo, double hi, int count)
{
    std::vector<double> ticks;
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return ticks;
    count = std::clamp(count, 2, 1000);
    const double span = hi - lo;
    for (int i = 0; i < count; ++i) {
        // The last tick is hi itself rather than a computed sum, so it cannot miss the end.
        double v = i + 1 == count ? hi : lo + span * i / (count - 1);
        // A tick within 1e-9 of the span from zero is set to zero, so the label does not read like
        // "1e-17".
        if (std::abs(v) < 1e-9 * std::abs(span))  // rounding dust at zero
            v = 0.0;
        ticks.push_back(v);
    }
    return ticks;
}

std::vector<double> NiceTicks(double lo, double hi, int maxCount, double* stepOut)
{
    std::vector<double> ticks;
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi <= lo)
        return ticks;
    maxCount = std::max(maxCount, 2);
    // Example: 0..100 with maxCount 6 gives rough 20 and decade 10, so m = 2 and the step is 20,
    // which yields ticks 0, 20, ..., 100.
    const double rough = (hi - lo) / (maxCount - 1);
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    // This is used when rough is above 5 * decade: a rough step of 60 gives 100.
    double step = 10 * decade;
    for (double m : {1.0, 2.0, 5.0}) {
        if (m * decade >= rough) {
            step = m * decade;
            break;
        }
    }
    if (stepOut)
        *stepOut = step;
    // The 1e-9 slack keeps the ends when lo or hi is a multiple of the step apart from rounding.
    const double first = std::ceil(lo / step - 1e-9);
    const double last = std::floor(hi / step + 1e-9);
    for (double k = first; k <= last && ticks.size() < kMaxTicks; k += 1)
        ticks.push_back(k * step);
    return ticks;
}

std::string ScaleLabel(double value, char decimalSeparator)
{
    if (!std::isfinite(value))
        return {};
    char text[40];
    // -0.0 compares equal to 0.0 and is written as 0.0, so "-0" never appears.
    std::snprintf(text, sizeof text, "%.9g", value == 0.0 ? 0.0 : value);  // no "-0"
    std::string s = text;
    // %.9g always writes '.' (in the C locale), and it is swapped for the caller's separator.
    std::replace(s.begin(), s.end(), '.', decimalSeparator);
    return s;
}

}  // namespace instruments
