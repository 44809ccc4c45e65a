#include "gateway_state.h"

#include <ctime>

namespace orvikcgi {

namespace {

CalendarClock theCalendarClock = nullptr;

}  // namespace

GatewayState& Gateway() {
    static GatewayState state;
    return state;
}

void ResetGatewayState() { Gateway() = GatewayState{}; }

void SetCalendarClock(CalendarClock clock) { theCalendarClock = clock; }

// The program is built with 64-bit times (see CMakeLists.txt): time_t
// holds every second.
static_assert(sizeof(std::time_t) == 8);

int64_t CalendarNow() { return theCalendarClock != nullptr ? theCalendarClock() : int64_t(std::time(nullptr)); }

}  // namespace orvikcgi
