// The data buffers of the two general-purpose counters of each board, which
// a buffered counting application fills.
#pragma once

#include <orvik_host.h>

#include <cstdint>

namespace acqor {

constexpr uint32_t kCounter0 = 13300;  // ND_COUNTER_0
constexpr uint32_t kCounter1 = 13400;  // ND_COUNTER_1
constexpr uint32_t kCounterReset = 31200;  // ND_RESET

struct CounterBuffer {
    uint32_t* data = nullptr;  // a non-relocatable block
    int32_t points = 0;
    // Given to the driver (outside demo mode): only the counter's reset lets
    // it go, whatever the mode is now.
    bool driverHolds = false;
    // Made in demo mode: read as demo values, whatever the mode is now.
    bool demo = false;
};

// The buffer record of counter `index` (0 ND_COUNTER_0, 1 ND_COUNTER_1) of
// the board in the slot, empty until a buffer is made. Each board's driver
// holds the buffers it was given, whatever board is configured since: a
// board's buffer is never another board's to replace or free.
CounterBuffer& CounterBufferOf(int16_t slot, int index);

// Whether a call on the counter (its number as the call gives it) of the
// board in the slot reaches the driver: a counter holding a buffer counts
// in the mode the buffer was made in, on the board when the driver holds
// it, whatever the mode is now; any other counter in the mode now.
bool CounterOnDriver(int16_t slot, double counter);

// Event and interval counters keep no buffer, but a counter set up counts
// in the mode it was set up in until it is reset: on the board, or on the
// demo counts, whatever the mode becomes. The set-up calls (a counter's
// configuration, counting, a pulse, a square wave, a period; an interval
// counter's set-up) begin it in the mode now; every other call on that
// counter of that board acts in that mode; an event counter's reset ends
// it, and so does a reset of its board.
enum class CounterFamily { Event, Interval };
void BeginCounterActivity(CounterFamily family, int16_t slot, int16_t counter);
// Whether a call on the counter reaches the driver: the mode its activity
// began in, else the mode now.
bool CounterActivityOnDriver(CounterFamily family, int16_t slot, int16_t counter);
// Whether the counter has an activity begun and not ended.
bool CounterActivityHeld(CounterFamily family, int16_t slot, int16_t counter);
void EndCounterActivity(CounterFamily family, int16_t slot, int16_t counter);
// Every counter activity of the board in the slot ends (a board reset);
// with slot 0, of every board (a fresh plug-in).
void ForgetCounterActivities(int16_t slot);

// Forgets every record without freeing anything (a fresh plug-in).
void ForgetCounterBuffers();

// Resets both counters of the configured board when it has general-purpose
// counters (outside demo mode), and every counter of any board that still
// holds a buffer, whatever its board is described as now, and frees the
// buffer of each counter whose reset the driver accepted: a counter the
// driver did not reset still holds its buffer.
void FreeCounterBuffers();

// Resets the counter through the driver when it counts on the board
// (CounterOnDriver), and frees the buffer once the driver has let it go.
// Answers the driver's status (0 when it was not asked).
int16_t ResetCounterAndFree(int16_t slot, int index, CounterBuffer& buffer);

}  // namespace acqor
