#include "instruments/chart_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace instruments {

namespace {

constexpr int kChunk = ChartStore::kChunkPoints;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Min/max of no values, the start of every widening.
constexpr MinMax kEmpty{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};

// Summary levels inside a chunk: block of 2^shift points, entries at offset;
// the coarse level first, so that a repaint of long columns finds it in a
// few cache lines of its own.
constexpr int kLevels = 2;
constexpr int kLevelShift[kLevels] = {5, 8};
constexpr int kLevelOffset[kLevels] = {16, 0};
constexpr int kSummaryEntries = 144;
constexpr int kBlock = 32;  // slots per entry of the row index
// A repaint fetches chunks this far ahead: a chunk of long columns is passed
// in less time than memory takes to answer.
constexpr std::int64_t kAhead = 2;

// Asks the processor to bring the cache line holding p. The compiler drops
// __builtin_prefetch from a loop of known length that does nothing else, so
// on x86-64 the instruction is written out.
inline void prefetchLine(const char* p)
{
#if defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*p));
#else
    __builtin_prefetch(p);
#endif
}

using Floats = float __attribute__((vector_size(16)));

// {v2, v3, v0, v1}.
inline Floats swapHalves(Floats v)
{
#if defined(__clang__)
    return __builtin_shufflevector(v, v, 2, 3, 0, 1);
#else
    using Lanes = std::int32_t __attribute__((vector_size(16)));
    return __builtin_shuffle(v, Lanes{2, 3, 0, 1});
#endif
}

inline void widen(MinMax& m, float v)
{
    m.lo = std::min(m.lo, v);
    m.hi = std::max(m.hi, v);
}

inline void widen(MinMax& m, MinMax b)
{
    m.lo = std::min(m.lo, b.lo);
    m.hi = std::max(m.hi, b.hi);
}

}  // namespace

// A chunk's header, row index and summaries lie in the channel's vector, one
// chunk after the other, so that a repaint reads them as one stream; the
// values and row offsets, read far less, lie elsewhere.
struct ChartStore::Chunk {
    std::int64_t firstRow = 0;  // row of slot 0
    int count = 0;
    BlockPool* pool;
    PoolArray<float> values;
    // Row of slot i is firstRow + rowOffsets[i]; null while it is firstRow + i.
    PoolArray<std::uint32_t> rowOffsets;
    std::uint32_t blockRows[kChunk / kBlock];  // rowOffsets of every 32nd slot, when kept
    MinMax summary[kSummaryEntries];

    // Values and summaries are written before they are read.
    explicit Chunk(BlockPool& p) : pool(&p), values(p, kChunk) {}

    std::int64_t rowOf(int slot) const
    {
        return firstRow + (rowOffsets ? static_cast<std::int64_t>(rowOffsets[slot]) : slot);
    }

    // First 32-slot block after the one of `from` that starts on a row offset
    // >= off (the block count when none). Guessed from the rows per block
    // ahead, then walked to: a repaint's boundaries are mostly evenly spread,
    // so the guess is right or next to it, without a binary search's
    // unpredictable branches.
    int blockAfter(std::uint32_t off, int from) const
    {
        const int blocks = (count + kBlock - 1) / kBlock;
        const int lo = from / kBlock + 1;
        if (lo >= blocks || blockRows[lo] >= off)
            return std::min(lo, blocks);
        const int last = blocks - 1;
        if (blockRows[last] < off)
            return blocks;
        // blockRows[lo] < off <= blockRows[last]: the answer is in (lo, last].
        const std::uint64_t ahead = off - blockRows[lo];
        const std::uint64_t span = blockRows[last] - blockRows[lo];
        int b = std::clamp(lo + static_cast<int>(ahead * static_cast<std::uint64_t>(last - lo) / span), lo + 1, last);
        if (blockRows[b] >= off) {
            while (blockRows[b - 1] >= off)
                --b;
        } else {
            while (blockRows[b] < off)
                ++b;
        }
        return b;
    }

    // First slot in [from, count) on a row >= row; count when none.
    int lowerSlot(std::int64_t row, int from) const
    {
        if (from >= count)
            return count;
        if (!rowOffsets)
            return static_cast<int>(std::clamp<std::int64_t>(row - firstRow, from, count));
        const std::int64_t off = row - firstRow;
        if (off <= rowOffsets[from])
            return from;
        if (off > std::numeric_limits<std::uint32_t>::max())
            return count;
        const auto target = static_cast<std::uint32_t>(off);
        const int b = blockAfter(target, from);
        const int lo = std::max(from, (b - 1) * kBlock);
        const int hi = std::min(count, b * kBlock);
        return static_cast<int>(std::lower_bound(rowOffsets.get() + lo, rowOffsets.get() + hi, target) -
                                rowOffsets.get());
    }

