// File paths, symbolic paths, files that exist and empty files, and the
// host's own file dialogs.
#include <orvik/file_paths.h>
#include <orvik/file_dialogs.h>
#include <orvik/file_streams.h>
#include <orvik/text_utilities.h>

#include <orvik_host.h>
#include <windows.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// Creating an empty file needs the host's routines of this version.
constexpr int32_t kCreateEmptyFileVersion = 313;
// The host's classic dialogs: where they open and their dialog ids.
constexpr Point kGetFileWhere = {40, 100};
constexpr int16_t kGetFileDialogID = 1256;
constexpr int16_t kPutFileDialogID = 1257;
constexpr OSType kAnyFileType = MakeResType("????");
// A dialog's name buffer holds a name of up to 255 bytes.
constexpr size_t kDialogNameBuffer = 256;

// The reply's length-prefixed name as a zero-terminated text.
void CopyReplyName(const SFReply& reply, char* name) {
    // p2cstr converts the name in place, so it works on a copy and leaves the reply alone.
    unsigned char text[sizeof reply.fName];
    std::memcpy(text, reply.fName, sizeof text);
    const char* plain = p2cstr(text);
    // The caller's name buffer must have all 256 bytes: strncpy fills the rest with zeros after a
    // short name.
    std::strncpy(name, plain, kDialogNameBuffer - 1);
    name[kDialogNameBuffer - 1] = '\0';
}

bool Exists(const char* path, bool folder) {
    char native[kNativePathBuffer];
    // A path that cannot be converted names nothing.
    if (CopyAsNativePath(path, native) != 0) return false;
    DWORD attributes = GetFileAttributesA(native);
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    // Both sides are plain true or false, so a folder never counts as a file, nor a file as a
    // folder.
    return ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
}

}  // namespace

// ---- requests ----------------------------------------------------------------------

int32_t GetSymbolicPathDirectory(const char* pathName, char* directory) {
    return HostCall2(168, pathName, directory);
}

int32_t SplitFullPath(const char* fullPath, char* directory, char* fileName) {
    return HostCall3(169, fullPath, directory, fileName);
}

int32_t JoinDirectoryAndFile(const char* directory, const char* file, char* fullPath) {
    return HostCall3(170, directory, file, fullPath);
}

int32_t MakeHostPathByHost(char* path) { return HostCall1(171, path); }
int32_t MakeNativePathByHost(char* path) { return HostCall1(172, path); }

int32_t ListPathNames(Handle list, const char* match, const char* separator, const char* options) {
    return HostCall4(58, list, match, separator, options);
}

int32_t GetSymbolicPathFolderRef(const char* pathName, int16_t* volume, int32_t* directoryID,
                                 int32_t* third) {
    return HostCall4(66, pathName, volume, directoryID, third);
}

// ---- local routines --------------------------------------------------------------------

const char* FileNamePartOfPath(const char* path) {
    // The later of the last backslash and the last slash wins, so "C:\a/b.txt" gives "b.txt". The
    // result points into path and lives only as long as it does.
    const char* name = path;
    for (int32_t separator : {'\\', '/'}) {
        const char* found = FindLastCharInText(path, separator);
        if (found != nullptr && found + 1 > name) name = found + 1;
    }
    // A colon counts only when neither slash is present: "disk:dir:b.txt" gives "b.txt". A path
    // ending in a separator gives an empty name.
    if (name != path) return name;
    const char* colon = FindLastCharInText(path, ':');
    return colon != nullptr ? colon + 1 : path;
}

int32_t CopyAsNativePath(const char* source, char* destination) {
    // The bounded count lets an overlong source be refused without reading it to its end.
    size_t length = strnlen(source, kNativePathBuffer);
    if (length > size_t(kMaxNativePath)) return kPathTooLong;
    // Source and destination may be the same buffer, which is then converted in place, but they
    // must not overlap in part, since memcpy does not allow that.
    if (destination != source) std::memcpy(destination, source, length + 1);
    return MakeNativePathByHost(destination);
}

int32_t CheckMacPathKind(int32_t partial, const char* path) {
    size_t length = std::strlen(path);
    // An empty path, or one ending in a colon and so naming a folder, is refused for either kind.
    if (length == 0 || path[length - 1] == ':') return 0;
    const char* colon = std::strchr(path, ':');
    // "disk:a" is a full path and gives 1 whatever partial says. "a" and ":dir:a" are partial and
    // give 1 only when partial is not zero.
    bool isPartial = colon == nullptr || colon == path;
    if (!isPartial) return 1;
    return partial != 0 ? 1 : 0;
}

int32_t OpenFileByPath(const char* path, int16_t volume, int16_t* fileRef) {
    char copy[kNativePathBuffer];
    size_t length = strnlen(path, kNativePathBuffer);
    if (length > size_t(kMaxNativePath)) return kPathTooLong;
    std::memcpy(copy, path, length + 1);
    return WinFSOpen(copy, volume, GENERIC_READ, fileRef);
}

