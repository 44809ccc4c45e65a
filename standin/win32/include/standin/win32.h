// Control surface of the headless Windows layer, for the host stand-in and the
// tests. System code never includes this header.
#pragma once

#include <windows.h>
#include <standin/win32_services.h>
#include <standin/win32_user.h>

#include <cstdint>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace standin::win32 {

// ---- modules and their resources ------------------------------------------

// Registers a loaded module under a Windows path. `resources` is a standard
// .res image (it must outlive the module); it may be empty.
HMODULE RegisterModule(const std::string& path, std::span<const uint8_t> resources);
void UnregisterModule(HMODULE module);

// Gives a module a version resource of its own (used for the host program,
// whose version is a setting of the stand-in rather than a built resource).
void SetModuleVersionInfo(HMODULE module, std::vector<uint8_t> versionInfo);

// A VS_VERSIONINFO block holding only the fixed file information.
std::vector<uint8_t> MakeVersionInfo(uint16_t major, uint16_t minor, uint16_t third,
                                     uint16_t fourth);

// Each step of reading a module's file version can be made to fail.
enum class VersionStep { ModuleFileName, InfoSize, Info, QueryValue };
void FailVersionStep(VersionStep step, bool fail);

// ---- libraries loaded at run time -----------------------------------------------

// One routine (or datum) a library exports, by name.
struct LibraryExport {
    std::string name;
    void* address = nullptr;
};

// Makes a library of this program's own code loadable with LoadLibraryA under
// `name` (compared without case, e.g. "GPIB-32.DLL"); GetProcAddress finds
// its exports by name (with case). Registering a name again replaces the
// export table, keeping loaded handles and their counts.
void RegisterLibrary(const std::string& name, std::vector<LibraryExport> exports);
// The name is no longer loadable; handles loaded before stop finding
// routines.
void UnregisterLibrary(const std::string& name);
// How many loads of the library are not yet freed (0 when not loaded).
int LibraryLoadCount(const std::string& name);

// ---- files -------------------------------------------------------------------

// Windows paths name files of this machine through drive letters mapped to
// directories: with C mapped to /tmp/c, "C:\\data\\x.wav" is
// /tmp/c/data/x.wav. Letters compare without case.
void MapDrive(char letter, const std::string& directory);
void UnmapDrives();
// The machine path of a Windows path, resolved as every file routine of
// this layer resolves a name (a full path "X:\\..." or "X:/...", or one
// relative to the current directory or rooted on the current drive, '..'
// stopping at the drive's root), or an empty text when its drive is not
// mapped, it cannot be resolved, or its symbolic links lead out of the
// drive's directory (a path given back holds none of the links it went
// through below that directory). Names compare without case, as on
// Windows: a component that does not exist as written leads to the entry
// differing only in case (the first in byte order when several do); one
// spelled exactly wins. The text only tells where a name leads, at the
// moment it was asked: a link may take the place of a folder on that path
// at any time after, so no file is ever opened by it (OpenOnDrive).
std::string NativePath(const std::string& windowsPath);

// Opens the file a Windows path names, as open(2) with `flags` would
// (O_RDONLY, O_WRONLY or O_RDWR, with O_CREAT, O_EXCL, O_TRUNC, O_APPEND),
// on the file NativePath names, and on no other: the name is walked from
// the drive's folder down on folders held open, each component opened
// without following a link (the walk follows links itself, and only while
// they stay in the drive's folder), so a link put in place of a folder or of
// the file while it opens is never followed out of the drive. The
// descriptor (close-on-exec), or -1 with errno (ENOENT for a name on no
// drive, as for a drive that is not mapped) and the Windows error in
// `windowsError` when it is given (ERROR_PATH_NOT_FOUND for a name on no
// drive). The one way the other file layers (C runtime, multimedia files,
// structured storage, MAT-files, the host) open a file of a drive.
int OpenOnDrive(const std::string& windowsPath, int flags, mode_t mode = 0666, DWORD* windowsError = nullptr);

// A name of this machine that means the open file `fd` and no other, for a
// library that takes file names: opening it opens that very file, whatever
// has become of the names on its path. Valid while `fd` is open.
std::string DescriptorPath(int fd);

// ---- the virtual clock --------------------------------------------------------

// Milliseconds since the stand-in started; only tests and scripts advance it.
uint32_t ClockMilliseconds();
void AdvanceClock(uint32_t milliseconds);
void SetClock(uint32_t milliseconds);

// ---- DDE with other processes -------------------------------------------------

// Lets initiate broadcasts of other processes of this user reach the window:
// a socket in the user's rendezvous directory ($ORVIK_DDE_DIR, else
// $XDG_RUNTIME_DIR/orvik-dde, else /tmp/orvik-dde-UID; private to the user),
// removed when the process ends. False when the directory or the socket
// cannot be made, or another user could write to the directory.
bool ServeDdeToOtherProcesses(HWND window);
// That directory: $ORVIK_DDE_DIR, else $XDG_RUNTIME_DIR/orvik-dde, else
// /tmp/orvik-dde-UID.
std::string DdeRendezvousDirectory();

// ---- the desktop's windows across processes --------------------------------------

// Puts this process on the desktop the user's programs share through that
// directory: from now on its top-level windows are on the desktop's list
// there, and FindWindowA and FindWindowExA also find those of the other
// processes on it. The start-up of a Windows program and
// ServeDdeToOtherProcesses join; a fresh process (ResetAll) has not. The
// directory is made when first needed; when it cannot be used, the
// process's windows stay its own.
void JoinDesktop();

// Back to the state of a fresh process (modules, failures, clock).
void ResetAll();

}  // namespace standin::win32