    // Like lowerSlot, but from the block index alone: the first slot of the
    // block that holds the answer (or `from`), at most 32 slots before it.
    int lowerBlockSlot(std::int64_t row, int from) const
    {
        if (from >= count)
            return count;
        return std::max(from, blockStartBefore(row, blocksPerRow()));
    }

    // Blocks per row offset over the chunk, for guessing where a row lies.
    float blocksPerRow() const
    {
        if (!rowOffsets || count <= kBlock)
            return 0;
        const int last = (count - 1) / kBlock;
        return static_cast<float>(last) / static_cast<float>(std::max<std::uint32_t>(1, blockRows[last]));
    }

    // Where a cut on that row lies, from the row alone: the first slot of
    // the 32-slot block holding the first slot on a row >= row (count when
    // none), exact where no row offsets are kept. lowerBlockSlot(row, from)
    // is the larger of `from` and this. The block is walked to from a guess
    // made with the chunk's blocksPerRow, worked out once, instead of a
    // division for every cut.
    int blockStartBefore(std::int64_t row, float perRow) const
    {
        const std::int64_t off = row - firstRow;
        if (!rowOffsets)
            return static_cast<int>(std::clamp<std::int64_t>(off, 0, count));
        if (off <= 0)
            return 0;
        if (off > std::numeric_limits<std::uint32_t>::max())
            return count;
        const auto target = static_cast<std::uint32_t>(off);
        const int blocks = (count + kBlock - 1) / kBlock;
        // Block 0 starts on offset 0 < target: the block sought is in [1, blocks].
        int b = 1 + static_cast<int>(std::min(static_cast<float>(target) * perRow, static_cast<float>(blocks)));
        b = std::min(b, blocks);
        while (b < blocks && blockRows[b] < target)
            ++b;
        while (b > 1 && blockRows[b - 1] >= target)
            --b;
        return (b - 1) * kBlock;
    }

    void add(std::int64_t row, float v)
    {
        const int s = count;
        if (s == 0) {
            firstRow = row;
        } else if (!rowOffsets && row != firstRow + s) {
            // The channel skipped a row: from here on this chunk keeps row numbers.
            rowOffsets = PoolArray<std::uint32_t>(*pool, kChunk);  // written before read, as the values
            for (int i = 0; i < s; ++i)
                rowOffsets[i] = static_cast<std::uint32_t>(i);
            for (int b = 0; b * kBlock < s; ++b)
                blockRows[b] = static_cast<std::uint32_t>(b * kBlock);
        }
        if (rowOffsets) {
            rowOffsets[s] = static_cast<std::uint32_t>(row - firstRow);
            if (s % kBlock == 0)
                blockRows[s / kBlock] = rowOffsets[s];
        }
        values[s] = v;
        // A file's channels each take a point every few rows, too many
        // streams for the processor to foresee: as a channel starts a cache
        // line of its arrays it asks for the next one, so that its stores
        // do not wait for memory.
        if ((s & 15) == 0 && s + 16 < kChunk) {
            __builtin_prefetch(&values[s + 16], 1);
            if (rowOffsets)
                __builtin_prefetch(&rowOffsets[s + 16], 1);
        }
        MinMax& block = summary[kLevelOffset[0] + (s >> kLevelShift[0])];
        if ((s & (kBlock - 1)) == 0)
            block = {v, v};
        else
            widen(block, v);
        if ((s & (kBlock - 1)) == kBlock - 1)
            foldFullBlocks(s);
        ++count;
    }

    // A summary above the finest level is read only once its block is full
    // (minMax takes whole blocks only), so it is made from the level below
    // as each block of that level fills up, not point by point: slot s has
    // just filled a 32-slot block.
    void foldFullBlocks(int s)
    {
        for (int l = 1; l < kLevels; ++l) {
            const MinMax done = summary[kLevelOffset[l - 1] + (s >> kLevelShift[l - 1])];
            MinMax& up = summary[kLevelOffset[l] + (s >> kLevelShift[l])];
            // The first block of the level below that lies in `up`'s block.
            if (((s >> kLevelShift[l - 1]) & ((1 << (kLevelShift[l] - kLevelShift[l - 1])) - 1)) == 0)
                up = done;
            else
                widen(up, done);
            if ((s & ((1 << kLevelShift[l]) - 1)) != (1 << kLevelShift[l]) - 1)
                return;  // `up`'s block is not full yet
        }
    }

