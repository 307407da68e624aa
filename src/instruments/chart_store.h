#pragma once
// Point store of the strip chart, without widgets.
//
// Rows ("data indexes") share one X each (double, days). A channel holds its
// points in chunks of 4096 32-bit floats; a chunk whose points sit on
// consecutive rows keeps no row numbers at all, so a channel that takes a point
// at every row costs 4 bytes a point. A channel that skips rows (file mode,
// where a line feeds one sensor's channels) keeps a 32-bit row offset beside
// each value. Every chunk carries min/max summaries per 32 and 256 points
// (and, with row offsets, the offset of every 32nd point), kept in one vector
// per channel apart from the values: a min/max over any point range costs a
// few dozen steps, a repaint reads the summaries as one stream, and its cost
// follows the pixel width, not the points held.
//
// A channel that gets no point at some row simply has none there: its trace
// joins its neighbouring points, and a read-out at that row gives the value it
// held last (see valueAt).

#include "instruments/block_pool.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace instruments {

struct MinMax {
    float lo;
    float hi;
};

// A pixel column's share of a channel's points: from where the column
// before it ends up to `end`, and their min/max when it holds any.
struct ColumnSpan {
    std::int64_t end;
    MinMax range;
};

class ChartStore {
public:
    static constexpr int kChunkPoints = 4096;
    // Upper bound of the row limit: far above the largest file capacity, and
    // keeps data indexes inside a signed 32-bit integer.
    static constexpr std::int64_t kMaxRowLimit = 100'000'000;
    static constexpr std::int64_t kDefaultRowLimit = 1'000'000;

    ChartStore();
    ~ChartStore();
    ChartStore(const ChartStore&) = delete;
    ChartStore& operator=(const ChartStore&) = delete;

    // --- channels and points ---
    int channelCount() const { return static_cast<int>(channels_.size()); }
    int addChannel();             // gives the new channel's number
    void removeAllChannels();     // rows and their X stay
    void clearAllData();          // every row and point goes; channels stay

    // X of the points that follow. The next point opens a new row.
    void setX(double x);
    double currentX() const { return currentX_; }

    // Appends a value to the channel in the current row. A new row opens after
    // setX, or when the channel already has a point in the current row (so a
    // second round of points without setX gets a row of its own at the same X).
    // Ignored (false): a channel that does not exist, a NaN or infinite value.
    bool addPoint(int channel, double value);

    // Rows kept; the oldest go first. Below 1 is ignored, above kMaxRowLimit
    // is taken as kMaxRowLimit.
    void setRowLimit(std::int64_t limit);
    std::int64_t rowLimit() const { return rowLimit_; }

    // --- data-index reads (index 0 is the oldest row held) ---
    int rowCount() const { return static_cast<int>(endRow_ - firstRow_); }
    double xAt(int index) const;  // NaN outside 0..rowCount()-1
    // The value the channel holds at that row: the value added at that row,
    // else the last one added before it; NaN when it has none at or before the
    // row, for a channel or index that does not exist. The value comes back
    // as it was added for every number of at most 6 significant digits (all
    // 16-bit words and their tenths): see valueAsAdded.
    double valueAt(int channel, int index) const;
    bool hasPointAt(int channel, int index) const;

    // Bytes of memory the store holds for rows, points and summaries.
    std::size_t bytesHeld() const;

    // --- trace reads, in absolute row and point numbers ---
    // Absolute rows run from firstRow() to endRow() - 1; data index i is row
    // firstRow() + i. A channel's points run from firstPoint to endPoint - 1.
    std::int64_t firstRow() const { return firstRow_; }
    std::int64_t endRow() const { return endRow_; }
    double xOfRow(std::int64_t row) const;
    // Asks the processor for the X of that row (if kept) ahead of use: a
    // repaint's column boundaries, found one after the other, each read the
    // X of a row far from the last one's.
    void prefetchX(std::int64_t row) const;
    // First row whose X is >= x (or > x for upperRowForX); X is taken as
    // rising, which it is unless the clock was set back.
    std::int64_t lowerRowForX(double x) const;
    // The same within the rows [from, to): guessed from the X at both ends,
    // then galloped to; a repaint's column boundaries are evenly spread in X,
    // so the guess is close and a search over millions of rows reads a
    // handful of them.
    std::int64_t lowerRowForX(double x, std::int64_t from, std::int64_t to) const;
    std::int64_t upperRowForX(double x) const;

