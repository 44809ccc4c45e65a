// Internal doors between the kernel32, advapi32, DDE and C-runtime modules of
// the layer, and their resets.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <sys/types.h>

namespace standin::win32 {

// Each module's return to the state of a fresh process.
void ResetCrtStreams();
void ResetFiles();
void ResetPaths();
void ResetRegistry();
void ResetAtoms();
void ResetGlobalMemory();
void ResetProcess();
void ResetErrorTexts();

// All of the above, in an order that flushes output before anything closes.
void ResetSystemServices();

// ---- Windows paths ------------------------------------------------------------

// A Windows path made absolute against the current directory and normalized:
// "X:\dir\file", separators as backslashes, "." and ".." applied, drive letter
// in upper case, a trailing backslash kept.
DWORD FullWindowsPath(const char* path, std::string& full);

// A full Windows path and the file of this machine it names. Components that
// do not exist with the exact case are matched without case, as Windows
// names are; from the first component that matches nothing, the rest is
// taken as written, and a trailing separator is kept. A link is the file or
// folder it leads to: every link on the way is followed, so that `native`
// holds none below the drive's directory, and a name whose links lead out of
// that directory is refused with ERROR_PATH_NOT_FOUND, as a name on no mapped
// drive is.
struct ResolvedPath {
    std::string windows;
    std::string native;
};
DWORD ResolvePath(const char* path, ResolvedPath& out);

// The directory of this machine that drive `letter` is mapped to; empty when
// it is not mapped.
std::string MappedDirectory(char letter);

// True for "X:\..." and "X:/...": paths that name a file on a drive.
bool IsDriveRootedPath(const char* path);

// The Windows error for a failed call on a machine path: a missing entry is
// ERROR_FILE_NOT_FOUND when its directory exists, else ERROR_PATH_NOT_FOUND.
DWORD ErrorFromErrno(int error, const std::string& native);

// ---- sharing between open file handles -------------------------------------

// Data access kinds of a handle, reduced from the Windows access rights.
constexpr DWORD kAccessRead = 1;
constexpr DWORD kAccessWrite = 2;
constexpr DWORD kAccessDelete = 4;

// ERROR_SHARING_VIOLATION when a handle open on the file (by device and
// inode) and a new opening with this access and share mode exclude each
// other; else 0.
DWORD CheckSharing(dev_t device, ino_t inode, DWORD access, DWORD share);

}  // namespace standin::win32
