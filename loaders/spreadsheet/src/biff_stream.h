// The BIFF stream: one sequence of bytes over either a plain file (BIFF2 to
// BIFF4) or the workbook stream of an OLE compound document (BIFF5 and
// BIFF8), and the detection of a file's BIFF version.
#pragma once

#include <objbase.h>
#include <orvik_host.h>

#include <cstdint>
#include <cstdio>

namespace tabrin {

struct BiffStream {
    int32_t isCompound = 0;
    // The plain file behind a BIFF2-4 stream: the host's buffered file
    // stream.
    FILE* file = nullptr;
    IStorage* storage = nullptr;
    IStream* stream = nullptr;
    // The whole workbook stream, read once when it is opened: the records
    // are then parsed from memory, not fetched one small read at a time from
    // the storage. Null when it could not be had; the stream serves then.
    Ptr bytes = nullptr;
    int64_t length = 0;
    int64_t position = 0;
};

// Seek modes.
enum SeekMode : int32_t { kFromStart = -1, kFromCurrent = 0, kFromEnd = 1 };

// Opens the stream of the current BIFF version (Command().version).
int32_t OpenBiffStream(const char* path, BiffStream& stream, bool alert);
int32_t ReadBiffBytes(BiffStream& stream, int32_t& count, void* buffer);
int32_t SeekBiffStream(BiffStream& stream, int32_t mode, int32_t offset);
int32_t GetBiffPosition(BiffStream& stream, int32_t& position);
int32_t CloseBiffStream(BiffStream& stream);

// Sets version to that of the file (Command().version is used while it
// looks); 10031 when the file is held by another program.
int32_t DetectBiffVersion(const char* path, int32_t& version);
// Opens the workbook once and sets version as DetectBiffVersion does; the
// stream opened, at its start, is handed back to be read.
int32_t OpenWorkbookOnce(const char* path, BiffStream& stream, int32_t& version);

int32_t MapOleError(int32_t code);
int32_t InitOle();
void ReleaseOle();
int32_t OpenStorageStream(const char* path, const char* streamName, IStorage** storage,
                          IStream** stream);
// The message box that tells OLE could not be started.
void ShowOleInitAlert();

// Closes a stream when the scope that opened it ends.
class BiffStreamCloser {
public:
    explicit BiffStreamCloser(BiffStream& stream) : stream_(&stream) {}
    ~BiffStreamCloser() {
        if (stream_) CloseBiffStream(*stream_);
    }
    BiffStreamCloser(const BiffStreamCloser&) = delete;
    BiffStreamCloser& operator=(const BiffStreamCloser&) = delete;

private:
    BiffStream* stream_;
};

}  // namespace tabrin