    std::int64_t firstPoint(int channel) const { return channels_[channel].firstPoint; }
    std::int64_t endPoint(int channel) const { return channels_[channel].endPoint; }
    std::int64_t rowOfPoint(int channel, std::int64_t point) const;
    float valueOfPoint(int channel, std::int64_t point) const;
    // First point of the channel on a row >= row (endPoint when none).
    std::int64_t lowerPoint(int channel, std::int64_t row) const;
    // The same, searching forward from point `from` (itself included), which
    // must lie on a row below `row` or be the answer: cheap for the rising
    // rows of a repaint's column boundaries. With toBlock the answer may come
    // up to 32 points early (never before `from`): a 32-point block start,
    // found without reading the block itself.
    std::int64_t lowerPointFrom(int channel, std::int64_t row, std::int64_t from, bool toBlock = false) const;
    // Min and max of the points [from, to), which must be a non-empty range
    // inside firstPoint..endPoint.
    MinMax minMax(int channel, std::int64_t from, std::int64_t to) const;
    // A repaint's columns of one channel in one pass over its chunks: the
    // points [p0, p1) cut at the first point on or after each of the rows
    // cuts[1] .. cuts[n - 1] (rising) into n = cuts.size() - 1 spans. With
    // `level` > 0 (columns of kBlockSizes[level] points or more) a cut moves
    // down onto the start of a summary block of up to that size where it
    // stays within the points of the column before it: each min/max is then
    // a few summary entries, and each point lies in its own column or the
    // next.
    void columnSpans(int channel, std::int64_t p0, std::int64_t p1, const std::vector<std::int64_t>& cuts, int level,
                     std::vector<ColumnSpan>& out) const;
    // Whether the channels `from` and `to` hold their points on the same rows
    // (the same point numbers): the sensor values of one file line, or all
    // channels of logging, which take a point at every display tick. Their
    // column spans then end alike. Told from the order the points came in;
    // false where that cannot tell.
    bool sameRows(int from, int to) const;
    // The min/max of each of the spans (ends as given, the first starting at
    // p0), as columnSpans gives them: for a channel on the same rows as the
    // one whose spans these are.
    void columnRanges(int channel, std::int64_t p0, int level, std::vector<ColumnSpan>& spans) const;

    // Block sizes a repaint's cuts move down onto, in points, finest first (1
    // stands for single points).
    static constexpr int kBlockSizes[] = {1, 32, 256, 2048, 4096};

private:
    struct Chunk;
    struct Channel {
        std::vector<Chunk> chunks;
        std::int64_t firstChunkPoint = 0;  // point number of chunks[0]'s first slot
        std::int64_t firstPoint = 0;
        std::int64_t endPoint = 0;
        std::int64_t lastRow = -1;         // row of the newest point
        // Every point lies on the row of the previous channel's point of the
        // same number (that channel may have more): channels fed in step.
        bool rowsOfPrevious = false;
        Channel();
        ~Channel();
        Channel(Channel&&) noexcept;
        Channel& operator=(Channel&&) noexcept;
    };

    void openRow();
    void dropRowsBefore(std::int64_t row);
    void append(Channel& ch, std::int64_t row, float value);
    static void resetPoints(Channel& ch);
    const Chunk& chunkOf(const Channel& ch, std::int64_t point) const;
    static MinMax widenBy(const Channel& ch, std::int64_t from, std::int64_t to, MinMax m);
    // columnSpans for columns of fewer points than a summary block: one pass
    // over the points, each row against the next cut.
    static void pointSpans(const Channel& ch, std::int64_t p0, std::int64_t p1, const std::vector<std::int64_t>& cuts,
                           std::vector<ColumnSpan>& out);

    BlockPool pool_;  // first in, last out: the arrays below live in its blocks
    std::vector<Channel> channels_;
    std::deque<PoolArray<double>> xChunks_;
    std::int64_t xChunkBase_ = 0;  // row of xChunks_[0][0]
    std::int64_t firstRow_ = 0;
    std::int64_t endRow_ = 0;
    std::int64_t rowLimit_ = kDefaultRowLimit;
    double currentX_ = 0.0;
    bool rowPending_ = true;
};

// The double a stored float stands for: the shortest decimal that reads back as
// that float. For a value of at most 6 significant digits this is exactly the
// double that was added (6-digit decimals map to distinct floats, so no shorter
// decimal can stand for the same float).
double valueAsAdded(float stored);

}  // namespace instruments
