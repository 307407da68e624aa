/*
 * Draws an xy plot. PlotChannel and PlotAxis keep settings and points and pass each change to
 * their owning iPlotX. The plot repaints unless a BeginUpdate/EndUpdate bracket is open; objects
 * without an owner report to no one. paintEvent fills the panel and the data area from dataRect,
 * then draws the title, the upright Y title, labels, ticks and grid from NiceTicks, and the minor
 * ticks. For each channel, points with a width become bars and the rest are joined into a line.
 * That line is cut by ClipPolyline to a guard box around the data area, and the data frame is
 * drawn last. The X axis serves only to map coordinates.
 */
#include "instruments/plot.h"

#include "common/qt_text.h"
#include "instruments/axis_ticks.h"
#include "instruments/polyline_clip.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace instruments {

namespace {

const QColor kPanel(212, 208, 200);
const QColor kDataBackground(192, 192, 192);
const QColor kGrid(240, 240, 240);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Built on the default application font; only the pixel size and the weight are set.
QFont plotFont(int px, bool bold = false)
{
    QFont font;
    font.setPixelSize(px);
    font.setBold(bold);
    return font;
}

}  // namespace

// --- PlotChannel ---

void PlotChannel::changed()
{
    // owner_ is null for the detached objects iPlotX hands out, so their changes repaint nothing.
    if (owner_)
        owner_->changed();
}

void PlotChannel::SetTitleText(const QString& text)
{
    title_ = text;
    changed();
}

void PlotChannel::SetColor(instruments::Color color)
{
    color_ = color & 0xFFFFFF;
    changed();
}

void PlotChannel::SetTraceLineWidth(int width)
{
    lineWidth_ = std::clamp(width, 1, 20);
    changed();
}

int PlotChannel::AddXY(double x, double y)
{
    points_.push_back({x, y, 0.0});
    changed();
    // The index is the point's position in points_; NaN points count too, so the indexes stay in
    // step with every AddXY call.
    return pointCount() - 1;
}

void PlotChannel::SetPointWidth(int index, double width)
{
    if (index < 0 || index >= pointCount())
        return;
    // A NaN, infinite, zero or negative width becomes 0, which marks the point as part of the
    // line.
    points_[index].width = std::isfinite(width) && width > 0 ? width : 0.0;
    changed();
}

double PlotChannel::pointX(int index) const
{
    // An index out of range reads as NaN for the coordinates and as 0 for the width.
    return index >= 0 && index < pointCount() ? points_[index].x : kNaN;
}

double PlotChannel::pointY(int index) const
{
    return index >= 0 && index < pointCount() ? points_[index].y : kNaN;
}

double PlotChannel::pointWidth(int index) const
{
    return index >= 0 && index < pointCount() ? points_[index].width : 0.0;
}

void PlotChannel::clearPoints()
{
    points_.clear();
    changed();
}

// --- PlotAxis ---

void PlotAxis::changed()
{
    if (owner_)
        owner_->changed();
}

void PlotAxis::SetMin(double min)
{
    if (!std::isfinite(min))
        return;
    min_ = min;
    changed();
}

void PlotAxis::SetSpan(double span)
{
    // Only a positive finite span is kept, so mapX and mapY in paintEvent never divide by zero.
    if (!std::isfinite(span) || !(span > 0))
        return;
    span_ = span;
    changed();
}

void PlotAxis::SetTitle(const QString& title)
{
    title_ = title;
    changed();
}

void PlotAxis::SetMinorCount(int count)
{
    minorCount_ = std::clamp(count, 0, 20);
    changed();
}

// --- iPlotX ---

iPlotX::iPlotX(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(60, 40);
    // Every new plot has channel 0 ready before any AddChannel call.
    AddChannel();
}

iPlotX::~iPlotX() = default;

void iPlotX::changed()
{
    if (!bracket_.isOpen())
        update();
}

void iPlotX::RemoveAllChannels()
{
    channels_.clear();
    changed();
}

int iPlotX::AddChannel()
{
    // The channel gets this plot as its owner, so its setters trigger a repaint. unique_ptr keeps
    // each channel at a fixed address as the vector grows, so references from Channel() stay valid
    // until RemoveAllChannels.
    channels_.push_back(std::make_unique<PlotChannel>(this));
    changed();
    return channelCount() - 1;
}

