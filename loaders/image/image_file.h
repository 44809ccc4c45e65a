// File access of the image readers. The plug-in reads an open file through
// the host's file routines on its reference (GetEOF, SetFPos from the start,
// FSRead from the mark); ImageFile is that face, so the readers run the same
// over the host's files and over bytes in memory.
#pragma once

#include <cstdint>
#include <span>

namespace rastin {

class ImageFile {
public:
    virtual ~ImageFile() = default;
    // The file's length in bytes.
    virtual int32_t GetEOF(int32_t& length) = 0;
    // Moves the mark to offset bytes from the start.
    virtual int32_t SetFPos(int32_t offset) = 0;
    // Reads up to count bytes at the mark and moves the mark past them;
    // count receives the number read. A read that meets the end of the file
    // answers the end-of-file error with the bytes it could read.
    virtual int32_t FSRead(int32_t& count, void* buffer) = 0;
};

// A file held in memory.
class MemoryImageFile final : public ImageFile {
public:
    explicit MemoryImageFile(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    int32_t GetEOF(int32_t& length) override;
    int32_t SetFPos(int32_t offset) override;
    int32_t FSRead(int32_t& count, void* buffer) override;

private:
    std::span<const uint8_t> bytes_;
    size_t mark_ = 0;
};

// The base of the readers: the open file, read whole or not at all.
class ImageFileSource {
public:
    explicit ImageFileSource(ImageFile& file) : file_(file) {}

    // Reads exactly count bytes at offset: 0, or the host's error (the
    // end-of-file error when the file ends first).
    int32_t ReadAt(uint32_t offset, uint32_t count, void* out);
    // Reads exactly count bytes at the mark.
    int32_t ReadNext(uint32_t count, void* out);
    ImageFile& File() { return file_; }

protected:
    ImageFile& file_;
};

}  // namespace rastin
