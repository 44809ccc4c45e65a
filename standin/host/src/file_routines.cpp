// The host's file routines in the manner of the classic file API, over the
// Windows layer's files: opening by name and folder reference, reading,
// writing, the mark and the end of a file, creating and deleting, the type
// of a file, and Windows errors as host codes.
#include <standin/host.h>

#include <windows.h>

#include <cstring>

namespace standin {

namespace {

using orvik::Result;

// Turns calls that name a file by path and folder reference, or an open file by reference number,
// into Windows file calls, and what Windows reports into an int32_t code where 0 is success. The
// routines that take a path resolve it first through ResolveFileName and act on the result;
// reading, writing and positioning look up the HostOpenFile through FileOf and use its handle. The
// mark is the Windows file pointer itself, so FSRead, FSWrite and SetFPos on one reference move
// the same position.
HostFiles& Files() { return TheHost().Files(); }

// The Windows errors that have a file code of the host's own.
struct ErrorMapping {
    uint32_t windows;
    int32_t host;
};
// Searched from the top for an exact match. Several Windows codes share one host code (80 and 183
// both give dupFNErr), so a host code cannot be turned back into the Windows one.
constexpr ErrorMapping kWindowsErrors[] = {
    {ERROR_FILE_NOT_FOUND, fnfErr},
    {ERROR_PATH_NOT_FOUND, dirNFErr},
    {ERROR_TOO_MANY_OPEN_FILES, tmfoErr},
    {ERROR_ACCESS_DENIED, permErr},
    {ERROR_INVALID_HANDLE, rfNumErr},
    {ERROR_NOT_ENOUGH_MEMORY, memFullErr},
    {ERROR_SHARING_VIOLATION, fBsyErr},
    {ERROR_HANDLE_EOF, eofErr},
    {ERROR_FILE_EXISTS, dupFNErr},
    {ERROR_INVALID_PARAMETER, paramErr},
    {ERROR_DISK_FULL, dskFulErr},
    {ERROR_INVALID_NAME, bdNamErr},
    {131, posErr},   // ERROR_NEGATIVE_SEEK
    {161, bdNamErr}, // ERROR_BAD_PATHNAME
    {183, dupFNErr}, // ERROR_ALREADY_EXISTS
};
// Windows codes beyond this have no host code of their own.
constexpr uint32_t kLargestMappedWindowsError = 0xFFFF;

// The file of a reference, or the answer for a reference that is not open.
HostOpenFile* FileOf(int16_t refNum, int32_t& error) {
    HostOpenFile* file = Files().OpenFile(refNum);
    // Set on both outcomes, so callers may pass an uninitialised variable and return it when the
    // file is null.
    error = file == nullptr ? rfNumErr : 0;
    return file;
}

int32_t OpenByName(const char* path, int16_t vRefNum, uint32_t permission, int16_t* refNum) {
    // Cleared before anything can fail, so a caller that ignores the code finds 0 and not a stale
    // reference.
    if (refNum != nullptr) *refNum = 0;
    Result<std::string> resolved = Files().ResolveFileName(path, vRefNum);
    if (!resolved) return resolved.error();
    Result<int16_t> reference = Files().Open(*resolved, permission);
    if (!reference) return reference.error();
    if (refNum != nullptr) *refNum = *reference;
    return 0;
}

}  // namespace

}  // namespace standin

using namespace standin;

