// The load sequences plug-ins bracket their wave making with (requests 29 and
// 30). Request 29 opens one and writes its number (from 1) into the
// caller's 32-bit slot; request 30 closes the one the slot names and sets
// the slot to 0.
#pragma once

#include <cstdint>
#include <string>

namespace standin {

struct LoadSequence {
    std::string plugin;
    int32_t number = 0;
    bool open = true;
};

}  // namespace standin
