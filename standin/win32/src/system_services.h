// Internal doors between the kernel32, advapi32, DDE and C-runtime modules of
// the layer, and their resets.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <sys/stat.h>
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
// drive is. `native` only tells a person where the name leads: a file is
// opened through its place (below), never by that text.
struct ResolvedPath {
    std::string windows;
    std::string native;
};
DWORD ResolvePath(const char* path, ResolvedPath& out);

// Where a Windows name leads on its drive, held open: the folder that holds
// the entry, reached from the drive's folder down on folders held open, each
// component looked up without following a link (the walk follows links
// itself, and the folder it ends in lies in the drive's folder), and the
// entry's name in it. Every routine that opens, makes, lists, deletes or
// renames a file through a drive acts on the folder by descriptor, with
// O_NOFOLLOW where it names the entry, so that a link put in place of a
// folder or of the entry since the walk is never followed out of the drive.
class DrivePlace {
public:
    DrivePlace() = default;
    DrivePlace(DrivePlace&& other) noexcept;
    DrivePlace& operator=(DrivePlace&& other) noexcept;
    DrivePlace(const DrivePlace&) = delete;
    DrivePlace& operator=(const DrivePlace&) = delete;
    ~DrivePlace();

    // The folder holding the entry (a descriptor opened with O_PATH).
    int Folder() const { return folder_; }
    // The entry's name in it: as found (its case on the disk) when it
    // exists, as written when it does not, "." for the folder itself.
    const std::string& Leaf() const { return leaf_; }
    // A folder on the way to the entry does not exist (or is a file): the
    // entry can be neither found nor made.
    bool FolderMissing() const { return folderMissing_; }
    // The name was written with a trailing separator: it names a folder.
    bool NamesFolder() const { return namesFolder_; }
    const std::string& Windows() const { return windows_; }
    const std::string& Native() const { return native_; }

    // The entry's status, not following a link; false with errno when it
    // cannot be had (ENOENT when it does not exist).
    bool Stat(struct stat64& info) const;
    // openat on the entry with O_NOFOLLOW and O_CLOEXEC added: a link that
    // took the entry's place gives ELOOP. -1 with errno on failure.
    int Open(int flags, mode_t mode = 0666) const;
    // The Windows error for a call on the entry that failed with `error`:
    // a missing entry is ERROR_FILE_NOT_FOUND, or ERROR_PATH_NOT_FOUND when
    // a folder on the way is missing.
    DWORD Error(int error) const;

private:
    friend DWORD LocateOnDrive(const char* path, DrivePlace& out);
    int folder_ = -1;
    std::string leaf_;
    bool folderMissing_ = false;
    bool namesFolder_ = false;
    std::string windows_;
    std::string native_;
};

// The walk of a Windows name to its place; errors as ResolvePath's.
DWORD LocateOnDrive(const char* path, DrivePlace& out);

// LocateOnDrive, then the entry's status: `exists` false when it does not
// exist. An entry that is a link (one put in its place since the walk) is
// walked to again, following it, a bounded number of times.
DWORD LocateEntry(const char* path, DrivePlace& place, struct stat64& info, bool& exists);

// Opens the file a Windows name leads to, as openat with `flags` would, on
// its place; a link put in the entry's place since the walk is walked again
// (a bounded number of times). The descriptor, or the Windows error.
DWORD OpenOnDriveAt(const char* path, int flags, mode_t mode, int& fd, DrivePlace* place = nullptr);

// How often a name is walked again when its entry keeps turning into a
// link: past this it names nothing that stays.
constexpr int kMaxWalks = 40;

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
