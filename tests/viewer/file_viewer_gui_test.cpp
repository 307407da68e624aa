// File mode of the main window on the offscreen platform: Load through the
// file dialog, the replayed file in chart, selectors and event box, Stop
// Loading, Swap Month-Day, Unload back to logging mode, and the read-out at
// the chart's cursor. Every check reads what the operator sees.

#include "viewer/file_viewer.h"

#include "common/measurement_data.h"
#include "instruments/led.h"
#include "instruments/paint_counter.h"
#include "instruments/linear_gauge.h"
#include "instruments/plot.h"
#include "instruments/strip_chart.h"
#include "monitor/chart_channels.h"
#include "support/modal_watcher_gui.h"
#include "support/pty_pair.h"
#include "support/temp_folder.h"
#include "viewer/line_reader.h"
#include "viewer/replay_lines.h"
#include "window/frm_main.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

using testsupport::ModalWatcher;
using testsupport::readFile;
using testsupport::TempFolder;
using testsupport::writeFile;
using viewertest::logLine;
using viewertest::sensorText;

namespace {

QString fixture(const char* name) { return QStringLiteral(TEST_DATA_DIR) + "/viewer/" + name; }

std::string settingsFile(const std::string& swapDate = "0")
{
    return "[RAVO-LOGGER Version 3.16_1]\r\nCOM=1\r\nBAUDRATE=9600\r\nINSTALLATION=Main_Engine\r\nREFRESH=2\r\n"
           "PASSWORD=tpx\r\nAUTOSTART=0\r\nSWAPDATE=" +
           swapDate + "\r\n";
}

// The trace lines of the cursor read-out, caught from the logging category.
QStringList* traceLines = nullptr;
void catchTrace(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (traceLines && QByteArray(context.category) == "ravo.viewer.cursor")
        traceLines->append(text);
}

class FileViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pty.linkAs(folder.path(), 1);
        writeFile(folder / "Ravo-derevu1.ini", settingsFile(swapDate));
        watcher.setAnswer([this](QWidget* modal) {
            if (auto* files = qobject_cast<QFileDialog*>(modal))
                dialogFilters = files->nameFilters();
            if (!testsupport::answerFileDialog(modal, fileToLoad))
                if (auto* dlg = qobject_cast<QDialog*>(modal))
                    dlg->accept();
        });
        window = std::make_unique<window::FrmMain>(data, QString::fromStdString(folder.path().string()),
                                                    QString::fromStdString(folder.path().string()), clock);
        window->setEndProcess([this] { ++ended; });
        ASSERT_TRUE(window->Form_Load());
        traceLines = &traces;
        previousHandler = qInstallMessageHandler(catchTrace);
    }

    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        traceLines = nullptr;
    }

    monitor::FrmMainControls& c() { return window->controls(); }
    viewer::FileViewer& viewer() { return window->fileViewer(); }
    instruments::iStripChartX& chart() { return *c().iStripChartX1; }

    // File > Load, answering the file dialog with `file` ("" cancels).
    void load(const QString& file)
    {
        fileToLoad = file;
        c().MenueFileLoad->trigger();
    }

    // Moves the chart's cursor to a data index, as the operator does.
    void moveCursor(int index) { chart().setCursorIndex(index); }

    std::string swapDate = "0";
    TempFolder folder;
    testsupport::PtyPair pty;
    common::MeasurementData data;
    common::ManualClock clock{{2024, 2, 3, 14, 5, 9}};
    ModalWatcher watcher;
    std::unique_ptr<window::FrmMain> window;
    QString fileToLoad;
    QStringList dialogFilters;  // of the last file dialog shown
    int ended = 0;
    QStringList traces;
    QtMessageHandler previousHandler = nullptr;
};

// What the operator sees of the window's file and logging controls, as text.
std::map<std::string, std::string> operatorView(window::FrmMain& w)
{
    monitor::FrmMainControls& c = w.controls();
    std::map<std::string, std::string> v;
    const auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    const auto widget = [&](const std::string& name, const QWidget* x) {
        v[name] = "shown " + flag(!x->isHidden()) + " enabled " + flag(x->isEnabled());
    };
    v["caption"] = w.windowTitle().toStdString();
    for (QAction* a : {c.MenueFileLoad, c.MenueFileSwap, c.MenueFileUnload, c.MenueFileStop, c.MenuFilePrint,
                       c.MenueFileExit, c.MenueSetupAction, c.MenueStartStop, c.MenueEvaAction})
        v["menu " + a->text().toStdString()] =
            "enabled " + flag(a->isEnabled()) + " visible " + flag(a->isVisible()) + " checked " + flag(a->isChecked());
    c.Lbl_mode->ensurePolished();
    v["Lbl_mode"] = c.Lbl_mode->text().toStdString() + " " +
                    c.Lbl_mode->palette().color(QPalette::WindowText).name().toStdString();
    widget("Frame_x", c.Frame_x);
    widget("Frame_relais", c.Frame_relais);
    widget("FrameMessages", c.FrameMessages);
    widget("cmd_ext", c.cmd_ext);
    widget("FrameComError", c.FrameComError);
    for (auto* l : {c.Label2, c.Label4, c.Label5, c.Label6, c.Label7, c.Label8})
        widget("legend " + l->text().toStdString(), l);
    const std::pair<const char*, const QWidget*> lamps[] = {
        {"iLedRectangleX1", c.iLedRectangleX1}, {"iLedRectangleX2", c.iLedRectangleX2},
        {"iLedRectangleX3", c.iLedRectangleX3}, {"LED_RDY", c.LED_RDY},
        {"LED_Prealarm", c.LED_Prealarm},       {"LED_Alarm", c.LED_Alarm}};
    for (const auto& [name, lamp] : lamps)
        widget(std::string("lamp ") + name, lamp);
    for (int k = 1; k <= 3; ++k) {
        v["OptionScaleX " + std::to_string(k)] =
            flag(c.OptionScaleX[k]->isChecked()) + flag(c.OptionScaleX[k]->isEnabled());
        v["OptionScaleChart " + std::to_string(k)] = flag(c.OptionScaleChart[k]->isChecked());
    }
    for (int k = 1; k <= 8; ++k) {
        const QCheckBox* box = c.CheckChartDisplay[k];
        v["CheckChartDisplay " + std::to_string(k)] = box->text().toStdString() + " " +
                                                       flag(box->isChecked()) + flag(box->isEnabled());
        const QRadioButton* option = c.OptionDisplayGauge[k];
        v["OptionDisplayGauge " + std::to_string(k)] = option->text().toStdString() + " " + flag(option->isEnabled());
    }
    for (int s = 1; s <= 16; ++s) {
        const int i = s - 1;
        const instruments::iLinearGaugeX& g = *c.iLinearGaugeX1[i];
        v["sensor " + std::to_string(s)] =
            "box " + flag(c.CheckShow[s]->isChecked()) + flag(c.CheckShow[s]->isEnabled()) + " text '" +
            c.TextGauge[i]->text().toStdString() + "' " + flag(c.TextGauge[i]->isEnabled()) + " label " +
            flag(c.Label3[i]->isEnabled()) + " gauge " + std::to_string(g.SectionColor1()) + " " +
            std::to_string(g.TickLabelColor()) + " " + std::to_string(g.PositionMin()) + ".." +
            std::to_string(g.PositionMax()) + " at " + std::to_string(g.Position()) + " colour " +
            std::to_string(g.GetPointerColor(0)) + " lamps " + flag(!c.sled_rdy[i]->isHidden()) +
            flag(c.sled_rdy[i]->Active()) + flag(!c.oled_malm[i]->isHidden()) + flag(c.oled_malm[i]->Active()) +
            flag(!c.tled_palm[i]->isHidden()) + flag(!c.lbl_rdy[i]->isHidden()) + flag(!c.Lbl_temp[i]->isHidden());
    }
    const instruments::iStripChartX& chart = *c.iStripChartX1;
    std::string channels;
    for (int ch = 0; ch < chart.channelCount(); ++ch)
        channels += chart.channelName(ch).toStdString() + "/" + std::to_string(chart.channelColor(ch)) + "/" +
                    flag(chart.channelVisible(ch)) + " ";
    v["chart channels"] = channels;
    v["chart points"] = std::to_string(chart.dataCount());
    v["event box"] = c.Txt_event->toPlainText().toStdString();
    v["messages"] = c.TextMessages->toPlainText().toStdString() + "|" + c.Txt_ComError->text().toStdString();
    return v;
}

