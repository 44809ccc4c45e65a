// Multimedia file I/O over stdio: buffered or unbuffered files named by
// Windows paths (opened through the Windows layer's drive walk), the RIFF chunk walk (descend, ascend, create) and the
// Windows sharing modes, approximated with advisory whole-file locks.
#include <mmsystem.h>
#include <standin/win32.h>

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>
#include <unordered_set>
#include <vector>

struct HMMIO__ {
    FILE* file = nullptr;
    DWORD flags = 0;
    std::vector<char> buffer;  // the stdio buffer of an MMIO_ALLOCBUF file
    enum class Last { None, Read, Write } last = Last::None;
    bool writeFailed = false;
};

namespace {

constexpr DWORD kOpenFlagsKnown = MMIO_RWMODE | MMIO_SHAREMODE | MMIO_CREATE | MMIO_ALLOCBUF;

// Every handle given out and not yet closed, so that a stale or foreign
// handle is refused instead of followed.
std::unordered_set<HMMIO>& OpenHandles() {
    static std::unordered_set<HMMIO> handles;
    return handles;
}

HMMIO Checked(HMMIO mmio) { return OpenHandles().count(mmio) ? mmio : nullptr; }

DWORD AccessMode(HMMIO mmio) { return mmio->flags & MMIO_RWMODE; }
bool CanRead(HMMIO mmio) { return AccessMode(mmio) != MMIO_WRITE; }
bool CanWrite(HMMIO mmio) { return AccessMode(mmio) != MMIO_READ; }

// An update stream needs a positioning call between a write and a read and
// the other way round.
void SwitchTo(HMMIO mmio, HMMIO__::Last next) {
    if (mmio->last != HMMIO__::Last::None && mmio->last != next) std::fseek(mmio->file, 0, SEEK_CUR);
    mmio->last = next;
}

int64_t Position(HMMIO mmio) { return std::ftell(mmio->file); }

bool SeekTo(HMMIO mmio, int64_t position) {
    if (position < 0 || position > LONG_MAX) return false;
    mmio->last = HMMIO__::Last::None;
    return std::fseek(mmio->file, long(position), SEEK_SET) == 0;
}

bool ReadExact(HMMIO mmio, void* out, size_t count) {
    SwitchTo(mmio, HMMIO__::Last::Read);
    size_t n = std::fread(out, 1, count, mmio->file);
    std::clearerr(mmio->file);
    return n == count;
}

bool WriteExact(HMMIO mmio, const void* data, size_t count) {
    SwitchTo(mmio, HMMIO__::Last::Write);
    size_t n = std::fwrite(data, 1, count, mmio->file);
    if (n != count) {
        mmio->writeFailed = true;
        std::clearerr(mmio->file);
        return false;
    }
    return true;
}

DWORD LoadLE32(const uint8_t* p) {
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

void StoreLE32(uint8_t* p, DWORD v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// What a failed opening of the drive's file layer says, as the multimedia
// layer's code: a name on no drive (a drive not mapped, links leading out
// of the drive's folder) is a path that is not found.
UINT OpenError(DWORD windowsError, int error) {
    switch (windowsError) {
    case ERROR_FILE_NOT_FOUND: return MMIOERR_FILENOTFOUND;
    case ERROR_PATH_NOT_FOUND: return MMIOERR_PATHNOTFOUND;
    default: break;
    }
    switch (error) {
    case ENOENT: return MMIOERR_FILENOTFOUND;
    case ENOTDIR: return MMIOERR_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EROFS: return MMIOERR_ACCESSDENIED;
    case EMFILE:
    case ENFILE: return MMIOERR_TOOMANYOPENFILES;
    case ENOMEM: return MMIOERR_OUTOFMEMORY;
    // A file larger than the C library's file offsets reach.
    case EOVERFLOW: return MMIOERR_CANNOTSEEK;
    default: return MMIOERR_CANNOTOPEN;
    }
}

HMMIO FailOpen(LPMMIOINFO info, UINT error) {
    if (info != nullptr) info->wErrorRet = error;
    return nullptr;
}

}  // namespace

extern "C" {

HMMIO WINAPI mmioOpenA(LPSTR fileName, LPMMIOINFO info, DWORD flags) {
    if (info != nullptr) {
        info->wErrorRet = 0;
        // Only the built-in file procedure exists here.
        if (info->pIOProc != nullptr || info->fccIOProc != 0) return FailOpen(info, MMSYSERR_NOTSUPPORTED);
    }
    if ((flags & ~kOpenFlagsKnown) != 0 || (flags & MMIO_RWMODE) == MMIO_RWMODE)
        return FailOpen(info, MMSYSERR_INVALFLAG);
    if (fileName == nullptr || fileName[0] == '\0') return FailOpen(info, MMSYSERR_INVALPARAM);
    // Every name is a Windows path, opened as the Windows layer opens the
    // names of its own file routines (current directory, '..', '/' or '\'
    // rooted on the current drive, then the drive map, walked on folders
    // held open), so that no name reaches a file outside the mapped drives.
    // The file is opened without truncation first, so that a file another
    // holder keeps exclusively is refused before it is touched.
    bool create = (flags & MMIO_CREATE) != 0;
    bool update = create || (flags & MMIO_RWMODE) != MMIO_READ;
    DWORD windowsError = 0;
    // Opened for large files too, so that one past the layer's reach is told
    // by its size below (and one made anew is emptied) rather than refused
    // by the C library as an unknown failure.
    int fd = standin::win32::OpenOnDrive(
        fileName, (update ? O_RDWR : O_RDONLY) | (create ? O_CREAT : 0) | O_LARGEFILE, 0666, &windowsError);
    if (fd < 0) return FailOpen(info, OpenError(windowsError, errno));
    struct stat64 st;
    if (::fstat64(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FailOpen(info, MMIOERR_CANNOTOPEN);
    }
    // The layer's positions are LONGs: a file past what they reach cannot be
    // walked, so it is refused as one that cannot be positioned in (unless
    // it is made anew, and so emptied).
    if (!create && uint64_t(st.st_size) > uint64_t(std::numeric_limits<LONG>::max())) {
        ::close(fd);
        return FailOpen(info, MMIOERR_CANNOTSEEK);
    }
    DWORD share = flags & MMIO_SHAREMODE;
    bool denyOthers = share == MMIO_EXCLUSIVE || share == MMIO_DENYWRITE || share == MMIO_DENYREAD;
    if (::flock(fd, (denyOthers ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        return FailOpen(info, MMIOERR_SHARINGVIOLATION);
    }
    if (create && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return FailOpen(info, MMIOERR_CANNOTWRITE);
    }
    FILE* file = ::fdopen(fd, update ? "r+b" : "rb");
    if (file == nullptr) {
        ::close(fd);
        return FailOpen(info, MMIOERR_OUTOFMEMORY);
    }

    auto mmio = std::make_unique<HMMIO__>();
    mmio->file = file;
    mmio->flags = flags;
    if (flags & MMIO_ALLOCBUF) {
        LONG size = info != nullptr && info->cchBuffer > 0 ? info->cchBuffer : MMIO_DEFAULTBUFFER;
        mmio->buffer.resize(size_t(size));
        std::setvbuf(file, mmio->buffer.data(), _IOFBF, mmio->buffer.size());
    } else {
        std::setvbuf(file, nullptr, _IONBF, 0);
    }
    HMMIO handle = mmio.release();
    OpenHandles().insert(handle);
    if (info != nullptr) info->hmmio = handle;
    return handle;
}

MMRESULT WINAPI mmioClose(HMMIO mmio, UINT flags) {
    if (Checked(mmio) == nullptr) return MMSYSERR_INVALHANDLE;
    (void)flags;  // the file is always closed: no outside file handle is ever adopted
    OpenHandles().erase(mmio);
    bool failed = std::fclose(mmio->file) != 0 || mmio->writeFailed;
    delete mmio;
    return failed ? MMIOERR_CANNOTWRITE : MMSYSERR_NOERROR;
}

LONG WINAPI mmioRead(HMMIO mmio, HPSTR buffer, LONG count) {
    if (Checked(mmio) == nullptr || count < 0 || (buffer == nullptr && count > 0) || !CanRead(mmio))
        return -1;
    if (count == 0) return 0;
    SwitchTo(mmio, HMMIO__::Last::Read);
    size_t n = std::fread(buffer, 1, size_t(count), mmio->file);
    bool error = std::ferror(mmio->file) != 0;
    std::clearerr(mmio->file);
    if (error && n == 0) return -1;
    return LONG(n);
}

LONG WINAPI mmioWrite(HMMIO mmio, const char* buffer, LONG count) {
    if (Checked(mmio) == nullptr || count < 0 || (buffer == nullptr && count > 0) || !CanWrite(mmio))
        return -1;
    if (count == 0) return 0;
    if (!WriteExact(mmio, buffer, size_t(count))) return -1;
    return count;
}

LONG WINAPI mmioSeek(HMMIO mmio, LONG offset, int origin) {
    if (Checked(mmio) == nullptr) return -1;
    int64_t base;
    switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = Position(mmio); break;
    case SEEK_END: {
        mmio->last = HMMIO__::Last::None;
        if (std::fflush(mmio->file) != 0) return -1;
        struct stat st;
        if (::fstat(fileno(mmio->file), &st) != 0) return -1;
        base = st.st_size;
        break;
    }
    default: return -1;
    }
    if (base < 0) return -1;
    int64_t target = base + offset;
    if (!SeekTo(mmio, target)) return -1;
    return LONG(target);
}

MMRESULT WINAPI mmioDescend(HMMIO mmio, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags) {
    if (Checked(mmio) == nullptr) return MMSYSERR_INVALHANDLE;
    if (chunk == nullptr) return MMSYSERR_INVALPARAM;
    UINT find = flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST);
    if (flags != find || (find != 0 && find != MMIO_FINDCHUNK && find != MMIO_FINDRIFF &&
                          find != MMIO_FINDLIST))
        return MMSYSERR_INVALFLAG;
    const FOURCC wantId = chunk->ckid;
    const FOURCC wantType = chunk->fccType;
    // A chunk is looked for only inside its parent: the sizes are added in 64
    // bits so that a parent claiming 4 GB cannot wrap around.
    const uint64_t parentEnd =
        parent != nullptr ? uint64_t(parent->dwDataOffset) + parent->cksize : UINT64_MAX;

    for (;;) {
        int64_t at = Position(mmio);
        if (at < 0 || uint64_t(at) + 8 > parentEnd) return MMIOERR_CHUNKNOTFOUND;
        uint8_t header[8];
        if (!ReadExact(mmio, header, 8)) return MMIOERR_CHUNKNOTFOUND;
        FOURCC id = LoadLE32(header);
        DWORD size = LoadLE32(header + 4);
        uint64_t dataOffset = uint64_t(at) + 8;
        FOURCC type = 0;
        bool container = id == FOURCC_RIFF || id == FOURCC_LIST;
        if (container) {
            uint8_t form[4];
            if (!ReadExact(mmio, form, 4)) return MMIOERR_CHUNKNOTFOUND;
            type = LoadLE32(form);
        }
        bool match;
        switch (find) {
        case MMIO_FINDCHUNK: match = id == wantId; break;
        case MMIO_FINDRIFF: match = id == FOURCC_RIFF && type == wantType; break;
        case MMIO_FINDLIST: match = id == FOURCC_LIST && type == wantType; break;
        default: match = true; break;
        }
        if (match) {
            chunk->ckid = id;
            chunk->cksize = size;
            chunk->fccType = type;
            chunk->dwDataOffset = DWORD(dataOffset);
            chunk->dwFlags = 0;
            return MMSYSERR_NOERROR;
        }
        // Chunks are padded to an even length.
        uint64_t next = dataOffset + size + (size & 1);
        if (next > uint64_t(LONG_MAX) || !SeekTo(mmio, int64_t(next))) return MMIOERR_CHUNKNOTFOUND;
    }
}

MMRESULT WINAPI mmioAscend(HMMIO mmio, LPMMCKINFO chunk, UINT flags) {
    if (Checked(mmio) == nullptr) return MMSYSERR_INVALHANDLE;
    if (chunk == nullptr) return MMSYSERR_INVALPARAM;
    if (flags != 0) return MMSYSERR_INVALFLAG;
    if (chunk->dwFlags & MMIO_DIRTY) {
        // A chunk written here: its size is what was written into it, stored
        // in the header when it differs from what the header says, and an
        // odd size gets its pad byte.
        int64_t end = Position(mmio);
        if (end < int64_t(chunk->dwDataOffset)) return MMIOERR_CANNOTSEEK;
        DWORD size = DWORD(end - chunk->dwDataOffset);
        if (size != chunk->cksize) {
            uint8_t field[4];
            StoreLE32(field, size);
            if (!SeekTo(mmio, int64_t(chunk->dwDataOffset) - 4)) return MMIOERR_CANNOTSEEK;
            if (!WriteExact(mmio, field, 4)) return MMIOERR_CANNOTWRITE;
            chunk->cksize = size;
        }
        if (size & 1) {
            if (!SeekTo(mmio, int64_t(chunk->dwDataOffset) + size)) return MMIOERR_CANNOTSEEK;
            const uint8_t pad = 0;
            if (!WriteExact(mmio, &pad, 1)) return MMIOERR_CANNOTWRITE;
        }
        chunk->dwFlags &= ~DWORD(MMIO_DIRTY);
    }
    uint64_t next = uint64_t(chunk->dwDataOffset) + chunk->cksize + (chunk->cksize & 1);
    if (next > uint64_t(LONG_MAX) || !SeekTo(mmio, int64_t(next))) return MMIOERR_CANNOTSEEK;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mmioCreateChunk(HMMIO mmio, LPMMCKINFO chunk, UINT flags) {
    if (Checked(mmio) == nullptr) return MMSYSERR_INVALHANDLE;
    if (chunk == nullptr) return MMSYSERR_INVALPARAM;
    if (flags != 0 && flags != MMIO_CREATERIFF && flags != MMIO_CREATELIST) return MMSYSERR_INVALFLAG;
    if (!CanWrite(mmio)) return MMIOERR_CANNOTWRITE;
    int64_t at = Position(mmio);
    if (at < 0 || at + 8 > int64_t(LONG_MAX)) return MMIOERR_CANNOTSEEK;
    if (flags == MMIO_CREATERIFF) chunk->ckid = FOURCC_RIFF;
    if (flags == MMIO_CREATELIST) chunk->ckid = FOURCC_LIST;
    uint8_t header[12];
    StoreLE32(header, chunk->ckid);
    StoreLE32(header + 4, chunk->cksize);
    StoreLE32(header + 8, chunk->fccType);
    size_t length = flags != 0 ? 12 : 8;
    if (!WriteExact(mmio, header, length)) return MMIOERR_CANNOTWRITE;
    chunk->dwDataOffset = DWORD(at + 8);
    chunk->dwFlags = MMIO_DIRTY;
    return MMSYSERR_NOERROR;
}

FOURCC WINAPI mmioStringToFOURCCA(LPCSTR text, UINT flags) {
    if (text == nullptr) return 0;
    BYTE c[4] = {' ', ' ', ' ', ' '};
    for (int i = 0; i < 4 && text[i] != '\0'; ++i) {
        char ch = text[i];
        if ((flags & MMIO_TOUPPER) && ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
        c[i] = BYTE(ch);
    }
    return mmioFOURCC(c[0], c[1], c[2], c[3]);
}

}  // extern "C"
