#include "gateway_state.h"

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

std::time_t CalendarNow() { return theCalendarClock != nullptr ? theCalendarClock() : std::time(nullptr); }

}  // namespace orvikcgi