extern "C" {

// A code in the table gives its host code, another up to 0xFFFF is added to kHostWindowsErrorBase,
// and a larger one becomes ioErr, which keeps the sum within a known range. So 5 gives permErr,
// 1000 gives the base plus 1000, and 0x10000 gives ioErr.
int32_t WindowsErrorToOrvikError(uint32_t windowsError) {
    if (windowsError == 0) return 0;
    for (const ErrorMapping& m : kWindowsErrors)
        if (m.windows == windowsError) return m.host;
    if (windowsError > kLargestMappedWindowsError) return ioErr;
    return kHostWindowsErrorBase + int32_t(windowsError);
}

// Has to follow the failed Windows call directly, because another Windows call in between may
// replace the thread's last error.
int32_t QZGetLastError(void) { return WindowsErrorToOrvikError(GetLastError()); }

int32_t WinFSOpen(const char* path, int16_t vRefNum, uint32_t permission, int16_t* refNum) {
    return OpenByName(path, vRefNum, permission, refNum);
}

int32_t fsopen(const char* path, int16_t vRefNum, int16_t* refNum) {
    // Asks for reading and writing together; a caller that wants less passes its own permission to
    // WinFSOpen.
    return OpenByName(path, vRefNum, GENERIC_READ | GENERIC_WRITE, refNum);
}

int32_t create(const char* path, int16_t vRefNum, OSType creator, OSType fileType) {
    Result<std::string> resolved = Files().ResolveFileName(path, vRefNum);
    if (!resolved) return resolved.error();
    // CREATE_NEW fails when the file exists, so its contents are left alone and the caller gets
    // dupFNErr.
    HANDLE h = CreateFileA(resolved->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return QZGetLastError();
    // The handle served to make the file and nothing more: the caller gets no reference and has to
    // open the file separately.
    CloseHandle(h);
    Files().RememberInfo(*resolved, creator, fileType);
    return 0;
}

int32_t fsdelete(const char* path, int16_t vRefNum) {
    Result<std::string> resolved = Files().ResolveFileName(path, vRefNum);
    if (!resolved) return resolved.error();
    if (!DeleteFileA(resolved->c_str())) return QZGetLastError();
    // Forgotten after the deletion has succeeded, so a file that could not be deleted keeps its
    // creator and type.
    Files().ForgetInfo(*resolved);
    return 0;
}

int32_t FSRead(int16_t refNum, int32_t* count, void* buffer) {
    int32_t error;
    HostOpenFile* file = FileOf(refNum, error);
    if (count == nullptr) return paramErr;
    // The wish is saved before the count is zeroed, so the error returns below report no bytes
    // moved.
    int32_t wanted = *count;
    *count = 0;
    if (file == nullptr) return error;
    if (wanted < 0) return paramErr;
    if (wanted == 0) return 0;
    DWORD read = 0;
    if (!ReadFile(file->handle, buffer, DWORD(wanted), &read, nullptr)) return QZGetLastError();
    *count = int32_t(read);
    // Windows treats a read at the end as a success with fewer bytes. With 40 bytes left and 100
    // wanted, the buffer gets 40, the count says 40 and the answer is eofErr, so the data is still
    // good.
    return int32_t(read) == wanted ? 0 : eofErr;
}

int32_t FSWrite(int16_t refNum, int32_t* count, const void* buffer) {
    int32_t error;
    HostOpenFile* file = FileOf(refNum, error);
    if (count == nullptr) return paramErr;
    int32_t wanted = *count;
    *count = 0;
    if (file == nullptr) return error;
    if (wanted < 0) return paramErr;
    // Leaves before the buffer is used, so it may be null when nothing is to be written.
    if (wanted == 0) return 0;
    DWORD written = 0;
    if (!WriteFile(file->handle, buffer, DWORD(wanted), &written, nullptr)) return QZGetLastError();
    *count = int32_t(written);
    // A short write that Windows did not call an error is answered as a full disk, with the count
    // telling how much was written.
    return int32_t(written) == wanted ? 0 : dskFulErr;
}

int32_t FSClose(int16_t refNum) { return Files().Close(refNum); }

int32_t GetFPos(int16_t refNum, int32_t* position) {
    int32_t error;
    HostOpenFile* file = FileOf(refNum, error);
    if (file == nullptr) return error;
    // Moving by 0 from the current place is how Windows tells the position; the mark stays where
    // it is.
    DWORD at = SetFilePointer(file->handle, 0, nullptr, FILE_CURRENT);
    if (at == INVALID_SET_FILE_POINTER) return QZGetLastError();
    if (position != nullptr) *position = int32_t(at);
    return 0;
}

int32_t GetEOF(int16_t refNum, int32_t* length) {
    int32_t error;
    HostOpenFile* file = FileOf(refNum, error);
    if (file == nullptr) return error;
    DWORD size = GetFileSize(file->handle, nullptr);
    if (size == INVALID_FILE_SIZE) return QZGetLastError();
    if (length != nullptr) *length = int32_t(size);
    return 0;
}

// Works out an absolute target from the mode, then moves once from the start. With a size of 100
// and the mark at 90, fsFromMark with 20 aims at 110, stops at 100 and gives eofErr; with -95 it
// aims at -5, gives posErr and leaves the mark at 90.
int32_t SetFPos(int16_t refNum, int16_t mode, int32_t offset) {
    int32_t error;
    HostOpenFile* file = FileOf(refNum, error);
    if (file == nullptr) return error;
    int64_t base;
    switch (mode) {
    case fsFromStart: base = 0; break;
    case fsFromMark: {
        DWORD at = SetFilePointer(file->handle, 0, nullptr, FILE_CURRENT);
        if (at == INVALID_SET_FILE_POINTER) return QZGetLastError();
        base = at;
        break;
    }
    case fsFromLEOF: {
        DWORD size = GetFileSize(file->handle, nullptr);
        if (size == INVALID_FILE_SIZE) return QZGetLastError();
        base = size;
        break;
    }
    default: return paramErr;
    }
    // Added in 64 bits, since an unsigned 32-bit base plus the offset could wrap in 32 and pass
    // for a valid place.
    int64_t target = base + offset;
    if (target < 0) return posErr;
    DWORD size = GetFileSize(file->handle, nullptr);
    if (size == INVALID_FILE_SIZE) return QZGetLastError();
    // The mark cannot pass the end: it stops there and says so.
    bool pastEnd = target > int64_t(size);
    if (pastEnd) target = size;
    if (SetFilePointer(file->handle, LONG(target), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return QZGetLastError();
    return pastEnd ? eofErr : 0;
}

int32_t getfinfo(const char* path, int16_t vRefNum, FInfo* info) {
    Result<std::string> resolved = Files().ResolveFileName(path, vRefNum);
    if (!resolved) return resolved.error();
    DWORD attributes = GetFileAttributesA(resolved->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return QZGetLastError();
    // A folder has attributes as well, so finding the path is not yet proof of a file.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return notAFileErr;
    if (info != nullptr) *info = Files().InfoFor(*resolved);
    return 0;
}

// Converts in place from a length byte and text to text and a terminator: 3 'a' 'b' 'c' becomes
// 'a' 'b' 'c' 0, in the same four bytes. The length is read first because the move overwrites it,
// and memmove is needed because the ranges overlap.
char* p2cstr(unsigned char* text) {
    if (text == nullptr) return nullptr;
    size_t length = text[0];
    std::memmove(text, text + 1, length);
    text[length] = '\0';
    return reinterpret_cast<char*>(text);
}

}  // extern "C"
