#pragma once
// Status lamps: lit in their on colour, dark in their off colour. The off
// colour is a quarter of the on colour's brightness until one is set.

#include "instruments/instrument_color.h"

#include <QWidget>

#include <optional>

namespace instruments {

class LampBase : public QWidget {
    Q_OBJECT
public:
    void SetActive(bool on);
    bool Active() const { return active_; }
    void SetActiveColor(Color color);
    Color ActiveColor() const { return activeColor_; }
    void SetInactiveColor(Color color);
    Color InactiveColor() const;
    // The colour the lamp shows now.
    Color shownColor() const { return active_ ? activeColor_ : InactiveColor(); }

protected:
    explicit LampBase(QWidget* parent);

private:
    bool active_ = false;
    Color activeColor_ = 0x00FF00;  // green until set
    std::optional<Color> inactiveColor_;
};

class iLedRectangleX : public LampBase {
    Q_OBJECT
public:
    explicit iLedRectangleX(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class iLedRoundX : public LampBase {
    Q_OBJECT
public:
    explicit iLedRoundX(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace instruments
