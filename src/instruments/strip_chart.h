#pragma once
// The strip chart of the main window: channels of values over a date-and-time
// X axis (days from 30 December 1899), a data cursor the operator moves with
// the mouse and the arrow keys, and printing with comment lines above the chart.
// The points live in a ChartStore; this class adds channel looks, scales, the
// visible window, the cursor and the drawing.
//
// Bad input is absorbed, never drawn: a point for a channel that does not
// exist, or with a NaN or infinite value, is dropped; operations on a channel
// number out of range do nothing (reads give NaN, "", false or 0); a history
// length or capacity below 1 is ignored; an empty chart draws its scales only.

#include "common/date_time.h"
#include "instruments/chart_store.h"
#include "instruments/instrument_color.h"
#include "instruments/update_bracket.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
class QPaintDevice;
class QPrinter;

namespace instruments {

struct ChartDrawStyle {
    double scale = 1.0;  // device units per screen pixel (pens, fonts, gaps)
    int oversample = 1;  // trace columns per screen pixel
};

class iStripChartX : public QWidget {
    Q_OBJECT
public:
    explicit iStripChartX(QWidget* parent = nullptr);
    ~iStripChartX() override;

    // Where SetXNow reads the time (the system clock unless set); the clock
    // must outlive the chart.
    void setClock(const common::Clock* clock);

    // --- channels ---
    void RemoveAllChannels();
    void ClearAllData();  // every point goes; channels, scales and options stay
    // Line style 0 solid, 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot (any
    // other is drawn solid); width 1 or 2 pixels (others taken into 1..2).
    // Gives the channel's number: 0, 1, ... in creation order after
    // RemoveAllChannels.
    int AddChannel(const QString& name, Color color, int lineStyle, int lineWidth);
    void SetChannelVisible(int channel, bool visible);  // a hidden channel keeps taking points

    int channelCount() const { return static_cast<int>(channels_.size()); }
    bool channelVisible(int channel) const;
    QString channelName(int channel) const;
    Color channelColor(int channel) const;
    int channelLineStyle(int channel) const;
    int channelLineWidth(int channel) const;

    // --- points ---
    void SetXNow();             // the clock's present time, as days
    void SetX(double x);        // days
    // Appends the value to the channel at the current X. The second argument,
    // a point index, is always passed as -1 and not used.
    // The first point after SetX/SetXNow opens a new data index; a second point
    // for a channel in the same data index opens the next one at the same X.
    void AddPoint(int channel, int pointIndex, double value);
    // Drawing waits for the EndUpdate that closes the outermost bracket; an
    // EndUpdate without a BeginUpdate is ignored.
    void BeginUpdate();
    void EndUpdate();
    int dataCount() const { return store_.rowCount(); }

    // --- scales ---
    void SetYAxisRange(double min, double max);  // ignored unless both finite and min < max
    double yAxisMin() const { return yMin_; }
    double yAxisMax() const { return yMax_; }
    void SetYAxisTickMajorCount(int count);  // labelled ticks, both ends included
    void SetYAxisTickMinorCount(int count);  // between two labelled ticks
    int yAxisTickMajorCount() const { return yMajor_; }
    int yAxisTickMinorCount() const { return yMinor_; }
    void SetXAxisSpan(double days);  // ignored unless finite and > 0
    void SetXAxisMin(double days);   // the window's left edge while the chart holds no point
    double xAxisSpan() const { return xSpan_; }
    double xAxisMin() const { return xMin_; }
    // X window drawn now: it ends at the newest point (or, after the operator
    // moved the cursor out of the window, where the cursor took it).
    std::pair<double, double> visibleXRange() const;

    // --- history and capacity ---
    // Both set how many data indexes the chart keeps (the oldest go first):
    // SetHistoryLength in logging mode, SetDataCapacity for a replayed file;
    // the later call counts. Below 1 is ignored, above 100,000,000 taken as
    // 100,000,000. Memory is taken as points come, not reserved.
    void SetHistoryLength(int points);
    void SetDataCapacity(int points);
    void SetDataCapacityLow(int points) { capacityLow_ = points; }
    void SetDataCapacityHigh(int points) { capacityHigh_ = points; }
    int historyLength() const { return historyLength_; }
    int dataCapacity() const { return capacity_; }
    int dataCapacityLow() const { return capacityLow_; }
    int dataCapacityHigh() const { return capacityHigh_; }
    std::int64_t keptDataCount() const { return store_.rowLimit(); }

    // --- options kept for the window code ---
    void SetInitOption(bool on) { initOption_ = on; }
    bool InitOption() const { return initOption_; }
    void SetToggleOption(bool on) { toggleOption_ = on; }
    bool ToggleOption() const { return toggleOption_; }
    void SetPrintOption(bool on) { printOption_ = on; }
    bool PrintOption() const { return printOption_; }
    void SetPrintSetting(int value) { printSetting_ = value; }
    int PrintSetting() const { return printSetting_; }

