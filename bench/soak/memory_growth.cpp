/*
 * Judges whether the logger's resident memory in a soak run grew by no more than its chart, event
 * box and an allowance explain. readMemorySamples and readEventSeconds turn the sample log and the
 * event file into numbers, and checkMemoryGrowth takes both. It picks the window from the first
 * sample at or after kWindowStartSeconds to the last sample. It refuses to judge a window that is
 * too short or has no chart figures, and otherwise sums the credits into allowedKib and compares
 * the growth with it. describe turns the verdict into the printed report.
 */
#include "soak/memory_growth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iomanip>
#include <istream>
#include <sstream>

namespace soak {

namespace {

constexpr long kChunkRows = 4096;
constexpr long kValueBytes = 4;
constexpr long kXBytes = 8;
constexpr long kPageKib = 4;
constexpr long kSlabKib = 2048;
// Blocks of 16 KiB a set of chunks takes (one per channel, two for X), and
// a slab holds at least (the two of X may leave one unused at its end).
constexpr long kBlocksPerChunkSet = kChartChannels + 2;
constexpr long kBlocksPerSlab = 127;
// Summary bytes per point: 8 per 32 and 8 per 256 points.
constexpr double kSummaryBytes = 8.0 / 32 + 8.0 / 256;

// Rounds up to whole KiB, so 1025 bytes count as 2 KiB.
long kibOf(double bytes) { return static_cast<long>(std::ceil(bytes / 1024)); }

// Truncates to whole rows: 120 s gives 480 rows.
long rowsAt(double seconds) { return static_cast<long>(seconds * kRowsPerSecond); }

// Slabs the chart holds once `rows` rows were added: every kChunkRows rows
// each channel and X open a chunk.
long slabsFor(long rows)
{
    // The +1 is there because the first row already opens a chunk set. Worked through: 0 rows give
    // 1 set and (98+126)/127 = 1 slab; 4096 rows give 2 sets and 322/127 = 2 slabs; 8192 rows give
    // 3 sets and 420/127 = 3 slabs.
    const long chunkSets = rows / kChunkRows + 1;
    return (chunkSets * kBlocksPerChunkSet + kBlocksPerSlab - 1) / kBlocksPerSlab;
}

}  // namespace

std::vector<MemorySample> readMemorySamples(std::istream& in)
{
    std::vector<MemorySample> samples;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        MemorySample s;
        // A line that does not begin with three numbers, such as the header of names, fails the
        // extraction and is skipped.
        if (fields >> s.seconds >> s.residentKib >> s.chartKib)
            samples.push_back(s);
    }
    return samples;
}

std::vector<double> readEventSeconds(std::istream& eventFile)
{
    std::vector<double> seconds;
    double first = 0;
    for (std::string line; std::getline(eventFile, line);) {
        std::tm t{};
        std::istringstream stamp(line);
        // get() consumes the '#'. Lines without it, or whose stamp does not parse, are skipped.
        if (stamp.get() != '#' || !(stamp >> std::get_time(&t, "%m-%d-%Y %H:%M:%S")))
            continue;
        // timegm reads the stamp as UTC. Only differences from the first parsed line are kept, so
        // that line is at 0 s.
        const auto at = static_cast<double>(timegm(&t));
        if (seconds.empty())
            first = at;
        seconds.push_back(at - first);
    }
    return seconds;
}

