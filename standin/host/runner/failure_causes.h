// The runner's own line under the host's code and text of a failed command,
// naming what the host's text cannot: the keyword a plug-in refused or took a
// value that is no number for, the drive that is not mapped, the plug-in that
// would bring an unknown operation or function, the wave named in an
// expression without an index, the plot window that does not exist, the file
// that is not of the kind its loader reads or that is not there at all.
#pragma once

#include <standin/host.h>

#include <string>
#include <vector>

namespace standin {

// The culprit of `statement`'s failure with `code`, as a line of its own
// (without indent or line end); empty when the runner has nothing to add.
// `requestsBefore` is the count of requests the host had logged before the
// command ran; `owner` is the plug-in whose operation or function the
// statement ran (null for none); the plug-in folders are those of --plugins.
std::string FailureCause(Host& host, const std::vector<std::string>& pluginDirectories,
                         const std::string& statement, int32_t code, uint64_t requestsBefore, const Plugin* owner);

// "drive Q: is not mapped ..." when `path` names a drive that no @map-drive
// mapped; empty otherwise.
std::string UnmappedDriveCause(const std::string& path);

// The file a command offered its operation: its last string argument (a
// string right after "=" is a flag's value), as written; empty for none.
std::string OfferedPath(const std::string& statement);

// `"D:x.wav" does not exist: drive D: is mapped to DIR, which has no x.wav`
// when the file `statement` offered is on a mapped drive and not there (nor
// in the folder of the statement's /P path); empty otherwise.
std::string MissingFileCause(Host& host, const std::string& statement);

}  // namespace standin