// Lines "key: before -> after" for every key that differs.
std::string differences(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b)
{
    std::string out;
    for (const auto& [key, value] : a)
        if (b.at(key) != value)
            out += key + ": " + value + " -> " + b.at(key) + "\n";
    return out;
}

TEST_F(FileViewerTest, LoadShowsTheRecordedFileInFileMode)
{
    load(fixture("eight_sensors.nrd"));

    EXPECT_EQ(dialogFilters, QStringList({"Tarquen logfile (*.nrd)", "Former logfile (*.log)"}));
    EXPECT_EQ(window->windowTitle(), "Tarquen / Tivex Data Logger Version 3.16_1 *** Loaded File:" +
                                         fixture("eight_sensors.nrd") + "  ***");
    EXPECT_EQ(viewer().FileModeFlag(), 1);
    EXPECT_TRUE(viewer().FileLoaded());
    // The menus after the replay ended.
    EXPECT_FALSE(c().MenueFileLoad->isEnabled());
    EXPECT_TRUE(c().MenueFileSwap->isEnabled());
    EXPECT_TRUE(c().MenueFileUnload->isEnabled());
    EXPECT_FALSE(c().MenueFileStop->isEnabled());
    EXPECT_TRUE(c().MenuFilePrint->isEnabled());
    EXPECT_TRUE(c().MenueFileExit->isEnabled());
    EXPECT_FALSE(c().MenueSetupAction->isEnabled());
    EXPECT_FALSE(c().MenueStartStop->isEnabled());
    EXPECT_TRUE(c().MenueEvaAction->isVisible());  // the file holds a parameter record

    // Live-only controls hidden or disabled; six hours and 0 to 150.
    EXPECT_TRUE(c().Frame_relais->isHidden());
    EXPECT_TRUE(c().LED_Alarm->isHidden());
    EXPECT_TRUE(c().sled_rdy[0]->isHidden());
    EXPECT_TRUE(c().Lbl_temp[15]->isHidden());
    EXPECT_TRUE(c().Label7->isHidden());
    EXPECT_TRUE(c().iLedRectangleX2->isHidden());
    EXPECT_FALSE(c().Frame_x->isEnabled());
    EXPECT_FALSE(c().FrameMessages->isEnabled());
    EXPECT_FALSE(c().cmd_ext->isEnabled());
    EXPECT_FALSE(c().FrameComError->isEnabled());
    EXPECT_TRUE(c().OptionScaleX[3]->isChecked());
    EXPECT_DOUBLE_EQ(chart().xAxisSpan(), 0.25);
    EXPECT_TRUE(c().OptionScaleChart[3]->isChecked());
    EXPECT_EQ(chart().yAxisMax(), 150.0);
    EXPECT_EQ(c().Lbl_mode->text(), "file mode");
    c().Lbl_mode->ensurePolished();
    EXPECT_EQ(c().Lbl_mode->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // Values 1, 2, 4, 5, 6, 7, 8 of all 16 sensors; value 3 has no channels.
    ASSERT_EQ(chart().channelCount(), 112);
    EXPECT_EQ(chart().channelName(0), "Value  11");
    EXPECT_EQ(chart().channelName(6), "Value  18");
    EXPECT_EQ(chart().channelName(11 * 7 + 6), "Value  128");
    EXPECT_EQ(chart().channelName(111), "Value  168");
    EXPECT_EQ(chart().channelColor(7 * 2), 0x0000FFu);  // sensor 3 in red
    EXPECT_EQ(chart().channelLineWidth(7), 2);
    EXPECT_FALSE(c().CheckChartDisplay[3]->isEnabled());
    EXPECT_FALSE(c().OptionDisplayGauge[3]->isEnabled());
    EXPECT_TRUE(c().OptionDisplayGauge[1]->isChecked());  // the first ticked value

    // 3 seconds of 8 sensor lines; values 7 and 8 hidden at the end.
    EXPECT_EQ(chart().dataCount(), 24);
    EXPECT_EQ(chart().ChannelValueAt(2 * 7 + 0, 10), 32.0);   // sensor 3 at 12:00:02: opacity 320 / 10
    EXPECT_EQ(chart().ChannelValueAt(2 * 7 + 2, 10), 55.0);   // its temperature
    EXPECT_EQ(chart().ChannelValueAt(2 * 7 + 6, 10), -30.0);  // its temperature deviation
    EXPECT_NEAR(chart().XValueAt(0), 8571.5000115741, 1e-10);  // 12:00:01.0
    for (int s = 1; s <= 8; ++s) {
        EXPECT_TRUE(chart().channelVisible((s - 1) * 7)) << s;
        EXPECT_FALSE(chart().channelVisible((s - 1) * 7 + 5)) << s;
        EXPECT_FALSE(chart().channelVisible((s - 1) * 7 + 6)) << s;
    }
    EXPECT_FALSE(c().CheckChartDisplay[7]->isChecked());
    EXPECT_FALSE(c().CheckChartDisplay[8]->isChecked());

    // The parameter record names 8 sensors: 9 to 16 greyed, unticked, disabled, hidden.
    EXPECT_EQ(data.parameters.SensorCount, 8);
    for (int s = 1; s <= 16; ++s) {
        const bool greyed = s > 8;
        EXPECT_EQ(c().CheckShow[s]->isChecked(), !greyed) << s;
        EXPECT_EQ(c().CheckShow[s]->isEnabled(), !greyed) << s;
        EXPECT_EQ(c().TextGauge[s - 1]->isEnabled(), !greyed) << s;
        EXPECT_EQ(c().Label3[s - 1]->isEnabled(), !greyed) << s;
        EXPECT_EQ(c().iLinearGaugeX1[s - 1]->SectionColor1(), greyed ? 0xFFFFFFu : 0xC0C0C0u) << s;
        EXPECT_EQ(chart().channelVisible((s - 1) * 7 + 1), !greyed) << s;
    }

    // The other lines of the file, in order, in the event box.
    EXPECT_EQ(c().Txt_event->toPlainText(), "#06-19-2023 12:00:00 Measure Started at Main_Engine !\n"
                                            "#06-19-2023 12:00:02 Ready Relay ON !\n"
                                            "#06-19-2023 12:00:04 Measure Stopped at Main_Engine !\n");
    EXPECT_TRUE(watcher.messages().isEmpty()) << watcher.messages().join("\n").toStdString();
}

TEST_F(FileViewerTest, ACancelledLoadChangesNothing)
{
    const auto before = operatorView(*window);
    load("");
    EXPECT_EQ(differences(before, operatorView(*window)), "");
    EXPECT_EQ(viewer().FileModeFlag(), 0);
    EXPECT_FALSE(viewer().FileLoaded());
    EXPECT_EQ(viewer().LoadedFileName(), "");
    // The cursor changes nothing in logging mode.
    data.sensors.word(1, common::Opacity) = 77;
    chart().BeginUpdate();
    chart().SetX(45000.0);
    chart().AddPoint(0, -1, 50.0);
    chart().EndUpdate();
    moveCursor(0);
    EXPECT_EQ(data.sensors.word(1, common::Opacity), 77);
    EXPECT_TRUE(traces.isEmpty());
}

TEST_F(FileViewerTest, AFileThatCannotBeReadIsNamedInABoxAndTheWindowStaysAsItWas)
{
    std::filesystem::create_directory(folder / "folder.nrd");
    const QString cases[] = {QString::fromStdString((folder / "gone.nrd").string()),
                             QString::fromStdString((folder / "folder.nrd").string())};
    for (const QString& path : cases) {
        const auto before = operatorView(*window);
        const int boxes = watcher.messages().size();
        viewer().loadFile(path);  // the name the dialog gave
        ASSERT_EQ(watcher.messages().size(), boxes + 1);
        EXPECT_EQ(watcher.messages().back(), "Ravo-Derevu1|" + path + " file cannot be read !");
        EXPECT_EQ(differences(before, operatorView(*window)), "");
        EXPECT_EQ(viewer().FileModeFlag(), 0);
        EXPECT_EQ(viewer().LoadedFileName(), "");
    }
}

// A named pipe or a device chosen in File > Load is no recorded file: it
// gets the box of a file that cannot be read and the window stays in logging
// mode (a pipe without a writer read as an empty file, /dev/zero as an
// endless one: a replay that starts anyway is stopped at its first pause).
TEST_F(FileViewerTest, APipeOrADeviceChosenInLoadIsNamedInABoxAndTheWindowStaysAsItWas)
{
    ASSERT_EQ(::mkfifo((folder / "pipe.nrd").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder / "zero.nrd");
    bool replayRan = false;
    QObject guard;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &guard, [&] {
        if (c().MenueFileStop->isEnabled()) {
            replayRan = true;
            c().MenueFileStop->trigger();
        }
    });
    const QString cases[] = {QString::fromStdString((folder / "pipe.nrd").string()), "/dev/zero",
                             QString::fromStdString((folder / "zero.nrd").string())};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        const auto before = operatorView(*window);
        const int boxes = watcher.messages().size();
        load(path);
        EXPECT_FALSE(replayRan);
        ASSERT_EQ(watcher.messages().size(), boxes + 1);
        EXPECT_EQ(watcher.messages().back(), "Ravo-Derevu1|" + path + " file cannot be read !");
        EXPECT_EQ(differences(before, operatorView(*window)), "");
        EXPECT_EQ(viewer().FileModeFlag(), 0);
        EXPECT_EQ(viewer().LoadedFileName(), "");
    }
}

