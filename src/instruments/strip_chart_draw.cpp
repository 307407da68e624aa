// The strip chart's one draw routine, shared by the screen, the printer and
// the benchmarks: panel, plotting area with dotted grid, scales, the channels'
// traces and the data cursor.

#include "common/qt_text.h"
#include "instruments/axis_ticks.h"
#include "instruments/chart_trace.h"
#include "instruments/column_raster.h"
#include "instruments/polyline_clip.h"
#include "instruments/strip_chart.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace instruments {

namespace {

const QColor kPanel(212, 208, 200);
const QColor kPlotBackground(168, 168, 168);
const QColor kGrid(236, 236, 236);
const QColor kAxisText(0, 0, 0);
const QColor kCursor(0, 0, 255);
const QColor kReadoutText(255, 255, 0);
const QColor kReadoutBack(255, 0, 0);
const char kWidestTimeLabel[] = "12/30 00:00:00";

// A sunken frame around the plotting area, as on an instrument panel.
void drawSunkenFrame(QPainter& p, const QRectF& r, double s)
{
    const double w = std::max(1.0, s);
    p.setPen(QPen(QColor(128, 128, 128), w));
    p.drawLine(QPointF(r.left() - w / 2, r.bottom() + w / 2), QPointF(r.left() - w / 2, r.top() - w / 2));
    p.drawLine(QPointF(r.left() - w / 2, r.top() - w / 2), QPointF(r.right() + w / 2, r.top() - w / 2));
    p.setPen(QPen(QColor(255, 255, 255), w));
    p.drawLine(QPointF(r.right() + w / 2, r.top() - w / 2), QPointF(r.right() + w / 2, r.bottom() + w / 2));
    p.drawLine(QPointF(r.right() + w / 2, r.bottom() + w / 2), QPointF(r.left() - w / 2, r.bottom() + w / 2));
}

QVector<qreal> dashPattern(int lineStyle)
{
    switch (lineStyle) {
    case 1: return {4, 2};
    case 2: return {1, 2};
    case 3: return {4, 2, 1, 2};
    case 4: return {4, 2, 1, 2, 1, 2};
    default: return {};
    }
}

// A channel's polyline. On an image a 2-pixel line is the 1-pixel line drawn
// three times, shifted right and down: the painter's wide pens cost twenty
// times as much. On a printer the pen is the true width (vector output).
void strokePolyline(QPainter& p, const QPolygonF& polygon, const QColor& color, int lineStyle, int lineWidth,
                    double scale, bool onImage)
{
    const bool shifted = onImage && lineWidth > 1 && scale == 1.0;
    QPen pen(color, shifted ? 1.0 : lineWidth * scale, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
    QVector<qreal> dashes = dashPattern(lineStyle);
    if (!dashes.isEmpty()) {
        if (shifted)
            for (qreal& d : dashes)
                d *= lineWidth;
        pen.setDashPattern(dashes);
    }
    p.setPen(pen);
    if (!shifted) {
        p.drawPolyline(polygon);
        return;
    }
    for (QPointF offset : {QPointF(0, 0), QPointF(1, 0), QPointF(0, 1)}) {
        p.translate(offset);
        p.drawPolyline(polygon);
        p.translate(-offset);
    }
}

// The pixels of the plotting area when the painter draws on a 32-bit image
// that nothing else shares, so that strokes may be written straight in.
std::optional<PixelCanvas> canvasOf(QPainter& painter, const QRectF& plot)
{
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || !painter.transform().isIdentity())
        return std::nullopt;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        !image->isDetached() || image->devicePixelRatio() != 1.0)
        return std::nullopt;
    const QRect inside = QRect(QPoint(static_cast<int>(std::ceil(plot.left())), static_cast<int>(std::ceil(plot.top()))),
                               QPoint(static_cast<int>(std::floor(plot.right())) - 1,
                                      static_cast<int>(std::floor(plot.bottom())) - 1)) &
                         image->rect();
    PixelCanvas canvas;
    canvas.pixels = reinterpret_cast<std::uint32_t*>(image->bits());
    canvas.stride = image->bytesPerLine() / 4;
    canvas.left = inside.left();
    canvas.top = inside.top();
    canvas.right = inside.right() + 1;
    canvas.bottom = inside.bottom() + 1;
    return canvas;
}

}  // namespace

struct iStripChartX::DrawScratch {
    std::vector<ChannelTrace> traces;  // of the channels in `traced`, in that order
    std::vector<int> traced;
    std::vector<PixelStroke> pixels;
    ColumnCompositor compositor;
};

iStripChartX::DrawScratchHolder::DrawScratchHolder() : scratch(std::make_unique<DrawScratch>()) {}
iStripChartX::DrawScratchHolder::~DrawScratchHolder() = default;

QFont iStripChartX::labelFont(double scale)
{
    QFont font;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(11 * scale))));
    return font;
}

