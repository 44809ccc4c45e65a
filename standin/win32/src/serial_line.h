// Inside the serial ports: the two kinds of line a COM handle drives (a
// terminal device of this machine, or a scripted port in memory), the doors
// from CreateFileA, ReadFile and WriteFile, and the events overlapped
// requests signal.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace standin::win32 {

// One opened port's device. Every call answers at once: 0 or a Windows
// error.
class SerialLine {
public:
    virtual ~SerialLine() = default;
    // The settings the device holds when it is opened.
    virtual DCB InitialState() = 0;
    // Takes the settings (already checked as Windows checks them); an error
    // leaves the device as it was.
    virtual DWORD Configure(const DCB& dcb) = 0;
    // At most `count` bytes that have arrived; `got` may be 0.
    virtual DWORD Read(uint8_t* into, size_t count, size_t& got) = 0;
    // As many bytes as the line takes now; `taken` may be 0.
    virtual DWORD Write(const uint8_t* from, size_t count, size_t& taken) = 0;
    // Waits until the line takes bytes again, as a blocking write would;
    // false with a note when it never will.
    virtual bool WaitWritable(std::string& why) = 0;
    // PurgeComm's clearing flags (the aborts are the handle's).
    virtual void Purge(DWORD flags) = 0;
    virtual DWORD ModemStatus() = 0;
    // The line errors gathered since the last call, cleared.
    virtual DWORD TakeErrors() = 0;
    virtual DWORD InputQueued() = 0;
    virtual DWORD OutputQueued() = 0;
    // What the handle was told, for lines that keep it.
    virtual void NoteQueues(DWORD receive, DWORD transmit) { (void)receive, (void)transmit; }
    virtual void NoteTimeouts(const COMMTIMEOUTS& timeouts) { (void)timeouts; }
};

// A terminal device of this machine, opened without blocking and locked for
// this handle alone; null with the Windows error when it cannot be had.
std::unique_ptr<SerialLine> OpenTerminalLine(const std::string& devicePath, DWORD& error);
// The scripted port of that name, when it is mapped; null with the Windows
// error when it is not, or is open already.
std::unique_ptr<SerialLine> OpenScriptedLine(const std::string& port, DWORD& error);
bool IsScriptedPort(const std::string& port);
void ResetScriptedPorts();
// Forgets the terminal device mapped to the port (or to every port).
void UnmapTerminalPort(const std::string& port);
void UnmapTerminalPorts();
// A note for SerialProblems().
void NoteSerialProblem(const std::string& text);

// CreateFileA's door: true when the name is a COM port's, with the handle
// (or INVALID_HANDLE_VALUE and the last error) in `result`.
bool OpenIfSerialPort(LPCSTR name, DWORD disposition, DWORD flags, HANDLE& result);
// ReadFile's and WriteFile's doors: true when the handle is a COM port's,
// with the call's answer in `result`.
bool ReadIfSerialPort(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped,
                      BOOL& result);
bool WriteIfSerialPort(HANDLE handle, LPCVOID buffer, DWORD count, LPDWORD done,
                       LPOVERLAPPED overlapped, BOOL& result);

// CloseHandle's door: true when the handle is a port's and a failure is
// injected for the call, with its answer in `result` (the handle stays).
bool CloseRefusedIfSerialPort(HANDLE handle, BOOL& result);

// Signals or clears an event handle; anything that is not an event is left
// alone (an overlapped request may name no event).
void SetEventState(HANDLE event, bool signalled);

}  // namespace standin::win32