TEST_F(FileViewerTest, AFormerLogFileWithoutParameterRecordShowsAllSixteenSensors)
{
    load(fixture("former_format.log"));
    ASSERT_TRUE(viewer().FileLoaded());
    EXPECT_EQ(chart().dataCount(), 24);
    EXPECT_EQ(chart().ChannelValueAt(1 * 7, 4), 24.0);  // sensor 2 at 08:15:11: 240 / 10
    EXPECT_EQ(chart().ChannelValueAt(1 * 7 + 5, 4), 0.0);  // 9 words: no temperature in tenths
    EXPECT_FALSE(c().MenueEvaAction->isVisible());
    // No sensor count in the file: none of the 16 is greyed.
    for (int s = 1; s <= 16; ++s) {
        EXPECT_TRUE(c().CheckShow[s]->isChecked()) << s;
        EXPECT_TRUE(c().CheckShow[s]->isEnabled()) << s;
        EXPECT_EQ(c().iLinearGaugeX1[s - 1]->SectionColor1(), 0xC0C0C0u) << s;
        EXPECT_TRUE(chart().channelVisible((s - 1) * 7)) << s;
    }
    EXPECT_EQ(c().Txt_event->toPlainText(),
              "#03-02-2021 08:15:00 Measure Started at Aux_Engine !\n#03-02-2021 08:15:16 Measure Stopped\n");
    // "Show none" then switches all 16, as before the first parameter record of live data.
    c().CmdShowNone->click();
    for (int s = 1; s <= 16; ++s)
        EXPECT_FALSE(c().CheckShow[s]->isChecked()) << s;
    c().CmdShowNone->click();
    EXPECT_TRUE(c().CheckShow[16]->isChecked());
    EXPECT_TRUE(chart().channelVisible(15 * 7));
}

// A file of one line a second from 00:00:00 on, for sensor 1.
std::string longFile(int lines)
{
    std::string file;
    for (int i = 0; i < lines; ++i) {
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", i / 3600, i / 60 % 60, i % 60);
        file += logLine("06-19-2023", time, sensorText(0, {static_cast<std::uint16_t>(i % 1500)}));
    }
    return file;
}

