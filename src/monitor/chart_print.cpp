/*
 * Prints the strip chart with six header lines above it. The chart's print options, comment font
 * and margins are set first, then the chart prints itself, and the header lines are removed
 * afterwards.
 */
#include "monitor/chart_print.h"

#include "common/design_font.h"
#include "common/program_title.h"
#include "instruments/strip_chart.h"

namespace monitor {

QStringList printHeaderLines()
{
    return {QStringLiteral(" "), QStringLiteral("RAVO xy diagram"), QStringLiteral(" "), QStringLiteral(" "),
            QStringLiteral("Printed by Tarquen / Tivex Data Logger ") + common::kVersionText,
            QString::fromLatin1(kRightsNotice)};
}

void printplot(instruments::iStripChartX& chart)
{
    // Print options and the comment font are set before the comment lines are added and the chart
    // is printed.
    chart.SetPrintOption(true);
    chart.SetPrintSetting(1);
    QFont& font = chart.PrinterCommentLinesFont();
    font.setFamily(QString::fromLatin1(common::kDesignFontFamily));  // "arial"
    font.setPointSize(12);
    font.setBold(false);
    for (const QString& line : printHeaderLines())
        chart.AddPrinterCommentLine(line);
    chart.SetPrinterMarginLeft(0.5);
    chart.SetPrinterMarginRight(0.5);
    chart.SetPrinterMarginTop(2.0);
    chart.SetPrinterMarginBottom(2.0);
    chart.PrintChart();
    // Without this, each later print would stack another six header lines on top of these.
    chart.ClearPrinterCommentLines();
}

}  // namespace monitor
