// The host's folders, symbolic paths, open files and file types.
#include <standin/data_folder.h>
#include <standin/host_files.h>

#include "host_codes.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace standin {

namespace {

using orvik::Err;
using orvik::Result;

// Folder references count up from here (all negative); directory ids from
// kFirstDirectoryID.
constexpr int16_t kFirstFolderReference = -32000;
// Ids and references rise together: the folder at index k has the id 100 + k and the reference
// -32000 + k.
constexpr int32_t kFirstDirectoryID = 100;
constexpr OSType kAnyType = MakeResType("????");

// The cast to uint8_t matters: std::toupper is undefined for a negative char, which a letter
// beyond ASCII can be.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::toupper(uint8_t(c)));
    return out;
}

bool SameText(std::string_view a, std::string_view b) { return Upper(a) == Upper(b); }

// The file types the host knows by the extensions of their names.
struct TypeExtensions {
    // Entries without an initializer are null. PatternsForType stops at the first null and
    // TypeForName skips them, so a list must have no gaps.
    OSType type;
    const char* extensions[8];
};
constexpr TypeExtensions kTypeExtensions[] = {
    {MakeResType("TEXT"), {"txt", "text", "csv", "dat"}},
    {MakeResType("TIFF"), {"tif", "tiff"}},
    {MakeResType("SUNn"), {"ras", "sun", "rs", "im1", "im8", "im24", "im32"}},
    {MakeResType("PICT"), {"pct", "pict"}},
    {MakeResType("WAVE"), {"wav"}},
    {MakeResType("XLS "), {"xls"}},
    {MakeResType("MATf"), {"mat"}},
};