// More than 4 MiB of info lines: the event box keeps the newest whole lines
// that fit 4 MiB, the file's last alarm line among them, with no hole (a
// long line near the end stays), and says first how many earlier lines it
// does not show.
TEST_F(FileViewerTest, TheEventBoxOfALongFileKeepsItsNewestLines)
{
    std::vector<std::string> lines;
    std::string file;
    for (int i = 0; i < 120000; ++i) {
        char date[16];
        char time[16];
        std::snprintf(date, sizeof date, "06-%02d-2023", 19 + i / 86400);
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", i / 3600 % 24, i / 60 % 60, i % 60);
        std::string text = "Sensor " + std::to_string(i % 16 + 1) + " Ready ! " + std::to_string(i);
        if (i == 119000)
            text = std::string(60000, 'L');
        if (i == 119999)
            text = "Alarm Relay 1 ON !";
        lines.push_back("#" + std::string(date) + " " + time + " " + text);
        file += lines.back() + "\r\n";
        if (i % 1000 == 0)  // telegram lines between them take no room in the box
            file += logLine(date, time, sensorText(0, {100}));
    }
    ASSERT_GT(file.size(), 4u * 1024 * 1024 + 500000);
    writeFile(folder / "chatty.nrd", file);

    // The newest lines whose bytes, each with CR LF, fit 4 MiB.
    std::size_t bytes = 0;
    std::size_t first = lines.size();
    while (first > 0 && bytes + lines[first - 1].size() + 2 <= 4u * 1024 * 1024)
        bytes += lines[--first].size() + 2;
    QString expected = QString::number(first) + " earlier lines are not shown !\n";
    for (std::size_t i = first; i < lines.size(); ++i)
        expected += QString::fromStdString(lines[i]) + "\n";

    load(QString::fromStdString((folder / "chatty.nrd").string()));
    const QString shown = c().Txt_event->toPlainText();
    EXPECT_TRUE(shown == expected) << shown.left(200).toStdString() << " ... " << shown.right(100).toStdString();
    EXPECT_TRUE(shown.endsWith("#06-20-2023 09:19:59 Alarm Relay 1 ON !\n"));
    EXPECT_TRUE(shown.contains(QString(60000, 'L')));
    EXPECT_EQ(chart().dataCount(), 120);
    // The box shows its end.
    EXPECT_EQ(c().Txt_event->textCursor().position(), c().Txt_event->document()->characterCount() - 1);
}

// A file longer than the chart's room loses its first lines from the chart;
// the event box says what the chart still shows and how much it left out.
TEST_F(FileViewerTest, AFileBeyondTheChartsRoomIsToldInTheEventBox)
{
    writeFile(folder / "long.nrd", logLine("06-19-2023", "00:00:00", "Measure Started at Main_Engine !") +
                                       longFile(1500));
    viewer().setDataCapacity(1000);
    load(QString::fromStdString((folder / "long.nrd").string()));
    ASSERT_EQ(chart().dataCount(), 1000);
    EXPECT_EQ(chart().ChannelValueAt(0, 0), 50.0);  // line 500
    EXPECT_EQ(c().Txt_event->toPlainText(),
              "#06-19-2023 00:00:00 Measure Started at Main_Engine !\n"
              "Chart shows only 06-19-2023 00:08:20 to 06-19-2023 00:24:59, 500 earlier sensor lines are not shown !\n");

    // One line beyond the room is told too; within it nothing is said.
    const std::pair<int, QString> cases[] = {
        {1499, "Chart shows only 06-19-2023 00:00:01 to 06-19-2023 00:24:59, 1 earlier sensor line is not shown !\n"},
        {1500, ""},
    };
    for (const auto& [room, note] : cases) {
        c().MenueFileUnload->trigger();
        viewer().setDataCapacity(room);
        load(QString::fromStdString((folder / "long.nrd").string()));
        EXPECT_EQ(chart().dataCount(), room);
        EXPECT_EQ(c().Txt_event->toPlainText(), "#06-19-2023 00:00:00 Measure Started at Main_Engine !\n" + note);
    }
}

// The note counts the file's sensor lines before the first line shown, also
// those the chart never got (a clock set back), and names the own times of
// the first and last line shown: two lines a minute apart share a group,
// whose points lie in its first line's second.
TEST_F(FileViewerTest, TheChartLimitNoteCountsTheFilesLinesAndNamesTheirOwnTimes)
{
    std::string file;
    for (const char* time : {"12:00:00", "12:00:01", "12:00:02", "11:59:00", "11:59:01", "12:00:03", "12:00:04",
                             "12:00:05", "12:01:05"})
        file += logLine("06-19-2023", time, sensorText(0, {100}));
    writeFile(folder / "set_back.nrd", file);
    viewer().setDataCapacity(4);
    load(QString::fromStdString((folder / "set_back.nrd").string()));
    ASSERT_EQ(chart().dataCount(), 4);
    EXPECT_EQ(c().Txt_event->toPlainText().toStdString(),
              "Chart shows only 06-19-2023 12:00:03 to 06-19-2023 12:01:05, 5 earlier sensor lines are not shown !\n");
}

TEST_F(FileViewerTest, StopLoadingEndsTheReplayAtThePendingEventsKeepingWhatWasRead)
{
    writeFile(folder / "long.nrd", longFile(50000));
    bool stopWasEnabled = false;
    QObject guard;
    // Chosen as soon as the replay lets pending events run.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &guard, [&] {
        if (!stopWasEnabled && c().MenueFileStop->isEnabled()) {
            stopWasEnabled = true;
            EXPECT_FALSE(c().MenueFileUnload->isEnabled());
            EXPECT_FALSE(c().MenueFileLoad->isEnabled());
            c().MenueFileStop->trigger();
        }
    });
    load(QString::fromStdString((folder / "long.nrd").string()));
    EXPECT_TRUE(stopWasEnabled);
    EXPECT_TRUE(viewer().lastReplay().stopped);
    EXPECT_EQ(chart().dataCount(), 20001);  // the lines before the pending events, the open group too
    EXPECT_FALSE(c().MenueFileStop->isEnabled());
    EXPECT_TRUE(c().MenueFileUnload->isEnabled());
    EXPECT_FALSE(c().MenueFileLoad->isEnabled());
    EXPECT_FALSE(c().CheckChartDisplay[7]->isChecked());  // the end steps ran
}

TEST_F(FileViewerTest, WhatWasReadShowsWhileTheReplayPauses)
{
    writeFile(folder / "long.nrd", logLine("06-19-2023", "00:00:00", "Measure Started at Main_Engine !") +
                                       longFile(30000));
    QString shownAtThePause;
    int pointsAtThePause = -1;
    QObject guard;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &guard, [&] {
        if (pointsAtThePause < 0 && c().MenueFileStop->isEnabled()) {
            pointsAtThePause = chart().dataCount();
            shownAtThePause = c().Txt_event->toPlainText();
        }
    });
    load(QString::fromStdString((folder / "long.nrd").string()));
    EXPECT_EQ(shownAtThePause, "#06-19-2023 00:00:00 Measure Started at Main_Engine !\n");
    EXPECT_EQ(pointsAtThePause, 19999);  // 20001 lines: the info line, 19999 plotted, one group open
    EXPECT_EQ(chart().dataCount(), 30000);
}

