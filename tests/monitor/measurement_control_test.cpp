/*
 * Drives MeasurementControl, EventLog and DataLineWriter together on real files in a temporary log
 * folder, with LogHostFake in place of the main window. Every host call and every file line noted
 * by RecordingLineWriter lands in one journal, so a test compares the exact order of window steps,
 * file writes, messages and syncs. control and writer are built from the fixture members declared
 * above them, so that declaration order must stay. The cases cover start and stop, failed writes
 * that end a measurement once, exits while a box is open, midnight and a clock set back.
 */
#include "monitor/measurement_control.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/data_line_writer.h"
#include "monitor/event_log.h"
#include "support/recording_line_writer.h"
#include "support/temp_folder.h"
#include "log_host_fake.h"

using common::LocalDateTime;
using Lines = std::vector<std::string>;

namespace {

// Files store it after a "#date time " prefix, and the journal shows it without the line ending.
const std::string kTelegram = ":0100A1000000010002\r\n";
const std::string kStart = "Measure Started at Main_Engine !";
const std::string kStop = "Measure Stopped at Main_Engine !";
// The trailing digit tells which write failed: 1 a data line, 2 a start or stop line of the data
// log, 3 the event file.
const std::string kMsg1 = "message Directory for Logfile doesn't exist, start setup Installation ! 1";
const std::string kMsg2 = "message Directory for Logfile doesn't exist, start setup Installation ! 2";
const std::string kMsg3 = "message Directory for Eventfile doesn't exist, start setup Installation ! 3";
// The day file is the date stamp, "Vu_", the installation and ".nrd".
const std::string kDay = "20230619Vu_Main_Engine.nrd";

// The logging core of the main window, on real files in a temporary log folder.
class MeasurementTest : public ::testing::Test {
protected:
    // The folder exists before each test. Tests remove it, or put a directory in place of a file,
    // to make writes fail.
    MeasurementTest() { std::filesystem::create_directory(logDir()); }

    std::string logDir() const { return (dir / "logs").string() + "/"; }
    std::string file(const std::string& name) const { return testsupport::readFile(logDir() + name); }
    // The journal so far, emptied.
    Lines take() { return std::exchange(journal, {}); }
    // The data line gets the clock's time, so the date in it picks the day file.
    void telegramAt(const LocalDateTime& t)
    {
        clock.set(t);
        writer.writeDataLine(kTelegram, 1);
    }
    void start()
    {
        // Starts a measurement and throws away its journal, so the test sees only what follows.
        control.MenueStartStop_Click();
        journal.clear();
    }

