/*
 * Shows channels of values against a time axis, as in a strip chart. store_ holds the rows, each
 * with an x in days and a value per channel. channels_ keeps each channel's name, colour, line and
 * visibility. The window shown is xSpan_ wide and ends at the newest x, unless the cursor has
 * anchored it elsewhere. The cursor is kept as a row number in the store's own numbering,
 * cursorRow_. CursorIndex turns it into an index from firstRow(), or -1 once it is outside the
 * stored rows. Mouse and key handlers all go through moveCursorToRow, which clamps, scrolls,
 * repaints and signals. Painting goes to a reused image that is then copied to the screen.
 */
#include "instruments/strip_chart.h"

#include "common/qt_text.h"
#include "common/text_format.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace instruments {

iStripChartX::iStripChartX(QWidget* parent) : QWidget(parent)
{
    // Focus is needed for keyPressEvent to receive the cursor keys.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers every pixel with frame_, so Qt doesn't need to clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 80);
}

iStripChartX::~iStripChartX() = default;

void iStripChartX::setClock(const common::Clock* clock)
{
    // A null clock brings back the system clock, so clock_ is never null.
    clock_ = clock ? clock : &systemClock_;
}

void iStripChartX::changed()
{
    if (!bracket_.isOpen())
        update();
}

// --- channels ---

void iStripChartX::RemoveAllChannels()
{
    store_.removeAllChannels();
    channels_.clear();
    cursorChannel_ = -1;
    changed();
}

void iStripChartX::ClearAllData()
{
    store_.clearAllData();
    // Dropping the anchor lets the window follow new points again.
    cursorRow_ = -1;
    anchored_ = false;
    changed();
}

int iStripChartX::AddChannel(const QString& name, Color color, int lineStyle, int lineWidth)
{
    // The line width is clamped to 1..2, the colour is masked to 24 bits, and every new channel
    // starts visible.
    channels_.push_back({name, color & 0xFFFFFF, lineStyle, std::clamp(lineWidth, 1, 2), true});
    const int number = store_.addChannel();
    changed();
    return number;
}

void iStripChartX::SetChannelVisible(int channel, bool visible)
{
    // Nothing is repainted when the number is out of range or the visibility doesn't change.
    if (channel < 0 || channel >= channelCount() || channels_[channel].visible == visible)
        return;
    channels_[channel].visible = visible;
    changed();
}

bool iStripChartX::channelVisible(int channel) const
{
    return channel >= 0 && channel < channelCount() && channels_[channel].visible;
}

QString iStripChartX::channelName(int channel) const
{
    return channel >= 0 && channel < channelCount() ? channels_[channel].name : QString();
}

Color iStripChartX::channelColor(int channel) const
{
    return channel >= 0 && channel < channelCount() ? channels_[channel].color : 0;
}

int iStripChartX::channelLineStyle(int channel) const
{
    return channel >= 0 && channel < channelCount() ? channels_[channel].lineStyle : 0;
}

int iStripChartX::channelLineWidth(int channel) const
{
    return channel >= 0 && channel < channelCount() ? channels_[channel].lineWidth : 0;
}

// --- points ---

void iStripChartX::SetXNow()
{
    // The clock's time is turned into days since 1899, the unit of the X axis.
    store_.setX(common::DaysSince1899(clock_->now()));
}

void iStripChartX::SetX(double x)
{
    store_.setX(x);
}

void iStripChartX::AddPoint(int channel, int /*pointIndex*/, double value)
{
    // pointIndex is ignored; a repaint is requested only when the store reports it took the value.
    if (store_.addPoint(channel, value))
        changed();
}

void iStripChartX::BeginUpdate()
{
    bracket_.begin();
}

void iStripChartX::EndUpdate()
{
    if (bracket_.end())
        update();
}

// --- scales ---

void iStripChartX::SetYAxisRange(double min, double max)
{
    // min must be strictly below max, which keeps yMax_ - yMin_ positive for the mapping in
    // pickCursorChannel.
    if (!std::isfinite(min) || !std::isfinite(max) || !(min < max))
        return;
    yMin_ = min;
    yMax_ = max;
    changed();
}

void iStripChartX::SetYAxisTickMajorCount(int count)
{
    yMajor_ = std::clamp(count, 2, 100);
    changed();
}

void iStripChartX::SetYAxisTickMinorCount(int count)
{
    yMinor_ = std::clamp(count, 0, 20);
    changed();
}

void iStripChartX::SetXAxisSpan(double days)
{
    if (!std::isfinite(days) || !(days > 0))
        return;
    xSpan_ = days;
    changed();
}

void iStripChartX::SetXAxisMin(double days)
{
    if (!std::isfinite(days))
        return;
    xMin_ = days;
    changed();
}