PlotChannel& iPlotX::Channel(int channel)
{
    if (channel >= 0 && channel < channelCount())
        return *channels_[channel];
    // A bad number resets the single detached channel and returns it, so an earlier reference to
    // it sees the reset as well.
    detachedChannel_ = PlotChannel();
    return detachedChannel_;
}

PlotAxis& iPlotX::XAxis(int axis)
{
    if (axis == 0)
        return xAxis_;
    // XAxis and YAxis share one detached axis; each bad call resets it.
    detachedAxis_ = PlotAxis();
    return detachedAxis_;
}

PlotAxis& iPlotX::YAxis(int axis)
{
    if (axis == 0)
        return yAxis_;
    detachedAxis_ = PlotAxis();
    return detachedAxis_;
}

void iPlotX::SetTitleText(const QString& text)
{
    title_ = text;
    changed();
}

void iPlotX::BeginUpdate()
{
    bracket_.begin();
}

void iPlotX::EndUpdate()
{
    if (bracket_.end())
        update();
}

void iPlotX::ClearAllData()
{
    // Only the points are cleared; titles, colours and line widths stay.
    for (auto& c : channels_)
        c->points_.clear();
    changed();
}

QRectF iPlotX::dataRect() const
{
    const QFontMetricsF titleFm(plotFont(13, true), this);
    const QFontMetricsF fm(plotFont(11), this);
    const char sep = common::systemDecimalSeparator();
    double labelWidth = 0;
    for (double v : NiceTicks(yAxis_.Min(), yAxis_.Min() + yAxis_.Span(), 8))
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(common::toQt(ScaleLabel(v, sep))));
    // Left margin = 6 + Y title line + 6 + widest Y label + 4 + 6. With a 14 px line and 30 px
    // labels that gives 66 px. The right and bottom margins are 10 px each.
    const double left = 6 + fm.height() + 6 + labelWidth + 4 + 6;
    const double top = 4 + titleFm.height() + 6;
    const QRectF r(QPointF(left, top), QPointF(width() - 10.0, height() - 10.0));
    // When the widget is too small for a valid rectangle, a 1x1 area at the margins is used, so
    // painting still has a real rectangle.
    return r.isValid() ? r : QRectF(left, top, 1, 1);
}

