#include "viewer/chart_rows.h"

#include "viewer/replay_line.h"

#include <algorithm>
#include <limits>

namespace viewer {

ChartRows::ChartRows(std::int64_t rowLimit) : rowLimit_(std::max<std::int64_t>(rowLimit, 1)) {}

void ChartRows::addRow(std::int64_t stamp)
{
    const std::uint64_t lines = linesSinceRow_;
    linesSinceRow_ = 0;
    if (rows_ == 0) {
        firstLinesBefore_ = lines;
        firstStamp_ = stamp;
    } else {
        const std::int64_t seconds = stamp - lastStamp_;
        if (lines < kWide && seconds >= std::numeric_limits<std::int16_t>::min() &&
            seconds <= std::numeric_limits<std::int16_t>::max()) {
            pushStep({static_cast<std::uint16_t>(lines), static_cast<std::int16_t>(seconds)});
        } else {
            // Rare: a long run of lines without a row, or a date far from the last.
            pushStep({kWide, 0});
            wide_.push_back({lines, seconds});
        }
    }
    lastStamp_ = stamp;
    ++rows_;
    if (rows_ - firstRow_ > rowLimit_)
        dropFirstRow();
}

void ChartRows::pushStep(Step step)
{
    if (tail_ == kBlockSteps) {
        blocks_.push_back(spare_ ? std::move(spare_) : std::make_unique_for_overwrite<Step[]>(kBlockSteps));
        tail_ = 0;
    }
    blocks_.back()[tail_++] = step;
}

ChartRows::Step ChartRows::popStep()
{
    const Step step = blocks_.front()[head_++];
    if (head_ == kBlockSteps) {
        spare_ = std::move(blocks_.front());
        blocks_.pop_front();
        head_ = 0;
    }
    return step;
}

void ChartRows::dropFirstRow()
{
    // The row after it becomes the first; its line comes after the dropped
    // row's line and the lines between them.
    const Step step = popStep();
    WideStep wide{step.lines, step.seconds};
    if (step.lines == kWide) {
        wide = wide_.front();
        wide_.pop_front();
    }
    firstLinesBefore_ += 1 + wide.lines;
    firstStamp_ += wide.seconds;
    ++firstRow_;
}

std::optional<ChartCut> ChartRows::cut() const
{
    if (firstRow_ == 0)
        return std::nullopt;
    return ChartCut{firstLinesBefore_, secondsX(firstStamp_), secondsX(lastStamp_)};
}

}  // namespace viewer
