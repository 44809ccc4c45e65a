// The BIFF stream over a plain file or an OLE compound document, and the
// detection of a file's BIFF version.
#include "biff_stream.h"

#include "biff_constants.h"
#include "biff_records.h"
#include "command_state.h"

#include <orvik/alerts.h>
#include <orvik/file_streams.h>
#include <orvik/history.h>

#include <ole2.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace tabrin {

namespace {

// Successful OleInitialize calls not yet paired with OleUninitialize. Every
// successful call counts, S_FALSE (OLE already running on the thread)
// included: OLE keeps a count per thread, and the host's own
// initialisation stays as it was only when each of ours is undone.
int32_t gOleInitialisations = 0;

// Paths and stream names are converted into at most this many UTF-16 units.
constexpr int kWidePathUnits = 260;
constexpr DWORD kReadExclusive = STGM_READ | STGM_SHARE_EXCLUSIVE;
// The low 16 bits of a sharing-violation failure.
constexpr int32_t kShareViolationCode = 32;

const char* StreamNameFor(int32_t version) { return version == 5 ? "Book" : "Workbook"; }

// Reads the whole workbook stream into the host's memory and leaves the
// stream at its start. Anything that goes wrong leaves no copy behind, and
// the stream is read as it comes.
void LoadWholeStream(BiffStream& stream) {
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    ULARGE_INTEGER end;
    end.QuadPart = 0;
    if (FAILED(stream.stream->Seek(zero, STREAM_SEEK_END, &end)) ||
        FAILED(stream.stream->Seek(zero, STREAM_SEEK_SET, nullptr)))
        return;
    if (end.QuadPart == 0 || end.QuadPart > ULONGLONG(std::numeric_limits<Size>::max())) return;
    Ptr bytes = NewPtr(Size(end.QuadPart));
    if (bytes == nullptr) return;
    ULONG got = 0;
    if (FAILED(stream.stream->Read(bytes, ULONG(end.QuadPart), &got)) || got != end.QuadPart) {
        DisposePtr(bytes);
        stream.stream->Seek(zero, STREAM_SEEK_SET, nullptr);
        return;
    }
    stream.stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    stream.bytes = bytes;
    stream.length = int64_t(end.QuadPart);
    stream.position = 0;
}

// The plug-in's string list with the alert's text.
constexpr int32_t kOleAlertStrings = 1102;

}  // namespace

int32_t MapOleError(int32_t code) {
    return code >= kOleNotCompound && code <= kOleInitFailed ? code + 5030 : code;
}

int32_t InitOle() {
    if (FAILED(OleInitialize(nullptr))) return kOleInitFailed;
    ++gOleInitialisations;
    return 0;
}

void ReleaseOle() {
    if (gOleInitialisations == 0) return;
    OleUninitialize();
    --gOleInitialisations;
}

void ShowOleInitAlert() {
    char text[256];
    GetOwnIndexedString(text, kOleAlertStrings, 1);
    ShowMessageBoxOk("Tabrin Error", text);
}

int32_t OpenStorageStream(const char* path, const char* streamName, IStorage** storage,
                          IStream** stream) {
    *storage = nullptr;
    *stream = nullptr;
    WCHAR widePath[kWidePathUnits];
    WCHAR wideName[kWidePathUnits];
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, kWidePathUnits) == 0 ||
        MultiByteToWideChar(CP_ACP, 0, streamName, -1, wideName, kWidePathUnits) == 0)
        return kOleOpenFailed;
    if (StgIsStorageFile(widePath) != S_OK) return kOleNotCompound;
    HRESULT hr = StgOpenStorage(widePath, nullptr, kReadExclusive, nullptr, 0, storage);
    if (FAILED(hr)) {
        *storage = nullptr;
        return HRESULT_CODE(hr) == kShareViolationCode ? kOleShareViolation : kOleOpenFailed;
    }
    hr = (*storage)->OpenStream(wideName, nullptr, kReadExclusive, 0, stream);
    if (FAILED(hr)) {
        (*storage)->Release();
        *storage = nullptr;
        *stream = nullptr;
        return kOleNoWorkbookStream;
    }
    return 0;
}

