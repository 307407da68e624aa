#pragma once
// Local date and time, and a clock that tests can set.

#include <cstdint>
#include <string>

namespace common {

struct LocalDateTime {
    int year = 2000;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;
    int second = 0;

    bool operator==(const LocalDateTime&) const = default;
};

// Where "now" comes from; the program uses SystemClock, tests a fixed one.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    LocalDateTime now() const override;
};

// A clock that stands where a test puts it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(LocalDateTime t = {}) : t_(t) {}
    LocalDateTime now() const override { return t_; }
    void set(LocalDateTime t) { t_ = t; }

private:
    LocalDateTime t_;
};

std::string DateText(const LocalDateTime& t);       // mm-dd-yyyy
std::string TimeText(const LocalDateTime& t);       // hh:mm:ss, 24-hour
std::string DateStampText(const LocalDateTime& t);  // yyyymmdd
std::string DateText();                             // now, from the system clock
std::string TimeText();

// Whole seconds from 2010-01-01 12:00:00 to t, both read as calendar times of
// the same zone (so a jump of the clock shows as a jump of the count).
std::int64_t SecondsSince2010Noon(const LocalDateTime& t);

// Days from 30 December 1899 (the chart's X axis), with the time as fraction.
double DaysSince1899(const LocalDateTime& t);

}  // namespace common