QRectF iStripChartX::plotRect(const QRectF& area, const QFont& font, const QPaintDevice* device,
                              double scale) const
{
    const QFontMetricsF fm(font, device);
    double labelWidth = 0;
    const char sep = common::systemDecimalSeparator();
    for (double v : EvenTicks(yMin_, yMax_, yMajor_))
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(common::toQt(ScaleLabel(v, sep))));
    const double left = area.left() + labelWidth + 10 * scale;
    const double right = area.right() - 10 * scale;
    const double top = area.top() + fm.height() / 2 + 4 * scale;
    const double bottom = area.bottom() - fm.height() - 10 * scale;
    return QRectF(QPointF(left, top), QPointF(std::max(left, right), std::max(top, bottom)));
}

void iStripChartX::drawChart(QPainter& painter, const QRectF& area, const DrawStyle& style) const
{
    const double s = style.scale > 0 ? style.scale : 1.0;
    painter.save();
    painter.fillRect(area, kPanel);
    const QFont font = labelFont(s);
    painter.setFont(font);
    const QFontMetricsF fm(font, painter.device());
    const QRectF plot = plotRect(area, font, painter.device(), s);
    painter.fillRect(plot, kPlotBackground);
    if (plot.width() < 2 || plot.height() < 2) {
        painter.restore();
        return;
    }
    // Plain variables, not a structured binding: lambdas capture them on every compiler.
    const std::pair<double, double> visible = visibleXRange();
    const double x0 = visible.first;
    const double x1 = visible.second;
    auto mapX = [&](double x) { return plot.left() + (x - x0) / (x1 - x0) * plot.width(); };
    auto mapY = [&](double v) { return plot.bottom() - (v - yMin_) / (yMax_ - yMin_) * plot.height(); };
    const double tick = 4 * s;

    // Y scale: dotted grid at the labelled ticks, minor ticks between them.
    QPen gridPen(kGrid, s, Qt::DotLine);
    const QPen axisPen(kAxisText, s);
    const char sep = common::systemDecimalSeparator();
    const std::vector<double> yTicks = EvenTicks(yMin_, yMax_, yMajor_);
    for (std::size_t i = 0; i < yTicks.size(); ++i) {
        const double y = mapY(yTicks[i]);
        painter.setPen(gridPen);
        if (i > 0 && i + 1 < yTicks.size())
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(axisPen);
        painter.drawLine(QPointF(plot.left() - tick - s, y), QPointF(plot.left() - s, y));
        const QString label = common::toQt(ScaleLabel(yTicks[i], sep));
        const QRectF box(area.left(), y - fm.height() / 2, plot.left() - tick - 3 * s - area.left(), fm.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, label);
        if (i + 1 < yTicks.size()) {
            const double next = mapY(yTicks[i + 1]);
            for (int m = 1; m <= yMinor_; ++m) {
                const double ym = y + (next - y) * m / (yMinor_ + 1);
                painter.drawLine(QPointF(plot.left() - tick / 2 - s, ym), QPointF(plot.left() - s, ym));
            }
        }
    }

    // X scale: date and time labels at round clock steps.
    const double labelSpace = fm.horizontalAdvance(QString::fromLatin1(kWidestTimeLabel)) + 24 * s;
    const double step = TimeAxisStep(x1 - x0, std::max(1, static_cast<int>(plot.width() / labelSpace)));
    for (double t : TimeAxisTicks(x0, x1, step)) {
        const double x = mapX(t);
        painter.setPen(gridPen);
        if (x > plot.left() + s && x < plot.right() - s)
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(axisPen);
        painter.drawLine(QPointF(x, plot.bottom() + s), QPointF(x, plot.bottom() + s + tick));
        const QString label = common::toQt(TimeAxisLabel(t));
        const double w = fm.horizontalAdvance(label);
        const double lx = std::clamp(x - w / 2, area.left(), area.right() - w);
        painter.drawText(QRectF(lx, plot.bottom() + tick + 3 * s, w + 1, fm.height()), Qt::AlignLeft, label);
    }

    drawTraces(painter, plot, x0, x1, s, std::max(1, style.oversample));

    // Data cursor: a blue line with its channel's value in yellow on red.
    if (CursorIndex() >= 0) {
        const double cx = mapX(store_.xOfRow(cursorRow_));
        const QString text = cursorReadoutText();
        if (cx >= plot.left() && cx <= plot.right()) {
            painter.setPen(QPen(kCursor, std::max(1.0, s)));
            painter.drawLine(QPointF(cx, plot.top()), QPointF(cx, plot.bottom()));
        }
        // No box where the cursor's channel holds no value yet.
        if (!text.isEmpty() && cx >= plot.left() && cx <= plot.right()) {
            const double w = fm.horizontalAdvance(text) + 8 * s;
            const double h = fm.height() + 2 * s;
            const double bx = std::clamp(cx - w / 2, plot.left(), plot.right() - w);
            const QRectF box(bx, plot.top() + 2 * s, w, h);
            painter.fillRect(box, kReadoutBack);
            painter.setPen(kReadoutText);
            painter.drawText(box, Qt::AlignCenter, text);
        }
    }
    painter.setClipping(false);
    drawSunkenFrame(painter, plot, s);
    painter.restore();
}