void iPlotX::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.fillRect(rect(), kPanel);
    const QRectF data = dataRect();
    p.fillRect(data, kDataBackground);

    p.setPen(Qt::black);
    p.setFont(plotFont(13, true));
    const QFontMetricsF titleFm(p.font(), this);
    p.drawText(QRectF(0, 4, width(), titleFm.height()), Qt::AlignHCenter | Qt::AlignTop, title_);

    const QFont font = plotFont(11);
    p.setFont(font);
    const QFontMetricsF fm(font, this);
    const double yMin = yAxis_.Min(), ySpan = yAxis_.Span();
    const double xMin = xAxis_.Min(), xSpan = xAxis_.Span();
    // Example: yMin 0, span 100, data bottom 250, height 200; y = 25 maps to 250 - 50 = 200. Y
    // grows upward on screen.
    auto mapX = [&](double x) { return data.left() + (x - xMin) / xSpan * data.width(); };
    auto mapY = [&](double y) { return data.bottom() - (y - yMin) / ySpan * data.height(); };

    // Y axis: title turned upright, labels, ticks and a dotted grid.
    p.save();
    // After the -90° turn the box is centred on the data area's middle and is 80 px longer than
    // the data height, so a long title can run 40 px past each end.
    p.translate(6, data.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-data.height() / 2 - 40, 0, data.height() + 80, fm.height()), Qt::AlignCenter, yAxis_.Title());
    p.restore();
    double step = 0;
    // About one label for every 1.6 text lines of height, and at least 2: 224 px at 14 px lines
    // asks for 10. step receives the spacing NiceTicks chose, for the minor ticks below.
    const std::vector<double> ticks = NiceTicks(yMin, yMin + ySpan, std::max(2, static_cast<int>(data.height() / (fm.height() * 1.6))), &step);
    const char sep = common::systemDecimalSeparator();
    for (double v : ticks) {
        const double y = mapY(v);
        p.setPen(QPen(kGrid, 1, Qt::DotLine));
        // Grid lines within 1 px of the top or bottom are skipped so they don't paint over the
        // frame.
        if (y > data.top() + 1 && y < data.bottom() - 1)
            p.drawLine(QPointF(data.left(), y), QPointF(data.right(), y));
        p.setPen(Qt::black);
        p.drawLine(QPointF(data.left() - 6, y), QPointF(data.left() - 1, y));
        // The label box ends 9 px left of the data area, leaving room for the 6 px tick.
        p.drawText(QRectF(0, y - fm.height() / 2, data.left() - 9, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   common::toQt(ScaleLabel(v, sep)));
    }
    // Minor ticks over the whole axis, including before the first label.
    const int minor = yAxis_.MinorCount();
    if (step > 0 && minor > 0 && !ticks.empty()) {
        const double minorStep = step / (minor + 1);
        // Starting one step below the first label puts minor ticks under it as well. The
        // half-minorStep slack at both ends absorbs rounding errors. Example: step 20 with 1 minor
        // gives a tick every 10.
        for (double v = ticks.front() - step; v <= yMin + ySpan + minorStep / 2; v += minorStep) {
            if (v < yMin - minorStep / 2)
                continue;
            const double y = mapY(v);
            if (y >= data.top() - 0.5 && y <= data.bottom() + 0.5)
                p.drawLine(QPointF(data.left() - 3, y), QPointF(data.left() - 1, y));
        }
    }
    p.drawLine(QPointF(data.left() - 1, data.top()), QPointF(data.left() - 1, data.bottom()));

    // Channels: bars where a width is set, the other points joined by a line.
    p.setClipRect(data);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The guard box is the data area widened by its own size on every side. Coordinates far
    // outside are cut at its edges before reaching the painter, and the clip rect above hides
    // everything beyond the data area.
    const ClipBox guard{data.left() - data.width(), data.top() - data.height(), data.right() + data.width(),
                        data.bottom() + data.height()};
    // Bars stand on y = 0, or on the nearer axis end when 0 is outside the range: with yMin 20
    // they stand on the bottom edge.
    const double base = mapY(std::clamp(0.0, yMin, yMin + ySpan));
    std::vector<PlotPoint> line;
    ClippedPolyline pieces;
    for (const auto& channel : channels_) {
        const QColor color = toQColor(channel->Color());
        line.clear();
        // Non-finite points are left out, so the line joins the finite points on either side of
        // them directly.
        for (const PlotChannel::Point& pt : channel->points_) {
            if (!std::isfinite(pt.x) || !std::isfinite(pt.y))
                continue;
            if (pt.width > 0) {
                const double left = std::clamp(mapX(pt.x - pt.width / 2), guard.left, guard.right);
                const double right = std::clamp(mapX(pt.x + pt.width / 2), guard.left, guard.right);
                const double top = std::clamp(mapY(pt.y), guard.top, guard.bottom);
                // normalized() lets a point below the base draw its bar downward from the base.
                const QRectF bar = QRectF(QPointF(left, top), QPointF(right, base)).normalized();
                p.fillRect(bar, color);
                p.setPen(QPen(color.darker(150), 1));
                p.drawRect(bar.adjusted(0, 0, -1, 0));
            } else {
                line.push_back({mapX(pt.x), mapY(pt.y)});
            }
        }
        // pieces is reused for each channel; ClipPolyline clears it first.
        ClipPolyline(line, guard, pieces);
        p.setPen(QPen(color, channel->TraceLineWidth(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        for (std::size_t k = 0; k < pieces.starts.size(); ++k) {
            const std::size_t from = pieces.starts[k];
            // Each piece runs up to the next piece's start, and the last piece runs to the end of
            // points.
            const std::size_t to = k + 1 < pieces.starts.size() ? pieces.starts[k + 1] : pieces.points.size();
            QPolygonF polygon;
            for (std::size_t i = from; i < to; ++i)
                polygon << QPointF(pieces.points[i].x, pieces.points[i].y);
            p.drawPolyline(polygon);
        }
    }
    // The frame is drawn with clipping off and half a pixel outside the data area, so it sits
    // around the data rather than on it.
    p.setClipping(false);
    p.setPen(QColor(128, 128, 128));
    p.setBrush(Qt::NoBrush);
    p.drawRect(data.adjusted(-0.5, -0.5, 0.5, 0.5));
}

}  // namespace instruments
