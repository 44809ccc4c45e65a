// The alerts the host showed for plug-ins (request 46): its own text for an
// error code under the plug-in's title. Nothing blocks: the alert is kept
// for tests and scripts to read.
#pragma once

#include <cstdint>
#include <string>

namespace standin {

struct HostAlert {
    std::string plugin;
    std::string title;
    int32_t code = 0;
    std::string text;  // the host's text for the code
};

}  // namespace standin
