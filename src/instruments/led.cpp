/*
 * Draws on/off lamps as widgets. LampBase holds the on state and the two colours and asks for a
 * repaint when any of them changes. iLedRectangleX paints a flat face with a raised bevel.
 * iLedRoundX paints a centred round lamp with a metal ring, a glass and a highlight, and the bevel
 * and highlight get brighter when the lamp is on.
 */
#include "instruments/led.h"

#include <QPainter>

#include <algorithm>

namespace instruments {

namespace {

// A quarter of each component, so that full 255 gives 0x40.
Color quarterOf(Color c)
{
    // Each component becomes (v + 1) / 4: 255 gives 64, 3 gives 1, and 0 stays 0.
    auto q = [c](int shift) { return (((c >> shift) & 0xFF) + 1) / 4 << shift; };
    return q(0) | q(8) | q(16);
}

}  // namespace

LampBase::LampBase(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(6, 6);
}

void LampBase::SetActive(bool on)
{
    // Setting the same state again does not trigger a repaint.
    if (active_ == on)
        return;
    active_ = on;
    update();
}

void LampBase::SetActiveColor(Color color)
{
    activeColor_ = color & 0xFFFFFF;
    update();
}

void LampBase::SetInactiveColor(Color color)
{
    inactiveColor_ = color & 0xFFFFFF;
    update();
}

Color LampBase::InactiveColor() const
{
    // Until an inactive colour has been set, the lamp's off colour is a quarter of its on colour.
    return inactiveColor_ ? *inactiveColor_ : quarterOf(activeColor_);
}

iLedRectangleX::iLedRectangleX(QWidget* parent) : LampBase(parent) {}

void iLedRectangleX::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    // The half-pixel inset puts the 1-pixel outline on pixel centres, so it is not spread over two
    // pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor face = toQColor(shownColor());
    p.fillRect(rect(), face);
    // Raised bezel: light edge top-left, shadow bottom-right, dark outline.
    p.setPen(face.lighter(Active() ? 150 : 220));
    p.drawLine(QPointF(r.left() + 1, r.bottom() - 1), QPointF(r.left() + 1, r.top() + 1));
    p.drawLine(QPointF(r.left() + 1, r.top() + 1), QPointF(r.right() - 1, r.top() + 1));
    p.setPen(face.darker(160));
    p.drawLine(QPointF(r.right() - 1, r.top() + 1), QPointF(r.right() - 1, r.bottom() - 1));
    p.drawLine(QPointF(r.right() - 1, r.bottom() - 1), QPointF(r.left() + 1, r.bottom() - 1));
    p.setPen(QColor(64, 64, 64));
    p.drawRect(r);
}

iLedRoundX::iLedRoundX(QWidget* parent) : LampBase(parent) {}

void iLedRoundX::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The lamp is a circle of the smaller side's diameter, centred in the widget.
    const double d = std::min(width(), height());
    const QRectF outer((width() - d) / 2 + 0.5, (height() - d) / 2 + 0.5, d - 1, d - 1);
    // Metal bezel ring, then the lamp glass, then a small reflection top-left.
    QLinearGradient ring(outer.topLeft(), outer.bottomRight());
    ring.setColorAt(0, QColor(230, 230, 230));
    ring.setColorAt(1, QColor(90, 90, 90));
    p.setPen(QColor(64, 64, 64));
    p.setBrush(ring);
    p.drawEllipse(outer);
    // The ring is 12% of the diameter wide, but never under 1.5 pixels, so it still shows on small
    // lamps.
    const double inset = std::max(1.5, d * 0.12);
    const QRectF glass = outer.adjusted(inset, inset, -inset, -inset);
    const QColor face = toQColor(shownColor());
    p.setPen(QPen(face.darker(170), 1));
    p.setBrush(face);
    p.drawEllipse(glass);
    const QRectF shine(glass.left() + glass.width() * 0.18, glass.top() + glass.height() * 0.12,
                       glass.width() * 0.32, glass.height() * 0.24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, Active() ? 150 : 60));
    p.drawEllipse(shine);
}

}  // namespace instruments
