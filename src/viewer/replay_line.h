#pragma once
// One line of a recorded data-log file as the replay reads it: the date and
// time fields at their fixed columns, the telegram marker, the calendar date
// of the line, the X position of its points, and the values of the sensor
// and parameter records it carries. No state, no files.

#include "common/date_time.h"
#include "common/measurement_data.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace viewer {

// Column 22 (index 21) holds ":" on a telegram line.
inline constexpr std::size_t kMarkerIndex = 21;
// The telegram after its colon starts at column 23.
inline constexpr std::size_t kPayloadIndex = 22;
// A sensor record is looked at in columns 23 to 129 only.
inline constexpr std::size_t kSensorPayloadLimit = 107;
// A payload of more than this many characters is no sensor record.
inline constexpr std::size_t kMaxSensorPayload = 50;

// The numeric fields of a line (columns 2-3, 5-6, 8-11, 13-14, 16-17, 19-20),
// each the leading number of its characters, 0 when there is none. A field
// whose number lies outside the 16-bit range (a year "9e99") is kept as
// kFieldOverflow, which no date accepts.
struct LineFields {
    int first = 0;   // the month, in the file's own order
    int second = 0;  // the day
    int year = 0;
    int hour = 0;
    int minute = 0;
    int seconds = 0;
};
inline constexpr int kFieldOverflow = -1'000'000;

LineFields readLineFields(std::string_view line);
// Only the seconds field, for the lines that join an open group.
int readSecondsField(std::string_view line);

inline bool isTelegramLine(std::string_view line)
{
    return line.size() > kMarkerIndex && line[kMarkerIndex] == ':';
}

struct CalendarDate {
    int year;
    int month;
    int day;
    bool operator==(const CalendarDate&) const = default;
};

// The calendar date of a line. Month first; with swapMonthDay the second
// number is the month. The date text is read month/day/year, and as
// day/month/year when its first number is above 12 and its second is not.
// Years 100 to 9999; nothing for a text that is no calendar date (13-13-2023,
// 02-30-2023).
std::optional<CalendarDate> lineDate(const LineFields& f, bool swapMonthDay);

// X of the k-th (1-based) of n lines of a group, in days from 31 December
// 1999: the group's date and time, spread over the second that follows.
double lineX(const CalendarDate& date, const LineFields& time, int k, int n);
// The same from the date's days since 30 December 1999 (replayDays), which a
// group works out once for all its lines.
double replayDays(const CalendarDate& date);
double lineX(double days, const LineFields& time, int k, int n);
// A line's date (replayDays) and time in whole seconds from 31 December 1999,
// 0:00, and the X of such a second: lineX of a group's first line.
std::int64_t lineSeconds(double days, const LineFields& time);
double secondsX(std::int64_t seconds);

// The date and time t days after 30 December 1899 (the chart's X axis; the
// fraction is the time of day, to the nearest second). Nothing for a t
// outside the years 100 to 9999, or not a number.
std::optional<common::LocalDateTime> get_time(double t);
// The date and time of the lines plotted at X, to their second (lineX
// undone; the chart labels X as the same day a hundred years earlier).
// Nothing where get_time gives nothing.
std::optional<common::LocalDateTime> lineTimeAt(double x);

// The values 1..8 of a sensor record (index 0 unused), for the sensor of its code.
struct SensorRecord {
    int sensor = 0;  // code read as hex, masked 0x0FFF, plus 1
    std::array<std::int16_t, 9> val{};
    bool peakAccel = false;  // a 12-word record: val[1] is the peak acceleration
};

// p: the telegram after its colon (columns 23 to 129 of the line). Nothing
// when the code or one of the words read holds a character that is no hex
// digit; a word beyond the end of p reads as 0, a shorter one as its digits.
std::optional<SensorRecord> readSensorRecord(std::string_view p);

// p: everything from column 23 on, read as the live decoder reads a parameter
// telegram: texts as they stand, the hex part with every character that is no
// hex digit taken as "0"; a record that ends early gives shorter texts and 0
// for the fields beyond its end. EvaTdAlarmEnable is masked 0x0FFF.
common::EvaParameters readParameterRecord(std::string_view p);

}  // namespace viewer
