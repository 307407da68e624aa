/*
 * Turns LocalDateTime values into fixed-width text and into counts from two origins. Day numbers
 * come from std::chrono's civil calendar, so month lengths and leap years are handled there. No
 * time zone enters the arithmetic, only the calendar fields.
 */
#include "common/date_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace common {

LocalDateTime SystemClock::now() const
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // tm counts years from 1900 and months from 0, hence the offsets below.
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string DateText(const LocalDateTime& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year);
    return buf;
}

std::string TimeText(const LocalDateTime& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

std::string DateStampText(const LocalDateTime& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", t.year, t.month, t.day);
    return buf;
}

std::string DateText() { return DateText(SystemClock().now()); }
std::string TimeText() { return TimeText(SystemClock().now()); }

namespace {

// Days from 1970-01-01 in the proleptic Gregorian calendar. Callers only ever subtract two of
// these, so the epoch cancels out.
std::int64_t dayNumber(const LocalDateTime& t)
{
    using namespace std::chrono;
    const year_month_day ymd{year{t.year}, month{static_cast<unsigned>(t.month)},
                             day{static_cast<unsigned>(t.day)}};
    return sys_days{ymd}.time_since_epoch().count();
}

std::int64_t secondsOfDay(const LocalDateTime& t)
{
    return t.hour * 3600LL + t.minute * 60LL + t.second;
}

}  // namespace

std::int64_t SecondsSince2010Noon(const LocalDateTime& t)
{
    const LocalDateTime origin{2010, 1, 1, 12, 0, 0};
    // For example, 2010-01-02 12:00:00 gives 1*86400 + 43200 - 43200 = 86400. Times before the
    // origin come out negative.
    return (dayNumber(t) - dayNumber(origin)) * 86400LL + secondsOfDay(t) - secondsOfDay(origin);
}

double DaysSince1899(const LocalDateTime& t)
{
    const LocalDateTime origin{1899, 12, 30, 0, 0, 0};
    // For example, 1900-01-01 06:00 gives 2 days plus 21600/86400, which is 2.25.
    return static_cast<double>(dayNumber(t) - dayNumber(origin)) +
           static_cast<double>(secondsOfDay(t)) / 86400.0;
}

}  // namespace common
