#include "counter_buffers.h"

#include "board_description.h"
#include "board_reset.h"

#include <nidaq_driver.h>

namespace acqor {

CounterBuffer CounterBuffers[2];

void FreeCounterBuffers() {
    const uint32_t counters[] = {kCounter0, kCounter1};
    for (int i = 0; i < 2; ++i) {
        // A buffer is the driver's until its counter's reset lets it go.
        if (DemoMode == 0 && Counter_Control(Board.SlotNumber, counters[i], kCounterReset) != 0) continue;
        CounterBuffer& buffer = CounterBuffers[i];
        if (buffer.data != nullptr) DisposePtr(reinterpret_cast<Ptr>(buffer.data));
        buffer = CounterBuffer{};
    }
}

}  // namespace acqor