// The file is cut short while it is replayed (another program truncates it,
// a disk error): the replay reads on to where the file now ends and stops
// there without a box. Every whole line before the cut is plotted; the torn
// last line, too short for a telegram line, stands in the event box as any
// other such line does; the window is in file mode as after any Load.
TEST_F(FileViewerTest, AFileCutWhileItIsReplayedEndsWhereItNowEnds)
{
    const std::string file = longFile(100000);
    const auto lineStart = [&](int n) {
        std::size_t at = 0;
        for (int i = 0; i < n; ++i)
            at = file.find("\r\n", at) + 2;
        return at;
    };
    constexpr int kWholeLines = 80000;
    const std::size_t cut = lineStart(kWholeLines) + 10;
    // Past what the replay has read ahead when it first pauses.
    ASSERT_GT(cut, lineStart(20001) + viewer::LineReader::kBufferSize);
    const auto path = folder / "long.nrd";
    writeFile(path, file);
    bool cutDone = false;
    QObject guard;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &guard, [&] {
        if (!cutDone && c().MenueFileStop->isEnabled()) {
            std::filesystem::resize_file(path, cut);
            cutDone = true;
        }
    });
    const int boxes = watcher.messages().size();
    load(QString::fromStdString(path.string()));
    ASSERT_TRUE(cutDone);
    EXPECT_EQ(watcher.messages().size(), boxes);
    EXPECT_TRUE(viewer().FileLoaded());
    EXPECT_FALSE(viewer().lastReplay().stopped);
    EXPECT_FALSE(viewer().lastReplay().readFailed);
    EXPECT_EQ(viewer().lastReplay().lines, kWholeLines + 1u);
    EXPECT_EQ(chart().dataCount(), kWholeLines);
    EXPECT_EQ(c().Txt_event->toPlainText(), QString::fromStdString(file.substr(lineStart(kWholeLines), 10)) + "\n");
    EXPECT_TRUE(c().MenueFileUnload->isEnabled());
    EXPECT_FALSE(c().MenueFileStop->isEnabled());
}

// The replay holds the chart's drawing while it reads and lets it draw at
// each pause; after a replay that paused (more than 20001 lines) the chart
// still draws every change: in file mode, and in logging mode after Unload.
TEST_F(FileViewerTest, TheChartStillDrawsAfterAReplayThatPaused)
{
    writeFile(folder / "long.nrd", longFile(30000));
    window->show();
    PaintCounter counter;
    chart().installEventFilter(&counter);
    load(QString::fromStdString((folder / "long.nrd").string()));
    ASSERT_EQ(chart().dataCount(), 30000);
    const auto drawsAfter = [&](const std::function<void()>& change) {
        QCoreApplication::processEvents();  // what is pending draws first
        counter.paints = 0;
        change();
        return testsupport::waitUntil([&] { return counter.paints > 0; }, 2000);
    };
    EXPECT_TRUE(drawsAfter([&] { c().CheckShow[1]->click(); }));  // sensor 1's channels hidden
    EXPECT_TRUE(drawsAfter([&] { c().CheckShow[1]->click(); }));
    c().MenueFileUnload->trigger();
    EXPECT_TRUE(drawsAfter([&] { window->DisplayLiveData(); }));
    EXPECT_EQ(chart().dataCount(), 1);
}

TEST_F(FileViewerTest, ExitDuringTheReplayEndsIt)
{
    writeFile(folder / "long.nrd", longFile(50000));
    QObject guard;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &guard, [&] {
        if (ended == 0 && c().MenueFileStop->isEnabled())
            c().MenueFileExit->trigger();
    });
    load(QString::fromStdString((folder / "long.nrd").string()));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(viewer().FileModeFlag(), 0);
    EXPECT_EQ(chart().dataCount(), 20001);
}

