/*
 * Gives the image readers their bytes in two layers: a file in memory that keeps a mark and
 * answers with the host's codes, and a source that turns a partial read into an error. ReadAt only
 * moves the mark and hands over to ReadNext.
 */
#include "image_file.h"

#include "rastin_errors.h"

#include <cstring>

namespace rastin {

int32_t MemoryImageFile::GetEOF(int32_t& length) {
    length = int32_t(bytes_.size());
    return 0;
}

int32_t MemoryImageFile::SetFPos(int32_t offset) {
    if (offset < 0) return kPositionError;
    if (size_t(offset) > bytes_.size()) {
        mark_ = bytes_.size();
        return kEndOfFileError;
    }
    mark_ = size_t(offset);
    return 0;
}

int32_t MemoryImageFile::FSRead(int32_t& count, void* buffer) {
    if (count < 0) {
        count = 0;
        return kPositionError;
    }
    size_t wanted = size_t(count);
    // The mark never passes the size, so this cannot wrap. With 10 bytes and the mark at 8, a
    // count of 4 copies 2, sets count to 2 and answers the end-of-file error.
    size_t available = bytes_.size() - mark_;
    size_t n = wanted < available ? wanted : available;
    if (n) std::memcpy(buffer, bytes_.data() + mark_, n);
    mark_ += n;
    count = int32_t(n);
    return n == wanted ? 0 : kEndOfFileError;
}

namespace {

int32_t ReadAtMark(ImageFile& file, uint32_t count, void* out) {
    if (count > uint32_t(INT32_MAX)) return kEndOfFileError;
    int32_t n = int32_t(count);
    int32_t error = file.FSRead(n, out);
    if (error != 0) return error;
    // A short read that the file reports as success still fails here.
    return n == int32_t(count) ? 0 : kEndOfFileError;
}

}  // namespace

int32_t ImageFileSource::ReadAt(uint32_t offset, uint32_t count, void* out) {
    // The host's marks and counts are signed 32-bit values.
    if (offset > uint32_t(INT32_MAX)) return kEndOfFileError;
    if (int32_t error = file_.SetFPos(int32_t(offset))) return error;
    return ReadNext(count, out);
}

int32_t ImageFileSource::ReadNext(uint32_t count, void* out) {
    if (count == 0) return 0;
    return ReadAtMark(file_, count, out);
}

}  // namespace rastin
