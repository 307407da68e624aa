#pragma once
// The xy plot of the temperature diagrams: channels of points drawn as a line
// or, point by point, as bars of a given width; a titled Y axis and an X axis
// whose line and labels are not drawn; no legend, tool bar or cursor.
//
// Channel(n), XAxis(n) and YAxis(n) for a channel or axis that does not exist
// give a detached object: what is set on it is kept nowhere and drawn nowhere.

#include "instruments/instrument_color.h"
#include "instruments/update_bracket.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace instruments {

class iPlotX;

class PlotChannel {
public:
    explicit PlotChannel(iPlotX* owner = nullptr) : owner_(owner) {}

    void SetTitleText(const QString& text);
    QString TitleText() const { return title_; }
    void SetColor(instruments::Color color);
    instruments::Color Color() const { return color_; }
    void SetTraceLineWidth(int width);  // pixels, 1..20
    int TraceLineWidth() const { return lineWidth_; }
    void SetChannelOption(bool on) { option_ = on; }
    bool ChannelOption() const { return option_; }

    // Appends a point and gives its index. A NaN or infinite coordinate is
    // kept (the index counts) but not drawn.
    int AddXY(double x, double y);
    // Draws that point as a bar of that width in X units, from the Y axis's
    // zero (or its nearer end) to the point; a width of 0 or less draws it as
    // part of the line again. An index that does not exist is ignored.
    void SetPointWidth(int index, double width);

    int pointCount() const { return static_cast<int>(points_.size()); }
    double pointX(int index) const;
    double pointY(int index) const;
    double pointWidth(int index) const;  // 0 for a line point
    void clearPoints();

private:
    friend class iPlotX;
    struct Point {
        double x, y, width;
    };
    void changed();

    iPlotX* owner_;
    QString title_;
    instruments::Color color_ = 0x0000FF;
    int lineWidth_ = 1;
    bool option_ = false;
    std::vector<Point> points_;
};

class PlotAxis {
public:
    explicit PlotAxis(iPlotX* owner = nullptr) : owner_(owner) {}

    void SetMin(double min);    // ignored unless finite
    void SetSpan(double span);  // ignored unless finite and > 0
    double Min() const { return min_; }
    double Span() const { return span_; }
    void SetTitle(const QString& title);
    QString Title() const { return title_; }
    void SetMinorCount(int count);  // minor ticks between two labelled ones, 0..20
    int MinorCount() const { return minorCount_; }

    // Kept only.
    void SetAxisFlagA(bool on) { flags_[0] = on; }
    void SetAxisFlagB(bool on) { flags_[1] = on; }
    void SetAxisFlagC(bool on) { flags_[2] = on; }
    void SetAxisFlagD(bool on) { flags_[3] = on; }
    void SetAxisFlagE(bool on) { flags_[4] = on; }
    void SetAxisFlagF(bool on) { flags_[5] = on; }
    bool AxisFlagA() const { return flags_[0]; }
    bool AxisFlagB() const { return flags_[1]; }
    bool AxisFlagC() const { return flags_[2]; }
    bool AxisFlagD() const { return flags_[3]; }
    bool AxisFlagE() const { return flags_[4]; }
    bool AxisFlagF() const { return flags_[5]; }
    void SetAxisCountA(int count) { countA_ = count; }
    int AxisCountA() const { return countA_; }
    void SetAxisValueA(double value) { valueA_ = value; }
    double AxisValueA() const { return valueA_; }

private:
    void changed();

    iPlotX* owner_;
    double min_ = 0.0, span_ = 100.0;
    QString title_;
    int minorCount_ = 1;
    bool flags_[6] = {};
    int countA_ = 0;
    double valueA_ = 0.0;
};

class iPlotX : public QWidget {
    Q_OBJECT
public:
    explicit iPlotX(QWidget* parent = nullptr);  // starts with one channel
    ~iPlotX() override;

    void RemoveAllChannels();
    int AddChannel();  // gives its number: 0, 1, ... after RemoveAllChannels
    int channelCount() const { return static_cast<int>(channels_.size()); }
    PlotChannel& Channel(int channel);
    PlotAxis& XAxis(int axis);
    PlotAxis& YAxis(int axis);
    void SetTitleText(const QString& text);
    QString TitleText() const { return title_; }
    void SetInitSetting(int value) { initSetting_ = value; }
    int InitSetting() const { return initSetting_; }
    void BeginUpdate();
    void EndUpdate();
    void ClearAllData();  // points go; channel settings stay

    // Where the data is drawn, in widget coordinates.
    QRectF dataRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class PlotChannel;
    friend class PlotAxis;
    void changed();

    std::vector<std::unique_ptr<PlotChannel>> channels_;
    PlotAxis xAxis_{this};
    PlotAxis yAxis_{this};
    PlotChannel detachedChannel_;
    PlotAxis detachedAxis_;
    QString title_;
    int initSetting_ = 0;
    UpdateBracket bracket_;
};

}  // namespace instruments