// The channels' traces, cut to the plotting area. Column strokes go first: on
// an image those of all channels at once, straight into the pixels (a later
// channel on top); on a printer as vertical lines. The lines through exact
// points and the links between strokes follow, channel by channel.
void iStripChartX::drawTraces(QPainter& painter, const QRectF& plot, double x0, double x1, double s,
                              int oversample) const
{
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int columns = std::max(1, static_cast<int>(plot.width() / s * oversample));
    const ChartWindow window(store_, x0, x1, columns);
    const double columnWidth = plot.width() / columns;
    const double yScale = plot.height() / (yMax_ - yMin_);
    const double yBase = plot.bottom() + yMin_ * yScale;
    auto mapY = [yScale, yBase](double v) { return yBase - v * yScale; };
    auto toPlot = [&](const TraceVertex& v) { return PlotPoint{plot.left() + v.x * columnWidth, mapY(v.y)}; };
    const ClipBox guard{plot.left() - plot.width(), plot.top() - plot.height(), plot.right() + plot.width(),
                        plot.bottom() + plot.height()};

    // Buffers of the last repaint, reused: a repaint of a day is megabytes of
    // strokes, and fresh memory every time costs page faults.
    DrawScratch& scratch = *scratch_;
    std::vector<ChannelTrace>& traces = scratch.traces;
    std::vector<int>& traced = scratch.traced;
    const std::optional<PixelCanvas> canvas = canvasOf(painter, plot);
    ColumnCompositor& compositor = scratch.compositor;
    if (canvas)
        compositor.begin(*canvas);
    const int left = static_cast<int>(std::lround(plot.left()));
    traced.clear();
    for (int c = 0; c < channelCount(); ++c) {
        const ChannelLook& look = channels_[c];
        if (!look.visible)
            continue;
        if (traces.size() <= traced.size())
            traces.emplace_back();
        ChannelTrace& trace = traces[traced.size()];
        window.trace(c, trace);
        if (trace.empty())
            continue;
        traced.push_back(c);
        if (!canvas)
            continue;
        // On an image, the channel's strokes become pixel rows while they
        // are still in the caches.
        std::vector<PixelStroke>& pixels = scratch.pixels;
        const DashPattern dashes(look.lineStyle, look.lineWidth);
        DashPattern::Walk dashWalk(dashes);
        pixels.clear();
        for (const ColumnStroke& k : trace.strokes)
            if (dashWalk.on(k.column))
                pixels.push_back(
                    {left + k.column, ColumnCompositor::rowOf(mapY(k.hi)), ColumnCompositor::rowOf(mapY(k.lo))});
        compositor.addLayer(std::move(pixels), look.lineWidth, toQColor(look.color).rgb());
    }
    if (canvas)
        compositor.fill();

    std::vector<PlotPoint> line;
    ClippedPolyline pieces;
    QPolygonF polygon;
    QVector<QLineF> strokes;
    for (std::size_t t = 0; t < traced.size(); ++t) {
        const ChannelLook& look = channels_[traced[t]];
        const ChannelTrace& trace = traces[t];
        const QColor color = toQColor(look.color);
        if (!canvas && !trace.strokes.empty()) {
            const DashPattern dashes(look.lineStyle, look.lineWidth * oversample);
            strokes.clear();
            for (const ColumnStroke& k : trace.strokes) {
                if (!dashes.on(k.column))
                    continue;
                const double x = plot.left() + (k.column + 0.5) * columnWidth;
                strokes.append(QLineF(x, std::clamp(mapY(k.hi), guard.top, guard.bottom), x,
                                      std::clamp(mapY(k.lo), guard.top, guard.bottom)));
            }
            painter.setPen(QPen(color, look.lineWidth * s, Qt::SolidLine, Qt::SquareCap));
            painter.drawLines(strokes);
        }
        auto drawLine = [&](const std::vector<PlotPoint>& points) {
            ClipPolyline(points, guard, pieces);
            for (std::size_t k = 0; k < pieces.starts.size(); ++k) {
                const std::size_t from = pieces.starts[k];
                const std::size_t to = k + 1 < pieces.starts.size() ? pieces.starts[k + 1] : pieces.points.size();
                polygon.resize(static_cast<qsizetype>(to - from));
                for (std::size_t i = from; i < to; ++i)
                    polygon[static_cast<qsizetype>(i - from)] = QPointF(pieces.points[i].x, pieces.points[i].y);
                strokePolyline(painter, polygon, color, look.lineStyle, look.lineWidth, s, canvas.has_value());
            }
        };
        if (!trace.points.empty()) {
            line.resize(trace.points.size());
            std::transform(trace.points.begin(), trace.points.end(), line.begin(), toPlot);
            drawLine(line);
        }
        for (const TraceSegment& link : trace.links)
            drawLine({toPlot(link.from), toPlot(link.to)});
    }
    painter.setClipping(false);
}

}  // namespace instruments
