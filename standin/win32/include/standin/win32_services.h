// Control surface of the kernel32, advapi32, DDE and C-runtime parts of the
// headless Windows layer, for the host stand-in and the tests. System code
// never includes this header. ResetAll (win32.h) returns all of it to the
// state of a fresh process.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace standin::win32 {

// ---- files -------------------------------------------------------------------

// File handles open through CreateFileA and not yet closed.
size_t OpenFileCount();
// Cuts or grows (with zero bytes) the file of a handle open for writing,
// the position left where it is: 0, or ERROR_INVALID_HANDLE,
// ERROR_ACCESS_DENIED for a handle without write access, or the error of
// the machine's call.
DWORD SetOpenFileLength(HANDLE file, uint64_t length);

// ---- the registry ------------------------------------------------------------

// The environment variable naming the registry's file. Unset, the registry
// lives in memory only. It is read at the first registry call after a reset.
constexpr const char* kRegistryFileVariable = "ORVIK_REGISTRY";

// Uses this file from now on (loading it; a missing file is an empty
// registry), or memory alone for an empty path.
void UseRegistryFile(const std::string& path);
// "" or "LINE: reason" for the last file that could not be read or written.
// A file that cannot be read is never overwritten.
std::string RegistryFileError();
// Empties the registry (and its file).
void ClearRegistry();
// Sets a value, creating its key ("SOFTWARE\\Orvik" under the root).
void SeedRegistryValue(HKEY root, const std::string& key, const std::string& name, DWORD type,
                       const std::vector<uint8_t>& data);
// A REG_SZ or REG_EXPAND_SZ value: the text and its terminating zero.
void SeedRegistryString(HKEY root, const std::string& key, const std::string& name,
                        const std::string& text, DWORD type = REG_SZ);
void SeedRegistryDword(HKEY root, const std::string& key, const std::string& name, DWORD value);
// The registry in its file format.
std::string RegistryText();

// ---- atoms, global memory, clipboard formats -----------------------------------

// String atoms in the global atom table, and one atom's reference count (0
// when it does not exist).
size_t GlobalAtomCount();
unsigned GlobalAtomReferences(ATOM atom);
// Live global memory blocks (packed DDE lParam values included).
size_t GlobalBlockCount();
// The count-th GlobalAlloc or GlobalReAlloc from now fails with
// ERROR_NOT_ENOUGH_MEMORY; 0 switches this off.
void FailGlobalAllocation(int count);

// ---- processes -----------------------------------------------------------------

struct WinExecCall {
    std::string commandLine;
    UINT show = 0;
    UINT result = 0;
    int processId = 0;  // the started program's, when it was started
};
// Every WinExec call so far, in order.
std::vector<WinExecCall> WinExecCalls();
void ClearWinExecCalls();
// Off (the default): WinExec only records the call and answers the set
// result. On: it also starts the program, a Windows path through the drive
// map or a name found in PATH, detached, with its standard streams on
// /dev/null.
void SetWinExecStartsPrograms(bool start);
// The answer of a WinExec that does not start anything; 33 unless set (a
// value above 31 is success).
void SetWinExecResult(UINT result);
// The text GetCommandLineA answers; by default this process's arguments.
void SetCommandLine(const std::string& commandLine);

// ---- the C runtime's standard streams --------------------------------------------

// Standard output becomes the C runtime's: text mode writes each LF as CR LF
// until _setmode(_fileno(stdout), _O_BINARY). Installed on descriptor 1 (the
// start-up of a Windows program does this), or into memory for a test.
void InstallTextModeStandardOutput();
void CaptureStandardOutput();
// The bytes written since the capture began or since the last take
// (flushing the stream first).
std::string TakeCapturedOutput();
// Standard input reads these bytes.
void FeedStandardInput(const std::string& bytes);
// Back to the process's own standard streams, all descriptors in text mode.
void RestoreStandardStreams();

}  // namespace standin::win32
