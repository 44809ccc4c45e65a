// Compound documents read through libgsf: StgIsStorageFile, StgOpenStorage
// and the IStorage and IStream objects it hands out. Only reading is offered.
//
// Sharing modes are kept with advisory locks on the file: an exclusive open
// takes an exclusive lock, every other open a shared one, so that a second
// exclusive open of a file held by this or another process fails with
// STG_E_SHAREVIOLATION as on Windows. The lock lasts until the storage and
// every stream opened from it are released.
#include "ole_state.h"

#include <objbase.h>
#include <standin/win32.h>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using standin::ole32::TheOleState;

constexpr unsigned char kCompoundSignature[8] = {0xD0, 0xCF, 0x11, 0xE0,
                                                 0xA1, 0xB1, 0x1A, 0xE1};
constexpr DWORD kAccessMask = 0x3;
constexpr DWORD kShareMask = 0x70;

// A UTF-16 text as UTF-8; false for an unpaired surrogate.
bool WideToUtf8(const WCHAR* text, std::string& out) {
    out.clear();
    for (const WCHAR* p = text; *p; ++p) {
        uint32_t c = *p;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (p[1] < 0xDC00 || p[1] > 0xDFFF) return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | c >> 6));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | c >> 12));
            out.push_back(char(0x80 | (c >> 6 & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | c >> 18));
            out.push_back(char(0x80 | (c >> 12 & 0x3F)));
            out.push_back(char(0x80 | (c >> 6 & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return true;
}

HRESULT OpenErrorFromErrno(int error) {
    switch (error) {
    case ENOENT: return STG_E_FILENOTFOUND;
    case ENOTDIR: return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return STG_E_ACCESSDENIED;
    default: return STG_E_FILENOTFOUND;
    }
}

// The file a wide Windows path names, opened for reading on its drive as
// every file of a drive is; or an error.
HRESULT OpenNamedFile(const WCHAR* name, FILE*& file) {
    file = nullptr;
    if (name == nullptr) return STG_E_INVALIDPOINTER;
    // A plug-in widened its path from its ANSI text with the system's code
    // page; narrowed the same way it is again the bytes that the rest of the
    // Windows layer takes as the machine's name of the file.
    const int bytes = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return STG_E_INVALIDNAME;
    std::string windowsPath(size_t(bytes), '\0');
    if (WideCharToMultiByte(CP_ACP, 0, name, -1, windowsPath.data(), bytes, nullptr, nullptr) != bytes)
        return STG_E_INVALIDNAME;
    windowsPath.resize(size_t(bytes) - 1);
    DWORD windowsError = 0;
    const int fd = standin::win32::OpenOnDrive(windowsPath, O_RDONLY, 0, &windowsError);
    if (fd < 0) {
        // A name on no drive is a path that is not found.
        if (windowsError == ERROR_PATH_NOT_FOUND) return STG_E_PATHNOTFOUND;
        if (windowsError == ERROR_FILE_NOT_FOUND) return STG_E_FILENOTFOUND;
        return OpenErrorFromErrno(errno);
    }
    file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        return STG_E_INSUFFICIENTMEMORY;
    }
    return S_OK;
}

bool SameNameIgnoringCase(const char* a, const std::string& b) {
    size_t n = std::strlen(a);
    if (n != b.size()) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = uint8_t(a[i]), y = uint8_t(b[i]);
        if (x >= 'a' && x <= 'z') x = uint8_t(x - 32);
        if (y >= 'a' && y <= 'z') y = uint8_t(y - 32);
        if (x != y) return false;
    }
    return true;
}

// The open file that carries the sharing lock.
class LockedFile {
public:
    explicit LockedFile(FILE* file) : file_(file) {}
    ~LockedFile() { std::fclose(file_); }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

private:
    FILE* file_;
};

class GsfStream final : public IStream {
public:
    GsfStream(GsfInput* input, std::shared_ptr<LockedFile> lock)
        : input_(input), lock_(std::move(lock)), size_(gsf_input_size(input)) {
        ++TheOleState().openStreams;
    }

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pcbRead) *pcbRead = 0;
        if (pv == nullptr) return STG_E_INVALIDPOINTER;
        if (position_ >= size_ || cb == 0) return S_OK;
        gsf_off_t available = size_ - position_;
        size_t count = gsf_off_t(cb) < available ? size_t(cb) : size_t(available);
        if (gsf_input_tell(input_) != position_ &&
            gsf_input_seek(input_, position_, G_SEEK_SET))
            return STG_E_READFAULT;
        if (gsf_input_read(input_, count, static_cast<guint8*>(pv)) == nullptr)
            return STG_E_READFAULT;
        position_ += gsf_off_t(count);
        if (pcbRead) *pcbRead = ULONG(count);
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        gsf_off_t base;
        switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = position_; break;
        case STREAM_SEEK_END: base = size_; break;
        default: return STG_E_INVALIDFUNCTION;
        }
        if (move.QuadPart < -base) return STG_E_INVALIDFUNCTION;
        position_ = base + move.QuadPart;
        if (newPosition) newPosition->QuadPart = ULONGLONG(position_);
        return S_OK;
    }