    // Min/max of slots [s, e), both inside the filled part, widening m:
    // single values up to the first 32-slot block, 32-slot blocks up to the
    // first 256-slot one, 256-slot blocks while they fit, then 32-slot blocks
    // and single values again (any cover of the slots by blocks gives the
    // same min/max; the larger blocks save little over these).
    MinMax minMax(int s, int e, MinMax m) const
    {
        // Min and max in two plain floats: as a pair the compiler keeps them
        // packed in one register and unpacks them at every step.
        float lo = m.lo, hi = m.hi;
        const auto from = static_cast<unsigned>(s), to = static_cast<unsigned>(e);
        const unsigned head = std::min(to, (from + 31) & ~31U);
        const unsigned tail = std::max(head, to & ~31U);
        const unsigned up = std::min(tail, (head + 255) & ~255U);
        const unsigned down = std::max(up, tail & ~255U);
        widenValues(s, static_cast<int>(head), lo, hi);
        widenEntries(summary + kLevelOffset[0] + head / 32, (up - head) / 32, lo, hi);
        widenEntries(summary + kLevelOffset[1] + up / 256, (down - up) / 256, lo, hi);
        widenEntries(summary + kLevelOffset[0] + down / 32, (tail - down) / 32, lo, hi);
        widenValues(static_cast<int>(tail), e, lo, hi);
        return {lo, hi};
    }

    // n consecutive summary entries, two at a time: a pair's lows and highs
    // lie side by side, so one vector minimum and one maximum take in both.
    static void widenEntries(const MinMax* b, unsigned n, float& lo, float& hi)
    {
        if (n == 0)
            return;
        using Floats = float __attribute__((vector_size(16)));
        Floats lows = {lo, hi, lo, hi}, highs = lows;
        const MinMax* end = b + n;
        for (; b + 2 <= end; b += 2) {
            Floats pair;
            std::memcpy(&pair, b, sizeof pair);
            lows = pair < lows ? pair : lows;
            highs = highs < pair ? pair : highs;
        }
        lo = std::min(lows[0], lows[2]);
        hi = std::max(highs[1], highs[3]);
        if (b < end) {
            lo = std::min(lo, b->lo);
            hi = std::max(hi, b->hi);
        }
    }

    // Slots [s, e) four at a time; the last four are taken whole, partly
    // again (which changes no min or max), instead of one by one.
    void widenValues(int s, int e, float& lo, float& hi) const
    {
        const float* v = values.get();
        if (e - s < 4) {
            for (; s < e; ++s) {
                lo = std::min(lo, v[s]);
                hi = std::max(hi, v[s]);
            }
            return;
        }
        using Floats = float __attribute__((vector_size(16)));
        Floats lows = {lo, lo, lo, lo}, highs = {hi, hi, hi, hi}, x;
        for (; s + 4 < e; s += 4) {
            std::memcpy(&x, v + s, sizeof x);
            lows = x < lows ? x : lows;
            highs = highs < x ? x : highs;
        }
        std::memcpy(&x, v + e - 4, sizeof x);
        lows = x < lows ? x : lows;
        highs = highs < x ? x : highs;
        // Across the lanes in two vector steps: halves, then neighbours.
        Floats other = swapHalves(lows);
        lows = other < lows ? other : lows;
        other = swapHalves(highs);
        highs = highs < other ? other : highs;
        lo = std::min(lows[0], lows[1]);
        hi = std::max(highs[0], highs[1]);
    }

    // From slot s on, the slots before `end` whose rows lie before row offset
    // `off` (row offsets kept): their values widen lo/hi, and the first slot
    // after them is returned. Four slots at a time: rows rise, so a group
    // lies wholly before `off` when its last row does.
    int widenRowsBefore(int s, int end, std::uint32_t off, float& lo, float& hi) const
    {
        using Floats = float __attribute__((vector_size(16)));
        using Offsets = std::uint32_t __attribute__((vector_size(16)));
        using Mask = std::int32_t __attribute__((vector_size(16)));
        const std::uint32_t* rows = rowOffsets.get();
        const float* v = values.get();
        const Offsets limit = {off, off, off, off};
        Floats lo4 = {lo, lo, lo, lo}, hi4 = {hi, hi, hi, hi};
        for (; s + 4 <= end; s += 4) {
            Offsets r;
            Floats x;
            std::memcpy(&r, rows + s, sizeof r);
            std::memcpy(&x, v + s, sizeof x);
            const Mask before = r < limit;
            const Floats lower = x < lo4 ? x : lo4, higher = hi4 < x ? x : hi4;
            if (!before[3]) {  // the rows reach `off` in this group: its first lanes count
                lo4 = before ? lower : lo4;
                hi4 = before ? higher : hi4;
                s -= before[0] + before[1] + before[2];
                end = s;
                break;
            }
            lo4 = lower;
            hi4 = higher;
        }
        for (; s < end && rows[s] < off; ++s) {
            lo4[0] = std::min(lo4[0], v[s]);
            hi4[0] = std::max(hi4[0], v[s]);
        }
        lo = std::min(std::min(lo4[0], lo4[1]), std::min(lo4[2], lo4[3]));
        hi = std::max(std::max(hi4[0], hi4[1]), std::max(hi4[2], hi4[3]));
        return s;
    }

