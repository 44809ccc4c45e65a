// Process-wide state of the structured-storage stand-in.
#pragma once

#include <atomic>

namespace standin::ole32 {

struct OleState {
    bool failInitialize = false;
    std::atomic<int> openStorages{0};
    std::atomic<int> openStreams{0};
};

OleState& TheOleState();

}  // namespace standin::ole32