int32_t MacStyleGetFile(char* name, int16_t* volume, OSType fileType, const char* prompt) {
    OSType types[2] = {fileType, kAnyFileType};
    // When any file is asked for, the second entry would only repeat the first, so one is passed.
    // Otherwise the any-file type follows the wanted one.
    int16_t count = fileType == kAnyFileType ? 1 : 2;
    SFReply reply{};
    sfpgetfile(kGetFileWhere, prompt, nullptr, count, types, nullptr, &reply, kGetFileDialogID, nullptr);
    // After a cancel, name and volume keep what they held.
    if (!reply.good) return -1;
    CopyReplyName(reply, name);
    *volume = reply.vRefNum;
    return 0;
}

int32_t MacStylePutFile(char* name, int16_t* volume, const char* prompt) {
    SFReply reply{};
    sfpputfile(kGetFileWhere, prompt, name, nullptr, &reply, kPutFileDialogID, nullptr);
    if (!reply.good) return -1;
    CopyReplyName(reply, name);
    *volume = reply.vRefNum;
    return 0;
}

int32_t WindowsPathOfChosenName(char* name, size_t size, int16_t* volume) {
    char directory[kNativePathBuffer];
    GetStandardFileDirectory(directory);
    // A folder whose name holds ':' (past its drive's) has no spelling in
    // the host's syntax either: the reference would lead elsewhere.
    const char* afterDrive = directory[0] != '\0' && directory[1] == ':' ? directory + 2 : directory;
    // Without such a colon the name and volume already identify the file, and both are left alone.
    if (std::strchr(name, ':') == nullptr && std::strchr(afterDrive, ':') == nullptr) return 0;
    std::string path = directory;
    if (!path.empty() && path.back() != '\\') path += '\\';
    path += name;
    // Checked before anything is written, so name is unchanged on failure. The added 1 is for the
    // terminator.
    if (path.size() + 1 > size || path.size() > size_t(kMaxNativePath)) return kPathTooLong;
    // With the directory "D:\x", the name "a:b.wav" becomes "D:\x\a:b.wav". A full path needs no
    // volume, hence the 0 that follows.
    std::memcpy(name, path.c_str(), path.size() + 1);
    *volume = 0;
    return 0;
}

int32_t ResolveFileInSymbolicPath(const char* pathName, const char* path, char* fullPath) {
    char native[kNativePathBuffer];
    if (int32_t error = CopyAsNativePath(path, native)) return error;
    // A file that the path already reaches wins over the symbolic path. A bare name can therefore
    // find a file in the current directory first, the case NameAloneMeansFileIn tests for.
    if (pathName == nullptr || pathName[0] == '\0' || FileExists(native)) {
        std::memcpy(fullPath, native, std::strlen(native) + 1);
        return 0;
    }
    char directory[kNativePathBuffer];
    if (int32_t error = GetSymbolicPathDirectory(pathName, directory)) return error;
    // The joined path is not looked up, so a result of 0 does not mean that the file exists.
    return JoinDirectoryAndFile(directory, native, fullPath);
}

bool SameFolderPath(const char* a, const char* b) {
    std::string x = a, y = b;
    while (!x.empty() && (x.back() == '\\' || x.back() == '/')) x.pop_back();
    while (!y.empty() && (y.back() == '\\' || y.back() == '/')) y.pop_back();
    // Only the text is compared: "C:\a\" matches "c:\A", but ".." or a different kind of slash
    // inside the path does not match. A path of nothing but separators becomes empty and equals
    // nothing.
    return !x.empty() && CompareNoCase(x.c_str(), y.c_str()) == 0;
}

bool NameAloneMeansFileIn(const char* folder, const char* name) {
    // If the bare name reaches no file, nothing can hide the one in the folder. Otherwise the name
    // is right only when the current directory is that folder.
    if (!FileExists(name)) return true;
    char current[kNativePathBuffer];
    const DWORD length = GetCurrentDirectoryA(DWORD(sizeof current), current);
    // When the buffer is too small, Windows returns the size needed, so a length not below the
    // buffer's size means that no path was written.
    return length != 0 && length < sizeof current && SameFolderPath(current, folder);
}

int32_t FileExists(const char* path) { return Exists(path, false) ? 1 : 0; }
int32_t FolderExists(const char* path) { return Exists(path, true) ? 1 : 0; }

int32_t CreateEmptyFile(const char* path, int32_t overwrite) {
    if (HostVersion < kCreateEmptyFileVersion) return kHostTooOld;
    if (strnlen(path, kNativePathBuffer) > size_t(kMaxNativePath)) return kPathTooLong;
    if (FileExists(path)) {
        if (!overwrite) return kFileExists;
        if (int32_t error = DeleteFileByPath(path)) return error;
    }
    // CREATE_NEW fails if anything has the name, so a folder, or a file that appeared after the
    // check above, is not overwritten. The path goes to Windows unconverted and must already be in
    // its syntax.
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return QZGetLastError();
    CloseHandle(file);
    return 0;
}

// The two type codes are accepted and ignored.
int32_t CreateEmptyFile(const char* path, int32_t overwrite, OSType, OSType) {
    return CreateEmptyFile(path, overwrite);
}

int32_t DeleteFileByPath(const char* path) { return DeleteFileA(path) ? 0 : QZGetLastError(); }