    testsupport::TempFolder dir;
    common::ManualClock clock{LocalDateTime{2023, 6, 19, 10, 0, 0}};
    Lines journal;
    testsupport::RecordingLineWriter files{journal};
    evalink::LogFileState state;
    // Read afresh at each call, so removing the folder later still points to the same path.
    evalink::LogSettingsSource settings = [this] { return evalink::LogSettings{logDir(), "Main_Engine"}; };
    monitortest::LogHostFake host{journal};
    monitor::EventLog events{clock, files, state, host};
    monitor::MeasurementControl control{clock, files, state, settings, events, host};
    evalink::DataLineWriter writer{clock, files, state, settings, events, host};
};

// A stop after a failed write: no prompt, no stop lines in either file, and the box line last.
const Lines kFailureStop = {"caption Start", "menus on", "port close", "timer off", "chart zeros",
                            "box Measure Stopped"};

Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(MeasurementTest, StartShowsTheBoxLineThenWritesBothStartLines)
{
    control.MenueStartStop_Click();
    // The box line comes before both start lines. The empty "com error " clears any earlier port
    // note.
    const Lines expected = {"menus off", "caption Stop", "port open", "com error ", "timer on", "chart x now",
                            "chart zeros", "box Measure Started", "x span",
                            "file " + kDay + ": " + kStart, "file events_Ravo.txt: " + kStart};
    EXPECT_EQ(take(), expected);
    EXPECT_TRUE(control.LoggingActive());
    EXPECT_EQ(control.caption(), "Stop");
    EXPECT_EQ(state.DateStamp, "20230619");
    EXPECT_EQ(state.DataLogPath, logDir() + kDay);
    EXPECT_EQ(state.EventLogPath, logDir() + "events_Ravo.txt");
    EXPECT_EQ(file(kDay), "#06-19-2023 10:00:00 " + kStart + "\r\n");
    EXPECT_EQ(file("events_Ravo.txt"), "#06-19-2023 10:00:00 " + kStart + "\r\n");
}

TEST_F(MeasurementTest, PortThatCannotOpenIsShownAndTheStartGoesOn)
{
    // A port that cannot open is reported, but logging still starts.
    host.portOpens = false;
    control.MenueStartStop_Click();
    const Lines j = take();
    ASSERT_GE(j.size(), 4u);
    EXPECT_EQ(j[2], "port open failed");
    EXPECT_EQ(j[3], "com error serial Port not available !");
    EXPECT_EQ(j.back(), "file events_Ravo.txt: " + kStart);
    EXPECT_TRUE(control.LoggingActive());

    // Stopped and started again with the port there: the note goes.
    control.MenueStartStop_Click();
    host.portOpens = true;
    control.MenueStartStop_Click();
    const Lines again = take();
    const auto opened = std::find(again.begin(), again.end(), "port open");
    ASSERT_NE(opened, again.end());
    ASSERT_NE(opened + 1, again.end());
    // After a start with the port available, the empty com error clears the earlier note.
    EXPECT_EQ(*(opened + 1), "com error ");
}

TEST_F(MeasurementTest, PasswordStopWritesBothStopLinesThenTheBoxLine)
{
    start();
    control.MenueStartStop_Click();
    // The default prompt status -1 means stop. Both stop lines are written before the box line,
    // the reverse of the order used at start.
    const Lines expected = {"prompt", "caption Start", "menus on", "port close", "timer off",
                            "chart zeros", "file " + kDay + ": " + kStop,
                            "file events_Ravo.txt: " + kStop, "box Measure Stopped"};
    EXPECT_EQ(take(), expected);
    EXPECT_FALSE(control.LoggingActive());
    EXPECT_EQ(control.caption(), "Start");
}

TEST_F(MeasurementTest, ContinueLoggingChangesNothing)
{
    start();
    // Status 0 means "continue": only the prompt appears.
    host.promptStatus = 0;
    control.MenueStartStop_Click();
    EXPECT_EQ(take(), Lines{"prompt"});
    EXPECT_TRUE(control.LoggingActive());
    EXPECT_EQ(control.caption(), "Stop");
}

TEST_F(MeasurementTest, StartWithAMissingFolderEndsAtOnce)
{
    std::filesystem::remove(logDir());
    control.MenueStartStop_Click();
    // The data-log start line fails first, and the failure stop runs before its message. The event
    // start line then fails too and gives message 3. That failure no longer stops anything, so its
    // error flag stays set.
    const Lines expected =
        Lines{"menus off", "caption Stop", "port open", "com error ", "timer on", "chart x now", "chart zeros",
              "box Measure Started", "x span", "failed " + kDay + ": " + kStart} +
        kFailureStop + Lines{kMsg2, "failed events_Ravo.txt: " + kStart, kMsg3};
    EXPECT_EQ(take(), expected);
    EXPECT_FALSE(control.LoggingActive());
    EXPECT_FALSE(state.DataLogError);  // cleared by the failure stop
    EXPECT_TRUE(state.EventLogError);  // no measurement to stop any more
}

TEST_F(MeasurementTest, FailedDataLineStopsWithoutPromptAndTheNextStartWritesAgain)
{
    start();
    files.failPaths.insert(logDir() + kDay);
    writer.writeDataLine(kTelegram, 1);
    // The failed telegram ends the measurement without a prompt, and no stop line is written
    // anywhere.
    EXPECT_EQ(take(), (Lines{"failed " + kDay + ": :0100A1000000010002"} + kFailureStop + Lines{kMsg1}));
    EXPECT_FALSE(control.LoggingActive());
    EXPECT_FALSE(state.DataLogError);

    files.failPaths.clear();
    control.MenueStartStop_Click();
    const Lines j = take();
    // The next start writes both start lines again, so a failed data line does not mute the files.
    EXPECT_EQ(Lines(j.end() - 2, j.end()),
              (Lines{"file " + kDay + ": " + kStart, "file events_Ravo.txt: " + kStart}));
    // No stop line went to either file.
    EXPECT_EQ(file(kDay).find("Stopped"), std::string::npos);
    EXPECT_EQ(file("events_Ravo.txt").find("Stopped"), std::string::npos);
}

TEST_F(MeasurementTest, FailedEventLineStopsAndEventFileStaysSilentAfterwards)
{
    start();
    // A directory in place of the event file makes only the event write fail; the data-log line is
    // still written.
    std::filesystem::remove(logDir() + "events_Ravo.txt");
    std::filesystem::create_directory(logDir() + "events_Ravo.txt");
    events.SetEventtext(3, 0);
    events.SetInfotext("Ready Relay ON !");
    events.SetEvtInfotext("Ready Relay ON !");
    EXPECT_EQ(take(), (Lines{"box Ready Relay ON", "file " + kDay + ": Ready Relay ON !",
                             "failed events_Ravo.txt: Ready Relay ON !"} +
                       kFailureStop + Lines{kMsg3}));
    EXPECT_FALSE(control.LoggingActive());
    EXPECT_TRUE(state.EventLogError);

    // After an event-file failure, a new start writes only to the data log.
    control.MenueStartStop_Click();  // the next measurement: data-log line only
    EXPECT_EQ(take().back(), "file " + kDay + ": " + kStart);
}

TEST_F(MeasurementTest, StopLineThatFailsAfterTheStopStartsNothing)
{
    start();
    files.failPaths.insert(logDir() + kDay);
    control.MenueStartStop_Click();
    // The stop is already done when its data-log line fails, so only message 2 follows, and the
    // event line and the box line still come.
    const Lines expected = {"prompt", "caption Start", "menus on", "port close", "timer off",
                            "chart zeros", "failed " + kDay + ": " + kStop, kMsg2,
                            "file events_Ravo.txt: " + kStop, "box Measure Stopped"};
    EXPECT_EQ(take(), expected);
    EXPECT_FALSE(control.LoggingActive());
    // The flag stays set because this failure happens after the measurement has stopped, so no
    // failure stop clears it.
    EXPECT_TRUE(state.DataLogError);  // only a failure stop or the installation exchange clears it
}

TEST_F(MeasurementTest, FailureWhileThePromptIsOpenEndsTheMeasurementOnce)
{
    start();
    // The failure stop runs inside the prompt. When the prompt then returns -1, nothing more
    // happens: no second stop.
    host.whilePromptOpen = [this] {
        files.failPaths.insert(logDir() + kDay);
        writer.writeDataLine(kTelegram, 1);
    };
    control.MenueStartStop_Click();  // then "Stop Logging" is pressed
    EXPECT_EQ(take(), (Lines{"prompt", "failed " + kDay + ": :0100A1000000010002"} +
                       kFailureStop + Lines{kMsg1}));
    EXPECT_FALSE(control.LoggingActive());
}

TEST_F(MeasurementTest, RecordedFileShownOnlyItsLoadingIsStopped)
{
    // With a recorded file loaded, Start and Stop only switch the caption and menus and stop the
    // loading. No port, timer or file lines are involved.
    host.fileLoaded = true;
    control.MenueStartStop_Click();
    EXPECT_EQ(take(), (Lines{"menus off", "caption Stop"}));
    EXPECT_TRUE(control.LoggingActive());

    control.MenueStartStop_Click();
    EXPECT_EQ(take(), (Lines{"prompt", "caption Start", "menus on", "stop loading"}));
    EXPECT_FALSE(control.LoggingActive());

    control.MenueStartStop_Click();
    take();
    state.DataLogError = true;
    // Even a failure stop only stops the loading here, and it still clears the error flag.
    control.stopAfterFailedWrite(evalink::LogFile::DataLog);
    EXPECT_EQ(take(), (Lines{"caption Start", "menus on", "stop loading"}));
    EXPECT_FALSE(state.DataLogError);
}

TEST_F(MeasurementTest, ExitDuringMeasurementWritesTheShortStopLine)
{
    start();
    clock.set({2023, 6, 19, 11, 30, 0});
    // The exit writes the short "Measure Stopped" to the data log only, with no prompt and no
    // event line.
    control.ExitProgram();
    EXPECT_EQ(take(), (Lines{"port close", "file " + kDay + ": Measure Stopped", "end"}));
    EXPECT_EQ(file(kDay), "#06-19-2023 10:00:00 " + kStart + "\r\n#06-19-2023 11:30:00 Measure Stopped\r\n");
    EXPECT_EQ(file("events_Ravo.txt").find("Stopped"), std::string::npos);
}

// The last lines of a measurement are brought to the disk at once, after
// both files have them; nothing waits for the next second.
TEST_F(MeasurementTest, StopAndExitLinesAreSyncedAtOnce)
{
    struct Case {
        std::string what;
        std::function<void()> stop;
        Lines tail;
    };
    const Case cases[] = {
        {"password stop", [this] { control.MenueStartStop_Click(); },
         {"file " + kDay + ": " + kStop, "file events_Ravo.txt: " + kStop, "sync", "box Measure Stopped"}},
        {"exit", [this] { control.ExitProgram(); }, {"file " + kDay + ": Measure Stopped", "sync", "end"}},
    };
    // The info line written within the same second leaves data not yet synced. The one sync must
    // come after both stop lines and before the box line or the end.
    files.journalSyncs = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        events.SetInfotext("Ready Relay ON !");  // a line within the same second
        take();
        c.stop();
        const Lines j = take();
        ASSERT_GE(j.size(), c.tail.size());
        EXPECT_EQ(Lines(j.end() - static_cast<long>(c.tail.size()), j.end()), c.tail);
        EXPECT_EQ(std::count(j.begin(), j.end(), "sync"), 1);
    }
}

