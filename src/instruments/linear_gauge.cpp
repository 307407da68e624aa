/*
 * Draws a bar gauge: a sunken track with a coloured bar, major ticks with labels, and minor ticks
 * between them, laid out beside the track or below it. Each setter stores its value, with counts
 * clamped and colours masked, then calls changed(). changed() asks for a repaint unless an update
 * bracket is open; EndUpdate repaints once when bracket_.end() reports true. paintEvent takes the
 * label font from labelFont and the track from trackRect, and trackRect calls labelFont again.
 * Both therefore use the same widest label, so the font size and the track position always agree.
 */
#include "instruments/linear_gauge.h"

#include "common/design_font.h"
#include "common/qt_text.h"
#include "instruments/axis_ticks.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace instruments {

namespace {

// Starting label size in pixels; labelFont shrinks it one pixel at a time down to kSmallestFontPx.
constexpr int kFontPx = 10;
constexpr int kSmallestFontPx = 7;
// Tick lengths, spacing and the narrowest track, all in pixels; labelFont, trackRect and
// paintEvent share them, so changing one moves all three layouts together.
constexpr double kMajorTick = 6;
constexpr double kMinorTick = 3;
constexpr double kGap = 2;
constexpr double kMinTrack = 6;

QFont gaugeFont(int px)
{
    // setPixelSize below replaces the size designFont set, so px alone decides the label height.
    QFont font = common::designFont(8);
    font.setPixelSize(px);
    return font;
}

}  // namespace

iLinearGaugeX::iLinearGaugeX(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(24, 24);
}

void iLinearGaugeX::changed()
{
    // Inside a BeginUpdate/EndUpdate bracket nothing is repainted here; EndUpdate repaints once
    // for all the changes.
    if (!bracket_.isOpen())
        update();
}

void iLinearGaugeX::SetPositionMin(double value)
{
    min_ = value;
    changed();
}

void iLinearGaugeX::SetPositionMax(double value)
{
    max_ = value;
    changed();
}

void iLinearGaugeX::SetPosition(double value)
{
    position_ = value;
    changed();
}

void iLinearGaugeX::BeginUpdate()
{
    bracket_.begin();
}

void iLinearGaugeX::EndUpdate()
{
    if (bracket_.end())
        update();
}

void iLinearGaugeX::SetTickMajorCount(int count)
{
    // Out-of-range counts are clamped rather than rejected: 1 becomes 2, so both ends of the scale
    // keep a label, and 500 becomes 100.
    majorCount_ = std::clamp(count, 2, 100);
    changed();
}

void iLinearGaugeX::SetTickMinorCount(int count)
{
    // 0 leaves the space between labelled ticks empty; more than 20 is cut to 20.
    minorCount_ = std::clamp(count, 0, 20);
    changed();
}

void iLinearGaugeX::SetPointerColor(Color color)
{
    // Only the 24 colour bits are kept: 0xFF123456 is stored as 0x123456.
    pointerColor_ = color & 0xFFFFFF;
    changed();
}

Color iLinearGaugeX::GetPointerColor(int pointer) const
{
    // Any pointer number other than 0 reads as black (0), because the gauge has only pointer 0.
    return pointer == 0 ? pointerColor_ : 0;
}

void iLinearGaugeX::SetSectionColor1(Color color)
{
    sectionColor_ = color & 0xFFFFFF;
    changed();
}

void iLinearGaugeX::SetTickMajorColor(Color color)
{
    tickMajorColor_ = color & 0xFFFFFF;
    changed();
}

void iLinearGaugeX::SetTickMinorColor(Color color)
{
    tickMinorColor_ = color & 0xFFFFFF;
    changed();
}

void iLinearGaugeX::SetTickLabelColor(Color color)
{
    tickLabelColor_ = color & 0xFFFFFF;
    changed();
}

void iLinearGaugeX::setOrientation(Qt::Orientation orientation)
{
    orientation_ = orientation;
    changed();
}

double iLinearGaugeX::filledShare() const
{
    const double span = max_ - min_;
    if (!std::isfinite(span) || span == 0 || std::isnan(position_))
        return -1;
    // Example: min 0, max 150, position 75 gives 0.5. Position 200 gives 1 and -10 gives 0. A NaN
    // or infinite span, a zero span, or a NaN position returns -1 instead.
    return std::clamp((position_ - min_) / span, 0.0, 1.0);
}

double iLinearGaugeX::widestLabel(const QFontMetricsF& fm) const
{
    const char sep = common::systemDecimalSeparator();
    double width = 0;
    // The labels are formatted with the system decimal separator, exactly as paintEvent prints
    // them, so the measured width matches the drawn text.
    for (double v : EvenTicks(min_, max_, majorCount_))
        width = std::max(width, fm.horizontalAdvance(common::toQt(ScaleLabel(v, sep))));
    return width;
}

QFont iLinearGaugeX::labelFont() const
{
    // Vertical gauges stand side by side, as narrow as their labels allow; a
    // label cut at the gauge's edge ("112.5" read as "l12.5") would misread.
    const double room = width() - 2 * kGap - kGap - kMajorTick - kGap - kMinTrack;
    // room is the width left for labels once the gaps, the major tick and a track of kMinTrack are
    // taken out; a 40 px wide gauge leaves 40-4-2-6-2-6 = 20 px. Sizes 10, 9 and 8 px are tried in
    // turn. A horizontal gauge always takes 10 px.
    for (int px = kFontPx; px > kSmallestFontPx; --px) {
        const QFont font = gaugeFont(px);
        if (orientation_ != Qt::Vertical || widestLabel(QFontMetricsF(font, this)) <= room)
            return font;
    }
    // Reached only when no larger size fits; 7 px is returned even if the labels still overflow.
    return gaugeFont(kSmallestFontPx);
}