    // Asks the processor for the lines that finding a repaint's cuts here
    // reads: the header, and the row index where rows are kept.
    void prefetchCuts(bool rowIndex) const
    {
        fetch<sizeof firstRow + sizeof count>(this);
        if (rowIndex)
            fetch<sizeof blockRows>(blockRows);
    }

    // The same for the columns' min/max: the summaries of blocks of 256
    // slots (level 2 and up) or of 32.
    void prefetchSummaries(int level) const
    {
        if (level >= 2)
            fetch<kLevelOffset[0] * sizeof(MinMax)>(summary);
        else
            fetch<(kSummaryEntries - kLevelOffset[0]) * sizeof(MinMax)>(summary + kLevelOffset[0]);
    }

    // The cache lines of [from, from + Bytes).
    template <std::size_t Bytes>
    static void fetch(const void* from)
    {
        const char* p = static_cast<const char*>(from);
        for (std::size_t at = 0; at < Bytes; at += 64)
            prefetchLine(p + at);
        prefetchLine(p + Bytes - 1);
    }
};

ChartStore::Channel::Channel() = default;
ChartStore::Channel::~Channel() = default;
ChartStore::Channel::Channel(Channel&&) noexcept = default;
ChartStore::Channel& ChartStore::Channel::operator=(Channel&&) noexcept = default;

ChartStore::ChartStore() = default;
ChartStore::~ChartStore() = default;

int ChartStore::addChannel()
{
    channels_.emplace_back();
    const int channel = channelCount() - 1;
    // Two channels without points yet are in step until one of them is fed
    // a point on a row where the other is not.
    if (channel > 0) {
        const Channel& prev = channels_[static_cast<std::size_t>(channel) - 1];
        channels_.back().rowsOfPrevious = prev.lastRow < 0;
    }
    return channel;
}

void ChartStore::removeAllChannels()
{
    channels_.clear();
    rowPending_ = true;
}

void ChartStore::clearAllData()
{
    for (Channel& ch : channels_) {
        resetPoints(ch);
        ch.firstChunkPoint = ch.firstPoint = ch.endPoint = 0;
        ch.lastRow = -1;
        ch.rowsOfPrevious = &ch != &channels_.front();
    }
    xChunks_.clear();
    xChunkBase_ = firstRow_ = endRow_ = 0;
    rowPending_ = true;
}

void ChartStore::setX(double x)
{
    currentX_ = x;
    rowPending_ = true;
}

bool ChartStore::addPoint(int channel, double value)
{
    if (channel < 0 || channel >= channelCount() || !std::isfinite(value))
        return false;
    const float v = static_cast<float>(value);
    if (!std::isfinite(v))  // beyond the float range
        return false;
    Channel& ch = channels_[channel];
    if (rowPending_ || endRow_ == firstRow_ || ch.lastRow == endRow_ - 1)
        openRow();
    append(ch, endRow_ - 1, v);
    // Still in step with the previous channel: it took its point of this
    // number on this row, and none after it.
    if (ch.rowsOfPrevious) {
        const Channel& prev = channels_[static_cast<std::size_t>(channel) - 1];
        ch.rowsOfPrevious = prev.lastRow == ch.lastRow && prev.endPoint == ch.endPoint;
    }
    return true;
}

void ChartStore::openRow()
{
    const std::int64_t slot = endRow_ - xChunkBase_;
    if (slot / kChunk == static_cast<std::int64_t>(xChunks_.size()))
        xChunks_.emplace_back(pool_, kChunk);  // each X is written as its row opens
    xChunks_[slot / kChunk][slot % kChunk] = currentX_;
    ++endRow_;
    rowPending_ = false;
    if (endRow_ - firstRow_ > rowLimit_)
        dropRowsBefore(endRow_ - rowLimit_);
}

void ChartStore::append(Channel& ch, std::int64_t row, float value)
{
    const std::int64_t rel = ch.endPoint - ch.firstChunkPoint;
    if (rel % kChunk != 0) {
        const Chunk& last = ch.chunks.back();
        if (row - last.firstRow > std::numeric_limits<std::uint32_t>::max()) {
            // A channel silent for over 4e9 rows (decades of ticks with no
            // ClearAllData): its chunk cannot span that; start it afresh.
            resetPoints(ch);
        }
    }
    const std::int64_t at = ch.endPoint - ch.firstChunkPoint;
    if (at / kChunk == static_cast<std::int64_t>(ch.chunks.size())) {
        // Grown by an eighth, not doubled: a day's history stays near its size.
        if (ch.chunks.size() == ch.chunks.capacity())
            ch.chunks.reserve(ch.chunks.size() + std::max<std::size_t>(8, ch.chunks.size() / 8));
        ch.chunks.emplace_back(pool_);
    }
    ch.chunks[at / kChunk].add(row, value);
    ++ch.endPoint;
    ch.lastRow = row;
}