TEST_F(FileViewerTest, UnloadRestoresLoggingModeAndItsNinetySixChannels)
{
    const auto atStart = operatorView(*window);
    const QString startCaption = window->windowTitle();
    load(fixture("eight_sensors.nrd"));
    c().CheckChartDisplay[1]->setText("Peak accel. 1/10 g");  // as a file with peak acceleration leaves it
    c().MenueFileUnload->trigger();

    EXPECT_EQ(window->windowTitle(), startCaption);
    EXPECT_EQ(viewer().FileModeFlag(), 0);
    EXPECT_FALSE(viewer().FileLoaded());
    EXPECT_EQ(viewer().Value1CaptionMode(), 0);
    EXPECT_FALSE(data.PeakAccelPresent);
    EXPECT_TRUE(c().MenueFileLoad->isEnabled());
    EXPECT_FALSE(c().MenueFileUnload->isEnabled());
    EXPECT_FALSE(c().MenueFileStop->isEnabled());
    EXPECT_TRUE(c().MenueSetupAction->isEnabled());
    EXPECT_TRUE(c().MenueStartStop->isEnabled());
    EXPECT_FALSE(c().MenueEvaAction->isVisible());
    EXPECT_EQ(c().Lbl_mode->text(), "logging mode");
    c().Lbl_mode->ensurePolished();
    EXPECT_EQ(c().Lbl_mode->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_TRUE(c().OptionScaleX[1]->isChecked());
    EXPECT_DOUBLE_EQ(chart().xAxisSpan(), 1.0 / 720);
    ASSERT_EQ(chart().channelCount(), 96);
    EXPECT_EQ(chart().channelName(95), "Value  166");
    EXPECT_EQ(chart().dataCount(), 0);
    EXPECT_EQ(c().CheckChartDisplay[1]->text(), "Opacity");

    // Everything else as the start-up left it; the gauge option stays where
    // Load put it, and the span is the 2 minutes now selected.
    auto now = operatorView(*window);
    EXPECT_EQ(now["OptionDisplayGauge 3"], "Reference 1");
    EXPECT_TRUE(c().OptionDisplayGauge[1]->isChecked());
    EXPECT_EQ(differences(atStart, now), "");
}

// Unload rebuilds the logging-mode channels and charts, for all 16 sensors,
// the values whose boxes the operator left ticked: value 1 cleared in file
// mode stays off, value 3 is off by design, the others are shown.
TEST_F(FileViewerTest, UnloadChartsTheValuesLeftTickedForEverySensor)
{
    load(fixture("eight_sensors.nrd"));
    c().CheckChartDisplay[1]->setChecked(false);
    c().MenueFileUnload->trigger();
    ASSERT_EQ(chart().channelCount(), monitor::kLoggingChannelCount);

    std::vector<std::string> wrong;
    for (int s = 1; s <= 16; ++s)
        for (int k = 1; k <= 6; ++k)
            if (chart().channelVisible(monitor::loggingChannel(s, k)) != (k != 1 && k != 3))
                wrong.push_back("sensor " + std::to_string(s) + " value " + std::to_string(k));
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

TEST_F(FileViewerTest, LoadUnloadLoadStartsFromTheSameStatesWithoutDoubledChannelsOrHandlers)
{
    const QList<QTimer*> timersAtStart = window->findChildren<QTimer*>();
    load(fixture("eight_sensors.nrd"));
    const auto firstLoad = operatorView(*window);
    c().MenueFileUnload->trigger();
    const auto firstUnload = operatorView(*window);
    load(fixture("eight_sensors.nrd"));
    EXPECT_EQ(differences(firstLoad, operatorView(*window)), "");
    c().MenueFileUnload->trigger();
    EXPECT_EQ(differences(firstUnload, operatorView(*window)), "");
    EXPECT_EQ(chart().channelCount(), 96);
    EXPECT_EQ(window->findChildren<QTimer*>().size(), timersAtStart.size());

    // Each handler runs once per event: one trace line per cursor move, one
    // channel switch per box click.
    load(fixture("eight_sensors.nrd"));
    traces.clear();
    moveCursor(3);
    moveCursor(4);
    moveCursor(5);
    EXPECT_EQ(traces.size(), 3);
    c().CheckShow[2]->click();
    EXPECT_FALSE(chart().channelVisible(7));
    c().CheckShow[2]->click();
    EXPECT_TRUE(chart().channelVisible(7));
}

TEST_F(FileViewerTest, CursorReadOutShowsTheChartedValuesOnGaugesAndBoxes)
{
    c().CheckChartDisplay[3]->setChecked(true);  // value 3 gets channels too
    load(fixture("eight_sensors.nrd"));
    ASSERT_EQ(chart().channelCount(), 128);

    struct Case {
        int option;
        common::SensorWord word;
        std::int16_t wordValue;
        double position;
        const char* text;
        std::uint32_t colour;
        double min;
    };
    // Sensor 3 at 12:00:02 (data index 10).
    const Case cases[] = {
        {3, common::Reference, 460, 46.0, " 460", 0xC0C000, 0.0},
        {5, common::Oilmist, 25, 2.5, "2.5", 0x00FF00, 0.0},
        {8, common::TempDeviation, -30, -30.0, "-3.0", 0xC000C0, -75.0},
        {1, common::Opacity, 320, 32.0, " 32", 0x008000, -75.0},  // the minimum stays where value 8 left it
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.option);
        c().OptionDisplayGauge[k.option]->setChecked(true);
        traces.clear();
        moveCursor(9);
        moveCursor(10);
        EXPECT_EQ(data.sensors.word(3, k.word), k.wordValue);
        const instruments::iLinearGaugeX& gauge = *c().iLinearGaugeX1[2];
        EXPECT_DOUBLE_EQ(gauge.Position(), k.position);
        EXPECT_EQ(gauge.GetPointerColor(0), k.colour);
        EXPECT_EQ(gauge.PositionMin(), k.min);
        EXPECT_EQ(c().TextGauge[2]->text(), k.text);
        ASSERT_EQ(traces.size(), 2);
        EXPECT_EQ(traces[1], "cursor: 10 " + QString::number(chart().XValueAt(10), 'g', 15));
    }
    // The other words of sensor 3 were written as well.
    EXPECT_EQ(data.sensors.word(3, common::Temperature), 55);
    EXPECT_EQ(data.sensors.word(3, common::Transmission), 950);
    EXPECT_EQ(data.sensors.word(3, common::TempTenths), 553);
    // Sensor 1 holds its 12:00:02 values, sensor 8 still those of 12:00:01.
    EXPECT_EQ(data.sensors.word(1, common::Opacity), 120);
    EXPECT_EQ(data.sensors.word(8, common::Opacity), 810);
    EXPECT_EQ(c().TextGauge[7]->text(), " 81");
}

// Another "Gauges displayed values" option shows its own value at the
// cursor at once, without a cursor move: every box and bar holds the file's
// value of the option now selected, sensors without lines show nothing. A
// gauge scale chosen afterwards keeps the values on the bars.
TEST_F(FileViewerTest, AnotherGaugeOptionShowsItsValueAtTheCursorAtOnce)
{
    // Opacity, OMC, reference, temperature, oil mist, transmission (tenths
    // where the Evaluator sends them), three status words, the temperature
    // in tenths and its deviation, of sensors 1 to 6 in one second.
    const std::vector<std::vector<std::uint16_t>> words = {
        {120, 11, 460, 70, 23, 950, 0, 0, 0, 705, 0xFFF4},   {340, 22, 470, 48, 103, 940, 0, 0, 0, 482, 5},
        {560, 33, 480, 57, 295, 930, 0, 0, 0, 571, 0},        {780, 44, 490, 51, 135, 920, 0, 0, 0, 513, 30},
        {900, 55, 500, 69, 6, 910, 0, 0, 0, 694, 0xFFF9},     {1010, 66, 510, 28, 225, 900, 0, 0, 0, 281, 100},
    };
    std::string file;
    for (int s = 0; s < 6; ++s)
        file += logLine("06-19-2023", "12:00:00", sensorText(s, words[static_cast<std::size_t>(s)]));
    writeFile(folder / "six.nrd", file);
    c().CheckChartDisplay[3]->setChecked(true);  // every value gets channels
    load(QString::fromStdString((folder / "six.nrd").string()));
    ASSERT_EQ(chart().dataCount(), 6);
    c().OptionDisplayGauge[4]->click();
    moveCursor(5);  // End: every sensor's line lies at or before it

    struct Case {
        int option;
        std::vector<std::string> boxes;
        std::vector<double> bars;
    };
    const Case cases[] = {
        {4, {" 70", " 48", " 57", " 51", " 69", " 28"}, {70, 48, 57, 51, 69, 28}},
        {5, {"2.3", "10.3", "29.5", "13.5", "0.6", "22.5"}, {2.3, 10.3, 29.5, 13.5, 0.6, 22.5}},
        {8, {"-1.2", "0.5", "0.0", "3.0", "-0.7", "10.0"}, {-12, 5, 0, 30, -7, 100}},
        {1, {" 12", " 34", " 56", " 78", " 90", " 101"}, {12, 34, 56, 78, 90, 101}},
        {2, {" 11", " 22", " 33", " 44", " 55", " 66"}, {11, 22, 33, 44, 55, 66}},
        {7, {"70.5", "48.2", "57.1", "51.3", "69.4", "28.1"}, {70.5, 48.2, 57.1, 51.3, 69.4, 28.1}},
        {3, {" 460", " 470", " 480", " 490", " 500", " 510"}, {46, 47, 48, 49, 50, 51}},
        {6, {" 950", " 940", " 930", " 920", " 910", " 900"}, {95, 94, 93, 92, 91, 90}},
    };
    const auto expectShown = [&](const Case& k) {
        for (int s = 1; s <= 16; ++s) {
            SCOPED_TRACE(s);
            const auto i = static_cast<std::size_t>(s - 1);
            const instruments::iLinearGaugeX& gauge = *c().iLinearGaugeX1[i];
            if (s <= 6) {
                EXPECT_EQ(c().TextGauge[i]->text().toStdString(), k.boxes[i]);
                EXPECT_NEAR(gauge.Position(), k.bars[i], 1e-9);
            } else {
                EXPECT_EQ(c().TextGauge[i]->text(), "");
                EXPECT_EQ(gauge.Position(), gauge.PositionMin());
            }
        }
    };
    traces.clear();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.option);
        c().OptionDisplayGauge[k.option]->click();
        expectShown(k);
    }
    EXPECT_EQ(traces.size(), 0);  // no cursor moved

    c().OptionScaleGauge[1]->click();  // "0 - 10"
    EXPECT_EQ(c().iLinearGaugeX1[0]->PositionMax(), 10.0);
    expectShown(cases[std::size(cases) - 1]);
}

