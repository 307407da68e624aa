// Each instrument drawn into a PNG under the build folder (instruments_png/),
// with a few pixels checked where the look carries meaning.

#include "instruments/led.h"
#include "instruments/linear_gauge.h"
#include "instruments/plot.h"
#include "instruments/strip_chart.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>

using namespace instruments;

namespace {

// Renders the widget off screen, saves it as the named PNG under TEST_BUILD_DIR/instruments_png,
// creating the folder if needed, and returns the same image so pixels can be checked without
// reading the file back.
QImage grabToPng(QWidget& w, const QString& name)
{
    const QString dir = QString(TEST_BUILD_DIR) + "/instruments_png";
    QDir().mkpath(dir);
    const QImage image = w.grab().toImage();
    image.save(dir + "/" + name + ".png");
    return image;
}

// QPointF::toPoint rounds to the nearest pixel; the colour goes through fromQColor so it compares
// with hex Color values such as 0x00C000.
Color pixel(const QImage& image, QPointF at)
{
    return fromQColor(image.pixelColor(at.toPoint()));
}

// One colour per sensor index; the strip chart test uses the first three and the panel all
// sixteen.
const Color kSensorColors[16] = {0xFF0000, 0x00FF00, 0x0000FF, 0x00FFFF, 0x4080FF, 0x008080, 0x800080, 0xFF00FF,
                                 0x404080, 0x000000, 0xFFFF00, 0xFF8000, 0x000080, 0x008000, 0x808040, 0x804000};

}  // namespace

TEST(InstrumentsRender, AGaugeAtHalfScaleFillsTheLowerHalfOfItsTrack)
{
    iLinearGaugeX gauge;
    gauge.resize(56, 160);
    gauge.SetPointerColor(0x00C000);
    gauge.SetPositionMax(150.0);
    // 75 is half of a scale up to 150, set between BeginUpdate and EndUpdate, so the image also
    // shows that the position is drawn after EndUpdate.
    gauge.BeginUpdate();
    gauge.SetPosition(75.0);
    gauge.EndUpdate();
    const QImage image = grabToPng(gauge, "gauge_half");
    const QRectF track = gauge.trackRect();
    const double x = track.center().x();
    // A quarter and 45 percent of the track height from the bottom lie below the half-way fill
    // edge and show the pointer colour; 55 percent and three pixels under the top lie above it and
    // show the unfilled 0xC0C0C0.
    EXPECT_EQ(pixel(image, {x, track.bottom() - track.height() * 0.25}), 0x00C000u);
    EXPECT_EQ(pixel(image, {x, track.bottom() - track.height() * 0.45}), 0x00C000u);
    EXPECT_EQ(pixel(image, {x, track.bottom() - track.height() * 0.55}), 0xC0C0C0u);
    EXPECT_EQ(pixel(image, {x, track.top() + 3}), 0xC0C0C0u);
    EXPECT_EQ(pixel(image, {1, 1}), 0xFFFFFFu);  // white background
}