namespace {

// `whole`: read the workbook stream into memory (not worth it when only its
// first record is looked at).
int32_t OpenStream(const char* path, BiffStream& stream, bool alert, bool whole) {
    stream = BiffStream{};
    int32_t version = Command().version;
    if (version != 5 && version != 8) {
        FILE* file = nullptr;
        int32_t error = OpenFileStream(path, 0, &file);
        if (error == 0) stream.file = file;
        return error;
    }
    if (InitOle() != 0) {
        if (alert) ShowOleInitAlert();
        return kCancelled;
    }
    stream.isCompound = 1;
    int32_t error = OpenStorageStream(path, StreamNameFor(version), &stream.storage, &stream.stream);
    if (error != 0) {
        stream.isCompound = 0;
        ReleaseOle();
        return MapOleError(error);
    }
    if (whole) LoadWholeStream(stream);
    return 0;
}

}  // namespace

int32_t OpenBiffStream(const char* path, BiffStream& stream, bool alert) {
    return OpenStream(path, stream, alert, true);
}

int32_t ReadBiffBytes(BiffStream& stream, int32_t& count, void* buffer) {
    int32_t wanted = count;
    count = 0;
    if (wanted <= 0) return 0;
    if (!stream.isCompound) {
        if (stream.file == nullptr) return kFileReadError;
        return ReadFileStreamAll(stream.file, wanted, buffer, &count);
    }
    if (stream.bytes != nullptr) {
        // As the stream reads: what there is up to the end, nothing beyond.
        const int64_t available = stream.position < stream.length ? stream.length - stream.position : 0;
        count = int32_t(std::min<int64_t>(wanted, available));
        if (count > 0) std::memcpy(buffer, stream.bytes + stream.position, size_t(count));
        stream.position += count;
        return count < wanted ? kEndOfData : 0;
    }
    ULONG got = 0;
    if (FAILED(stream.stream->Read(buffer, ULONG(wanted), &got))) return MapOleError(kOleReadFailed);
    count = int32_t(got);
    return count < wanted ? kEndOfData : 0;
}

int32_t SeekBiffStream(BiffStream& stream, int32_t mode, int32_t offset) {
    if (!stream.isCompound) {
        if (stream.file == nullptr) return kFileReadError;
        return SetFileStreamPosition(stream.file, offset, mode);
    }
    DWORD origin;
    switch (mode) {
    case kFromStart: origin = STREAM_SEEK_SET; break;
    case kFromCurrent: origin = STREAM_SEEK_CUR; break;
    case kFromEnd: origin = STREAM_SEEK_END; break;
    default: return MapOleError(kOleBadSeekMode);
    }
    if (stream.bytes != nullptr) {
        // As the stream seeks: anywhere from the start on, past the end too.
        const int64_t base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? stream.position : stream.length;
        if (offset < -base) return MapOleError(kOleSeekFailed);
        stream.position = base + offset;
        return 0;
    }
    LARGE_INTEGER move;
    move.QuadPart = offset;
    if (FAILED(stream.stream->Seek(move, origin, nullptr))) return MapOleError(kOleSeekFailed);
    return 0;
}

int32_t GetBiffPosition(BiffStream& stream, int32_t& position) {
    if (!stream.isCompound) {
        if (stream.file == nullptr) return kFileReadError;
        return GetFileStreamPosition(stream.file, &position);
    }
    if (stream.bytes != nullptr) {
        position = int32_t(uint32_t(uint64_t(stream.position)));
        return 0;
    }
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    ULARGE_INTEGER at;
    if (FAILED(stream.stream->Seek(zero, STREAM_SEEK_CUR, &at)))
        return MapOleError(kOlePositionFailed);
    position = int32_t(at.u.LowPart);
    return 0;
}

int32_t CloseBiffStream(BiffStream& stream) {
    if (stream.isCompound) {
        if (stream.bytes != nullptr) DisposePtr(stream.bytes);
        stream.bytes = nullptr;
        stream.length = stream.position = 0;
        if (stream.stream) stream.stream->Release();
        if (stream.storage) stream.storage->Release();
        stream.stream = nullptr;
        stream.storage = nullptr;
        stream.isCompound = 0;
        ReleaseOle();
    } else if (stream.file != nullptr) {
        CloseFileStream(stream.file);
        stream.file = nullptr;
    }
    return 0;
}

