/*
 * Checks DataLineWriter, which takes a received telegram and its decoded code and appends a
 * time-stamped line to the day's data log. It switches to a new day file at the first telegram
 * after midnight, stops once DataLogError is set or the program has ended, and holds lines back
 * while the clock is behind the last logged second. The fixture wires it to a ManualClock, a
 * RecordingLineWriter that writes the file and notes each write, the shared LogFileState, and a
 * settings callback. InfoRecorder and GuardRecorder complete the wiring; the fakes that note calls
 * append to one journal, so the order of file writes and info lines can be compared.
 */
#include "link/data_line_writer.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/recording_line_writer.h"
#include "support/temp_folder.h"

using namespace evalink;
using common::LocalDateTime;

namespace {

// Stands in for the event log: notes the info lines it is asked for and the
// failure path; a test may let SetInfotext fail the way a missing folder does
// while no measurement runs (the flag stays set).
class InfoRecorder final : public InfoLineWriters {
public:
    InfoRecorder(std::vector<std::string>& journal, LogFileState& state)
        : journal_(journal), state_(state) {}
    // Each info line is journalled first. With infoFails set, the error flag is raised during the
    // call, the way a missing folder does.
    void SetInfotext(const std::string& t) override
    {
        journal_.push_back("info " + t);
        if (infoFails)
            state_.DataLogError = true;
    }
    void SetEvtInfotext(const std::string& t) override { journal_.push_back("evt " + t); }
    void writeFailed(LogFile file, const std::string& message) override
    {
        // Only a data log failure raises the flag; the message is journalled either way.
        if (file == LogFile::DataLog)
            state_.DataLogError = true;
        journal_.push_back("failure " + message);
    }
    bool programEnded() const override { return ended; }
    bool infoFails = false;
    bool ended = false;  // the program was asked to end

private:
    std::vector<std::string>& journal_;
    LogFileState& state_;
};

class GuardRecorder final : public ClockGuardView {
public:
    // Each call records the pair of seconds the writer passed.
    void showClockGuard(std::int32_t now, std::int32_t last) override { shown.emplace_back(now, last); }
    std::vector<std::pair<std::int32_t, std::int32_t>> shown;
};

class DataLineWriterTest : public ::testing::Test {
protected:
    DataLineWriterTest()
    {
        state.DateStamp = "20230619";
        // The state starts on the first day's file, so a telegram on that same day writes with no
        // day change.
        state.DataLogPath = DataLogFileName(logDir(), "20230619", "Main_Engine");
    }
    std::string logDir() const { return dir.path().string() + "/"; }
    std::string dayFile(const std::string& stamp) const
    {
        return DataLogFileName(logDir(), stamp, "Main_Engine");
    }

