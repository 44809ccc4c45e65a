// Where the host program is: its App Paths entry in the registry.
#pragma once

#include <string>

namespace orvikcgi {

// The bare name WinExec finds the host by when the registry has no path.
constexpr const char* kHostProgramName = "Orvik.exe";

// Reads the host program's path from the default value of its App Paths
// key. A missing key is silently false. A value that cannot be read or is
// not a plain string is false with a text for the log in `problem`: the
// gateway runs without a desktop, so it never asks the user anything.
bool ReadHostPathFromRegistry(std::string& path, std::string& problem);

// The command line that starts the host: its path in double quotes, so that
// blanks in the path cannot make another program start.
std::string HostCommandLine(const std::string& path);

}  // namespace orvikcgi
