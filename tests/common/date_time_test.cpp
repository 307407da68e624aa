/*
 * Checks the text forms of LocalDateTime, the signed second count from 2010-01-01 at noon, the day
 * count that is zero at midnight on 1899-12-30, and that ManualClock reports whatever it was last
 * set to.
 */
#include "common/date_time.h"

#include <gtest/gtest.h>

using namespace common;

namespace {

TEST(DateTimeText, LeadingZeros)
{
    // Single digits are padded to two; the date text runs month-day-year, while the stamp runs
    // year, month, day.
    const LocalDateTime t{2023, 6, 9, 7, 5, 3};
    EXPECT_EQ(DateText(t), "06-09-2023");
    EXPECT_EQ(TimeText(t), "07:05:03");
    EXPECT_EQ(DateStampText(t), "20230609");
    EXPECT_EQ(TimeText(LocalDateTime{2023, 12, 31, 23, 59, 59}), "23:59:59");
}

TEST(SecondsSince2010Noon, CountsFromNoonOfNewYear)
{
    EXPECT_EQ(SecondsSince2010Noon({2010, 1, 1, 12, 0, 0}), 0);
    EXPECT_EQ(SecondsSince2010Noon({2010, 1, 1, 11, 59, 59}), -1);
    EXPECT_EQ(SecondsSince2010Noon({2010, 1, 2, 12, 0, 1}), 86401);
    // 2012 is a leap year: 366 + 365 + 365 days to 2013-01-01.
    EXPECT_EQ(SecondsSince2010Noon({2013, 1, 1, 12, 0, 0}), (365LL + 365 + 366) * 86400);
    // Setting the clock back 10 minutes gives a smaller count.
    EXPECT_LT(SecondsSince2010Noon({2024, 3, 1, 10, 0, 0}), SecondsSince2010Noon({2024, 3, 1, 10, 10, 0}));
}

TEST(DaysSince1899, ChartAxisOrigin)
{
    EXPECT_DOUBLE_EQ(DaysSince1899({1899, 12, 30, 0, 0, 0}), 0.0);
    // From 1899-12-30 00:00 to 1900-01-01 12:00 is two whole days plus half a day, which gives
    // 2.5.
    EXPECT_DOUBLE_EQ(DaysSince1899({1900, 1, 1, 12, 0, 0}), 2.5);
    EXPECT_DOUBLE_EQ(DaysSince1899({2023, 6, 19, 0, 0, 0}), 45096.0);
}

TEST(ManualClock, StandsWhereSet)
{
    // The set call crosses both a leap day and a month end, and the stamp follows it.
    ManualClock c({2024, 2, 29, 23, 59, 59});
    EXPECT_EQ(DateStampText(c.now()), "20240229");
    c.set({2024, 3, 1, 0, 0, 0});
    EXPECT_EQ(DateStampText(c.now()), "20240301");
}

}  // namespace
