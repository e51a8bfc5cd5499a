/*
 * Turns calendar dates into consecutive day numbers and back with std::chrono's calendar
 * arithmetic, and supplies the current date and time from a replaceable source. Both conversions
 * count from the same day 1, so they undo each other within the supported range. The installed
 * source is shared by the whole process behind a mutex, and now() falls back to the system clock
 * while it is empty.
 */
#include "core/values/date.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>
#include <utility>

namespace rt {
namespace {

namespace chr = std::chrono;

constexpr int kFirstYear = 1799;
constexpr int kLastYear = 9999;

// Day 1 is this date, a Monday, so that day % 7 == 0 falls on Sundays.
constexpr chr::sys_days kDayOne = chr::year{kFirstYear} / chr::December / 30;

// A change to day 1 or the last year that does not agree with kLastDay, or that breaks the weekday
// rule, stops the build here.
static_assert(chr::weekday{kDayOne} == chr::Monday);
static_assert((chr::sys_days{chr::year{kLastYear} / chr::December / 31} - kDayOne).count() + 1 ==
              kLastDay);

struct ClockSource {
    std::mutex mutex;
    std::function<Clock()> source;
};

ClockSource& clockSource() {
    static ClockSource instance;
    return instance;
}

} // namespace

std::optional<DayNumber> dayNumber(CivilDate date) {
    // Checked before building the calendar types, which keep only a byte of month and day.
    if (date.year < kFirstYear || date.year > kLastYear || date.month < 1 || date.month > 12 ||
        date.day < 1 || date.day > 31)
        return std::nullopt;
    const chr::year_month_day civil{chr::year{date.year}, chr::month{date.month},
                                    chr::day{date.day}};
    // The range test above lets 31 April and 29 February 1900 through; ok() knows the month
    // lengths.
    if (!civil.ok())
        return std::nullopt;
    const auto day = static_cast<DayNumber>((chr::sys_days{civil} - kDayOne).count() + 1);
    // Earlier days of 1799 pass the year test: 29 December counts as 0, which means "no date".
    if (day < kFirstDay)
        return std::nullopt;
    return day;
}

CivilDate civilDate(DayNumber day) {
    day = std::clamp(day, kFirstDay, kLastDay);
    const chr::year_month_day civil{kDayOne + chr::days{day - 1}};
    return {static_cast<int>(civil.year()), static_cast<unsigned>(civil.month()),
            static_cast<unsigned>(civil.day())};
}

int weekday(DayNumber day) {
    // C++ remainders take the dividend's sign, so -1 % 7 is -1; adding 7 makes it 6.
    return (day % 7 + 7) % 7;
}

Clock systemClock() {
    const auto instant = chr::system_clock::now();
    const std::time_t seconds = chr::system_clock::to_time_t(instant);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto sinceSecond = instant - chr::system_clock::from_time_t(seconds);
    // to_time_t may round instead of truncating, which would make the difference negative; the
    // clamp keeps it a valid hundredth.
    const auto hundredths = std::clamp<long long>(
        chr::duration_cast<chr::duration<long long, std::centi>>(sinceSecond).count(), 0, 99);
    const CivilDate today{local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                          static_cast<unsigned>(local.tm_mday)};
    // A leap second (tm_sec 60) still reads as the last hundredth of the day's last second.
    const int secondOfDay =
        std::min(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, 86399);
    return {dayNumber(today).value_or(0), static_cast<TimeOfDay>(secondOfDay * 100 + hundredths)};
}

Clock now() {
    std::function<Clock()> source;
    {
        // The source is copied under the lock and called after its release, so a source that
        // itself calls setClockSource does not deadlock.
        std::lock_guard lock(clockSource().mutex);
        source = clockSource().source;
    }
    return source ? source() : systemClock();
}

void setClockSource(std::function<Clock()> source) {
    std::lock_guard lock(clockSource().mutex);
    clockSource().source = std::move(source);
}

} // namespace rt