// At index 0 only sensor 1 has a point; sensors 2 to 16 start later in the
// file. They must show nothing there, not what the cursor's previous place
// left in their boxes, bars and temperature plots; their words stay.
TEST_F(FileViewerTest, SensorsWithoutAPointYetShowNothingAndDoNotEndTheReadOut)
{
    load(fixture("eight_sensors.nrd"));
    c().SSTab1->setCurrentIndex(1);
    c().OptionDisplayGauge[7]->setChecked(true);
    data.sensors.word(2, common::TempTenths) = 999;
    moveCursor(1);
    EXPECT_EQ(c().TextGauge[1]->text(), "53.2");
    EXPECT_EQ(c().iPlotX_cot->Channel(0).pointCount(), 2);  // sensors 1 and 2 of the group 1 to 4
    moveCursor(0);
    EXPECT_EQ(data.sensors.word(1, common::TempTenths), 521);
    EXPECT_EQ(c().TextGauge[0]->text(), "52.1");
    EXPECT_DOUBLE_EQ(c().iLinearGaugeX1[0]->Position(), 52.1);
    EXPECT_EQ(data.sensors.word(2, common::TempTenths), 532);  // index 1 wrote it, index 0 writes nothing
    for (int s = 2; s <= 16; ++s) {
        EXPECT_EQ(c().TextGauge[s - 1]->text(), "") << s;
        EXPECT_EQ(c().iLinearGaugeX1[s - 1]->Position(), c().iLinearGaugeX1[s - 1]->PositionMin()) << s;
    }
    // The temperature plots, redrawn after the last sensor, show sensor 1 only.
    EXPECT_EQ(c().Lbl_ztemp1->text(), "S1 - S4: ");
    EXPECT_EQ(c().Lbl_ztemp->text(), "52.1C --.-C --.-C --.-C ");
    EXPECT_EQ(c().iPlotX_cot->Channel(0).pointCount(), 1);
    EXPECT_EQ(c().iPlotX_diff->Channel(0).pointCount(), 1);
}

