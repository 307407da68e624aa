/*
 * Prints iStripChartX into PDF files and reads them back with the Poppler command-line tools
 * through popplerOutput. The checks cover page count, how often each header line occurs, where the
 * header lines sit, and that no raster image is embedded. printWithHeader repeats the main
 * window's order: print settings, font, comment lines, margins, then PrintChartTo, and finally
 * clearing the lines. A subclass that overrides choosePrinter sends PrintChart to a folder that
 * does not exist, and ModalWatcher catches the resulting message box.
 */
#include "instruments/strip_chart.h"

#include "support/modal_watcher_gui.h"
#include "support/poppler_gui.h"
#include "support/temp_folder.h"

#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using instruments::iStripChartX;
using testsupport::popplerOutput;

namespace {

// Blank header entries hold a single space; the text check skips them and the first entry.
const QStringList kHeader = {" ", "RAVO xy diagram", " ", " ",
                             "Printed by Tarquen / Tivex Data Logger Version 3.16_1",
                             "All rights reserved by the maker"};

// The main window's print: font, six header lines, margins, print, clear.
bool printWithHeader(iStripChartX& chart, const std::filesystem::path& pdf)
{
    chart.SetPrintOption(true);
    chart.SetPrintSetting(1);
    // PrinterCommentLinesFont returns a reference, so these changes act on the chart's own font.
    QFont& font = chart.PrinterCommentLinesFont();
    font.setFamily("arial");
    font.setPointSize(12);
    font.setBold(false);
    for (const QString& line : kHeader)
        chart.AddPrinterCommentLine(line);
    chart.SetPrinterMarginLeft(0.5);
    chart.SetPrinterMarginRight(0.5);
    chart.SetPrinterMarginTop(2.0);
    chart.SetPrinterMarginBottom(2.0);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    printer.setPageOrientation(QPageLayout::Landscape);
    const bool ok = chart.PrintChartTo(printer);
    // The lines are cleared whether or not printing worked. Otherwise a second print would carry
    // each line twice, and the per-round count of 1 would fail.
    chart.ClearPrinterCommentLines();
    return ok;
}

// A chart with a day's worth of one channel at one point a minute.
void fill(iStripChartX& chart)
{
    chart.RemoveAllChannels();
    chart.ClearAllData();
    chart.AddChannel("Value  11", 0xFF0000, 0, 2);
    chart.AddChannel("Value  12", 0x00FF00, 1, 1);
    // A span of 0.25 day is six hours of a day filled at one row per minute, so the window holds
    // the last six hours.
    chart.SetXAxisSpan(0.25);
    for (int m = 0; m < 24 * 60; ++m) {
        chart.BeginUpdate();
        chart.SetX(45096.0 + m / 1440.0);
        // Channel 0 swings between 25 and 125, and channel 1 counts 20 to 49 and repeats.
        chart.AddPoint(0, -1, 75 + 50 * std::sin(m / 60.0));
        chart.AddPoint(1, -1, 20 + m % 30);
        chart.EndUpdate();
    }
}

class FailingPrinterChart : public iStripChartX {
public:
    QString file;

protected:
    // No dialog is shown: the printer is pointed at file and the choice is always accepted, so
    // PrintChart goes on to print.
    bool choosePrinter(QPrinter& printer) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    }
};

}  // namespace

TEST(StripChartPrint, APdfPageHoldsTheCommentLinesOnceAndTheChartAsVectors)
{
    testsupport::TempFolder dir;
    iStripChartX chart;
    fill(chart);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const auto pdf = dir / ("chart" + std::to_string(round) + ".pdf");
        ASSERT_TRUE(printWithHeader(chart, pdf));
        ASSERT_TRUE(std::filesystem::exists(pdf));
        EXPECT_TRUE(chart.printerCommentLines().isEmpty());
        const QString file = QString::fromStdString(pdf.string());
        // pdfinfo reports the page count; exactly one page is expected.
        EXPECT_TRUE(popplerOutput("pdfinfo", {file}).contains(QRegularExpression("Pages:\\s+1\\n")));
        const QString text = popplerOutput("pdftotext", {"-layout", file, "-"});
        for (const QString& line : kHeader.mid(1)) {
            if (line.trimmed().isEmpty())
                continue;
            EXPECT_EQ(text.count(line), 1) << line.toStdString();
        }
        EXPECT_TRUE(text.contains("6/19 18:00:00")) << text.toStdString();  // an X label of the chart
        // Vector output: no picture of the chart in the file.
        const QString images = popplerOutput("pdfimages", {"-list", file});
        // pdfimages -list prints two header lines plus one line per image, so two line breaks mean
        // no image.
        EXPECT_EQ(images.count('\n'), 2) << images.toStdString();  // the list's two header lines
    }
}

TEST(StripChartPrint, TheMarginsPlaceTheCommentLines)
{
    testsupport::TempFolder dir;
    iStripChartX chart;
    fill(chart);
    const auto pdf = dir / "margins.pdf";
    ASSERT_TRUE(printWithHeader(chart, pdf));  // left 0.5 inch, top 2 inches
    const QString words = popplerOutput("pdftotext", {"-bbox", QString::fromStdString(pdf.string()), "-"});
    const QRegularExpression ravo("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>RAVO<");
    const auto m = ravo.match(words);
    ASSERT_TRUE(m.hasMatch()) << words.toStdString();
    // In points (72 an inch) from the page's top left; the second line.
    EXPECT_NEAR(m.captured(1).toDouble(), 36.0, 3.0);
    EXPECT_GT(m.captured(2).toDouble(), 144.0);
    EXPECT_LT(m.captured(2).toDouble(), 144.0 + 2 * 20.0);
}

TEST(StripChartPrint, AnEmptyChartPrintsItsScales)
{
    testsupport::TempFolder dir;
    iStripChartX chart;
    chart.RemoveAllChannels();
    chart.ClearAllData();
    const auto pdf = dir / "empty.pdf";
    ASSERT_TRUE(printWithHeader(chart, pdf));
    const QString text = popplerOutput("pdftotext", {QString::fromStdString(pdf.string()), "-"});
    EXPECT_TRUE(text.contains("RAVO xy diagram"));
    // An empty chart must still print its scale labels, 150 among them.
    EXPECT_TRUE(text.contains("150"));
}

TEST(StripChartPrint, AFailedPrintIsReportedToTheOperator)
{
    testsupport::TempFolder dir;
    FailingPrinterChart chart;
    fill(chart);
    chart.file = QString::fromStdString((dir / "missing-folder" / "chart.pdf").string());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(chart.file);
    // PrintChartTo reports false when the output file cannot be created.
    EXPECT_FALSE(chart.PrintChartTo(printer));

    testsupport::ModalWatcher watcher;
    // PrintChart takes its printer from choosePrinter and, on failure, shows exactly one modal
    // message.
    chart.PrintChart();
    ASSERT_EQ(watcher.messages().size(), 1);
    EXPECT_TRUE(watcher.messages()[0].startsWith("Ravo-Derevu1|The chart could not be printed into the file"))
        << watcher.messages()[0].toStdString();
}
