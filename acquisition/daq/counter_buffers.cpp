/*
 * Remembers, by board slot and counter, the data block of buffered counting and the mode in which
 * other counting began, so that later calls still go to the driver or the demo side after DemoMode
 * changes. Two static maps hold this state. Here a block is disposed of only once the counter's
 * reset has succeeded or none was due.
 */
#include "counter_buffers.h"

#include "board_description.h"
#include "board_reset.h"

#include <nidaq_driver.h>

#include <cmath>
#include <iterator>
#include <map>
#include <tuple>
#include <utility>

namespace acqor {

namespace {

constexpr uint32_t kCounters[] = {kCounter0, kCounter1};

// By slot and counter; a map keeps each record where it is while others
// are added.
std::map<std::pair<int16_t, int>, CounterBuffer>& Records() {
    static std::map<std::pair<int16_t, int>, CounterBuffer> records;
    return records;
}

}  // namespace

namespace {

bool OnDriver(const CounterBuffer& buffer) {
    // A demo buffer can still be the driver's: remade at the same size in demo mode, it keeps its
    // block and driverHolds.
    if (buffer.data != nullptr) return !buffer.demo || buffer.driverHolds;
    return DemoMode == 0;
}

}  // namespace

bool CounterOnDriver(int16_t slot, double counter) {
    // 13300.9 becomes 13300 and matches; NaN matches neither counter and follows the present mode.
    const double whole = std::trunc(counter);
    if (whole == kCounter0) return OnDriver(CounterBufferOf(slot, 0));
    if (whole == kCounter1) return OnDriver(CounterBufferOf(slot, 1));
    return DemoMode == 0;
}

// A buffer is the driver's until its counter's reset lets it go, also when
// demo mode was switched on since the driver took it.
int16_t ResetCounterAndFree(int16_t slot, int index, CounterBuffer& buffer) {
    // A refused reset returns before the disposal, since the driver may still write into the
    // block.
    if (OnDriver(buffer))
        if (int16_t status = Counter_Control(slot, kCounters[index], kCounterReset)) return status;
    if (buffer.data != nullptr) DisposePtr(reinterpret_cast<Ptr>(buffer.data));
    buffer = CounterBuffer{};
    return 0;
}

CounterBuffer& CounterBufferOf(int16_t slot, int index) { return Records()[{slot, index}]; }

namespace {

// By family, slot and counter: the activity began in demo mode.
std::map<std::tuple<CounterFamily, int16_t, int16_t>, bool>& Activities() {
    static std::map<std::tuple<CounterFamily, int16_t, int16_t>, bool> activities;
    return activities;
}

}  // namespace

void BeginCounterActivity(CounterFamily family, int16_t slot, int16_t counter) {
    Activities()[{family, slot, counter}] = DemoMode != 0;
}

bool CounterActivityOnDriver(CounterFamily family, int16_t slot, int16_t counter) {
    const auto found = Activities().find({family, slot, counter});
    // With no entry, the present mode decides.
    return found != Activities().end() ? !found->second : DemoMode == 0;
}

bool CounterActivityHeld(CounterFamily family, int16_t slot, int16_t counter) {
    return Activities().count({family, slot, counter}) != 0;
}

void EndCounterActivity(CounterFamily family, int16_t slot, int16_t counter) {
    Activities().erase({family, slot, counter});
}

void ForgetCounterActivities(int16_t slot) {
    // erase returns the next valid iterator; the erased one can't be advanced.
    for (auto it = Activities().begin(); it != Activities().end();)
        it = slot == 0 || std::get<1>(it->first) == slot ? Activities().erase(it) : std::next(it);
}

void ForgetCounterBuffers() { Records().clear(); }

void FreeCounterBuffers() {
    const int16_t configured = Board.SlotNumber;
    if (Board.generalPurposeCounters != 0)
        for (int i = 0; i < 2; ++i) ResetCounterAndFree(configured, i, CounterBufferOf(configured, i));
    // The reset empties records in place, adding and erasing none, so the iteration stays valid.
    for (auto& [key, buffer] : Records()) {
        // A buffer left on these counters means its reset was just refused; it isn't tried twice.
        const bool resetAbove = key.first == configured && Board.generalPurposeCounters != 0;
        if (buffer.data != nullptr && !resetAbove) ResetCounterAndFree(key.first, key.second, buffer);
    }
}

}  // namespace acqor