// A sensor whose first line comes later keeps nothing of the value another
// "Gauges displayed values" option showed before, whichever option is chosen.
TEST_F(FileViewerTest, ASensorWithoutAPointKeepsNothingOfAnotherValue)
{
    writeFile(folder / "late.nrd",
              logLine("06-19-2023", "12:00:00", sensorText(0, {110, 20, 0, 50, 15, 900, 0, 0, 0, 521, 0xFFFD})) +
                  logLine("06-19-2023", "12:30:00", sensorText(1, {770, 77, 0, 60, 25, 950, 0, 0, 0, 600, 12})));
    load(QString::fromStdString((folder / "late.nrd").string()));
    ASSERT_EQ(chart().dataCount(), 2);
    for (int option : {2, 1, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(option);
        c().OptionDisplayGauge[option]->setChecked(true);
        moveCursor(1);  // 12:30:00: sensor 2 shows its value
        EXPECT_NE(c().TextGauge[1]->text(), "");
        moveCursor(0);  // 12:00:00: nothing of sensor 2 yet
        EXPECT_EQ(c().TextGauge[1]->text(), "");
        EXPECT_EQ(c().iLinearGaugeX1[1]->Position(), c().iLinearGaugeX1[1]->PositionMin());
        EXPECT_NE(c().TextGauge[0]->text(), "");
    }
}

// The first data index is read out like any other.
TEST_F(FileViewerTest, TheFirstIndexIsReadOut)
{
    load(fixture("eight_sensors.nrd"));
    c().SSTab1->setCurrentIndex(1);
    c().OptionDisplayGauge[7]->setChecked(true);  // the temperature in the boxes
    moveCursor(1);
    data.sensors.word(1, common::TempTenths) = 999;
    c().TextGauge[0]->clear();
    moveCursor(0);
    EXPECT_EQ(data.sensors.word(1, common::TempTenths), 521);
    EXPECT_EQ(c().TextGauge[0]->text(), "52.1");
}

// A Load starts every sensor ticked, enabled and blank, whatever logging mode
// left behind (an unticked box, a greyed and written sensor).
TEST_F(FileViewerTest, LoadStartsEverySensorTickedAndEnabled)
{
    c().CheckShow[3]->setChecked(false);
    c().TextGauge[2]->setEnabled(false);
    c().TextGauge[2]->setText("77");
    c().Label3[2]->setEnabled(false);
    load(fixture("eight_sensors.nrd"));
    EXPECT_TRUE(c().CheckShow[3]->isChecked());
    EXPECT_TRUE(c().CheckShow[3]->isEnabled());
    EXPECT_TRUE(c().TextGauge[2]->isEnabled());
    EXPECT_EQ(c().TextGauge[2]->text(), "");
    EXPECT_TRUE(c().Label3[2]->isEnabled());
}

TEST_F(FileViewerTest, AClearedSensorKeepsItsGaugeButGetsItsColourAndWords)
{
    load(fixture("eight_sensors.nrd"));
    c().OptionDisplayGauge[2]->setChecked(true);
    c().CheckShow[4]->setChecked(false);
    EXPECT_EQ(c().TextGauge[3]->text(), "");
    EXPECT_FALSE(chart().channelVisible(3 * 7 + 1));
    moveCursor(12);
    EXPECT_EQ(data.sensors.word(4, common::OmcRelAlarm), 26);
    EXPECT_EQ(c().iLinearGaugeX1[3]->GetPointerColor(0), 0x00C000u);
    EXPECT_EQ(c().iLinearGaugeX1[3]->Position(), 0.0);
    EXPECT_EQ(c().TextGauge[3]->text(), "");
    EXPECT_EQ(c().TextGauge[4]->text(), " 27");  // sensor 5 at 12:00:02
}

// Each file greys the sensors above its own sensor count, not above the
// highest count any earlier file named (a deliberate choice: a file of a
// 4-sensor Evaluator shows 4 sensors, whatever was loaded before).
TEST_F(FileViewerTest, GreyingFollowsEachFilesOwnSensorCount)
{
    const auto fileWithCount = [&](const std::string& name, const std::string& count) {
        std::string t = linktest::parameterTelegram(count, {50, 40});
        writeFile(folder / name, logLine("06-19-2023", "12:00:00", t.substr(0, t.size() - 2)) +
                                     logLine("06-19-2023", "12:00:01", sensorText(0, {100})));
        return QString::fromStdString((folder / name).string());
    };
    const QString nine = fileWithCount("nine.nrd", "09");
    const QString four = fileWithCount("four.nrd", "04");
    struct Step {
        QString file;
        int shown;
    };
    for (const Step& step : {Step{nine, 9}, Step{four, 4}, Step{nine, 9}}) {
        SCOPED_TRACE(step.shown);
        load(step.file);
        ASSERT_TRUE(viewer().FileLoaded());
        for (int s = 1; s <= 16; ++s) {
            const bool greyed = s > step.shown;
            EXPECT_EQ(c().CheckShow[s]->isChecked(), !greyed) << s;
            EXPECT_EQ(c().CheckShow[s]->isEnabled(), !greyed) << s;
            EXPECT_EQ(c().Label3[s - 1]->isEnabled(), !greyed) << s;
            EXPECT_EQ(c().iLinearGaugeX1[s - 1]->SectionColor1(), greyed ? 0xFFFFFFu : 0xC0C0C0u) << s;
        }
        c().MenueFileUnload->trigger();
    }
}

TEST_F(FileViewerTest, ChartToggleInvertsTheToggleOption)
{
    const bool before = chart().ToggleOption();
    emit chart().ChartToggle();
    EXPECT_NE(chart().ToggleOption(), before);
    emit chart().ChartToggle();
    EXPECT_EQ(chart().ToggleOption(), before);
}

TEST_F(FileViewerTest, SwapMonthDayTogglesTheCheckMarkAndStoresTheSetting)
{
    EXPECT_FALSE(c().MenueFileSwap->isChecked());
    c().MenueFileSwap->trigger();
    EXPECT_TRUE(c().MenueFileSwap->isChecked());
    EXPECT_TRUE(viewer().SwapMonthDay());
    EXPECT_EQ(window->config().SwapDate, 1);
    EXPECT_NE(readFile(folder / "Ravo-derevu1.ini").find("SWAPDATE=1\r\n"), std::string::npos);
    c().MenueFileSwap->trigger();
    EXPECT_FALSE(c().MenueFileSwap->isChecked());
    EXPECT_FALSE(viewer().SwapMonthDay());
    EXPECT_NE(readFile(folder / "Ravo-derevu1.ini").find("SWAPDATE=0\r\n"), std::string::npos);
    EXPECT_TRUE(watcher.messages().isEmpty());

    // A settings file that cannot be rewritten: the swap holds for this run and the operator is told.
    std::filesystem::remove(folder / "Ravo-derevu1.ini");
    std::filesystem::create_directory(folder / "Ravo-derevu1.ini");
    EXPECT_FALSE(viewer().MenueFileSwap_Click());
    EXPECT_TRUE(viewer().SwapMonthDay());
    EXPECT_TRUE(c().MenueFileSwap->isChecked());
    ASSERT_EQ(watcher.messages().size(), 1);
    EXPECT_EQ(watcher.messages()[0], "Ravo-Derevu1|settings could not be saved !");
}

class SwapAtStartTest : public FileViewerTest {
protected:
    SwapAtStartTest() { swapDate = "1"; }
};

TEST_F(SwapAtStartTest, ASwapStoredInTheSettingsAppliesToTheFirstReplay)
{
    EXPECT_TRUE(c().MenueFileSwap->isChecked());
    writeFile(folder / "day.nrd", logLine("06-07-2023", "12:00:05", sensorText(0, {10})));
    load(QString::fromStdString((folder / "day.nrd").string()));
    ASSERT_EQ(chart().dataCount(), 1);
    // 6 July (the chart labels it 100 years earlier, as every replayed point).
    EXPECT_EQ(chart().XValueAt(0), 8589.0 - 1 + 43205.0 / 86400);
    c().MenueFileSwap->trigger();
    EXPECT_FALSE(c().MenueFileSwap->isChecked());
    EXPECT_NE(readFile(folder / "Ravo-derevu1.ini").find("SWAPDATE=0\r\n"), std::string::npos);
    // The next start-up (run by Unload) takes the stored setting.
    c().MenueFileUnload->trigger();
    EXPECT_FALSE(c().MenueFileSwap->isChecked());
}

TEST_F(FileViewerTest, PeakAccelerationRenamesValueOneUntilUnload)
{
    writeFile(folder / "peak.nrd",
              logLine("06-19-2023", "12:00:01", sensorText(0, {100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 35})) +
                  logLine("06-19-2023", "12:00:02", sensorText(1, {100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 45})));
    load(QString::fromStdString((folder / "peak.nrd").string()));
    EXPECT_EQ(c().CheckChartDisplay[1]->text(), "Peak accel. 1/10 g");
    EXPECT_EQ(c().OptionDisplayGauge[1]->text(), "Peak accel. 1/10 g");
    EXPECT_EQ(viewer().Value1CaptionMode(), 1);
    EXPECT_TRUE(data.PeakAccelPresent);
    EXPECT_EQ(chart().ChannelValueAt(0, 0), 4.0);  // 3.5 to the even neighbour
    moveCursor(1);
    moveCursor(0);
    EXPECT_EQ(data.sensors.word(1, common::Opacity), 40);
    EXPECT_EQ(c().iLinearGaugeX1[0]->GetPointerColor(0), 0x000000u);
    EXPECT_EQ(c().TextGauge[0]->text(), "4");
    c().MenueFileUnload->trigger();
    EXPECT_EQ(c().CheckChartDisplay[1]->text(), "Opacity");
    EXPECT_EQ(c().OptionDisplayGauge[1]->text(), "Opacity");
    EXPECT_EQ(viewer().Value1CaptionMode(), 0);
}

// A Load that goes on with a file clears the peak acceleration that live
// 12-word telegrams left: a file without sensor records has none.
TEST_F(FileViewerTest, AFileWithoutSensorRecordsHasNoPeakAcceleration)
{
    data.PeakAccelPresent = true;
    writeFile(folder / "events.nrd", logLine("06-19-2023", "12:00:01", "Measure Started at Main_Engine !"));
    load(QString::fromStdString((folder / "events.nrd").string()));
    ASSERT_TRUE(viewer().FileLoaded());
    EXPECT_FALSE(data.PeakAccelPresent);
}

// Three hours of 16 sensors, a line each every 10 seconds, for the eye:
// build/viewer_loaded_file.png.
TEST_F(FileViewerTest, PictureOfALoadedFileForReview)
{
    std::string file = logLine("06-19-2023", "08:59:59", "Measure Started at Main_Engine !");
    for (int t = 0; t < 1080; ++t) {
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", 9 + t / 360, t / 6 % 60, t % 6 * 10);
        for (int s = 0; s < 16; ++s) {
            const double wave = std::sin(t / 90.0 + s * 0.4);
            const auto opacity = static_cast<std::uint16_t>(300 + 40 * s + 150 * wave);
            file += logLine("06-19-2023", time,
                            sensorText(s, {opacity, static_cast<std::uint16_t>(20 + 4 * s + 10 * wave), 0,
                                           static_cast<std::uint16_t>(60 + s + 5 * wave),
                                           static_cast<std::uint16_t>(80 + 3 * s), 0, 0x21, 0, 0, 0, 0}));
        }
        if (t == 540)
            file += logLine("06-19-2023", time, "Alarm Relay 2 ON !");
    }
    writeFile(folder / "three_hours.nrd", file);
    load(QString::fromStdString((folder / "three_hours.nrd").string()));
    ASSERT_EQ(chart().dataCount(), 1080 * 16);
    window->show();
    QCoreApplication::processEvents();
    moveCursor(540 * 16 + 2);
    QCoreApplication::processEvents();
    const QString png = QStringLiteral(TEST_BUILD_DIR) + "/viewer_loaded_file.png";
    EXPECT_TRUE(window->grab().save(png));
    // Sensor 3 at 10:30:00 on its gauge and in the cursor's box.
    EXPECT_EQ(c().TextGauge[2]->text(), " 45");
    EXPECT_EQ(chart().cursorReadoutText(), "Value  11: 26");
}

}  // namespace
