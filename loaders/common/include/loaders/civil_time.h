// Calendar dates of any second a file can name, in 64 bits: no 32-bit
// time_t bounds them (the i386 C library's ends in January 2038).
#pragma once

#include <cstdint>
#include <ctime>

namespace loaders {

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar
// (month 1 to 12), and the date of such a day.
int64_t DaysFromCivil(int64_t year, int32_t month, int32_t day);
void CivilFromDays(int64_t days, int64_t& year, int32_t& month, int32_t& day);

// The broken-down date and time of `seconds` since 1 January 1970 00:00 in
// the calendar's own count (no leap seconds), `offset` seconds east of UTC
// added. False when the year does not fit the fields of a struct tm.
bool BreakDownSeconds(int64_t seconds, int64_t offset, struct tm& out);

// The local date and time of `seconds` since 1 January 1970 UTC: the C
// library's own where its time_t reaches, else the calendar's date with the
// zone's offset at the nearest instant the library reaches.
bool LocalTime64(int64_t seconds, struct tm& out);

// The seconds since 1 January 1970 UTC of a local date and time (daylight
// saving off), for dates the C library's time_t reaches; false otherwise.
bool LocalSeconds(const struct tm& local, int64_t& seconds);

}  // namespace loaders
