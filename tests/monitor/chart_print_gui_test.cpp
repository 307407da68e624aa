// "Print xy diagram" from the main window's File menu, through the print
// dialog into a PDF that poppler reads back: the six header lines in Arial
// (Liberation Sans), once each, in live mode, twice in a row and in file mode.

#include "monitor/chart_print.h"

#include "common/measurement_data.h"
#include "instruments/strip_chart.h"
#include "support/modal_watcher_gui.h"
#include "support/poppler_gui.h"
#include "support/pty_pair.h"
#include "support/temp_folder.h"
#include "window/frm_main.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using testsupport::ModalWatcher;
using testsupport::popplerOutput;
using testsupport::TempFolder;
using testsupport::writeFile;

namespace {

// Answers the print dialog with a PDF file, the file dialog with a file to load.
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pty.linkAs(folder.path(), 1);
        writeFile(folder / "Ravo-derevu1.ini",
                  "[RAVO-LOGGER Version 3.16_1]\r\nCOM=1\r\nBAUDRATE=9600\r\nINSTALLATION=Main_Engine\r\n"
                  "REFRESH=2\r\nPASSWORD=tpx\r\nAUTOSTART=0\r\nSWAPDATE=0\r\n");
        watcher.setAnswer([this](QWidget* modal) {
            if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
                ++printDialogs;
                // The dialog's own "print to file" choice, with the file name typed in.
                auto* name = print->findChild<QLineEdit*>("filename");
                ASSERT_NE(name, nullptr);
                name->setText(pdf);
                print->accept();
            } else if (!testsupport::answerFileDialog(modal, fileToLoad)) {
                if (auto* dlg = qobject_cast<QDialog*>(modal))
                    dlg->accept();
            }
        });
        window = std::make_unique<window::FrmMain>(data, QString::fromStdString(folder.path().string()),
                                                    QString::fromStdString(folder.path().string()), clock);
        window->setEndProcess([] {});
        ASSERT_TRUE(window->Form_Load());
    }

    // File > "Print xy diagram" into `name` in the temporary folder; the PDF's text.
    QString print(const std::string& name)
    {
        pdf = QString::fromStdString((folder / name).string());
        window->controls().MenuFilePrint->trigger();
        return popplerOutput("pdftotext", {"-layout", pdf, "-"});
    }

    TempFolder folder;
    testsupport::PtyPair pty;
    common::MeasurementData data;
    common::ManualClock clock{{2024, 2, 3, 14, 5, 9}};
    ModalWatcher watcher;
    std::unique_ptr<window::FrmMain> window;
    QString pdf;
    QString fileToLoad;
    int printDialogs = 0;
};

void expectHeaderOnce(const QString& text)
{
    const QStringList header = monitor::printHeaderLines();
    ASSERT_EQ(header.size(), 6);
    EXPECT_EQ(header[0], " ");
    EXPECT_EQ(header[2], " ");
    EXPECT_EQ(header[3], " ");
    for (const QString& line : {header[1], header[4], header[5]})
        EXPECT_EQ(text.count(line), 1) << line.toStdString() << "\n" << text.toStdString();
}

TEST_F(PrintTest, TheHeaderLinesArePrintedOnceAboveTheChart)
{
    const QString text = print("live.pdf");
    ASSERT_EQ(printDialogs, 1);
    EXPECT_TRUE(text.contains("RAVO xy diagram"));
    EXPECT_TRUE(text.contains("Printed by Tarquen / Tivex Data Logger Version 3.16_1"));
    EXPECT_TRUE(text.contains("Copyright Tarquen / Tivex. All rights reserved."));
    expectHeaderOnce(text);
    // In the lines' order, above the chart's scale.
    EXPECT_LT(text.indexOf("RAVO xy diagram"), text.indexOf("Printed by"));
    EXPECT_LT(text.indexOf("Printed by"), text.indexOf("Copyright"));
    EXPECT_LT(text.indexOf("Copyright"), text.indexOf("150"));

    instruments::iStripChartX& chart = *window->controls().iStripChartX1;
    EXPECT_TRUE(chart.printerCommentLines().isEmpty());
    EXPECT_TRUE(chart.PrintOption());
    EXPECT_EQ(chart.PrintSetting(), 1);
    EXPECT_EQ(chart.PrinterCommentLinesFont().family(), "Liberation Sans");  // Arial's metrics
    EXPECT_EQ(chart.PrinterCommentLinesFont().pointSize(), 12);
    EXPECT_FALSE(chart.PrinterCommentLinesFont().bold());
    EXPECT_EQ(chart.printerMarginLeft(), 0.5);
    EXPECT_EQ(chart.printerMarginRight(), 0.5);
    EXPECT_EQ(chart.printerMarginTop(), 2.0);
    EXPECT_EQ(chart.printerMarginBottom(), 2.0);

    // "arial" is printed in its metric twin.
    const QString fonts = popplerOutput("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains("LiberationSans")) << fonts.toStdString();
}

TEST_F(PrintTest, TwoPrintsInARowEachCarryTheSixLines)
{
    expectHeaderOnce(print("first.pdf"));
    expectHeaderOnce(print("second.pdf"));
    EXPECT_EQ(printDialogs, 2);
}

TEST_F(PrintTest, APrintInFileModeCarriesTheSameLines)
{
    fileToLoad = QStringLiteral(TEST_DATA_DIR) + "/viewer/eight_sensors.nrd";
    window->controls().MenueFileLoad->trigger();
    ASSERT_TRUE(window->fileViewer().FileLoaded());
    const QString text = print("file.pdf");
    expectHeaderOnce(text);
    EXPECT_TRUE(text.contains("6/19 12:00")) << text.toStdString();  // the file's time on the X axis
}

TEST_F(PrintTest, AFailedPrintIsShownInAMessageBox)
{
    print("missing-folder/chart.pdf");
    ASSERT_EQ(watcher.messages().size(), 1);
    EXPECT_TRUE(watcher.messages()[0].startsWith("Ravo-Derevu1|The chart could not be printed"))
        << watcher.messages()[0].toStdString();
    EXPECT_TRUE(window->controls().iStripChartX1->printerCommentLines().isEmpty());
}

}  // namespace
