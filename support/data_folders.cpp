// Data folders.
#include <orvik/data_folders.h>

#include <orvik/text_utilities.h>

#include <cstring>

namespace {

// Hosts up to this version get data-folder paths pre-processed here.
constexpr int32_t kLastPreprocessingVersion = 300;

constexpr char kRootName[] = "root";

// These numbers go first in a HostCallN call; the N in its name counts the arguments that follow
// the number.
enum : int16_t {
    kRequestFolderPathText = 100,
    kRequestRootFolder = 105,
    kRequestCurrentFolder = 106,
    kRequestMakeFolderCurrent = 107,
    kRequestFindFolderByPath = 108,
    kRequestFolderOfWave = 113,
    kRequestCreateFolder = 114,
    kRequestCountObjects = 119,
    kRequestObjectAtIndex = 120,
    kRequestLookUpObject = 159,
    kRequestStoreObject = 160,
};

}  // namespace

int32_t GetFolderPathText(DataFolderHandle folder, int32_t mode, char* path) {
    return HostCall3(kRequestFolderPathText, folder, mode, path);
}

int32_t QueryRootFolder(int32_t zero, DataFolderHandle* root) { return HostCall2(kRequestRootFolder, zero, root); }

int32_t QueryCurrentFolder(DataFolderHandle* folder) { return HostCall1(kRequestCurrentFolder, folder); }

int32_t MakeFolderCurrent(DataFolderHandle folder) { return HostCall1(kRequestMakeFolderCurrent, folder); }

int32_t FindFolderByPath(DataFolderHandle start, const char* path, DataFolderHandle* folder) {
    // Version 300 itself still takes the route below; from 301 on the host gets the caller's path
    // untouched, a null one included.
    if (HostVersion > kLastPreprocessingVersion) return HostCall3(kRequestFindFolderByPath, start, path, folder);

    if (path == nullptr) path = "";
    // Reads no further than one character past the limit.
    size_t length = strnlen(path, kMaxFolderPathLength + 1);
    // A count of limit + 1 only says that the path is longer than the limit, which is all this
    // test needs. The folder is cleared so that the caller is not left with an old handle.
    if (length > size_t(kMaxFolderPathLength)) {
        *folder = nullptr;
        return kErrFolderPathTooLong;
    }
    char copy[kFolderPathBufferSize];
    // The extra byte is the terminator: strnlen stopped short of its bound, so it did find one.
    std::memcpy(copy, path, length + 1);
    // One trailing colon is dropped, so "root:Data:" is looked up as "root:Data". A lone ":"
    // becomes empty and means the start folder, or the current folder when start is null.
    if (length > 0 && copy[length - 1] == ':') {
        copy[--length] = '\0';
        if (length == 0) {
            if (start != nullptr) {
                *folder = start;
                return 0;
            }
            return QueryCurrentFolder(folder);
        }
        // Reached only after a colon was removed: "root:" is answered here, while a plain "root"
        // goes to the host like any other path.
        if (CompareNoCase(copy, kRootName) == 0) return QueryRootFolder(0, folder);
    }
    return HostCall3(kRequestFindFolderByPath, start, copy, folder);
}

int32_t GetFolderOfWave(WaveHandle wave, DataFolderHandle* folder) {
    return HostCall2(kRequestFolderOfWave, wave, folder);
}

int32_t CreateDataFolder(DataFolderHandle parent, const char* name, DataFolderHandle* folder) {
    return HostCall3(kRequestCreateFolder, parent, name, folder);
}

int32_t CountFolderObjects(DataFolderHandle folder, int32_t kind, int32_t* count) {
    return HostCall3(kRequestCountObjects, folder, kind, count);
}

int32_t FolderObjectAtIndex(DataFolderHandle folder, int32_t kind, int32_t index, char* name, Handle* object) {
    return HostCall5(kRequestObjectAtIndex, folder, kind, index, name, object);
}

int32_t LookUpFolderObject(DataFolderHandle folder, const char* name, int32_t* kind, int32_t flags,
                           FolderValueRecord* value) {
    // The host writes a whole record even when only the kind is wanted.
    FolderValueRecord record{};
    // The host fills the local record, so on an error the caller's kind and value keep what they
    // held. Either pointer may be null when that part is not wanted.
    int32_t error = HostCall4(kRequestLookUpObject, folder, name, &record, flags);
    if (error == 0) {
        if (kind != nullptr) *kind = record.word0;
        if (value != nullptr) *value = record;
    }
    return error;
}

int32_t StoreFolderObject(DataFolderHandle folder, const char* name, int32_t kind,
                          const FolderValueRecord* value) {
    return HostCall4(kRequestStoreObject, folder, name, kind, value);
}