MemoryVerdict checkMemoryGrowth(const std::vector<MemorySample>& samples, const std::vector<double>& eventSeconds)
{
    MemoryVerdict v;
    const auto from = std::find_if(samples.begin(), samples.end(),
                                   [](const MemorySample& s) { return s.seconds >= kWindowStartSeconds; });
    // Judging needs the window's first sample and at least one later sample.
    if (from == samples.end() || from + 1 == samples.end()) {
        v.notJudged = "no samples after minute 2: the run must last at least " + std::to_string(kLeastRunMinutes) +
                      " minutes";
        return v;
    }
    v.from = *from;
    v.to = samples.back();
    const double windowSeconds = v.to.seconds - v.from.seconds;
    // kLeastWindowSeconds is 5·60 − 120 − 10 = 170 s.
    if (windowSeconds < kLeastWindowSeconds) {
        char why[256];
        std::snprintf(why, sizeof why,
                      "from %.0f s to %.0f s is too short to tell a leak of %ld KiB a minute from the logger's own "
                      "ups and downs: the run must last at least %ld minutes",
                      v.from.seconds, v.to.seconds, kLeakKibPerMinute, kLeastRunMinutes);
        v.notJudged = why;
        return v;
    }
    // A chartKib of -1 at either end means the chart's slabs were not measured separately.
    if (v.from.chartKib < 0 || v.to.chartKib < 0) {
        v.notJudged = "the chart's slabs cannot be told apart (no mapping asks for huge pages): filled page by page, "
                      "its points step up by more than a leak leaves";
        return v;
    }

    // Worked through for a window from 120 s to 300 s: the rows are 480 and 1200, so 720 are
    // added. The points are 720·(96·4+8) = 282240 bytes, which is 276 KiB. The summaries are
    // 720·96·0.28125 = 19440 bytes, which is 19 KiB. Both row counts lie in the first chunk set,
    // so there are no new slabs.
    const long rowsFrom = rowsAt(v.from.seconds);
    const long rowsTo = rowsAt(v.to.seconds);
    v.rows = rowsTo - rowsFrom;
    v.pointsKib = kibOf(static_cast<double>(v.rows * (kChartChannels * kValueBytes + kXBytes)));
    v.summariesKib = kibOf(static_cast<double>(v.rows * kChartChannels) * kSummaryBytes);
    v.newSlabsKib = (slabsFor(rowsTo) - slabsFor(rowsFrom)) * kSlabKib;
    // A partly written page at each end of every channel's and X's run of points.
    const long pages = (kChartChannels + 1) * kPageKib;
    // The chart is credited with its measured slab growth, never less than 0 and never more than
    // the points, the new slabs and those partial pages.
    v.chartCreditKib = std::clamp(v.to.chartKib - v.from.chartKib, 0L, v.pointsKib + v.newSlabsKib + pages);
    // Only the first kEventBoxLines event lines of the whole file count, since the box stops
    // growing after them. Of those, an event counts only if it lies after the window's first
    // sample and at or before its last.
    const auto boxFull = eventSeconds.begin() + static_cast<long>(std::min(eventSeconds.size(), kEventBoxLines));
    v.eventLines = std::count_if(eventSeconds.begin(), boxFull,
                                 [&](double t) { return t > v.from.seconds && t <= v.to.seconds; });
    v.eventsKib = kibOf(static_cast<double>(v.eventLines * kEventLineBytes));
    // For a 180 s window this is 32 + ceil(6·180/60) = 50 KiB.
    v.allowanceKib = kAllowanceKib + static_cast<long>(std::ceil(kAllowanceKibPerMinute * windowSeconds / 60));
    v.growthKib = v.to.residentKib - v.from.residentKib;
    v.allowedKib = v.chartCreditKib + v.summariesKib + v.eventsKib + v.allowanceKib;
    v.pass = v.growthKib <= v.allowedKib;
    return v;
}

std::string describe(const MemoryVerdict& v)
{
    std::string out;
    char line[512];
    // An unjudged verdict keeps pass false, so its report ends with "memory: FAIL".
    if (!v.notJudged.empty()) {
        out += "memory not judged: " + v.notJudged + "\n";
    } else {
        std::snprintf(line, sizeof line, "memory from %.0f s to %.0f s: VmRSS %ld -> %ld KiB, growth %ld KiB\n",
                      v.from.seconds, v.to.seconds, v.from.residentKib, v.to.residentKib, v.growthKib);
        out += line;
        std::snprintf(line, sizeof line,
                      "chart: %ld rows (x %ld channels: points and X %ld KiB, summaries %ld KiB), new slabs %ld KiB\n",
                      v.rows, kChartChannels, v.pointsKib, v.summariesKib, v.newSlabsKib);
        out += line;
        std::snprintf(line, sizeof line, "chart's slabs resident: %ld -> %ld KiB\n", v.from.chartKib, v.to.chartKib);
        out += line;
        std::snprintf(line, sizeof line, "event lines: %ld (x %ld bytes: %ld KiB)\n", v.eventLines, kEventLineBytes,
                      v.eventsKib);
        out += line;
        std::snprintf(line, sizeof line,
                      "allowed: chart %ld + summaries %ld + event lines %ld + allowance %ld (%ld and %ld a minute "
                      "of the window) = %ld KiB\n",
                      v.chartCreditKib, v.summariesKib, v.eventsKib, v.allowanceKib, kAllowanceKib,
                      kAllowanceKibPerMinute, v.allowedKib);
        out += line;
    }
    out += v.pass ? "memory: PASS\n" : "memory: FAIL\n";
    return out;
}

}  // namespace soak