private:
    ~GsfStream() {
        g_object_unref(input_);
        --TheOleState().openStreams;
    }

    GsfInput* input_;
    std::shared_ptr<LockedFile> lock_;
    gsf_off_t size_;
    gsf_off_t position_ = 0;
    ULONG refs_ = 1;
};

class GsfStorage final : public IStorage {
public:
    GsfStorage(GsfInfile* root, std::shared_ptr<LockedFile> lock)
        : root_(root), lock_(std::move(lock)) {
        ++TheOleState().openStorages;
    }

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT OpenStream(const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2,
                       IStream** stream) override {
        if (stream == nullptr) return STG_E_INVALIDPOINTER;
        *stream = nullptr;
        if (name == nullptr) return STG_E_INVALIDPOINTER;
        if (reserved1 != nullptr || reserved2 != 0) return STG_E_INVALIDPARAMETER;
        // Streams are always opened exclusively; this layer only reads.
        if ((mode & kShareMask) != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
        if ((mode & kAccessMask) != STGM_READ) return STG_E_ACCESSDENIED;
        std::string wanted;
        if (!WideToUtf8(name, wanted)) return STG_E_INVALIDNAME;
        // Element names compare without case, as in every compound document.
        int count = gsf_infile_num_children(root_);
        for (int i = 0; i < count; ++i) {
            const char* childName = gsf_infile_name_by_index(root_, i);
            if (childName == nullptr || !SameNameIgnoringCase(childName, wanted)) continue;
            GsfInput* child = gsf_infile_child_by_index(root_, i);
            if (child == nullptr) return STG_E_DOCFILECORRUPT;
            if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) {
                g_object_unref(child);  // a storage, not a stream
                return STG_E_FILENOTFOUND;
            }
            *stream = new GsfStream(child, lock_);
            return S_OK;
        }
        return STG_E_FILENOTFOUND;
    }

private:
    ~GsfStorage() {
        g_object_unref(root_);
        --TheOleState().openStorages;
    }

    GsfInfile* root_;
    std::shared_ptr<LockedFile> lock_;
    ULONG refs_ = 1;
};

// libgsf reports damaged documents through failed calls, which this layer
// answers with an error code; its own diagnostics on the standard error
// stream would only repeat that.
void QuietLibgsfDiagnostics() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* domain : {"libgsf:msole", "libgsf"})
            g_log_set_handler(domain,
                              GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                              [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    });
}

// Reads the whole of an open file into a libgsf memory input.
GsfInput* ReadWholeFile(FILE* file, off_t size) {
    guint8* data = static_cast<guint8*>(g_try_malloc(size > 0 ? size_t(size) : 1));
    if (data == nullptr) return nullptr;
    if (size > 0 && std::fread(data, 1, size_t(size), file) != size_t(size)) {
        g_free(data);
        return nullptr;
    }
    return gsf_input_memory_new(data, size, TRUE);
}

}  // namespace

extern "C" HRESULT WINAPI StgIsStorageFile(const WCHAR* pwcsName) {
    FILE* file = nullptr;
    HRESULT hr = OpenNamedFile(pwcsName, file);
    if (FAILED(hr)) return hr;
    unsigned char head[sizeof kCompoundSignature];
    size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return got == sizeof head && std::memcmp(head, kCompoundSignature, sizeof head) == 0 ? S_OK
                                                                                      : S_FALSE;
}

extern "C" HRESULT WINAPI StgOpenStorage(const WCHAR* pwcsName, IStorage* pstgPriority,
                                         DWORD grfMode, SNB snbExclude, DWORD reserved,
                                         IStorage** ppstgOpen) {
    if (ppstgOpen == nullptr) return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (pstgPriority != nullptr || snbExclude != nullptr || reserved != 0)
        return STG_E_INVALIDPARAMETER;
    if ((grfMode & kAccessMask) != STGM_READ) return STG_E_ACCESSDENIED;
    FILE* file = nullptr;
    HRESULT hr = OpenNamedFile(pwcsName, file);
    if (FAILED(hr)) return hr;
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return STG_E_ACCESSDENIED;
    }
    DWORD share = grfMode & kShareMask;
    int lockMode = share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_READ ? LOCK_EX
                                                                                    : LOCK_SH;
    if (flock(fileno(file), lockMode | LOCK_NB) != 0) {
        int error = errno;
        std::fclose(file);
        return error == EWOULDBLOCK ? STG_E_SHAREVIOLATION : STG_E_LOCKVIOLATION;
    }
    auto lock = std::make_shared<LockedFile>(file);

    unsigned char head[sizeof kCompoundSignature];
    if (std::fread(head, 1, sizeof head, file) != sizeof head ||
        std::memcmp(head, kCompoundSignature, sizeof head) != 0)
        return STG_E_FILEALREADYEXISTS;  // Windows' answer for a file that is no storage
    std::rewind(file);

    QuietLibgsfDiagnostics();
    GsfInput* input = ReadWholeFile(file, info.st_size);
    if (input == nullptr) return STG_E_INSUFFICIENTMEMORY;
    GError* error = nullptr;
    GsfInfile* root = gsf_infile_msole_new(input, &error);
    g_object_unref(input);
    if (root == nullptr) {
        if (error) g_error_free(error);
        return STG_E_DOCFILECORRUPT;
    }
    *ppstgOpen = new GsfStorage(root, std::move(lock));
    return S_OK;
}
