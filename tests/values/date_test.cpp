/*
 * Checks the conversion between calendar dates and day numbers, and the clock that now() reads. A
 * short table ties known dates to their numbers, a walk over the whole range compares both
 * directions with std::chrono, and further cases take leap years, refused dates and day numbers
 * past either end. A clock source outlives the case that sets it, so the cases that replace it
 * share a fixture that puts the system clock back.
 */
#include "core/values/date.h"

#include <chrono>
#include <ctime>
#include <gtest/gtest.h>

namespace {

using namespace rt;

namespace chr = std::chrono;

struct KnownDay {
    CivilDate date;
    DayNumber day;
    // 0 is Sunday and 6 Saturday, the same as day % 7.
    int weekday;
};

TEST(DayNumbers, KnownDaysHaveTheirNumbersAndWeekdays) {
    const KnownDay cases[] = {
        {{1799, 12, 30}, 1, 1},        // day 1, a Monday
        {{1799, 12, 31}, 2, 2},        //
        {{1800, 1, 1}, 3, 3},          // a Wednesday
        {{2026, 12, 20}, 82901, 0},    // a Sunday
        {{2026, 12, 24}, 82905, 4},    // a Thursday
        {{9999, 12, 31}, kLastDay, 5}, // a Friday
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(dayNumber(c.date), c.day);
        EXPECT_EQ(civilDate(c.day), c.date);
        EXPECT_EQ(weekday(c.day), c.weekday);
    }
    EXPECT_EQ(82901 % 7, 0);
}

// Every day the system holds, against the standard calendar: the day numbers run on by one, the
// weekday matches, and day % 7 == 0 exactly on Sundays.
TEST(DayNumbers, AgreeWithTheStandardCalendarOnEveryDay) {
    const chr::sys_days dayOne = chr::year{1799} / chr::December / 30;
    const chr::sys_days last = chr::year{9999} / chr::December / 31;
    DayNumber expected = 1;
    for (chr::sys_days day = dayOne; day <= last; day += chr::days{1}, ++expected) {
        const chr::year_month_day civil{day};
        const CivilDate date{static_cast<int>(civil.year()), static_cast<unsigned>(civil.month()),
                             static_cast<unsigned>(civil.day())};
        const auto number = dayNumber(date);
        // ASSERT rather than EXPECT: after one slip the rest of the millions of days would each
        // report a failure too.
        ASSERT_EQ(number, expected) << static_cast<int>(civil.year());
        ASSERT_EQ(civilDate(expected), date);
        const unsigned standardWeekday = chr::weekday{day}.c_encoding(); // 0 Sunday
        ASSERT_EQ(weekday(expected), static_cast<int>(standardWeekday));
        ASSERT_EQ(expected % 7 == 0, chr::weekday{day} == chr::Sunday);
    }
    // The loop steps expected once more after the last day, so the last number used is one less.
    EXPECT_EQ(expected - 1, kLastDay);
}

TEST(DayNumbers, LeapYearsFollowTheGregorianRules) {
    for (const int year : {1804, 1896, 2000, 2024, 2400}) {
        SCOPED_TRACE(year);
        const auto leapDay = dayNumber({year, 2, 29});
        ASSERT_TRUE(leapDay.has_value());
        EXPECT_EQ(dayNumber({year, 2, 28}), *leapDay - 1);
        EXPECT_EQ(dayNumber({year, 3, 1}), *leapDay + 1);
        EXPECT_EQ(civilDate(*leapDay), (CivilDate{year, 2, 29}));
    }
    // 1800, 1900 and 2100 divide by 100 but not by 400, so they have no 29 February; 2000 and 2400
    // above do.
    for (const int year : {1800, 1900, 2023, 2100}) {
        SCOPED_TRACE(year);
        EXPECT_FALSE(dayNumber({year, 2, 29}).has_value());
        EXPECT_EQ(*dayNumber({year, 3, 1}) - *dayNumber({year, 2, 28}), 1);
    }
}

TEST(DayNumbers, RefuseImpossibleAndOutOfRangeDates) {
    // 1799-12-29 and 10000-01-01 lie one day outside the range at either end. A month or day of
    // 257 would become 1 if cut to a byte, so it has to be refused before any narrowing.
    const CivilDate impossible[] = {{2026, 4, 31},  {2026, 2, 30},  {2026, 13, 1},  {2026, 0, 1},
                                    {2026, 1, 0},   {2026, 1, 32},  {1799, 12, 29}, {1700, 6, 1},
                                    {10000, 1, 1},  {2026, 257, 1}, // month byte
                                    {2026, 1, 257}, {-5, 1, 1}};
    for (const auto& date : impossible) {
        SCOPED_TRACE(::testing::Message() << date.year << "-" << date.month << "-" << date.day);
        EXPECT_FALSE(dayNumber(date).has_value());
    }
}

TEST(DayNumbers, OutOfRangeDaysAreClampedAndWeekdayStaysInRange) {
    EXPECT_EQ(civilDate(0), (CivilDate{1799, 12, 30}));
    EXPECT_EQ(civilDate(kLastDay + 1000), (CivilDate{9999, 12, 31}));
    // No clamping here, unlike civilDate: day 0 gives Sunday, where day 1 would give Monday. In
    // C++ -1 % 7 is -1, so a negative remainder has to be lifted by 7 to give 6.
    EXPECT_EQ(weekday(0), 0);
    EXPECT_EQ(weekday(-1), 6);
}

class ClockTest : public ::testing::Test {
protected:
    // A source may capture locals of the case, as reads is below, so it must not be called once
    // the body has returned.
    void TearDown() override { setClockSource({}); }
};

TEST_F(ClockTest, AReplacedSourceIsWhatNowReads) {
    int reads = 0;
    setClockSource([&reads] {
        ++reads;
        return Clock{82905, 5442000};
    });
    const Clock clock = now();
    EXPECT_EQ(clock.today, 82905);
    EXPECT_EQ(clock.time, 5442000);
    EXPECT_EQ(reads, 1);
}

TEST_F(ClockTest, AnEmptySourceRestoresTheLocalSystemClock) {
    // Day 1 is far before today, so if this source stayed in place the lower bound on today would
    // fail.
    setClockSource([] { return Clock{1, 0}; });
    setClockSource({});
    // Readings on both sides bracket now(), so the day check holds even when midnight falls
    // between them.
    const std::time_t before = std::time(nullptr);
    const Clock clock = now();
    const std::time_t after = std::time(nullptr);
    auto localDay = [](std::time_t seconds) {
        std::tm local{};
        localtime_r(&seconds, &local);
        return *dayNumber({local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                           static_cast<unsigned>(local.tm_mday)});
    };
    EXPECT_GE(clock.today, localDay(before));
    EXPECT_LE(clock.today, localDay(after));
    std::tm local{};
    localtime_r(&before, &local);
    const int secondBefore = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    EXPECT_GE(clock.time, 0);
    EXPECT_LT(clock.time, kTicksPerDay);
    if (clock.today == localDay(before)) { // not across midnight
        // Ticks are hundredths of a second. They start over at midnight, which is why the
        // comparison needs the same day.
        EXPECT_GE(clock.time / 100, secondBefore);
    }
}

} // namespace
