// The runner's own line under the host's code and text of a failed command,
// naming what the host's text cannot: the keyword a plug-in refused, the
// drive that is not mapped, the plug-in that would bring an unknown
// operation or function, the wave named in an expression without an index.
#pragma once

#include <standin/host.h>

#include <string>
#include <vector>

namespace standin {

// The culprit of `statement`'s failure with `code`, as a line of its own
// (without indent or line end); empty when the runner has nothing to add.
// `requestsBefore` is the count of requests the host had logged before the
// command ran; the plug-in folders are those of --plugins.
std::string FailureCause(Host& host, const std::vector<std::string>& pluginDirectories,
                         const std::string& statement, int32_t code, uint64_t requestsBefore);

// "drive Q: is not mapped ..." when `path` names a drive that no @map-drive
// mapped; empty otherwise.
std::string UnmappedDriveCause(const std::string& path);

}  // namespace standin
