/*
 * Checks one display tick with a known sensor count of zero: no plot points or gauges are made,
 * yet the temperature text and the status reports are still computed, and the StatusDetection
 * passed in keeps its states for the next tick.
 */
#include "monitor/display_tick.h"

#include "common/measurement_data.h"

#include <gtest/gtest.h>

using namespace monitor;

namespace {

TEST(DisplayTick, NoSensorDrawnStillRedrawsPlotsAndEvaluatesStatus)
{
    common::MeasurementData d;
    d.SensorCountKnown = true;
    d.parameters.SensorCount = 0;
    d.parameters.Words[common::EvaTdFirstSensor] = 1;
    d.parameters.Words[common::EvaTdSensorCount] = 2;
    d.sensors.word(1, common::StatusWord) = 0x0001;
    d.sensors.word(2, common::TempTenths) = 215;

    StatusDetection status;
    DisplayTick tick;
    computeDisplayTick(d, 2, '.', status, tick);
    EXPECT_TRUE(tick.values.points.empty());
    EXPECT_TRUE(tick.values.gauges.empty());
    // Sensor 2's 215 tenths read as 21.5C, and sensor 1, with no temperature word set, reads 0.0C.
    EXPECT_EQ(tick.temperature.cotText, "0.0C 21.5C ");
    ASSERT_EQ(tick.status.reports.size(), 1u);
    EXPECT_EQ(tick.status.reports[0].text, "Sensor 1 Ready !");

    // The status states carry over to the next tick; the rest is recomputed.
    d.SensorCountKnown = false;
    computeDisplayTick(d, 2, '.', status, tick);
    EXPECT_EQ(tick.values.points.size(), 96u);
    EXPECT_TRUE(tick.status.reports.empty());
}

}  // namespace
