#include "counter_buffers.h"

#include "board_description.h"
#include "board_reset.h"

#include <nidaq_driver.h>

namespace acqor {

CounterBuffer CounterBuffers[2];

void FreeCounterBuffers() {
    if (DemoMode == 0) {
        Counter_Control(Board.SlotNumber, kCounter0, kCounterReset);
        Counter_Control(Board.SlotNumber, kCounter1, kCounterReset);
    }
    for (CounterBuffer& buffer : CounterBuffers) {
        if (buffer.data != nullptr) DisposePtr(reinterpret_cast<Ptr>(buffer.data));
        buffer = CounterBuffer{};
    }
}

}  // namespace acqor
