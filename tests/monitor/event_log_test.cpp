/*
 * Tests EventBoxText's mapping of event codes 1 to 42 onto box texts, and EventLog, which appends
 * dated lines to an event box shown through a host, writes info lines to the data log and event
 * file named in a LogFileState, and hands a failed write to a MeasurementStopper. One journal is
 * shared by the recording writer, the host fake and the stopper fake, so each test checks the
 * order in which files are written, the stopper is called and messages are shown.
 */
#include "monitor/event_log.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "monitor/event_code.h"
#include "support/recording_line_writer.h"
#include "support/temp_folder.h"
#include "log_host_fake.h"

using monitor::EventBoxText;
using monitor::EventLog;

namespace {

TEST(EventBoxText, EveryCode)
{
    // Sensor 7 is passed with every code; the codes that name no sensor ignore it.
    const char* const texts[] = {
        "Measure Started", "Measure Stopped", "Ready Relay ON", "Ready Relay OFF",
        "Alarm Relay 1 ON", "Alarm Relay 1 OFF", "Alarm Relay 2 ON", "Alarm Relay 2 OFF",
        "Sensor 7 Ready", "Sensor 7 ERROR", "Sensor 7 Oilmist Prealarm ON",
        "Sensor 7 Oilmist Prealarm OFF", "Sensor 7 Oilmist Mainalarm ON",
        "Sensor 7 Oilmist Mainalarm OFF", "Sensor 7 Temperature Prealarm ON",
        "Sensor 7 Temperature Prealarm OFF", "Sensor 7 Temperature Mainalarm ON",
        "Sensor 7 Temperature Mainalarm OFF", "EvaError no sensor detected", "EvaError clock",
        "EvaError LOG EEPROM", "EvaError CPU EEPROM", "Sensor 7 ERROR DAC HIGH",
        "Sensor 7 ERROR DAC LOW", "Sensor 7 ERROR DAC calibration", "Sensor 7 ERROR TRS HIGH",
        "Sensor 7 ERROR TRS DIRTY", "Sensor 7 ERROR TRS too high at DAC OFF",
        "Sensor 7 ERROR TEMPERATURE HIGH", "Sensor 7 ERROR TEMPERATURE LOW",
        "Sensor 7 ERROR CPU TEMPERATURE HIGH", "Sensor 7 ERROR CPU TEMPERATURE LOW",
        "Sensor 7 POWERUP BUSY", "Mainalarm confirmed by user", "Sensor 7 ALARM INHIBITED",
        "Sensor 7 ALARM ACTIVE", "Sensor 7 UNREQUESTED sensor type",
        " Sensor 7 Temp. diff. Prealarm ON", " Sensor 7 Temp. diff. Prealarm OFF",
        " Sensor 7 Temp. diff. Mainalarm ON", " Sensor 7 Temp. diff. Mainalarm OFF",
        "Pre-Alarm confirmed by user",
    };
    // The array is indexed by code minus one, so this keeps the texts in step with the loop's
    // upper bound of 42.
    static_assert(std::size(texts) == 42);
    for (std::int16_t code = 1; code <= 42; ++code)
        EXPECT_EQ(EventBoxText(code, 7), std::string(texts[code - 1])) << "code " << code;
}

TEST(EventBoxText, SensorNumberWithoutBlanks)
{
    // The sensor number is written without padding, and a code that names no sensor, such as 4,
    // ignores the 6 passed with it.
    EXPECT_EQ(EventBoxText(9, 16), "Sensor 16 Ready");
    EXPECT_EQ(EventBoxText(4, 6), "Ready Relay OFF");
}

TEST(EventBoxText, NoCodeNoText)
{
    // Zero, 43 and the int16 extremes all fall outside 1 to 42 and give no text.
    for (std::int16_t v : {0, 43, -1, -32768, 32767})
        EXPECT_EQ(EventBoxText(v, 1), std::nullopt) << v;
}

class EventLogTest : public ::testing::Test {
protected:
    EventLogTest()
    {
        state.DataLogPath = (dir / "20240203Vu_Main_Engine.nrd").string();
        state.EventLogPath = (dir / "events_Ravo.txt").string();
    }

