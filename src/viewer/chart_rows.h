#pragma once
// The sensor lines of a replayed file behind the chart's data indexes. The
// chart keeps only its newest rows, one per plotted sensor line; a file with
// more loses its start from the chart, and the operator is told which lines
// the chart still shows and how many sensor lines of the file came before
// them: those the chart let go and those the replay never plotted (the lines
// a big file's grouping thins out, lines of an unticked sensor, lines behind
// a clock set back). Known only at the end of the one pass over the file, so
// every row the chart holds keeps its line's distance from the line of the
// row before, in sensor lines and in seconds: four bytes a row.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

namespace viewer {

// What the chart still shows of a file once it let rows go.
struct ChartCut {
    std::uint64_t linesLeftOut = 0;  // sensor lines of the file before the first one shown
    // X (days from 31 December 1999) of the own date and time of the first
    // and the last line shown, to their second.
    double firstX = 0.0;
    double lastX = 0.0;
};

class ChartRows {
public:
    // rowLimit: the rows the chart keeps (at least 1).
    explicit ChartRows(std::int64_t rowLimit);

    // A sensor line that gets no row.
    void skipLine() { ++linesSinceRow_; }
    // A sensor line that gets the chart's next row. stamp: its own date and
    // time in seconds, as lineSeconds gives them.
    void addRow(std::int64_t stamp);

    // Nothing while the chart holds every row it got.
    std::optional<ChartCut> cut() const;

private:
    // A row's distance from the row before; kWide marks one kept in wide_.
    struct Step {
        std::uint16_t lines;  // sensor lines between the two rows' lines
        std::int16_t seconds;
    };
    struct WideStep {
        std::uint64_t lines;
        std::int64_t seconds;
    };
    static constexpr std::uint16_t kWide = 0xFFFF;

    // The steps of the rows after the first, oldest first, in blocks used as
    // a ring: a block whose steps have all gone takes the newest ones again.
    static constexpr std::size_t kBlockSteps = 16384;
    void pushStep(Step step);
    Step popStep();
    void dropFirstRow();

    std::int64_t rowLimit_;
    std::int64_t rows_ = 0;       // rows added
    std::int64_t firstRow_ = 0;   // the first row the chart still holds
    std::deque<std::unique_ptr<Step[]>> blocks_;
    std::unique_ptr<Step[]> spare_;
    std::size_t head_ = 0;            // next step to pop, in the first block
    std::size_t tail_ = kBlockSteps;  // next step to push, in the last block
    std::deque<WideStep> wide_;       // of the steps marked kWide, in row order
    std::uint64_t linesSinceRow_ = 0;
    std::uint64_t firstLinesBefore_ = 0;  // sensor lines before the first row's line
    std::int64_t firstStamp_ = 0;
    std::int64_t lastStamp_ = 0;
};

}  // namespace viewer