    // --- data cursor ---
    // Data index under the cursor; -1 before the operator placed it, after
    // ClearAllData and once its data index was dropped from the history.
    int CursorIndex() const;
    double XValueAt(int index) const;  // NaN for an index that does not exist
    // The value the channel holds at that data index: the value added there,
    // exactly as it was added (every number of at most 6 significant digits,
    // which covers every 16-bit word and its tenths, comes back as the same
    // double); where the channel got no point at that index, the last value it
    // got before it; NaN where it has none or the channel or index does not exist.
    double ChannelValueAt(int channel, int index) const;
    // Moves the cursor as the operator does (CursorChange when it moves); an
    // index out of range is ignored.
    void setCursorIndex(int index);
    // The channel whose value the cursor's read-out box shows: the visible
    // channel nearest to where the operator last clicked, kept while the
    // cursor moves by keys; until a click (or once that channel is hidden or
    // gone), the first visible channel that holds a value at the cursor. -1
    // when none does.
    int cursorChannel() const;
    // The box's text, "<channel name>: <value>", or "" when nothing is shown.
    QString cursorReadoutText() const;

    // --- printing ---
    QFont& PrinterCommentLinesFont() { return commentFont_; }
    void AddPrinterCommentLine(const QString& text);
    void ClearPrinterCommentLines();
    QStringList printerCommentLines() const { return commentLines_; }
    // Page margins in inches (0.5 each until set); a negative or non-finite
    // margin is taken as 0.
    void SetPrinterMarginLeft(double inches);
    void SetPrinterMarginRight(double inches);
    void SetPrinterMarginTop(double inches);
    void SetPrinterMarginBottom(double inches);
    double printerMarginLeft() const { return marginLeft_; }
    double printerMarginRight() const { return marginRight_; }
    double printerMarginTop() const { return marginTop_; }
    double printerMarginBottom() const { return marginBottom_; }
    // The operator picks a printer or a PDF file; the chart is printed with
    // the comment lines above it; a failed print is reported in a message box.
    void PrintChart();
    // Prints onto that printer without a dialog; false when it cannot print.
    bool PrintChartTo(QPrinter& printer);

    // --- drawing ---
    using DrawStyle = ChartDrawStyle;
    // The one draw routine: screen, printer and benchmarks paint through it.
    void drawChart(QPainter& painter, const QRectF& area, const DrawStyle& style = {}) const;

    const ChartStore& store() const { return store_; }
    // The plotting area on the widget (inside the scale labels).
    QRectF plotArea() const;

signals:
    void CursorChange();
    void ChartToggle();  // on a double click

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Lets the operator pick the printer; false when cancelled. The dialog
    // holds up only the chart's window and its owners, as a message box does.
    virtual bool choosePrinter(QPrinter& printer);

private:
    struct ChannelLook {
        QString name;
        Color color = 0;
        int lineStyle = 0;
        int lineWidth = 1;
        bool visible = true;
    };
    static QFont labelFont(double scale);
    // The plotting area inside `area`, leaving room for the scale labels.
    QRectF plotRect(const QRectF& area, const QFont& font, const QPaintDevice* device, double scale) const;
    void drawTraces(QPainter& painter, const QRectF& plot, double x0, double x1, double scale, int oversample) const;
    void changed();
    void moveCursorToRow(std::int64_t row);
    void cursorFromMouse(double px);
    void pickCursorChannel(double py);
    void keepCursorInView();

    ChartStore store_;
    std::vector<ChannelLook> channels_;
    common::SystemClock systemClock_;
    const common::Clock* clock_ = &systemClock_;
    UpdateBracket bracket_;

    double yMin_ = 0.0, yMax_ = 150.0;
    int yMajor_ = 7, yMinor_ = 4;
    double xSpan_ = 20.0;    // design window 45076.6 .. 45096.6
    double xMin_ = 45076.6;
    bool anchored_ = false;  // window placed by a cursor move instead of following the newest point
    double anchorRight_ = 0.0;

    int historyLength_ = 0;
    int capacity_ = 0;
    int capacityLow_ = 0, capacityHigh_ = 0;
    bool initOption_ = false, toggleOption_ = false, printOption_ = false;
    int printSetting_ = 0;

    std::int64_t cursorRow_ = -1;
    int cursorChannel_ = -1;  // picked by a click; -1: the first visible one

    QImage frame_;  // the picture of the last repaint
    // Buffers the draw routine reuses from one repaint to the next.
    struct DrawScratch;
    struct DrawScratchHolder {
        DrawScratchHolder();
        ~DrawScratchHolder();
        DrawScratch& operator*() const { return *scratch; }
        std::unique_ptr<DrawScratch> scratch;
    };
    DrawScratchHolder scratch_;
    QFont commentFont_;
    QStringList commentLines_;
    double marginLeft_ = 0.5, marginRight_ = 0.5, marginTop_ = 0.5, marginBottom_ = 0.5;
};

}  // namespace instruments