    testsupport::TempFolder dir;
    common::ManualClock clock{common::LocalDateTime{2024, 2, 3, 14, 5, 9}};
    std::vector<std::string> journal;
    testsupport::RecordingLineWriter files{journal};
    evalink::LogFileState state;
    monitortest::LogHostFake host{journal};
    // Members are built in declaration order, so the folder, clock, writer, state and host all
    // exist before EventLog is constructed from them.
    EventLog events{clock, files, state, host};
};

// The Start/Stop command seen from the failure path; notes what the flags
// were when it was called.
class StopperFake final : public monitor::MeasurementStopper {
public:
    // Records which file failed and the two error flags as they stand at the moment of the call,
    // so a test can tell whether a flag was set before the stop.
    StopperFake(std::vector<std::string>& journal, const evalink::LogFileState& state)
        : journal_(journal), state_(state) {}
    bool LoggingActive() const override { return running; }
    void stopAfterFailedWrite(evalink::LogFile failed) override
    {
        journal_.push_back(std::string("stop after ") +
                           (failed == evalink::LogFile::DataLog ? "data-log" : "event-file") +
                           (state_.DataLogError ? ", data flag set" : "") +
                           (state_.EventLogError ? ", event flag set" : ""));
        // After a stop, LoggingActive reports false, as a stopped measurement would.
        running = false;
    }
    bool running = true;

private:
    std::vector<std::string>& journal_;
    const evalink::LogFileState& state_;
};

TEST_F(EventLogTest, BoxLineIsDateTimeAndText)
{
    // The clock's 2024-02-03 gives "02-03-2024", month first; code 38's text starts with a blank,
    // so two spaces follow the time.
    events.SetEventtext(9, 3);
    EXPECT_EQ(events.eventBox().text(), "02-03-2024 14:05:09 Sensor 3 Ready\r\n");
    events.SetEventtext(38, 12);
    EXPECT_EQ(events.eventBox().text(), "02-03-2024 14:05:09 Sensor 3 Ready\r\n"
                                        "02-03-2024 14:05:09  Sensor 12 Temp. diff. Prealarm ON\r\n");
    EXPECT_EQ(host.shownText, events.eventBox().text());
}

TEST_F(EventLogTest, BoxIsCutToItsLast60000CharactersBeforeEachAppend)
{
    struct Case {
        std::size_t before;  // characters in the box before the call
        std::int16_t code;
        std::size_t kept;  // of them, kept
    };
    // For example, 70000 characters with code 0 are still cut to 60000 although no line is
    // appended, while 60000 and 59999 are left whole.
    const Case cases[] = {
        {60001, 1, 60000}, {60000, 1, 60000}, {59999, 1, 59999},
        {70000, 0, 60000}, {70000, 43, 60000}, {100, -1, 100},
    };
    for (const Case& c : cases) {
        std::string old(c.before, ' ');
        // A repeating pattern of 23 letters makes a cut at the wrong offset show up in the
        // comparison below.
        for (std::size_t i = 0; i < old.size(); ++i)  // text that shows where a cut fell
            old[i] = static_cast<char>('a' + i % 23);
        events.eventBox().clear();
        events.eventBox().append(old);
        const int shownBefore = host.eventTextShown;
        events.SetEventtext(c.code, 0);
        const std::string& now = events.eventBox().text();
        const std::string line = c.code == 1 ? "02-03-2024 14:05:09 Measure Started\r\n" : "";
        EXPECT_EQ(now.size(), c.kept + line.size()) << c.before << "/" << c.code;
        // The kept part is the old text's tail: for 70000 characters it starts at offset 10000.
        EXPECT_EQ(now.substr(0, c.kept), old.substr(c.before - c.kept));
        EXPECT_EQ(now.substr(c.kept), line);
        // The box is shown (scrolled to its end) whatever the code.
        EXPECT_EQ(host.eventTextShown, shownBefore + 1);
        EXPECT_EQ(host.shownText, now);
    }
}

TEST_F(EventLogTest, EmptyInfoTextKeepsItsTrailingBlank)
{
    events.SetInfotext("");
    // Even an empty text is written as "#", the date and time, a blank and CRLF.
    EXPECT_EQ(testsupport::readFile(state.DataLogPath), "#02-03-2024 14:05:09 \r\n");
}

TEST_F(EventLogTest, EachWriterHasItsOwnFileAndFlag)
{
    // With the data-log flag set, only the event-file write reaches the writer, and the data log
    // is never created.
    state.DataLogError = true;
    events.SetInfotext("Ready Relay ON !");
    events.SetEvtInfotext("Ready Relay ON !");
    const std::vector<std::string> expected = {"file events_Ravo.txt: Ready Relay ON !"};
    EXPECT_EQ(journal, expected);
    EXPECT_FALSE(std::filesystem::exists(state.DataLogPath));
}

TEST_F(EventLogTest, FailureWithoutMeasurementSetsTheFlagAndShowsTheMessage)
{
    StopperFake stopper(journal, state);
    // With no measurement running, the failure sets the flag and shows the message but the stopper
    // is never called.
    stopper.running = false;
    events.setStopper(&stopper);
    state.DataLogPath = (dir / "missing" / "x.nrd").string();
    events.SetInfotext("Measure Stopped at Main_Engine !");
    events.SetInfotext("Alarm Relay 1 ON !");  // skipped: the flag stays set
    const std::vector<std::string> expected = {
        "failed x.nrd: Measure Stopped at Main_Engine !",
        "message Directory for Logfile doesn't exist, start setup Installation ! 2",
    };
    // The message's trailing number differs by path: 1 for writeFailed on the data log, 2 for an
    // info line to the data log, 3 for the event file.
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(state.DataLogError);
}

TEST_F(EventLogTest, FlagIsSetBeforeTheStopAndTheMessageComesAfterIt)
{
    StopperFake stopper(journal, state);
    events.setStopper(&stopper);
    // A directory at the event file's path makes opening it fail while the stopper is still
    // running.
    std::filesystem::create_directory(state.EventLogPath);  // the event file cannot be opened
    events.SetEvtInfotext("Sensor 2 Ready !");
    const std::vector<std::string> expected = {
        "failed events_Ravo.txt: Sensor 2 Ready !",
        "stop after event-file, event flag set",
        "message Directory for Eventfile doesn't exist, start setup Installation ! 3",
    };
    EXPECT_EQ(journal, expected);

    // Nothing goes to the event file again while its flag is set.
    journal.clear();
    // The path could be opened again now, but the set flag alone keeps the write from happening.
    std::filesystem::remove(state.EventLogPath);
    events.SetEvtInfotext("Sensor 2 Ready !");
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventLogTest, DataLineFailureGoesTheSamePath)
{
    StopperFake stopper(journal, state);
    events.setStopper(&stopper);
    // Called directly, the writer is not used, so no "failed" line comes before the stop.
    events.writeFailed(evalink::LogFile::DataLog, evalink::kDataLineFailedText);
    const std::vector<std::string> expected = {
        "stop after data-log, data flag set",
        "message Directory for Logfile doesn't exist, start setup Installation ! 1",
    };
    EXPECT_EQ(journal, expected);
}

TEST_F(EventLogTest, FullDiskIsAFailure)
{
    // Writes to /dev/full fail for lack of space, so the failure shows when writing, not when
    // opening.
    state.EventLogPath = "/dev/full";
    events.SetEvtInfotext("Ready Relay OFF !");
    EXPECT_TRUE(state.EventLogError);
    EXPECT_EQ(journal.back(),
              "message Directory for Eventfile doesn't exist, start setup Installation ! 3");
}

}  // namespace
