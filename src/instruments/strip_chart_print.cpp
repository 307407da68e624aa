// Printing of the strip chart: the comment lines at the top of the page, the
// chart below them, drawn by its own draw routine straight onto the printer's
// painter so that the page keeps vector lines and real text.

#include "instruments/strip_chart.h"
#include "common/message_box.h"
#include "common/owner_modality.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace instruments {

bool iStripChartX::choosePrinter(QPrinter& printer)
{
    QPrintDialog dialog(&printer, this);
    common::holdUpOnlyItsOwners(dialog);
    return dialog.exec() == QDialog::Accepted;
}

void iStripChartX::PrintChart()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!choosePrinter(printer))
        return;
    if (PrintChartTo(printer))
        return;
    const QString target = printer.outputFileName().isEmpty()
                               ? QStringLiteral("on the printer \"%1\"").arg(printer.printerName())
                               : QStringLiteral("into the file \"%1\"").arg(printer.outputFileName());
    common::showMessage(this, QStringLiteral("The chart could not be printed %1.").arg(target));
}

bool iStripChartX::PrintChartTo(QPrinter& printer)
{
    printer.setPageMargins(QMarginsF(marginLeft_, marginTop_, marginRight_, marginBottom_), QPageLayout::Inch);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF page(0, 0, printer.width(), printer.height());
    const double scale = printer.resolution() / 96.0;

    painter.setFont(commentFont_);
    painter.setPen(Qt::black);
    const QFontMetricsF fm(commentFont_, &printer);
    double y = page.top();
    for (const QString& line : commentLines_) {
        painter.drawText(QPointF(page.left(), y + fm.ascent()), line);
        y += fm.lineSpacing();
    }
    if (!commentLines_.isEmpty())
        y += fm.lineSpacing() / 2;

    const QRectF chartArea(page.left(), y, page.width(), std::max(0.0, page.bottom() - y));
    drawChart(painter, chartArea, DrawStyle{scale, 2});
    const bool ended = painter.end();
    return ended && printer.printerState() != QPrinter::Error;
}

}  // namespace instruments
