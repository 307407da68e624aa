#pragma once
// The soak run's memory check (bench/soak.sh, through soak-check): the
// logger's resident memory, sampled every 10 s, against what its chart may
// take in that time.
//
// The window runs from the first sample at minute 2 to the last one: in its
// second minute the logger takes a one-time step of some 400 KiB, after which
// its memory stays nearly flat but for the chart. In the window the memory
// may grow by
//
// - the chart's points and slabs: 4 rows a second, each 96 values of 4 bytes
//   and its X of 8 bytes, in 16 KiB chunks of 2 MiB slabs (every 4096 rows
//   each channel opens a chunk; 98 chunks a slab). Where the system backs a
//   slab with a huge page the slab is resident at once and its points add
//   nothing more; elsewhere the points become resident page by page as they
//   are written. So the chart is credited with what its slabs (the mappings
//   it asks huge pages for) really grew by, up to its points and new slabs
//   of that time and a partly written page per chunk. Where the slabs
//   cannot be told apart (no mapping asks for huge pages) the memory is not
//   judged: points filled page by page step up by a page a channel, some
//   390 KiB, every 256 s, which hides a leak or makes one of nothing;
// - the chart's summaries, which lie beside its slabs: a min/max pair of 8
//   bytes per 32 and per 256 points;
// - the event box: every event line the logger records is also a line of
//   the window's event box, whose memory grows with its text until it holds
//   its 60,000 characters (some 1,200 lines: only the first kEventBoxLines
//   of the run count); kEventLineBytes a line, a little above what it was
//   seen to take;
// - an allowance for all the rest: kAllowanceKib for the logger's own ups
//   and downs, which do not grow with the run (a clean run went up to 37 KiB
//   above the credits, about as much within 3 minutes as within 8), and
//   kAllowanceKibPerMinute of the window for a slow drift, which the
//   recorded runs do not show but a longer run may. A leak of
//   kLeakKibPerMinute leaves more than that in a window of
//   kLeastWindowSeconds, and 14 KiB more for each further minute.
//
// A shorter window is not judged: in its first two minutes such a leak is
// hardly more than those ups and downs (a planted one showed 8 KiB above a
// clean run after one minute, 20 after two), not least as the allocator
// first hands out memory already resident. So a run lasts at least
// kLeastRunMinutes.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace soak {

inline constexpr double kWindowStartSeconds = 120;
inline constexpr double kRowsPerSecond = 4;
inline constexpr long kChartChannels = 96;
inline constexpr long kEventLineBytes = 640;
inline constexpr std::size_t kEventBoxLines = 1400;
inline constexpr long kAllowanceKib = 32;
inline constexpr long kAllowanceKibPerMinute = 6;
inline constexpr long kLeakKibPerMinute = 20;
inline constexpr long kLeastRunMinutes = 5;
// The window of a kLeastRunMinutes run, less a sample's interval.
inline constexpr double kLeastWindowSeconds = kLeastRunMinutes * 60 - kWindowStartSeconds - 10;
static_assert(kLeakKibPerMinute * kLeastWindowSeconds / 60 >
                  kAllowanceKib + kAllowanceKibPerMinute * kLeastWindowSeconds / 60,
              "a leak of kLeakKibPerMinute must exceed the allowance of the shortest window judged");

struct MemorySample {
    double seconds = 0;    // since the chart's first row
    long residentKib = 0;  // VmRSS
    long chartKib = -1;    // resident in the chart's slabs; -1: not told apart
};

// Lines "seconds rss_kib chart_kib"; a first line of names is skipped.
std::vector<MemorySample> readMemorySamples(std::istream& in);

// The times of the event file's lines ("#mm-dd-yyyy hh:mm:ss text"), in
// seconds since its first one, the measurement's start line.
std::vector<double> readEventSeconds(std::istream& eventFile);

struct MemoryVerdict {
    bool pass = false;
    std::string notJudged;  // why the memory cannot be judged, if so
    MemorySample from, to;
    long rows = 0;          // chart rows added in the window
    long pointsKib = 0;     // their values and X
    long summariesKib = 0;  // their summaries
    long newSlabsKib = 0;
    long chartCreditKib = 0;
    long eventLines = 0;  // added to the event box in the window
    long eventsKib = 0;
    long allowanceKib = 0;  // kAllowanceKib and the per-minute part for the window
    long growthKib = 0;
    long allowedKib = 0;
};

MemoryVerdict checkMemoryGrowth(const std::vector<MemorySample>& samples, const std::vector<double>& eventSeconds);

// The verdict's figures, a line each, the last "memory: PASS" or "memory: FAIL".
std::string describe(const MemoryVerdict& verdict);

}  // namespace soak