void ChartStore::resetPoints(Channel& ch)
{
    std::vector<Chunk>().swap(ch.chunks);  // gives the memory back, not just the chunks
    // Point numbers go on from a chunk boundary, so every chunk fills from slot 0.
    const std::int64_t next = (ch.endPoint + kChunk - 1) / kChunk * kChunk;
    ch.firstChunkPoint = ch.firstPoint = ch.endPoint = next;
}

void ChartStore::dropRowsBefore(std::int64_t row)
{
    firstRow_ = row;
    while (!xChunks_.empty() && xChunkBase_ + kChunk <= firstRow_) {
        xChunks_.pop_front();
        xChunkBase_ += kChunk;
    }
    for (int c = 0; c < channelCount(); ++c) {
        Channel& ch = channels_[c];
        // Usually one point goes per new row: step; a large cut searches.
        int steps = 0;
        while (ch.firstPoint < ch.endPoint && rowOfPoint(c, ch.firstPoint) < firstRow_) {
            if (++steps > 8) {
                ch.firstPoint = lowerPoint(c, firstRow_);
                break;
            }
            ++ch.firstPoint;
        }
        // Free whole chunks below the first point; these are always full.
        const std::int64_t gone = std::min<std::int64_t>((ch.firstPoint - ch.firstChunkPoint) / kChunk,
                                                         static_cast<std::int64_t>(ch.chunks.size()));
        if (gone > 0) {
            ch.chunks.erase(ch.chunks.begin(), ch.chunks.begin() + gone);
            ch.firstChunkPoint += gone * kChunk;
        }
    }
}

void ChartStore::setRowLimit(std::int64_t limit)
{
    if (limit < 1)
        return;
    rowLimit_ = std::min(limit, kMaxRowLimit);
    if (endRow_ - firstRow_ > rowLimit_)
        dropRowsBefore(endRow_ - rowLimit_);
}

double ChartStore::xOfRow(std::int64_t row) const
{
    const std::int64_t slot = row - xChunkBase_;
    return xChunks_[slot / kChunk][slot % kChunk];
}

void ChartStore::prefetchX(std::int64_t row) const
{
    if (row < firstRow_ || row >= endRow_)
        return;
    const std::int64_t slot = row - xChunkBase_;
    prefetchLine(reinterpret_cast<const char*>(&xChunks_[slot / kChunk][slot % kChunk]));
}

double ChartStore::xAt(int index) const
{
    if (index < 0 || index >= rowCount())
        return kNaN;
    return xOfRow(firstRow_ + index);
}