std::pair<double, double> iStripChartX::visibleXRange() const
{
    // The right edge is anchorRight_ when anchored, otherwise the newest row's x, or xMin_ +
    // xSpan_ while empty. With a span of 0.5 and newest x 100.25 the window is [99.75, 100.25].
    double right = xMin_ + xSpan_;
    if (anchored_)
        right = anchorRight_;
    else if (store_.rowCount() > 0)
        right = store_.xAt(store_.rowCount() - 1);
    return {right - xSpan_, right};
}

// --- history and capacity ---

void iStripChartX::SetHistoryLength(int points)
{
    if (points < 1)
        return;
    historyLength_ = points;
    // History length and capacity set the same store limit, so whichever was called last decides.
    store_.setRowLimit(points);
    changed();
}

void iStripChartX::SetDataCapacity(int points)
{
    if (points < 1)
        return;
    capacity_ = points;
    store_.setRowLimit(points);
    changed();
}

// --- cursor ---

int iStripChartX::CursorIndex() const
{
    // A row that has dropped out of the store, or no cursor at all (-1), reads as no cursor.
    if (cursorRow_ < store_.firstRow() || cursorRow_ >= store_.endRow())
        return -1;
    return static_cast<int>(cursorRow_ - store_.firstRow());
}

double iStripChartX::XValueAt(int index) const
{
    return store_.xAt(index);
}

double iStripChartX::ChannelValueAt(int channel, int index) const
{
    return store_.valueAt(channel, index);
}

void iStripChartX::setCursorIndex(int index)
{
    if (index < 0 || index >= store_.rowCount())
        return;
    // index counts from the oldest stored row; it becomes a store row number here.
    moveCursorToRow(store_.firstRow() + index);
}

int iStripChartX::cursorChannel() const
{
    const int index = CursorIndex();
    if (index < 0)
        return -1;
    // The chosen channel is kept while it is visible and has a finite value at the cursor.
    // Otherwise the first channel that does is used, or -1 when none does.
    if (channelVisible(cursorChannel_) && std::isfinite(store_.valueAt(cursorChannel_, index)))
        return cursorChannel_;
    for (int c = 0; c < channelCount(); ++c)
        if (channels_[c].visible && std::isfinite(store_.valueAt(c, index)))
            return c;
    return -1;
}

QString iStripChartX::cursorReadoutText() const
{
    const int channel = cursorChannel();
    if (channel < 0)
        return {};
    const double value = store_.valueAt(channel, CursorIndex());
    return channels_[channel].name + ": " +
           common::toQt(common::PlainText(value, common::systemDecimalSeparator()));
}

// The visible channel whose value at the cursor lies nearest to the height py.
void iStripChartX::pickCursorChannel(double py)
{
    const int index = CursorIndex();
    const QRectF plot = plotArea();
    double nearest = std::numeric_limits<double>::infinity();
    for (int c = 0; c < channelCount(); ++c) {
        const double v = store_.valueAt(c, index);
        if (!channels_[c].visible || !std::isfinite(v))
            continue;
        // The same y mapping as the plot: yMin 0, yMax 100, height 200, bottom 220 puts v = 25 at
        // 170. On equal distances the strict < keeps the lower-numbered channel.
        const double y = plot.bottom() - (v - yMin_) / (yMax_ - yMin_) * plot.height();
        if (std::abs(y - py) < nearest) {
            nearest = std::abs(y - py);
            cursorChannel_ = c;
        }
    }
    update();
}

void iStripChartX::moveCursorToRow(std::int64_t row)
{
    if (store_.rowCount() == 0)
        return;
    // Out-of-range rows are clamped, so Left on the oldest row stays there.
    row = std::clamp(row, store_.firstRow(), store_.endRow() - 1);
    const bool moved = row != cursorRow_;
    cursorRow_ = row;
    keepCursorInView();
    update();
    // The view repaints on every call, but CursorChange is emitted only when the row actually
    // changed.
    if (moved)
        emit CursorChange();
}

// Scrolls the window when the cursor left it; at the newest point the window
// follows the incoming points again.
void iStripChartX::keepCursorInView()
{
    // On the newest row the anchor is dropped, so the window follows incoming points again.
    if (cursorRow_ == store_.endRow() - 1) {
        anchored_ = false;
        return;
    }
    const double x = store_.xOfRow(cursorRow_);
    const auto [left, right] = visibleXRange();
    if (x < left) {
        anchored_ = true;
        // Leaving to the left sets the right edge at x + 0.9 span, so x lands a tenth of the
        // window in from the left edge.
        anchorRight_ = x + xSpan_ * 0.9;
    } else if (x > right) {
        anchored_ = true;
        // Leaving to the right puts x a tenth of the window in from the right edge.
        anchorRight_ = x + xSpan_ * 0.1;
    }
}

