// The host's file side: the folders it knows by reference, its symbolic
// paths, the files open through its file routines, the types of the files
// it created, the directory its file dialogs start in, and a record of the
// dialogs it ran. Plain state that the requests and the file routines use and
// tests read or set.
#pragma once

#include <orvik_host.h>
#include <orvik/result.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// Host codes of the file side that the toolbox header does not name.
constexpr int32_t kHostPathTooLong = 248;
constexpr int32_t kHostNoSuchSymbolicPath = 734;  // the command language's code as well
constexpr int32_t kHostSymbolicPathExists = 740;
// Windows error n becomes this base + n unless it has a file code of its own.
constexpr int32_t kHostWindowsErrorBase = 20000;
// Paths the host writes into its callers' buffers: at most 259 characters.
constexpr size_t kHostPathBuffer = 260;

// A folder known by a 16-bit reference (negative) and a directory id (from
// 100); each directory has one of each, for good.
struct HostFolder {
    int16_t reference = 0;
    int32_t directoryID = 0;
    std::string directory;  // a full Windows path ending in '\'
};

// A name for a directory, made with NewPath and named by the plug-ins' /P
// flags.
struct SymbolicPath {
    std::string name;
    std::string directory;  // a full Windows path ending in '\'
};

// A file open through the file routines.
struct HostOpenFile {
    int16_t reference = 0;
    void* handle = nullptr;  // the Windows file handle
    std::string path;        // the full Windows path
    uint32_t permission = 0;
};

// A get-file or put-file dialog the host ran (sfpgetfile, sfpputfile,
// WinSaveFileDialog), as it was asked for.
struct HostFileDialogCall {
    enum class Kind { GetFile, PutFile, WinSave } kind = Kind::GetFile;
    Point where{};
    std::string prompt;
    std::vector<OSType> types;
    std::string proposedName;
    int16_t dialogID = 0;
    bool fileFilter = false;  // a filter or hook routine was given
    bool dialogHook = false;
    bool filterProc = false;
    bool good = false;  // the user chose a file
};

class HostFiles {
public:
    // ---- folders ----
    // The reference of a directory (a full Windows path, '\' at the end or
    // not), made on first use; 0 when the path is not a full one.
    int16_t FolderReference(const std::string& windowsDirectory);
    const HostFolder* Folder(int16_t reference) const;
    const HostFolder* FolderByID(int32_t directoryID) const;

    // The Windows directory (ending in '\\') a folder reference stands for;
    // nsvErr for a reference the host did not give.
    orvik::Result<std::string> FolderDirectory(int16_t reference) const;

    // ---- symbolic paths ----
    // Adds a symbolic path, or redefines one with `replace`. The directory
    // may be given in either syntax. 0, 2011 for a name that is not a
    // standard name, kHostSymbolicPathExists without replace, dirNFErr for a
    // directory that does not exist (or is not a full path).
    int32_t AddSymbolicPath(const std::string& name, const std::string& directory, bool replace);
    bool RemoveSymbolicPath(std::string_view name);
    // Names compare without case.
    const SymbolicPath* FindSymbolicPath(std::string_view name) const;
    // In the order they were made.
    const std::vector<SymbolicPath>& SymbolicPaths() const { return paths_; }
    // The path's reference: the folder reference of its directory
    // (negative); kHostNoSuchSymbolicPath when there is no such path.
    orvik::Result<int16_t> SymbolicPathReference(std::string_view name);

    // ---- names of files ----
    // A name as the file routines take it, full or relative to a folder
    // reference, in Windows or host syntax, as a Windows path: full when the
    // name is or the folder is given; relative to the Windows current
    // directory with folder 0. nsvErr for a reference the host did not
    // give, bdNamErr or kHostPathTooLong for a name it cannot turn into one.
    orvik::Result<std::string> ResolveFileName(const char* name, int16_t vRefNum);

    // ---- open files ----
    orvik::Result<int16_t> Open(const std::string& windowsPath, uint32_t permission);
    HostOpenFile* OpenFile(int16_t reference);
    int32_t Close(int16_t reference);
    const std::map<int16_t, HostOpenFile>& OpenFiles() const { return open_; }
    void CloseAll();

    // ---- types of files ----
    // The type and creator `create` gave a file (by its full Windows path),
    // else the type its name's extension gives (see TypeForName) and '????'.
    FInfo InfoFor(const std::string& windowsPath) const;
    void RememberInfo(const std::string& windowsPath, OSType creator, OSType type);
    void ForgetInfo(const std::string& windowsPath);

    // ---- the file dialogs ----
    // The directory they start in: a full Windows path ending in '\', or
    // empty for the Windows current directory.
    std::string standardFileDirectory;
    std::vector<HostFileDialogCall> dialogCalls;

    void Reset();

private:
    std::vector<HostFolder> folders_;
    std::vector<SymbolicPath> paths_;
    std::map<int16_t, HostOpenFile> open_;
    int16_t nextFile_ = 1;
    std::map<std::string, FInfo> infos_;  // by upper-cased full path
};

// The type code the name's extension gives ('TIFF' for .tif and .tiff...;
// '????' for any other), and the extensions listed for a type in the file
// dialogs' filters ("*.tif;*.tiff"; empty for a type without extensions).
OSType TypeForName(std::string_view name);
std::string PatternsForType(OSType type);
// "TIFF" from 'TIFF'.
std::string TypeText(OSType type);

// ---- the host's path syntax -----------------------------------------------------
// The host writes paths with colons: "C:data:x.tif" is the Windows path
// "C:\data\x.tif", "C:data:" the folder "C:\data\", ":sub:x" the relative
// path "sub\x", and each further colon of a run goes up one folder ("::x"
// is "..\x"). A text that holds a backslash or a slash is a Windows path
// already, and one with neither a separator nor a colon is a plain name,
// the same in both syntaxes.

// Windows to host syntax. kHostPathTooLong beyond 259 characters; bdNamErr
// for a network path.
orvik::Result<std::string> HostPathFromWindows(std::string_view path);
// Host to Windows syntax. A volume must be a drive letter (nsvErr for any
// other name); kHostPathTooLong beyond 259 characters.
orvik::Result<std::string> WindowsPathFromHost(std::string_view path);
// A full path "X:\..." (or "X:/...").
bool IsFullWindowsPath(std::string_view path);
// The full form of a Windows path (GetFullPathNameA), with a '\' at the end
// when `directory`; empty when it cannot be made.
std::string FullWindowsPath(const std::string& path, bool directory);

}  // namespace standin