// When idle, the exit only closes the port and ends.
TEST_F(MeasurementTest, ExitWhenIdleWritesNothing)
{
    control.ExitProgram();
    EXPECT_EQ(take(), (Lines{"port close", "end"}));
}

TEST_F(MeasurementTest, ExitIgnoresAFailedLine)
{
    start();
    std::filesystem::remove_all(logDir());
    control.ExitProgram();
    // A failed stop line at exit shows no message and starts no failure stop: the program still
    // ends.
    EXPECT_EQ(take(), (Lines{"port close", "failed " + kDay + ": Measure Stopped", "end"}));
}

// An exit requested while a box is open (a signal, the session ending) ends the
// program there: the sequence that showed the box goes no further, and the
// exit's own stop line is the last line of the data-log file.
TEST_F(MeasurementTest, ExitRequestedWhileABoxIsOpenEndsTheSequenceThere)
{
    // After each case, "end" must be the last journal entry, so nothing that the interrupted
    // sequence would have done comes after the exit.
    struct Case {
        std::string what;
        std::function<void()> run;
        bool stopLineLast;  // a measurement ran at the exit
    };
    const auto exitNow = [this] { control.ExitProgram(); };
    const Case cases[] = {
        {"start line fails",
         [&] {
             std::filesystem::remove(logDir());
             host.whileMessageOpen = exitNow;
             control.MenueStartStop_Click();
         },
         false},
        {"data line fails in the middle of a chunk",
         [&] {
             start();
             files.failPaths.insert(logDir() + kDay);
             host.whileMessageOpen = exitNow;
             writer.writeDataLine(kTelegram, 1);
             files.failPaths.clear();
             // This second write would appear after "end" if the writer went on after the exit.
             writer.writeDataLine(kTelegram, 1);
         },
         false},
        {"new day's file fails",
         [&] {
             // Starts two seconds before midnight, so the first telegram of the new day needs a
             // new file in the removed folder.
             clock.set({2023, 6, 19, 23, 59, 58});
             start();
             std::filesystem::remove_all(logDir());
             host.whileMessageOpen = exitNow;
             telegramAt({2023, 6, 20, 0, 0, 2});
             std::filesystem::create_directory(logDir());
             telegramAt({2023, 6, 20, 0, 0, 3});
         },
         false},
        {"event line of a report fails",
         [&] {
             start();
             std::filesystem::remove(logDir() + "events_Ravo.txt");
             std::filesystem::create_directory(logDir() + "events_Ravo.txt");
             host.whileMessageOpen = exitNow;
             events.SetInfotext("Ready Relay ON !");
             events.SetEvtInfotext("Ready Relay ON !");
             events.SetEventtext(5, 0);
             events.SetInfotext("Alarm Relay 1 ON !");
         },
         false},
        {"stop prompt",
         [&] {
             start();
             // The exit inside the prompt writes the stop line, and the prompt's -1 must not add
             // another after it.
             host.whilePromptOpen = exitNow;
             host.promptStatus = -1;
             control.MenueStartStop_Click();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(logDir());
        std::filesystem::create_directory(logDir());
        clock.set({2023, 6, 19, 10, 0, 0});
        // Each case starts from fresh state, with no error flags and no callbacks left from the
        // case before.
        state = {};
        host.ended = false;
        host.whileMessageOpen = nullptr;
        host.whilePromptOpen = nullptr;
        // A measurement left running by the case before is ended through the failure path, which
        // writes no stop line.
        if (control.LoggingActive())
            control.stopAfterFailedWrite(evalink::LogFile::EventLog);
        journal.clear();

        c.run();
        const Lines j = take();
        ASSERT_FALSE(j.empty());
        EXPECT_EQ(j.back(), "end") << ::testing::PrintToString(j);
        if (c.stopLineLast) {
            const std::string log = file(kDay);
            EXPECT_TRUE(log.ends_with(" Measure Stopped\r\n")) << log;
        }
    }
}

TEST_F(MeasurementTest, MidnightDuringMeasurementContinuesInTheNewDayFile)
{
    clock.set({2023, 6, 19, 23, 59, 58});
    start();
    telegramAt({2023, 6, 19, 23, 59, 58});
    telegramAt({2023, 6, 20, 0, 0, 2});

    // The old day's file keeps only lines up to midnight. The new file opens with its own start
    // line at 00:00:02, and the event file gets a second start line.
    EXPECT_EQ(file(kDay), "#06-19-2023 23:59:58 " + kStart + "\r\n#06-19-2023 23:59:58 " + kTelegram);
    EXPECT_EQ(file("20230620Vu_Main_Engine.nrd"),
              "#06-20-2023 00:00:02 " + kStart + "\r\n#06-20-2023 00:00:02 " + kTelegram);
    EXPECT_EQ(file("events_Ravo.txt"), "#06-19-2023 23:59:58 " + kStart + "\r\n#06-20-2023 00:00:02 " +
                                           kStart + "\r\n");
    EXPECT_TRUE(control.LoggingActive());
}

TEST_F(MeasurementTest, FolderGoneAtMidnightGivesThreeMessages)
{
    clock.set({2023, 6, 19, 23, 59, 58});
    start();
    std::filesystem::remove_all(logDir());
    telegramAt({2023, 6, 20, 0, 0, 2});
    const std::string newDay = "20230620Vu_Main_Engine.nrd";
    // The new day's start line fails, giving the failure stop and message 2. The event start line
    // fails with message 3, and the telegram itself fails with message 1.
    EXPECT_EQ(take(), (Lines{"failed " + newDay + ": " + kStart} + kFailureStop +
                       Lines{kMsg2, "failed events_Ravo.txt: " + kStart, kMsg3,
                             "failed " + newDay + ": :0100A1000000010002", kMsg1}));
    EXPECT_FALSE(control.LoggingActive());
    EXPECT_TRUE(state.DataLogError);
    EXPECT_TRUE(state.EventLogError);
}

TEST_F(MeasurementTest, ClockSetBackHoldsDataLinesButNotInfoLines)
{
    clock.set({2023, 6, 19, 10, 10, 0});
    start();
    telegramAt({2023, 6, 19, 10, 10, 0});
    // The telegram at 10:00:00 arrives after one at 10:10:00, so it is held and the guard sees now
    // less than last. Info lines are still written, and the telegram at 10:10:01 is written again.
    telegramAt({2023, 6, 19, 10, 0, 0});  // set back ten minutes
    EXPECT_LT(host.guardNow, host.guardLast);
    events.SetInfotext("Ready Relay ON !");
    events.SetEvtInfotext("Ready Relay ON !");
    telegramAt({2023, 6, 19, 10, 10, 1});
    EXPECT_EQ(take(), (Lines{"file " + kDay + ": :0100A1000000010002",
                             "file " + kDay + ": Ready Relay ON !",
                             "file events_Ravo.txt: Ready Relay ON !",
                             "file " + kDay + ": :0100A1000000010002"}));
    EXPECT_TRUE(control.LoggingActive());
}

TEST_F(MeasurementTest, DateStampOfToday)
{
    clock.set({2024, 1, 5, 8, 0, 0});
    // The stamp is the clock's date as YYYYMMDD: 2024-01-05 gives "20240105".
    control.stampToday();
    EXPECT_EQ(state.DateStamp, "20240105");
}

}  // namespace