std::int64_t ChartStore::lowerRowForX(double x) const
{
    std::int64_t lo = firstRow_, hi = endRow_;
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (xOfRow(mid) < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

std::int64_t ChartStore::lowerRowForX(double x, std::int64_t from, std::int64_t to) const
{
    from = std::max(from, firstRow_);
    to = std::min(to, endRow_);
    if (from >= to)
        return to;
    if (!(xOfRow(from) < x))
        return from;
    if (xOfRow(to - 1) < x)
        return to;
    // X(lo) < x <= X(hi) from here on.
    std::int64_t lo = from, hi = to - 1;
    const double xLo = xOfRow(lo), xHi = xOfRow(hi);
    const double share = (x - xLo) / (xHi - xLo);
    std::int64_t guess = lo + static_cast<std::int64_t>(share * static_cast<double>(hi - lo));
    guess = std::clamp(guess, lo, hi);
    // Gallop from the guess towards the answer, narrowing lo..hi.
    if (xOfRow(guess) < x) {
        lo = guess;
        for (std::int64_t step = 1; lo + step < hi; step *= 2) {
            if (!(xOfRow(lo + step) < x)) {
                hi = lo + step;
                break;
            }
            lo += step;
        }
    } else {
        hi = guess;
        for (std::int64_t step = 1; hi - step > lo; step *= 2) {
            if (xOfRow(hi - step) < x) {
                lo = hi - step;
                break;
            }
            hi -= step;
        }
    }
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (xOfRow(mid) < x)
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

std::int64_t ChartStore::upperRowForX(double x) const
{
    std::int64_t lo = firstRow_, hi = endRow_;
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (xOfRow(mid) <= x)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

const ChartStore::Chunk& ChartStore::chunkOf(const Channel& ch, std::int64_t point) const
{
    return ch.chunks[(point - ch.firstChunkPoint) / kChunk];
}

std::int64_t ChartStore::rowOfPoint(int channel, std::int64_t point) const
{
    const Channel& ch = channels_[channel];
    return chunkOf(ch, point).rowOf(static_cast<int>((point - ch.firstChunkPoint) % kChunk));
}

float ChartStore::valueOfPoint(int channel, std::int64_t point) const
{
    const Channel& ch = channels_[channel];
    return chunkOf(ch, point).values[(point - ch.firstChunkPoint) % kChunk];
}

std::int64_t ChartStore::lowerPoint(int channel, std::int64_t row) const
{
    const Channel& ch = channels_[channel];
    if (ch.firstPoint == ch.endPoint)
        return ch.endPoint;
    const std::int64_t firstChunk = (ch.firstPoint - ch.firstChunkPoint) / kChunk;
    // Last chunk whose first row is <= row: the answer is in it or starts the next.
    std::int64_t lo = firstChunk, hi = static_cast<std::int64_t>(ch.chunks.size());
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (ch.chunks[mid].firstRow <= row)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == firstChunk)
        return ch.firstPoint;
    const std::int64_t k = lo - 1;
    const Chunk& c = ch.chunks[k];
    const std::int64_t base = ch.firstChunkPoint + k * kChunk;
    const int from = static_cast<int>(std::max<std::int64_t>(0, ch.firstPoint - base));
    const int slot = c.lowerSlot(row, from);
    return std::min(base + slot, ch.endPoint);
}

std::int64_t ChartStore::lowerPointFrom(int channel, std::int64_t row, std::int64_t from, bool toBlock) const
{
    const Channel& ch = channels_[channel];
    from = std::max(from, ch.firstPoint);
    while (from < ch.endPoint) {
        const std::int64_t k = (from - ch.firstChunkPoint) / kChunk;
        const std::int64_t base = ch.firstChunkPoint + k * kChunk;
        // The next chunk's first row tells whether the answer lies beyond
        // this one, without reading this chunk's last row offset.
        if (k + 1 < static_cast<std::int64_t>(ch.chunks.size()) && ch.chunks[k + 1].firstRow <= row) {
            from = base + kChunk;
            continue;
        }
        const Chunk& c = ch.chunks[k];
        const int s = static_cast<int>(from - base);
        return std::min(base + (toBlock ? c.lowerBlockSlot(row, s) : c.lowerSlot(row, s)), ch.endPoint);
    }
    return ch.endPoint;
}

MinMax ChartStore::widenBy(const Channel& ch, std::int64_t from, std::int64_t to, MinMax m)
{
    while (from < to) {
        const std::int64_t k = (from - ch.firstChunkPoint) / kChunk;
        const std::int64_t base = ch.firstChunkPoint + k * kChunk;
        const std::int64_t stop = std::min(to, base + kChunk);
        m = ch.chunks[k].minMax(static_cast<int>(from - base), static_cast<int>(stop - base), m);
        from = stop;
    }
    return m;
}

MinMax ChartStore::minMax(int channel, std::int64_t from, std::int64_t to) const
{
    // Starts empty: reading the first value itself would cost a cache miss
    // per column of a repaint, where the summaries usually suffice.
    return widenBy(channels_[channel], from, to, kEmpty);
}

void ChartStore::columnSpans(int channel, std::int64_t p0, std::int64_t p1, const std::vector<std::int64_t>& cuts,
                             int level, std::vector<ColumnSpan>& out) const
{
    const int columns = static_cast<int>(cuts.size()) - 1;
    out.resize(static_cast<std::size_t>(std::max(columns, 0)));
    const Channel& ch = channels_[channel];
    if (p0 >= p1) {
        for (ColumnSpan& span : out)
            span = {p1, kEmpty};
        return;
    }
    if (level == 0) {
        pointSpans(ch, p0, p1, cuts, out);
        return;
    }
    const std::int64_t chunkCount = static_cast<std::int64_t>(ch.chunks.size());
    // Cuts rise, so each search starts in the chunk where the one before it
    // ended, or in a later one.
    std::int64_t k = (p0 - ch.firstChunkPoint) / kChunk;
    // A cut moved down onto the largest block start that leaves it at or
    // after `floor`; where none does, it stays.
    auto snapDown = [level](std::int64_t cut, std::int64_t floor) {
        for (int i = level; i > 0; --i) {
            const std::int64_t snapped = cut & ~static_cast<std::int64_t>(kBlockSizes[i] - 1);  // sizes are powers of 2
            if (snapped >= floor)
                return snapped;
        }
        return cut;
    };
    for (std::int64_t a = k + 1; a <= k + kAhead && a < chunkCount; ++a)
        ch.chunks[static_cast<std::size_t>(a)].prefetchCuts(true);
    float perRow = ch.chunks[static_cast<std::size_t>(k)].blocksPerRow();
    // First the cuts, then each column's min/max: two short loops. A cut
    // is found from its row alone, then kept at or after the one before it,
    // so that each column waits on the one before for a few steps only.
    std::int64_t base = ch.firstChunkPoint + k * kChunk;
    std::int64_t start = p0;
    std::int64_t prevRaw = p0;  // where the search put the previous cut
    bool prevExact = true;      // and whether that is exactly the cut
    for (int c = 0; c + 1 < columns; ++c) {
        // What lowerPointFrom(channel, row, start, true) finds.
        const std::int64_t row = cuts[static_cast<std::size_t>(c) + 1];
        while (k + 1 < chunkCount && ch.chunks[static_cast<std::size_t>(k) + 1].firstRow <= row) {
            // Entering a chunk: have one further on its way.
            ++k;
            base += kChunk;
            perRow = ch.chunks[static_cast<std::size_t>(k)].blocksPerRow();
            const bool rowIndex = ch.chunks[static_cast<std::size_t>(k)].rowOffsets.get() != nullptr;
            if (k + kAhead < chunkCount)
                ch.chunks[static_cast<std::size_t>(k + kAhead)].prefetchCuts(rowIndex);
        }
        const Chunk& chunk = ch.chunks[static_cast<std::size_t>(k)];
        const bool exact = !chunk.rowOffsets;
        const std::int64_t raw = std::min(std::max(start, base + chunk.blockStartBefore(row, perRow)), p1);
        std::int64_t next = snapDown(raw, std::max(prevRaw, start));
        // Found to the block, the previous cut may lie up to a block before
        // the previous column's last point, and this one with it where
        // columns hold fewer points than a block: then both cuts come from
        // the rows.
        if (!prevExact && next < prevRaw + kBlock) {
            const std::int64_t prevEnd =
                std::min(lowerPointFrom(channel, cuts[static_cast<std::size_t>(c)], prevRaw), p1);
            if (next < prevEnd)
                next = snapDown(std::min(lowerPointFrom(channel, row, prevEnd), p1), prevEnd);
        }
        out[static_cast<std::size_t>(c)].end = next;
        prevRaw = raw;
        prevExact = exact;
        start = std::max(start, next);
    }
    if (columns > 0)
        out[static_cast<std::size_t>(columns) - 1].end = p1;

    columnRanges(channel, p0, level, out);
}

bool ChartStore::sameRows(int from, int to) const
{
    if (from < 0 || to >= channelCount() || from > to)
        return false;
    for (int c = from + 1; c <= to; ++c) {
        const Channel& ch = channels_[static_cast<std::size_t>(c)];
        const Channel& prev = channels_[static_cast<std::size_t>(c) - 1];
        if (!ch.rowsOfPrevious || ch.endPoint != prev.endPoint || ch.firstPoint != prev.firstPoint ||
            ch.firstChunkPoint != prev.firstChunkPoint)
            return false;
    }
    return true;
}

void ChartStore::columnRanges(int channel, std::int64_t p0, int level, std::vector<ColumnSpan>& spans) const
{
    const Channel& ch = channels_[static_cast<std::size_t>(channel)];
    const std::int64_t chunkCount = static_cast<std::int64_t>(ch.chunks.size());
    // Slots [s, e) of a chunk: the usual columns are whole blocks of one size.
    auto widenPart = [](const Chunk& c, unsigned s, unsigned e, MinMax& range) {
        if (((s | e) & 255) == 0)
            Chunk::widenEntries(c.summary + kLevelOffset[1] + s / 256, (e - s) / 256, range.lo, range.hi);
        else if (((s | e) & 31) == 0 && e - s <= 256)
            Chunk::widenEntries(c.summary + kLevelOffset[0] + s / 32, (e - s) / 32, range.lo, range.hi);
        else if (e - s < 64) {
            // Single values stream through the caches; the processor's own
            // fetching ahead stops at every page.
            prefetchLine(reinterpret_cast<const char*>(c.values.get() + std::min<unsigned>(e + 256, kChunk - 1)));
            c.widenValues(static_cast<int>(s), static_cast<int>(e), range.lo, range.hi);
        }
        else
            range = c.minMax(static_cast<int>(s), static_cast<int>(e), range);
    };
    std::int64_t start = p0;
    std::int64_t chunk = (p0 - ch.firstChunkPoint) / kChunk;  // holding `start`
    std::int64_t base = ch.firstChunkPoint + chunk * kChunk;
    // Summaries (or, in columns of single points, values) fetched ahead.
    auto fetchAhead = [&](std::int64_t k) {
        if (k >= chunkCount)
            return;
        const Chunk& c = ch.chunks[static_cast<std::size_t>(k)];
        if (level > 0)
            c.prefetchSummaries(level);
        else
            prefetchLine(reinterpret_cast<const char*>(c.values.get()));
    };
    for (std::int64_t a = chunk; a <= chunk + kAhead; ++a)
        fetchAhead(a);
    for (ColumnSpan& span : spans) {
        span.range = kEmpty;
        while (start < span.end) {  // a piece in each chunk the column reaches
            while (start - base >= kChunk) {
                ++chunk;
                base += kChunk;
                fetchAhead(chunk + kAhead);
            }
            const std::int64_t stop = std::min(span.end, base + kChunk);
            widenPart(ch.chunks[static_cast<std::size_t>(chunk)], static_cast<unsigned>(start - base),
                      static_cast<unsigned>(stop - base), span.range);
            start = stop;
        }
    }
}

void ChartStore::pointSpans(const Channel& ch, std::int64_t p0, std::int64_t p1, const std::vector<std::int64_t>& cuts,
                            std::vector<ColumnSpan>& out)
{
    const int columns = static_cast<int>(cuts.size()) - 1;
    constexpr std::int64_t kNoCut = std::numeric_limits<std::int64_t>::max();
    auto cutAfter = [&](int c) { return c + 1 < columns ? cuts[static_cast<std::size_t>(c) + 1] : kNoCut; };
    int c = 0;
    std::int64_t cut = cutAfter(0);  // first row after column c
    MinMax range = kEmpty;
    std::int64_t p = p0;
    while (p < p1) {
        const std::int64_t k = (p - ch.firstChunkPoint) / kChunk;
        const std::int64_t base = ch.firstChunkPoint + k * kChunk;
        const Chunk& chunk = ch.chunks[static_cast<std::size_t>(k)];
        const int end = static_cast<int>(std::min<std::int64_t>(p1 - base, chunk.count));
        int s = static_cast<int>(p - base);
        while (s < end) {
            // The column's points in this chunk with their min/max (rows
            // are firstRow + slot where no row offsets are kept).
            const std::int64_t ahead = cut - chunk.firstRow;  // the cut as a row offset here
            if (!chunk.rowOffsets) {
                const int e = static_cast<int>(std::clamp<std::int64_t>(ahead, s, end));
                range = chunk.minMax(s, e, range);
                s = e;
            } else if (ahead > std::numeric_limits<std::uint32_t>::max()) {
                range = chunk.minMax(s, end, range);
                s = end;
            } else {
                const auto off = static_cast<std::uint32_t>(std::max<std::int64_t>(ahead, 0));
                s = chunk.widenRowsBefore(s, end, off, range.lo, range.hi);
            }
            if (s < end) {
                out[static_cast<std::size_t>(c)] = {base + s, range};
                range = kEmpty;
                cut = cutAfter(++c);
            }
        }
        p = base + end;
    }
    // The column of the last point and those after it end with the points.
    for (; c < columns; ++c) {
        out[static_cast<std::size_t>(c)] = {p1, range};
        range = kEmpty;
    }
}

double ChartStore::valueAt(int channel, int index) const
{
    if (channel < 0 || channel >= channelCount() || index < 0 || index >= rowCount())
        return kNaN;
    const std::int64_t after = lowerPoint(channel, firstRow_ + index + 1);
    if (after == channels_[channel].firstPoint)
        return kNaN;
    return valueAsAdded(valueOfPoint(channel, after - 1));
}

bool ChartStore::hasPointAt(int channel, int index) const
{
    if (channel < 0 || channel >= channelCount() || index < 0 || index >= rowCount())
        return false;
    const std::int64_t row = firstRow_ + index;
    const std::int64_t p = lowerPoint(channel, row);
    return p < channels_[channel].endPoint && rowOfPoint(channel, p) == row;
}

std::size_t ChartStore::bytesHeld() const
{
    std::size_t bytes = sizeof(*this) + xChunks_.size() * (kChunk * sizeof(double) + sizeof(void*));
    bytes += channels_.capacity() * sizeof(Channel);
    for (const Channel& ch : channels_) {
        bytes += ch.chunks.capacity() * sizeof(Chunk);
        for (const Chunk& c : ch.chunks) {
            bytes += kChunk * sizeof(float);
            if (c.rowOffsets)
                bytes += kChunk * sizeof(std::uint32_t);
        }
    }
    return bytes;
}

double valueAsAdded(float stored)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, stored);
    double value = stored;
    std::from_chars(text, written.ptr, value);
    return value;
}

}  // namespace instruments