// INVALID_FILE_ATTRIBUTES has all its bits set, the directory bit too, so a missing path would
// pass for a directory without the first test.
bool IsDirectory(const std::string& windowsPath) {
    DWORD attributes = GetFileAttributesA(windowsPath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

// Only a dot after the last separator starts an extension. In C:\data.v2\readme the dot is at 7
// and the last separator at 10, so the name has no extension and the result is kAnyType.
OSType TypeForName(std::string_view name) {
    size_t dot = name.rfind('.');
    size_t separator = name.find_last_of(":\\/");
    if (dot == std::string_view::npos || (separator != std::string_view::npos && separator > dot)) return kAnyType;
    // A name that ends in a dot gives an empty extension, which matches no entry and falls through
    // to kAnyType.
    std::string_view extension = name.substr(dot + 1);
    for (const TypeExtensions& t : kTypeExtensions)
        for (const char* e : t.extensions)
            if (e != nullptr && SameText(e, extension)) return t.type;
    return kAnyType;
}

// Builds a filter from the table, such as "*.txt;*.text;*.csv;*.dat" for TEXT. A type without an
// entry, kAnyType included, gives an empty string.
std::string PatternsForType(OSType type) {
    std::string patterns;
    for (const TypeExtensions& t : kTypeExtensions) {
        if (t.type != type) continue;
        for (const char* e : t.extensions) {
            if (e == nullptr) break;
            if (!patterns.empty()) patterns += ';';
            patterns += std::string("*.") + e;
        }
    }
    return patterns;
}

// The highest byte comes first, so 0x54455854 gives "TEXT". The result has four characters even
// when some of the bytes are zero.
std::string TypeText(OSType type) {
    return {char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
}

// ---- folders ------------------------------------------------------------------------

int16_t HostFiles::FolderReference(const std::string& windowsDirectory) {
    // 0 is the failure value here and is not given to a folder. A partial path is refused, as its
    // meaning would change with the current directory.
    if (!IsFullWindowsPath(windowsDirectory)) return 0;
    std::string directory = FullWindowsPath(windowsDirectory, true);
    if (directory.empty()) return 0;
    for (const HostFolder& f : folders_)
        if (SameText(f.directory, directory)) return f.reference;
    // Each directory keeps its reference for good: there are 32000 of them.
    if (folders_.size() >= size_t(-kFirstFolderReference - 1)) return 0;
    HostFolder folder;
    // The size before the push is the new index: the first folder gets -32000 and id 100, the
    // second -31999 and 101. The limit above stops at index 31998, reference -2, so the count
    // cannot reach 0.
    folder.reference = int16_t(kFirstFolderReference + int(folders_.size()));
    folder.directoryID = kFirstDirectoryID + int32_t(folders_.size());
    folder.directory = directory;
    folders_.push_back(folder);
    return folder.reference;
}

const HostFolder* HostFiles::Folder(int16_t reference) const {
    for (const HostFolder& f : folders_)
        if (f.reference == reference) return &f;
    return nullptr;
}

const HostFolder* HostFiles::FolderByID(int32_t directoryID) const {
    for (const HostFolder& f : folders_)
        if (f.directoryID == directoryID) return &f;
    return nullptr;
}

// The directory returned ends in a backslash. An unknown reference, 0 included, gives nsvErr.
Result<std::string> HostFiles::FolderDirectory(int16_t reference) const {
    const HostFolder* folder = Folder(reference);
    if (folder == nullptr) return Err(nsvErr);
    return folder->directory;
}

// ---- symbolic paths -------------------------------------------------------------------

int32_t HostFiles::AddSymbolicPath(const std::string& name, const std::string& directory, bool replace) {
    if (!IsStandardName(name)) return kHostBadName;
    Result<std::string> native = WindowsPathFromHost(directory);
    if (!native) return native.error();
    // The directory must exist when the path is made. FindSymbolicPath and SymbolicPathReference
    // do not look at the disk again.
    if (!IsFullWindowsPath(*native) || !IsDirectory(*native)) return dirNFErr;
    std::string full = FullWindowsPath(*native, true);
    // The length is tested with the final backslash in place. An empty string means that
    // FullWindowsPath failed, for one because the path did not fit in MAX_PATH.
    if (full.empty() || full.size() >= kHostPathBuffer) return kHostPathTooLong;
    for (SymbolicPath& p : paths_) {
        if (!SameName(p.name, name)) continue;
        if (!replace) return kHostSymbolicPathExists;
        // The entry is changed in place, which keeps one entry for a name. A folder reference
        // given out for the former directory still leads there.
        p.directory = full;
        return 0;
    }
    paths_.push_back({name, full});
    return 0;
}

// True when a path was removed. The directory's entry in folders_ stays, so references already
// given out go on working.
bool HostFiles::RemoveSymbolicPath(std::string_view name) {
    return std::erase_if(paths_, [&](const SymbolicPath& p) { return SameName(p.name, name); }) != 0;
}

const SymbolicPath* HostFiles::FindSymbolicPath(std::string_view name) const {
    for (const SymbolicPath& p : paths_)
        if (SameName(p.name, name)) return &p;
    return nullptr;
}

Result<int16_t> HostFiles::SymbolicPathReference(std::string_view name) {
    const SymbolicPath* path = FindSymbolicPath(name);
    if (path == nullptr) return Err(kHostNoSuchSymbolicPath);
    int16_t reference = FolderReference(path->directory);
    // FolderReference reports failure as 0, which must become an error here, because
    // ResolveFileName takes a vRefNum of 0 to mean no folder.
    if (reference == 0) return Err(dirNFErr);
    return reference;
}

// ---- names of files --------------------------------------------------------------------

Result<std::string> HostFiles::ResolveFileName(const char* name, int16_t vRefNum) {
    if (name == nullptr || name[0] == '\0') return Err(bdNamErr);
    Result<std::string> native = WindowsPathFromHost(name);
    if (!native) return native;
    // A full path makes vRefNum irrelevant, even an unknown one. With a vRefNum of 0 a partial
    // path is returned as it is, and Windows will resolve it against the process's current
    // directory.
    if (IsFullWindowsPath(*native) || vRefNum == 0) return native;
    Result<std::string> directory = FolderDirectory(vRefNum);
    if (!directory) return directory;
    std::string relative = *native;
    while (!relative.empty() && (relative[0] == '\\' || relative[0] == '/')) relative.erase(0, 1);
    std::string joined = *directory + relative;
    if (joined.size() >= kHostPathBuffer) return Err(kHostPathTooLong);
    return joined;
}

// ---- open files -------------------------------------------------------------------------

Result<int16_t> HostFiles::Open(const std::string& windowsPath, uint32_t permission) {
    // There are 32767 positive int16_t values. With fewer files open than that, the search for a
    // free reference below is sure to end.
    if (open_.size() >= 0x7FFF) return Err(tmfoErr);
    // While the file is open here, others may open it for reading but not for writing or deletion.
    // OPEN_EXISTING means that a missing file is an error and is not created.
    DWORD share = FILE_SHARE_READ;
    HANDLE h = CreateFileA(windowsPath.c_str(), permission, share, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Err(QZGetLastError());
    // References run from 1 and are not given again while open.
    while (nextFile_ <= 0 || open_.count(nextFile_) != 0) nextFile_ = nextFile_ <= 0 ? 1 : int16_t(nextFile_ + 1);
    // After 32767 the counter wraps to a negative value, which the loop above turns back into 1 at
    // the next call.
    int16_t reference = nextFile_++;
    std::string full = FullWindowsPath(windowsPath, false);
    open_[reference] = {reference, h, full.empty() ? windowsPath : full, permission};
    return reference;
}

// The pointer leads into the table itself, so it must not be used once the file is closed. An
// unknown reference gives null.
HostOpenFile* HostFiles::OpenFile(int16_t reference) {
    auto it = open_.find(reference);
    return it == open_.end() ? nullptr : &it->second;
}

int32_t HostFiles::Close(int16_t reference) {
    auto it = open_.find(reference);
    if (it == open_.end()) return rfNumErr;
    BOOL closed = CloseHandle(it->second.handle);
    // The entry goes even when CloseHandle fails, so a second Close of the same reference gives
    // rfNumErr.
    open_.erase(it);
    return closed ? 0 : QZGetLastError();
}

void HostFiles::CloseAll() {
    for (auto& [reference, file] : open_) CloseHandle(file.handle);
    open_.clear();
}

// ---- types of files --------------------------------------------------------------------------

FInfo HostFiles::InfoFor(const std::string& windowsPath) const {
    FInfo info{};
    std::string full = FullWindowsPath(windowsPath, false);
    // The key is the full path in capitals, so different spellings of one path meet. RememberInfo
    // and ForgetInfo build it the same way, and the three must change together. Remembered info
    // wins over the type guessed from the extension.
    auto it = infos_.find(Upper(full.empty() ? windowsPath : full));
    if (it != infos_.end()) return it->second;
    info.fdType = TypeForName(windowsPath);
    info.fdCreator = kAnyType;
    return info;
}

void HostFiles::RememberInfo(const std::string& windowsPath, OSType creator, OSType type) {
    FInfo info{};
    info.fdType = type;
    info.fdCreator = creator;
    std::string full = FullWindowsPath(windowsPath, false);
    infos_[Upper(full.empty() ? windowsPath : full)] = info;
}

// Afterwards InfoFor goes back to the type that the extension suggests.
void HostFiles::ForgetInfo(const std::string& windowsPath) {
    std::string full = FullWindowsPath(windowsPath, false);
    infos_.erase(Upper(full.empty() ? windowsPath : full));
}

void HostFiles::Reset() {
    // The Windows layer's reset has closed the handles already.
    open_.clear();
    nextFile_ = 1;
    // Numbering starts again at -32000, so a reference kept from before the reset may now name
    // another directory.
    folders_.clear();
    paths_.clear();
    infos_.clear();
    standardFileDirectory.clear();
    dialogCalls.clear();
}

}  // namespace standin
