// The running command, read through the host's parsing requests.
#include <loaders/support_command_reader.h>
#include <loaders/support_loader_host.h>

#include <algorithm>
#include <cstring>

namespace {

// The host writes a string argument into a buffer of this size.
constexpr int32_t kHostStringBuffer = 256;
// The host's code for a string argument that is not there.
constexpr int32_t kExpectedString = 24;

}  // namespace

int32_t ReadHostStringArgument(char* text, int32_t size) {
    if (size <= 0) return kExpectedString;
    // The host fills a full buffer whatever the caller's is.
    char buffer[kHostStringBuffer];
    int32_t error = ::GetStringArgument(buffer);
    buffer[kHostStringBuffer - 1] = '\0';
    if (error != 0) buffer[0] = '\0';
    size_t n = std::min(std::strlen(buffer), size_t(size - 1));
    std::memcpy(text, buffer, n);
    text[n] = '\0';
    return error;
}

CommandReader& PluginCommandReader() {
    static SupportCommandReader<CommandReader> reader;
    return reader;
}