TEST(InstrumentsRender, AGaugeOutsideItsScaleFillsToTheNearerEndAndAGreyedOneIsWhite)
{
    struct Case {
        double position;
        Color nearTop;
        Color nearBottom;
    };
    // 500 lies above the scale and fills the track to its top; -20 lies below it and NaN has no
    // place on it, so both leave white at either end.
    const Case cases[] = {{500.0, 0x0000FF, 0x0000FF}, {-20.0, 0xFFFFFF, 0xFFFFFF}, {NAN, 0xFFFFFF, 0xFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        iLinearGaugeX gauge;
        gauge.resize(56, 160);
        gauge.SetPointerColor(0x0000FF);
        gauge.SetSectionColor1(0xFFFFFF);  // greyed look
        gauge.SetTickMajorColor(0xC0C0C0);
        gauge.SetTickMinorColor(0xC0C0C0);
        gauge.SetTickLabelColor(0xC0C0C0);
        gauge.SetPosition(c.position);
        // Every case saves under the same name, so the file holds the last case only.
        const QImage image = grabToPng(gauge, "gauge_outside");
        const QRectF track = gauge.trackRect();
        EXPECT_EQ(pixel(image, {track.center().x(), track.top() + 3}), c.nearTop);
        EXPECT_EQ(pixel(image, {track.center().x(), track.bottom() - 3}), c.nearBottom);
    }
}

TEST(InstrumentsRender, AHorizontalGaugeFillsFromTheLeft)
{
    iLinearGaugeX gauge;
    gauge.setOrientation(Qt::Horizontal);
    gauge.resize(240, 48);
    gauge.SetPositionMin(-75.0);
    gauge.SetPosition(-30.0);  // a fifth of -75..150
    gauge.SetPointerColor(0xC000C0);
    const QImage image = grabToPng(gauge, "gauge_horizontal");
    const QRectF track = gauge.trackRect();
    // (-30 + 75) / 225 is 0.2, so the fill reaches a fifth of the track from the left: 15 percent
    // lies inside it and 25 percent outside, both on the track's middle row.
    EXPECT_EQ(pixel(image, {track.left() + track.width() * 0.15, track.center().y()}), 0xC000C0u);
    EXPECT_EQ(pixel(image, {track.left() + track.width() * 0.25, track.center().y()}), 0xC0C0C0u);
}

TEST(InstrumentsRender, LampsShowTheirOnAndOffColours)
{
    struct Case {
        const char* name;
        bool round;
        bool active;
        Color on;
        std::optional<Color> off;
        Color shown;
    };
    // 255 divided by four is 63.75, which appears as 0x40; where an inactive colour is set, that
    // colour is shown instead.
    const Case cases[] = {
        {"led_rect_lit", false, true, 0x0000FF, std::nullopt, 0x0000FF},
        {"led_rect_dark", false, false, 0x0000FF, std::nullopt, 0x000040},  // a quarter of the on colour
        {"led_rect_dark_set", false, false, 0xFF00FF, 0x400040, 0x400040},
        {"led_round_lit", true, true, 0x0080FF, std::nullopt, 0x0080FF},
        {"led_round_dark", true, false, 0x0000FF, 0x000080, 0x000080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lamp kinds are driven through LampBase, so the same setters and the centre sample
        // apply to either.
        std::unique_ptr<LampBase> lamp;
        if (c.round)
            lamp = std::make_unique<iLedRoundX>();
        else
            lamp = std::make_unique<iLedRectangleX>();
        lamp->resize(c.round ? 28 : 20, c.round ? 28 : 14);
        lamp->SetActiveColor(c.on);
        if (c.off)
            lamp->SetInactiveColor(*c.off);
        lamp->SetActive(c.active);
        // ActiveColor must still report the on colour after SetInactiveColor and SetActive(false).
        EXPECT_EQ(lamp->ActiveColor(), c.on);
        const QImage image = grabToPng(*lamp, c.name);
        // The centre of the widget's rect lies inside the lamp for both the 20x14 rectangle and
        // the 28x28 round one.
        EXPECT_EQ(pixel(image, QRectF(lamp->rect()).center()), c.shown);
    }
}

TEST(InstrumentsRender, TheStripChartDrawsAChannelAtItsValue)
{
    // The loop below sets this clock one second further each step before calling SetXNow on the
    // chart that uses it.
    common::ManualClock clock({2023, 6, 19, 12, 0, 0});
    iStripChartX chart;
    chart.setClock(&clock);
    chart.resize(1100, 260);
    chart.RemoveAllChannels();
    chart.ClearAllData();
    // The panel test advances X by t / 86400 per second, so X counts days and 1/720 is two
    // minutes, slightly less than the 130 one-second steps.
    chart.SetXAxisSpan(1.0 / 720);
    // Three sensors of six channels each, all in the sensor's colour; the third argument runs 0..4
    // with the sixth channel back at 0, and only each sensor's first channel gets 2 as the last.
    for (int s = 0; s < 3; ++s)
        for (int k = 0; k < 6; ++k)
            chart.AddChannel(QString("Value  %1%2").arg(s + 1).arg(k + 1), kSensorColors[s], k < 5 ? k : 0,
                             k == 0 ? 2 : 1);
    for (int t = 0; t < 130; ++t) {
        clock.set({2023, 6, 19, 12, t / 60, t % 60});
        chart.BeginUpdate();
        chart.SetXNow();
        for (int c = 0; c < chart.channelCount(); ++c) {
            // Channel 0 stays at 75 for the pixel check below; the others are sine waves offset by
            // channel.
            const double v = c == 0 ? 75.0 : 20 + 8 * c + 10 * std::sin(t / 9.0 + c);
            chart.AddPoint(c, -1, v);
        }
        chart.EndUpdate();
    }
    chart.setCursorIndex(100);
    const QImage image = grabToPng(chart, "strip_chart");
    const QRectF plot = chart.plotArea();
    // Channel 0 is a flat line at 75 of 0..150: the plot's middle row.
    const double y = plot.bottom() - plot.height() / 2;
    // The line may land one pixel above or below the computed middle row, so three rows are tried
    // at 30 percent across the plot.
    bool found = false;
    for (int dy = -1; dy <= 1; ++dy)
        found = found || pixel(image, {plot.left() + plot.width() * 0.3, y + dy}) == 0xFF0000u;
    EXPECT_TRUE(found);
    EXPECT_EQ(pixel(image, {plot.left() + 3, plot.top() + 40}), fromQColor(QColor(168, 168, 168)));
}

TEST(InstrumentsRender, ThePlotDrawsBarsAndTheAlarmLine)
{
    iPlotX plot;
    plot.resize(560, 260);
    plot.RemoveAllChannels();
    plot.AddChannel();
    plot.Channel(0).SetTraceLineWidth(3);
    plot.Channel(0).SetColor(0xC000C0);
    plot.Channel(0).SetTitleText("Signal absolut");
    plot.AddChannel();
    plot.Channel(1).SetTraceLineWidth(3);
    plot.Channel(1).SetColor(0x0000FF);
    plot.SetTitleText("COT temperature difference");
    // X runs 0..17 and Y -10..15, which mapX and mapY below reproduce to turn data values into
    // pixel positions.
    plot.XAxis(0).SetMin(0.0);
    plot.XAxis(0).SetSpan(17.0);
    plot.YAxis(0).SetMin(-10.0);
    plot.YAxis(0).SetSpan(25.0);
    plot.YAxis(0).SetMinorCount(4);
    plot.YAxis(0).SetTitle("Temperature difference in degree C");
    plot.ClearAllData();
    for (int k = 0; k < 16; ++k) {
        plot.BeginUpdate();
        // Bars at x 1..16 whose values cycle -3.2, -0.7, 1.8, 4.3, 6.8; each point gets width 0.5.
        plot.Channel(0).AddXY(k + 1, (k % 5) * 2.5 - 3.2);
        plot.Channel(0).SetPointWidth(k, 0.5);
        plot.EndUpdate();
    }
    for (int x = 0; x <= 17; ++x) {
        plot.BeginUpdate();
        // A flat line at 12 over the whole X span, one point per unit.
        plot.Channel(1).AddXY(x, 12.0);
        plot.EndUpdate();
    }
    const QImage image = grabToPng(plot, "plot_diff");
    const QRectF data = plot.dataRect();
    auto mapX = [&](double x) { return data.left() + x / 17.0 * data.width(); };
    // Y is measured up from the data rect's bottom, -10 mapping to the bottom and 15 to the top.
    auto mapY = [&](double y) { return data.bottom() - (y + 10.0) / 25.0 * data.height(); };
    // Bar of sensor 3 (x = 3) reaches 1.8 from 0; sensor 1's reaches -3.2 below 0.
    EXPECT_EQ(pixel(image, {mapX(3), mapY(1.0)}), 0xC000C0u);
    EXPECT_EQ(pixel(image, {mapX(1), mapY(-2.0)}), 0xC000C0u);
    // x 3.5 lies between the bars at 3 and 4, so at height 1 the bar colour must not appear there.
    EXPECT_NE(pixel(image, {mapX(3.5), mapY(1.0)}), 0xC000C0u);  // between bars
    EXPECT_EQ(pixel(image, {mapX(8.5), mapY(12.0)}), 0x0000FFu);  // the alarm line
}

TEST(InstrumentsRender, APanelOfSixteenGaugesWithLampsAndTheChart)
{
    // The main window's look, for the eye: 16 gauges with legend lamps, the
    // status lamps and the chart under them.
    QWidget panel;
    panel.resize(1280, 560);
    // The layout is installed on the panel and the widgets added to it become the panel's
    // children, so the raw new calls are freed with the panel.
    auto* column = new QVBoxLayout(&panel);
    auto* gauges = new QHBoxLayout;
    column->addLayout(gauges);
    for (int s = 0; s < 16; ++s) {
        auto* cell = new QVBoxLayout;
        auto* gauge = new iLinearGaugeX;
        gauge->setFixedSize(56, 170);
        gauge->SetPointerColor(kSensorColors[s]);
        gauge->SetPosition(10.0 + 8.5 * s);
        if (s >= 12) {  // absent sensors are greyed
            gauge->SetSectionColor1(0xFFFFFF);
            gauge->SetTickMajorColor(0xC0C0C0);
            gauge->SetTickMinorColor(0xC0C0C0);
            gauge->SetTickLabelColor(0xC0C0C0);
            gauge->SetPosition(0.0);
        }
        auto* legend = new iLedRectangleX;
        legend->setFixedSize(30, 10);
        legend->SetActiveColor(kSensorColors[s]);
        legend->SetActive(true);
        auto* alarm = new iLedRoundX;
        alarm->setFixedSize(18, 18);
        alarm->SetActiveColor(0x0000FF);
        // Only sensor 4's alarm lamp is lit.
        alarm->SetActive(s == 4);
        cell->addWidget(gauge);
        cell->addWidget(legend, 0, Qt::AlignHCenter);
        cell->addWidget(alarm, 0, Qt::AlignHCenter);
        gauges->addLayout(cell);
    }
    auto* chart = new iStripChartX;
    chart->setMinimumHeight(240);
    column->addWidget(chart);
    chart->RemoveAllChannels();
    chart->ClearAllData();
    chart->SetXAxisSpan(1.0 / 24);
    for (int s = 0; s < 16; ++s)
        chart->AddChannel(QString("Value %1").arg(s + 1), kSensorColors[s], s % 5, s % 2 + 1);
    // 900 samples four seconds apart over one hour, from X 45096.5 on, so they fit the span of
    // 1/24 set above.
    for (int t = 0; t < 3600; t += 4) {
        chart->BeginUpdate();
        chart->SetX(45096.5 + t / 86400.0);
        for (int s = 0; s < 16; ++s)
            chart->AddPoint(s, -1, 10 + 8 * s + 6 * std::sin(t / 300.0 + s) + (t * 7 + s * 13) % 5);
        chart->EndUpdate();
    }
    const QImage image = grabToPng(panel, "panel");
    // Only a non-null image is checked; the saved PNG is for inspection by eye.
    EXPECT_FALSE(image.isNull());
}
