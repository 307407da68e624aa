// The strip chart's one draw routine, shared by the screen, the printer and
// the benchmarks: panel, plotting area with dotted grid, scales, the channels'
// traces and the data cursor.

#include "common/qt_text.h"
#include "instruments/axis_ticks.h"
#include "instruments/chart_trace.h"
#include "instruments/polyline_clip.h"
#include "instruments/strip_chart.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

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

Qt::PenStyle penStyleOf(int lineStyle)
{
    switch (lineStyle) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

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

}  // namespace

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
    const auto [x0, x1] = visibleXRange();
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

    // Traces, in channel order, cut to the plotting area.
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int columns = std::max(1, static_cast<int>(plot.width() / s * std::max(1, style.oversample)));
    const ChartWindow window(store_, x0, x1, columns);
    const double columnWidth = plot.width() / columns;
    const ClipBox guard{plot.left() - plot.width(), plot.top() - plot.height(), plot.right() + plot.width(),
                        plot.bottom() + plot.height()};
    std::vector<TraceVertex> trace;
    std::vector<PlotPoint> line;
    ClippedPolyline pieces;
    QPolygonF polygon;
    for (int c = 0; c < channelCount(); ++c) {
        const ChannelLook& look = channels_[c];
        if (!look.visible)
            continue;
        window.trace(c, trace);
        if (trace.empty())
            continue;
        line.resize(trace.size());
        for (std::size_t i = 0; i < trace.size(); ++i)
            line[i] = {plot.left() + trace[i].x * columnWidth, mapY(trace[i].y)};
        ClipPolyline(line, guard, pieces);
        QPen pen(toQColor(look.color), look.lineWidth * s, penStyleOf(look.lineStyle), Qt::FlatCap, Qt::MiterJoin);
        painter.setPen(pen);
        for (std::size_t k = 0; k < pieces.starts.size(); ++k) {
            const std::size_t from = pieces.starts[k];
            const std::size_t to = k + 1 < pieces.starts.size() ? pieces.starts[k + 1] : pieces.points.size();
            polygon.resize(static_cast<qsizetype>(to - from));
            for (std::size_t i = from; i < to; ++i)
                polygon[static_cast<qsizetype>(i - from)] = QPointF(pieces.points[i].x, pieces.points[i].y);
            if (to - from == 2 && polygon[0] == polygon[1])
                painter.fillRect(QRectF(polygon[0].x() - s, polygon[0].y() - s, 2 * s + 1, 2 * s + 1), pen.color());
            else
                painter.drawPolyline(polygon);
        }
    }

    // Data cursor: a blue line with its time in yellow on red.
    if (CursorIndex() >= 0) {
        const double cx = mapX(store_.xOfRow(cursorRow_));
        if (cx >= plot.left() && cx <= plot.right()) {
            painter.setPen(QPen(kCursor, std::max(1.0, s)));
            painter.drawLine(QPointF(cx, plot.top()), QPointF(cx, plot.bottom()));
            const QString text = common::toQt(TimeAxisLabel(store_.xOfRow(cursorRow_)));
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

}  // namespace instruments
