#include <loaders/civil_time.h>

#include <climits>
#include <limits>

namespace loaders {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// 1 January 1970 was a Thursday (0 is Sunday).
constexpr int64_t kWeekdayOfDayZero = 4;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

// The civil-from-days counting of 400-year eras, each of 146097 days, the
// year taken to begin on 1 March so that a leap day ends it.
int64_t DaysFromCivil(int64_t year, int32_t month, int32_t day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, int32_t& month, int32_t& day) {
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shifted = (5 * dayOfYear + 2) / 153;
    day = int32_t(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = int32_t(shifted < 10 ? shifted + 3 : shifted - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

bool BreakDownSeconds(int64_t seconds, int64_t offset, struct tm& out) {
    // Far enough from the ends of 64 bits that the sums below cannot wrap.
    constexpr int64_t kReach = INT64_MAX / 4;
    if (seconds > kReach || seconds < -kReach || offset > kSecondsPerDay || offset < -kSecondsPerDay)
        return false;
    const int64_t local = seconds + offset;
    const int64_t days = FloorDiv(local, kSecondsPerDay);
    const int64_t inDay = local - days * kSecondsPerDay;
    int64_t year = 0;
    int32_t month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    if (year - 1900 > INT_MAX || year - 1900 < INT_MIN) return false;
    out = {};
    out.tm_year = int(year - 1900);
    out.tm_mon = month - 1;
    out.tm_mday = day;
    out.tm_hour = int(inDay / 3600);
    out.tm_min = int(inDay / 60 % 60);
    out.tm_sec = int(inDay % 60);
    out.tm_wday = int(((days + kWeekdayOfDayZero) % 7 + 7) % 7);
    out.tm_yday = int(days - DaysFromCivil(year, 1, 1));
    out.tm_isdst = 0;
    return true;
}

namespace {

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int64_t WeekdayOfNewYear(int64_t year) { return ((DaysFromCivil(year, 1, 1) + kWeekdayOfDayZero) % 7 + 7) % 7; }

// The zone's offset from UTC and its daylight-saving state at a time inside
// the library's clock.
bool OffsetAt(int64_t seconds, int64_t& offset, int& isDst) {
    const time_t t = time_t(seconds);
    struct tm there = {};
    if (localtime_r(&t, &there) == nullptr) return false;
    const int64_t civil = DaysFromCivil(int64_t(there.tm_year) + 1900, there.tm_mon + 1, there.tm_mday) * kSecondsPerDay +
                          there.tm_hour * 3600 + there.tm_min * 60 + there.tm_sec;
    offset = civil - seconds;
    isDst = there.tm_isdst;
    return true;
}

}  // namespace

bool LocalTime64(int64_t seconds, struct tm& out) {
    constexpr int64_t kFirst = int64_t(std::numeric_limits<time_t>::min());
    constexpr int64_t kLast = int64_t(std::numeric_limits<time_t>::max());
    if (seconds >= kFirst && seconds <= kLast) {
        const time_t t = time_t(seconds);
        if (localtime_r(&t, &out) != nullptr) return true;
    }
    int64_t offset = 0;
    int isDst = 0;
    if (seconds > kLast) {
        // Past the library's clock, the zone's rules of a year inside it with
        // the same calendar (a leap year or not, 1 January on the same
        // weekday): its last whole years hold every such calendar once the
        // 28-year cycle is through. The time is moved there by whole days, so
        // it falls on the same date and hour, and its offset is taken there.
        // A zone whose rules change after that year is read by its rules of
        // that year.
        const int64_t kFrom = 2010, kTo = 2037;
        constexpr int64_t kReach = INT64_MAX / 4;
        if (seconds > kReach) return false;
        int64_t year = 0;
        int32_t month = 0, day = 0;
        CivilFromDays(FloorDiv(seconds, kSecondsPerDay), year, month, day);
        int64_t same = 0;
        for (int64_t y = kFrom; y <= kTo && same == 0; ++y)
            if (IsLeapYear(y) == IsLeapYear(year) && WeekdayOfNewYear(y) == WeekdayOfNewYear(year)) same = y;
        if (same == 0) return false;
        const int64_t moved = seconds - (DaysFromCivil(year, 1, 1) - DaysFromCivil(same, 1, 1)) * kSecondsPerDay;
        if (!OffsetAt(moved, offset, isDst)) return false;
    } else {
        // Before it, the zone's offset where the library's clock begins, a
        // day inside it.
        if (!OffsetAt(kFirst + kSecondsPerDay, offset, isDst)) return false;
        isDst = 0;
    }
    if (!BreakDownSeconds(seconds, offset, out)) return false;
    out.tm_isdst = isDst;
    return true;
}

bool LocalSeconds(const struct tm& local, int64_t& seconds) {
    struct tm copy = local;
    copy.tm_isdst = 0;
    const time_t t = mktime(&copy);
    if (t == time_t(-1)) return false;
    seconds = int64_t(t);
    return true;
}

}  // namespace loaders
