#pragma once
// The linear bar gauge of a sensor: a scale with labelled and minor ticks and a
// colour bar that rises from the scale's minimum to the position. Vertical
// unless told otherwise (the main window shows 16 side by side).
//
// A position outside the scale fills the bar to the nearer end; a NaN position
// or a scale whose ends are equal or not finite shows no bar.

#include "instruments/instrument_color.h"
#include "instruments/update_bracket.h"

#include <QFont>
#include <QRectF>
#include <QWidget>

class QFontMetricsF;

namespace instruments {

class iLinearGaugeX : public QWidget {
    Q_OBJECT
public:
    explicit iLinearGaugeX(QWidget* parent = nullptr);

    void SetPositionMin(double value);
    void SetPositionMax(double value);
    void SetPosition(double value);
    double PositionMin() const { return min_; }
    double PositionMax() const { return max_; }
    double Position() const { return position_; }

    // A Position change inside a bracket is drawn at the closing EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    void SetTickMajorCount(int count);  // labelled ticks, both ends included (2..100)
    void SetTickMinorCount(int count);  // between two labelled ticks (0..20)
    int TickMajorCount() const { return majorCount_; }
    int TickMinorCount() const { return minorCount_; }

    void SetPointerColor(Color color);
    // Colour of pointer 0, the gauge's only pointer; 0 for any other number.
    Color GetPointerColor(int pointer) const;
    void SetSectionColor1(Color color);  // the scale's track behind the bar
    Color SectionColor1() const { return sectionColor_; }
    void SetTickMajorColor(Color color);
    void SetTickMinorColor(Color color);
    void SetTickLabelColor(Color color);
    Color TickMajorColor() const { return tickMajorColor_; }
    Color TickMinorColor() const { return tickMinorColor_; }
    Color TickLabelColor() const { return tickLabelColor_; }

    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const { return orientation_; }

    // The track in widget coordinates; the bar fills it from the minimum end.
    QRectF trackRect() const;
    // The font of the scale labels: the design face, smaller where the widest
    // label would otherwise not fit beside the track.
    QFont labelFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void changed();
    // Share of the track the bar fills, 0..1; negative for no bar.
    double filledShare() const;
    double widestLabel(const QFontMetricsF& fm) const;

    double min_ = 0.0, max_ = 150.0, position_ = 0.0;
    int majorCount_ = 7, minorCount_ = 4;
    Color pointerColor_ = 0xFF0000;
    Color sectionColor_ = 0xC0C0C0;
    Color tickMajorColor_ = 0, tickMinorColor_ = 0, tickLabelColor_ = 0;
    Qt::Orientation orientation_ = Qt::Vertical;
    UpdateBracket bracket_;
};

}  // namespace instruments