    testsupport::TempFolder dir;
    common::ManualClock clock{LocalDateTime{2023, 6, 19, 10, 0, 0}};
    std::vector<std::string> journal;
    testsupport::RecordingLineWriter files{journal};
    LogFileState state;
    InfoRecorder info{journal, state};
    GuardRecorder guard;
    // The settings come from a lambda, so another writer can be built with a different
    // installation name.
    DataLineWriter writer{clock, files, state,
                          [this] { return LogSettings{logDir(), "Main_Engine"}; }, info, guard};
};

const std::string kSensor = ":0100A1000000010002\r\n";

TEST_F(DataLineWriterTest, LoggedCodesWriteOneLineEachRejectedNone)
{
    struct Case {
        std::string telegram;
        int code;
        bool written;
    };
    // Codes 0x01, 0x0F, 0x80 and 0x81 are logged; 0x10, 0x90 and -1 are not.
    const Case cases[] = {
        {kSensor, 0x01, true},
        {":0F00000000\r\n", 0x0F, true},
        {":80,1,2,,3\r\n", 0x80, true},  // a comma telegram, as received
        {":81ABCDE     V1.0         12345678000A\r\n", 0x81, true},
        {":1000000000\r\n", 0x10, false},
        {":9000000000\r\n", 0x90, false},
        {":zz00000000\r\n", -1, false},
    };
    std::string expected;
    for (const Case& c : cases) {
        writer.writeDataLine(c.telegram, c.code);
        if (c.written)
            expected += "#06-19-2023 10:00:00 " + c.telegram;
    }
    // Several telegrams in one second all get their line, with one time stamp.
    EXPECT_EQ(testsupport::readFile(state.DataLogPath), expected);
    EXPECT_FALSE(state.DataLogError);
}

TEST_F(DataLineWriterTest, FirstTelegramAfterMidnightStartsTheNewDayFile)
{
    clock.set({2023, 6, 19, 23, 59, 59});
    writer.writeDataLine(kSensor, 1);
    // The second telegram's new date changes DateStamp and DataLogPath. The start lines are sent
    // before its line goes into the new file, as the journal order shows.
    clock.set({2023, 6, 20, 0, 0, 1});
    writer.writeDataLine(kSensor, 1);

    EXPECT_EQ(state.DateStamp, "20230620");
    EXPECT_EQ(state.DataLogPath, dayFile("20230620"));
    const std::vector<std::string> expected = {
        "file 20230619Vu_Main_Engine.nrd: :0100A1000000010002",
        "info Measure Started at Main_Engine !",
        "evt Measure Started at Main_Engine !",
        "file 20230620Vu_Main_Engine.nrd: :0100A1000000010002",
    };
    EXPECT_EQ(journal, expected);
}

TEST_F(DataLineWriterTest, RejectedTelegramAfterMidnightStillChangesTheDay)
{
    clock.set({2023, 6, 20, 0, 0, 0});
    // A rejected telegram still switches the day and sends the start lines, but it creates no
    // file.
    writer.writeDataLine(":zz\r\n", -1);
    EXPECT_EQ(state.DataLogPath, dayFile("20230620"));
    const std::vector<std::string> expected = {"info Measure Started at Main_Engine !",
                                               "evt Measure Started at Main_Engine !"};
    EXPECT_EQ(journal, expected);
    EXPECT_FALSE(std::filesystem::exists(dayFile("20230620")));
}

TEST_F(DataLineWriterTest, InstallationWithSlashStaysInTheLogFolder)
{
    DataLineWriter w{clock, files, state, [this] { return LogSettings{logDir(), "Aux/1"}; },
                     info, guard};
    clock.set({2023, 6, 20, 0, 0, 0});
    w.writeDataLine(kSensor, 1);
    // The slash in the installation name becomes an underscore in the file name, while the info
    // line keeps it.
    EXPECT_EQ(state.DataLogPath, logDir() + "20230620Vu_Aux_1.nrd");
    EXPECT_EQ(journal.at(0), "info Measure Started at Aux/1 !");
    EXPECT_TRUE(std::filesystem::exists(state.DataLogPath));
}

TEST_F(DataLineWriterTest, WithDataLogErrorNothingHappensNotEvenTheDayChange)
{
    state.DataLogError = true;
    clock.set({2023, 6, 20, 0, 0, 5});
    writer.writeDataLine(kSensor, 1);
    EXPECT_EQ(state.DateStamp, "20230619");
    EXPECT_EQ(state.DataLogPath, dayFile("20230619"));
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(guard.shown.empty());
    // NowSeconds stays 0: with the flag set, the writer does not even read the clock.
    EXPECT_EQ(writer.NowSeconds(), 0);
}

TEST_F(DataLineWriterTest, FailedStartLineThatKeepsTheFlagWritesNoDataLine)
{
    // The flag is raised while the start line is written, so the writer writes no data line and
    // shows no guard afterwards.
    info.infoFails = true;
    clock.set({2023, 6, 20, 0, 0, 5});
    writer.writeDataLine(kSensor, 1);
    const std::vector<std::string> expected = {"info Measure Started at Main_Engine !",
                                               "evt Measure Started at Main_Engine !"};
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(guard.shown.empty());
}

// After an exit request (answered in a failure box) the telegrams still decoded
// from the chunk already read are not logged, nor do they change the day.
TEST_F(DataLineWriterTest, NothingIsLoggedAfterAnExitRequest)
{
    info.ended = true;
    writer.writeDataLine(kSensor, 1);
    clock.set({2023, 6, 20, 0, 0, 5});
    writer.writeDataLine(kSensor, 1);
    EXPECT_EQ(state.DateStamp, "20230619");
    EXPECT_TRUE(journal.empty());
    // The file is not even created for the first, same-day telegram.
    EXPECT_FALSE(std::filesystem::exists(state.DataLogPath));
}

TEST_F(DataLineWriterTest, ClockSetBackHoldsDataLinesUntilItHasCaughtUp)
{
    clock.set({2023, 6, 19, 10, 10, 0});
    writer.writeDataLine(kSensor, 1);
    const std::int32_t at1010 = writer.NowSeconds();

    clock.set({2023, 6, 19, 10, 0, 0});  // set back ten minutes
    writer.writeDataLine(kSensor, 1);
    EXPECT_EQ(writer.NowSeconds(), at1010 - 600);
    EXPECT_EQ(writer.LastLogSeconds(), at1010);
    // The guard runs on every write, so two writes give two entries; the second has now below last
    // because the clock went back.
    ASSERT_EQ(guard.shown.size(), 2u);
    EXPECT_LT(guard.shown[1].first, guard.shown[1].second);

    clock.set({2023, 6, 19, 10, 9, 59});
    writer.writeDataLine(kSensor, 1);
    // The line at 10:09:59 is held; the one at 10:10:00 equals the last logged second and passes,
    // so the file gets only two lines.
    clock.set({2023, 6, 19, 10, 10, 0});  // the same second as the last line passes
    writer.writeDataLine(kSensor, 2);

    EXPECT_EQ(testsupport::readFile(state.DataLogPath),
              "#06-19-2023 10:10:00 " + kSensor + "#06-19-2023 10:10:00 " + kSensor);
}

TEST_F(DataLineWriterTest, GuardShowsTheSecondsBeforeTheyAreUpdated)
{
    clock.set({2010, 1, 1, 12, 1, 40});
    writer.writeDataLine(":zz\r\n", -1);  // the guard runs for rejected telegrams too
    clock.set({2010, 1, 1, 12, 2, 0});
    writer.writeDataLine(kSensor, 1);
    ASSERT_EQ(guard.shown.size(), 2u);
    // The guard gets the new seconds and the previous ones before the previous value is updated:
    // 100 with 0, then 120 with 100.
    EXPECT_EQ(guard.shown[0], std::make_pair(100, 0));
    EXPECT_EQ(guard.shown[1], std::make_pair(120, 100));
    EXPECT_EQ(writer.LastLogSeconds(), 120);
}

TEST_F(DataLineWriterTest, FailedWriteTakesTheFailurePathOnce)
{
    state.DataLogPath = (dir / "missing" / "x.nrd").string();
    writer.writeDataLine(kSensor, 1);
    // The flag set by the first failure makes the second telegram skip everything, so the journal
    // holds only two entries.
    writer.writeDataLine(kSensor, 1);  // the flag is set now: skipped
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0], "failed x.nrd: :0100A1000000010002");
    EXPECT_EQ(journal[1],
              "failure Directory for Logfile doesn't exist, start setup Installation ! 1");
}

TEST_F(DataLineWriterTest, FullDiskIsAFailure)
{
    // Writing to /dev/full fails for lack of space, so the failure path runs and the flag is set.
    state.DataLogPath = "/dev/full";
    writer.writeDataLine(kSensor, 1);
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0], "failed full: :0100A1000000010002");
    EXPECT_TRUE(state.DataLogError);
}

}  // namespace
