#pragma once
// Tick positions and label texts of the instruments' scales, without widgets.

#include "common/date_time.h"

#include <optional>
#include <string>
#include <vector>

namespace instruments {

// Calendar date and time of a chart X value (days from 30 December 1899, the
// fraction being the time of day), to the whole second below it after rounding
// to the millisecond; nullopt for a value that is not finite or lies outside
// the years 100..9999.
std::optional<common::LocalDateTime> DateTimeOfDays(double days);

// Label of the chart's date-and-time axis, "m/d hh:nn:ss": month and day without
// leading zeros ("6/19 12:00:05"); "" where DateTimeOfDays gives nothing.
std::string TimeAxisLabel(double days);

// Step between labelled X ticks, in days: the smallest of the usual clock
// steps (1 s ... 12 h, then whole days) that puts at most maxLabels labels
// over the span. maxLabels below 1 is taken as 1.
double TimeAxisStep(double spanDays, int maxLabels);

// X tick positions: every multiple of step inside [x0, x1].
std::vector<double> TimeAxisTicks(double x0, double x1, double step);

// `count` values spread evenly from lo to hi, both ends included (count below
// 2 is taken as 2, above 1000 as 1000); empty when lo or hi is not finite.
std::vector<double> EvenTicks(double lo, double hi, int count);

// Round-number ticks (steps 1, 2 or 5 times a power of ten) over [lo, hi],
// at most about maxCount of them; the step is returned in *step when given.
std::vector<double> NiceTicks(double lo, double hi, int maxCount, double* step = nullptr);

// A scale label: the value with at most 9 significant digits, without trailing
// zeros, with the given decimal separator ("37.5", "-75", "0.25").
std::string ScaleLabel(double value, char decimalSeparator);

}  // namespace instruments
