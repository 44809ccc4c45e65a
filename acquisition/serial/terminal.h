// The terminal: characters that arrive on the terminal port go into the
// terminal window, keys typed there go to the port, and three transfers run
// a slice per idle message (sending a text file, receiving into a text file,
// sending the window's text or selection).
#pragma once

#include "serial_port.h"

#include <windows.h>

#include <cstdint>

namespace srx {

// The terminal port, opened when it is closed: 10036 without one, or the
// opening's error; shown when `alert` is set.
int32_t OpenTerminalPort(SerialPort** port, bool alert);
// One idle step.
void TerminalPump();
// Ends the terminal port's transfer: its file closed, the port purged.
void StopTerminalTransfer();
// Ends the port's own transfer, whether or not it is the terminal port.
void StopPortTransfer(SerialPort* port);
// Ends the transfer of every port, the terminal port's first (clean-up).
void StopEveryTransfer();
void StartSendFile();
void StartReceiveFile();
void StartSendText();

// LF and CR LF become CR, a CR alone stays; the port's last received
// character carries a CR across calls. Folds in place; the new length.
int32_t FoldLineEnds(SerialPort* port, char* text, int32_t length);

void SubclassTerminalWindow();
void RestoreTerminalWindow();
LRESULT CALLBACK TerminalKeyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace srx