void iStripChartX::cursorFromMouse(double px)
{
    const QRectF plot = plotArea();
    const auto [left, right] = visibleXRange();
    if (store_.rowCount() == 0 || plot.width() <= 0)
        return;
    // The mouse is clamped into the plot before mapping: plot left 50, width 400, px 250 maps
    // halfway across [left, right].
    const double x = left + (std::clamp(px, plot.left(), plot.right()) - plot.left()) / plot.width() * (right - left);
    // The data index nearest to the mouse among those inside the window.
    const std::int64_t lo = store_.lowerRowForX(left);
    // lo..hi-1 bound the rows inside the window; when there are none the cursor stays put.
    const std::int64_t hi = store_.upperRowForX(right);
    if (lo >= hi)
        return;
    std::int64_t row = std::clamp(store_.lowerRowForX(x), lo, hi - 1);
    // row is compared with the row before it, and the earlier row wins a tie.
    if (row > lo && std::abs(store_.xOfRow(row - 1) - x) <= std::abs(store_.xOfRow(row) - x))
        --row;
    moveCursorToRow(row);
}

void iStripChartX::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        cursorFromMouse(event->position().x());
        // A channel is picked only when the click actually placed the cursor.
        if (CursorIndex() >= 0)
            pickCursorChannel(event->position().y());
    }
    QWidget::mousePressEvent(event);
}

void iStripChartX::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging with the left button held moves the cursor along with the mouse.
    if (event->buttons() & Qt::LeftButton)
        cursorFromMouse(event->position().x());
    QWidget::mouseMoveEvent(event);
}

void iStripChartX::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit ChartToggle();
    QWidget::mouseDoubleClickEvent(event);
}

void iStripChartX::keyPressEvent(QKeyEvent* event)
{
    const int rows = store_.rowCount();
    if (rows == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const std::int64_t newest = store_.endRow() - 1;
    // Without a cursor, the arrows start from the newest point.
    const std::int64_t at = CursorIndex() < 0 ? newest : cursorRow_;
    // A page is a tenth of the data indexes in the window.
    const auto [left, right] = visibleXRange();
    // Example: 250 rows in the window give a page of 25; fewer than 20 rows still give a page of
    // 1.
    const std::int64_t page =
        std::max<std::int64_t>(1, (store_.upperRowForX(right) - store_.lowerRowForX(left)) / 10);
    switch (event->key()) {
    case Qt::Key_Left: moveCursorToRow(at - 1); break;
    case Qt::Key_Right: moveCursorToRow(at + 1); break;
    case Qt::Key_PageUp: moveCursorToRow(at - page); break;
    case Qt::Key_PageDown: moveCursorToRow(at + page); break;
    // Home goes to the oldest stored row, which may lie outside the window; moveCursorToRow then
    // scrolls to it.
    case Qt::Key_Home: moveCursorToRow(store_.firstRow()); break;
    case Qt::Key_End: moveCursorToRow(newest); break;
    default: QWidget::keyPressEvent(event); return;
    }
    // Accepted, so parent widgets don't also act on the cursor keys.
    event->accept();
}

// --- printing settings ---

void iStripChartX::AddPrinterCommentLine(const QString& text)
{
    commentLines_.append(text);
}

void iStripChartX::ClearPrinterCommentLines()
{
    commentLines_.clear();
}

namespace {

double validMargin(double inches)
{
    // A negative, zero or non-finite margin is stored as 0.
    return std::isfinite(inches) && inches > 0 ? inches : 0.0;
}

}  // namespace

void iStripChartX::SetPrinterMarginLeft(double inches) { marginLeft_ = validMargin(inches); }
void iStripChartX::SetPrinterMarginRight(double inches) { marginRight_ = validMargin(inches); }
void iStripChartX::SetPrinterMarginTop(double inches) { marginTop_ = validMargin(inches); }
void iStripChartX::SetPrinterMarginBottom(double inches) { marginBottom_ = validMargin(inches); }

// --- painting ---

void iStripChartX::paintEvent(QPaintEvent* /*event*/)
{
    // Drawn on an image of its own, where the column strokes go straight
    // into the pixels, then put on the screen.
    if (frame_.size() != size())
        frame_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    {
        // The painter on frame_ must end before frame_ is drawn, so it lives in this inner scope.
        QPainter painter(&frame_);
        drawChart(painter, QRectF(rect()));
    }
    QPainter(this).drawImage(0, 0, frame_);
}

QRectF iStripChartX::plotArea() const
{
    // Computed with the same label font and scale of 1.0 as on screen, so mouse positions are
    // mapped against the drawn plot.
    return plotRect(QRectF(rect()), labelFont(1.0), this, 1.0);
}

}  // namespace instruments
