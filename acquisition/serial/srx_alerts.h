// SRX's alerts and its status line.
#pragma once

#include <cstdint>

namespace srx {

// Codes 10000 to 11999 as SRX's own text in a message box "SRX Error"; any
// other through the host's alert under that title.
void ShowSrxError(int32_t code);
// A message box "SRX Error": the prefix, then the code's text (SRX's own, or
// "Error number %d").
void ShowErrorWithContext(const char* prefix, int32_t code);
// The same with the prefix holding "%s" for the port's name.
void ShowPortError(const char* prefixFormat, const char* portName, int32_t code);
// "Terminal port: %s.  Operations port: %s." in the terminal window's
// status area, "Off line" for no port.
void ShowPortsInStatusArea();

// The prefixes of the port errors.
constexpr const char* kWhileTryingToOpen = "While trying to open the %s port";
constexpr const char* kWhileChangingSettings =
    "While changing settings for %s port, the following error occurred: ";
constexpr const char* kWhileOpening = "While opening %s port, the following error occurred: ";
constexpr const char* kWhileClosing = "While closing %s port, the following error occurred: ";

}  // namespace srx