QRectF iLinearGaugeX::trackRect() const
{
    // The metrics come from the same font paintEvent picks, so the gutter fits the labels as they
    // are drawn.
    const QFontMetricsF fm(labelFont(), this);
    const double labelWidth = widestLabel(fm);
    const QRectF r = QRectF(rect()).adjusted(kGap, kGap, -kGap, -kGap);
    if (orientation_ == Qt::Vertical) {
        // Labels left, ticks, then the track; room above and below for the end labels.
        const double left = r.left() + labelWidth + kGap + kMajorTick + kGap;
        // Half a text line is kept above and below, so the labels centred on the track's two ends
        // are not cut off.
        const double top = r.top() + fm.height() / 2;
        const double bottom = r.bottom() - fm.height() / 2;
        // The track is never narrower than kMinTrack, even when the labels need more room. The
        // bottom is kept at or below the top, so the rectangle never turns upside down.
        return QRectF(QPointF(std::min(left, r.right() - kMinTrack), top), QPointF(r.right(), std::max(top, bottom)));
    }
    // Horizontal: the track on top, ticks and labels below.
    const double bottom = r.bottom() - fm.height() - kGap - kMajorTick - kGap;
    // Half the widest label is kept free at each side, so the end labels, centred on the track's
    // ends, stay inside the widget.
    const double left = r.left() + labelWidth / 2;
    const double right = r.right() - labelWidth / 2;
    // The track is kept at least 6 px tall and never inverted, however short the widget is.
    return QRectF(QPointF(left, r.top()), QPointF(std::max(left, right), std::max(r.top() + 6, bottom)));
}

void iLinearGaugeX::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QFont font = labelFont();
    p.setFont(font);
    const QFontMetricsF fm(font, this);
    const QRectF track = trackRect();
    const bool vertical = orientation_ == Qt::Vertical;

    // Track, sunken, with the colour bar in it.
    p.fillRect(track, toQColor(sectionColor_));
    // A share of 0 or below draws no bar, which includes the -1 from an invalid scale.
    const double share = filledShare();
    if (share > 0) {
        // The bar sits 1 px inside the track so the bevel lines stay visible. A vertical bar rises
        // from the bottom; a horizontal bar grows from the left.
        QRectF bar = track.adjusted(1, 1, -1, -1);
        if (vertical)
            bar.setTop(bar.bottom() - bar.height() * share);
        else
            bar.setRight(bar.left() + bar.width() * share);
        p.fillRect(bar, toQColor(pointerColor_));
    }
    // Dark top and left edges with light bottom and right edges make the track look sunken.
    p.setPen(QColor(128, 128, 128));
    p.drawLine(track.topLeft(), track.topRight());
    p.drawLine(track.topLeft(), track.bottomLeft());
    p.setPen(QColor(240, 240, 240));
    p.drawLine(track.bottomLeft(), track.bottomRight());
    p.drawLine(track.topRight(), track.bottomRight());

    // Scale: the position along the track of a share 0..1 of the span.
    auto along = [&](double t) { return vertical ? track.bottom() - t * track.height() : track.left() + t * track.width(); };
    const std::vector<double> ticks = EvenTicks(min_, max_, majorCount_);
    const double span = max_ - min_;
    const char sep = common::systemDecimalSeparator();
    const QPen majorPen(toQColor(tickMajorColor_), 1);
    const QPen minorPen(toQColor(tickMinorColor_), 1);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        // With an invalid span every tick falls back to t = 0, so they all stack at the minimum
        // end instead of dividing by zero.
        const double t = span != 0 && std::isfinite(span) ? (ticks[i] - min_) / span : 0.0;
        const double pos = along(t);
        p.setPen(majorPen);
        if (vertical)
            p.drawLine(QPointF(track.left() - kGap - kMajorTick, pos), QPointF(track.left() - kGap, pos));
        else
            p.drawLine(QPointF(pos, track.bottom() + kGap), QPointF(pos, track.bottom() + kGap + kMajorTick));
        p.setPen(toQColor(tickLabelColor_));
        const QString label = common::toQt(ScaleLabel(ticks[i], sep));
        if (vertical) {
            // The label box runs from the widget's left edge up to the tick, and the text is
            // right-aligned so it ends next to the tick.
            const QRectF box(0, pos - fm.height() / 2, track.left() - 2 * kGap - kMajorTick, fm.height());
            p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, label);
        } else {
            const double w = fm.horizontalAdvance(label);
            p.drawText(QRectF(pos - w / 2, track.bottom() + 2 * kGap + kMajorTick, w + 1, fm.height()),
                       Qt::AlignCenter, label);
        }
        // Minor ticks are drawn only between two labelled ticks, so there are none past the last
        // label.
        if (i + 1 < ticks.size()) {
            p.setPen(minorPen);
            const double next = along(span != 0 && std::isfinite(span) ? (ticks[i + 1] - min_) / span : 0.0);
            for (int m = 1; m <= minorCount_; ++m) {
                // With 4 minor ticks, m/5 places them at 0.2, 0.4, 0.6 and 0.8 of the way to the
                // next major tick.
                const double mp = pos + (next - pos) * m / (minorCount_ + 1);
                if (vertical)
                    p.drawLine(QPointF(track.left() - kGap - kMinorTick, mp), QPointF(track.left() - kGap, mp));
                else
                    p.drawLine(QPointF(mp, track.bottom() + kGap), QPointF(mp, track.bottom() + kGap + kMinorTick));
            }
        }
    }
}

}  // namespace instruments
