#pragma once
// Dates as day numbers and times of day in hundredths of a second.
// Day number 0 means "no date". Day 1 is Monday 30 December 1799, so day % 7 == 0 on Sundays.
#include <cstdint>
#include <functional>
#include <optional>

namespace rt {

using DayNumber = std::int32_t;
using TimeOfDay = std::int32_t; // hundredths of a second since midnight, 0 .. 8639999

struct CivilDate {
    int year;
    unsigned month; // 1..12
    unsigned day;   // 1..31
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// The dates this system holds: 30 December 1799 to 31 December 9999.
inline constexpr DayNumber kFirstDay = 1;
inline constexpr DayNumber kLastDay = 2994990;
inline constexpr TimeOfDay kTicksPerDay = 8640000;

// nullopt for an impossible date (31 April), one before day 1 or one after 31 December 9999.
std::optional<DayNumber> dayNumber(CivilDate date);
CivilDate civilDate(DayNumber day); // day in kFirstDay .. kLastDay; others are clamped to it
int weekday(DayNumber day);         // 0 Sunday .. 6 Saturday, == day % 7

// The clock the runtime reads; tests replace it with a fixed or fast one.
struct Clock {
    DayNumber today;
    TimeOfDay time;
};
// now() reads the source; by default the system clock in local time. Safe from any chain.
Clock now();
void setClockSource(std::function<Clock()> source); // empty function restores the system clock
Clock systemClock();                                // the default source

} // namespace rt