namespace {

// The compound document a name leads to, opened once. A file that is no
// compound document is kOleNotCompound; one that cannot be opened at all
// (it went, or its name leads to no file of a drive) 606, and never taken
// for one of another format.
int32_t OpenStorage(const char* path, IStorage** storage) {
    *storage = nullptr;
    WCHAR widePath[kWidePathUnits];
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, kWidePathUnits) == 0) return kOleOpenFailed;
    const HRESULT hr = StgOpenStorage(widePath, nullptr, kReadExclusive, nullptr, 0, storage);
    if (SUCCEEDED(hr)) return 0;
    *storage = nullptr;
    if (hr == STG_E_FILEALREADYEXISTS) return kOleNotCompound;  // no storage: a plain file
    if (HRESULT_CODE(hr) == kShareViolationCode) return kOleShareViolation;
    if (hr == STG_E_FILENOTFOUND || hr == STG_E_PATHNOTFOUND || hr == STG_E_ACCESSDENIED) return kFileOpenError;
    return kOleOpenFailed;
}

// The BIFF version a workbook's first record states.
int32_t ReadBofVersion(BiffStream& stream, int32_t& detected) {
    uint16_t type;
    int32_t length;
    if (int32_t error = ReadRecordHeader(stream, type, length)) return error;
    switch (type) {
    case kBof2: detected = 2; return 0;
    case kBof3: detected = 3; return 0;
    case kBof4: detected = 4; return 0;
    case kBof: {
        // A BOF record too short to hold its version states none.
        if (length < 2) return kNotExcelFile;
        uint8_t word[2];
        int32_t count = 2;
        if (int32_t error = ReadBiffBytes(stream, count, word)) return error;
        const uint16_t bofVersion = uint16_t(word[0] | word[1] << 8);
        if (bofVersion == kBofVersion5) detected = 5;
        else if (bofVersion == kBofVersion8) detected = 8;
        else return kNotExcelFile;
        return 0;
    }
    default: return kNotExcelFile;
    }
}

}  // namespace

int32_t OpenWorkbookOnce(const char* path, BiffStream& stream, int32_t& version) {
    stream = BiffStream{};
    int32_t& current = Command().version;
    const int32_t saved = current;
    // The file is opened once; every later look at it is through what was
    // opened, so that a name that changes meanwhile (a folder swapped for a
    // link) cannot give one step a file another step never saw.
    int32_t error = kOleNotCompound;
    if (InitOle() == 0) {
        IStorage* storage = nullptr;
        error = OpenStorage(path, &storage);
        if (error == 0) {
            stream.isCompound = 1;
            stream.storage = storage;
            // The stream of BIFF8, then that of BIFF5.
            for (int32_t v : {8, 5}) {
                WCHAR wideName[kWidePathUnits];
                if (MultiByteToWideChar(CP_ACP, 0, StreamNameFor(v), -1, wideName, kWidePathUnits) == 0) continue;
                if (SUCCEEDED(storage->OpenStream(wideName, nullptr, kReadExclusive, 0, &stream.stream))) {
                    current = v;
                    break;
                }
                stream.stream = nullptr;
            }
            // A compound document without a workbook stream is no workbook.
            if (stream.stream == nullptr) {
                CloseBiffStream(stream);
                current = saved;
                return kNotExcelFile;
            }
        } else {
            ReleaseOle();
        }
    }
    // A file the compound-document layer cannot open (one cut short among
    // them) is read as a plain file, whose first record then says whether
    // it is a workbook at all: 10001 for a compound document's signature.
    if (error == kOleNotCompound || error == kOleOpenFailed) {
        FILE* file = nullptr;
        error = OpenFileStream(path, 0, &file);
        if (error != 0) {
            current = saved;
            return error;
        }
        stream.file = file;
        current = 2;
    } else if (error != 0) {
        current = saved;
        return MapOleError(error);
    }
    int32_t detected = 0;
    error = ReadBofVersion(stream, detected);
    if (error == 0) error = SeekBiffStream(stream, kFromStart, 0);
    if (error != 0) {
        CloseBiffStream(stream);
        current = saved;
        return error;
    }
    if (stream.isCompound) LoadWholeStream(stream);
    if (&version != &current) current = saved;
    version = detected;
    return 0;
}

int32_t DetectBiffVersion(const char* path, int32_t& version) {
    BiffStream stream;
    int32_t error = OpenWorkbookOnce(path, stream, version);
    if (error == 0) CloseBiffStream(stream);
    return error;
}

}  // namespace tabrin
