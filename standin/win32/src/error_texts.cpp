// FormatMessageA for the system's error texts. The texts are this layer's
// own short wording for the codes it reports; like the system's, each ends
// with CR LF. A code without a text fails with ERROR_MR_MID_NOT_FOUND.
#include "system_services.h"

#include <standin/win32.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace standin::win32 {

namespace {

// The text is kept without its CR LF, which FormatMessageA adds.
struct ErrorText {
    DWORD code;
    const char* text;
};

constexpr ErrorText kErrorTexts[] = {
    {NO_ERROR, "No error."},
    {ERROR_FILE_NOT_FOUND, "File not found."},
    {ERROR_PATH_NOT_FOUND, "Path not found."},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many open files."},
    {ERROR_ACCESS_DENIED, "Access denied."},
    {ERROR_INVALID_HANDLE, "Invalid handle."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory."},
    {ERROR_NOT_SAME_DEVICE, "Cannot move to another drive."},
    {ERROR_GEN_FAILURE, "The device failed."},
    {ERROR_SHARING_VIOLATION, "The file is in use and cannot be shared."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "Invalid parameter."},
    {ERROR_DISK_FULL, "The disk is full."},
    {ERROR_INSUFFICIENT_BUFFER, "The buffer is too small."},
    {ERROR_INVALID_NAME, "Invalid name."},
    {ERROR_NEGATIVE_SEEK, "Seek before the start of the file."},
    {ERROR_NOT_LOCKED, "The block is not locked."},
    {ERROR_BAD_PATHNAME, "Invalid path."},
    {ERROR_ALREADY_EXISTS, "It already exists."},
    {ERROR_ENVVAR_NOT_FOUND, "Environment variable not found."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_DIRECTORY, "Not a directory."},
    {ERROR_KEY_DELETED, "The registry key has been deleted."},
};

// Blocks handed out by FormatMessageA for LocalFree.
std::set<void*>& LocalBlocks() {
    // Holds the addresses not yet freed, so that LocalFree passes only blocks from this file's
    // malloc to free.
    static std::set<void*> blocks;
    return blocks;
}

}  // namespace

// Frees what programs never gave back. The set is emptied as well, so that a later LocalFree of an
// old address is refused instead of freeing it twice.
void ResetErrorTexts() {
    for (void* block : LocalBlocks()) std::free(block);
    LocalBlocks().clear();
}

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

// Returns the length without the terminator, or 0 with the last error set. The source, language
// and argument parameters are ignored, as the texts have no inserts.
DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer,
                            DWORD size, void*) {
    // Only the system's texts are served: a request that also names a string or a module as source
    // is refused. The buffer is needed in both modes, since in allocate mode it receives the
    // address.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) ||
        (flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) || buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* text = nullptr;
    for (const ErrorText& entry : kErrorTexts)
        if (entry.code == messageId) text = entry.text;
    if (text == nullptr) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    std::string message = std::string(text) + "\r\n";
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // The buffer argument is where the new block's address goes; size is
        // the least the block must hold.
        size_t bytes = std::max<size_t>(message.size() + 1, size);
        // "No error." with CR LF is 11 characters, so at least 12 bytes are allocated; a size of
        // 64 would make it 64.
        auto* block = static_cast<char*>(std::malloc(bytes));
        if (block == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        std::memcpy(block, message.c_str(), message.size() + 1);
        // Recorded here so that LocalFree will accept the address the caller is about to get.
        LocalBlocks().insert(block);
        *reinterpret_cast<char**>(buffer) = block;
        return DWORD(message.size());
    }
    // Equal sizes fail too, because the terminator needs a byte: 11 characters need a size of 12.
    // Nothing is written to a buffer that is too small.
    if (size <= message.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, message.c_str(), message.size() + 1);
    return DWORD(message.size());
}

// As on Windows, null means success and a failure hands the handle back.
HLOCAL WINAPI LocalFree(HLOCAL memory) {
    if (memory == nullptr) return nullptr;
    // Erasing both checks the address and forgets it, so freeing the same block twice in a row
    // fails here before reaching free.
    if (LocalBlocks().erase(memory) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    std::free(memory);
    return nullptr;
}

}  // extern "C"
