/*
 * Drives EvaluatorLink directly with comm notifications and checks what reaches the
 * MeasurementData, the recording view and the recording sink. In these tests code 2 carries
 * received bytes and code 1004 reports a line error. The fixture owns all three collaborators, so
 * each test starts from empty records. The tests cover a stream split across calls, dropping a
 * partial telegram when the port opens, the mirror flag, and swapping or removing the sink.
 */
#include "link/evaluator_link.h"

#include "recording_view.h"
#include "telegrams.h"

#include <gtest/gtest.h>

namespace {

using linktest::sensorTelegram;

class LinkTest : public ::testing::Test {
protected:
    common::MeasurementData data;
    linktest::RecordingView view;
    linktest::RecordingSink sink;
    evalink::EvaluatorLink link{data, view, &sink};
};

TEST_F(LinkTest, NotificationsBecomeDecodedRecordsAndDataLines)
{
    const std::string a = sensorTelegram(0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const std::string b = sensorTelegram(2, {0x30, 0x31, 0x32, 0x33, 0x34, 0x35});
    const std::string stream = "junk" + a + b + ":FF\r\n";
    // Byte 17 falls inside telegram a, so the link must keep the partial telegram across the two
    // onComm calls.
    link.onComm(2, stream.substr(0, 17));
    link.onComm(1004, {});
    EXPECT_EQ(link.CommErrorText(), "Frame Error");
    link.onComm(2, stream.substr(17));
    // The error text follows the last event: 1004 sets "Frame Error" and the next data
    // notification resets it.
    EXPECT_EQ(link.CommErrorText(), "no error");

    EXPECT_EQ(data.sensors.word(1, common::PeakAccel), 12);
    EXPECT_EQ(data.sensors.word(3, common::Transmission), 0x35);
    // One reject is counted while all three telegrams, ":FF" included, still reach the sink with
    // their record codes.
    EXPECT_EQ(data.RejectCount, 1);
    ASSERT_EQ(sink.lines.size(), 3u);
    EXPECT_EQ(sink.lines[0].first, a);
    EXPECT_EQ(sink.lines[1].first, b);
    EXPECT_EQ(sink.lines[2].second, 0xFF);
}

TEST_F(LinkTest, OpeningThePortDropsATelegramLeftOpen)
{
    // The previous measurement stopped in the middle of a telegram.
    link.onComm(2, ":0A0123");
    // The held ":0A0123" is dropped here, and the "0456\r\n" tail that follows is not joined to
    // it.
    link.portOpened();
    // The new measurement starts in the middle of another telegram.
    link.onComm(2, "0456\r\n" + sensorTelegram(0x0A, {0x0789}));
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].first, ":0A0789\r\n");
    EXPECT_EQ(data.sensors.word(11, common::Opacity), 0x789);
}

TEST_F(LinkTest, MirrorFlagReachesTheDecoder)
{
    EXPECT_EQ(link.MessageMirrorOn(), 0);
    link.setMessageMirrorOn(1);
    link.onComm(2, ":80x\r\n");
    // With the flag on, each telegram is first shown, then mirrored.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"show :80x\r\n", "mirror :80x\r\n"}));
}

TEST_F(LinkTest, SinkCanBeSwappedAndRemoved)
{
    linktest::RecordingSink other;
    link.setDataLineSink(&other);
    link.onComm(2, ":80a\r\n");
    // A null sink is allowed; ":80b" then reaches neither recorder.
    link.setDataLineSink(nullptr);
    link.onComm(2, ":80b\r\n");
    EXPECT_TRUE(sink.lines.empty());
    ASSERT_EQ(other.lines.size(), 1u);
    EXPECT_EQ(other.lines[0].first, ":80a\r\n");
}

}  // namespace
