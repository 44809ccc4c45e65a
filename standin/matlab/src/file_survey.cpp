// Top-level structure of level-4 and level-5 MAT-files, read a header at a
// time.
#include "file_survey.h"

#include "level5_elements.h"

#include <orvik/byte_reader.h>

#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace standin::matlab {
namespace {

using orvik::ByteOrder;
using orvik::ByteReader;

constexpr size_t kLevel5HeaderSize = 128;
constexpr size_t kLevel5EndianOffset = 126;
constexpr size_t kLevel5TagSize = 8;
constexpr uint32_t kMiMatrix = 14;
constexpr uint32_t kMiCompressed = 15;

constexpr size_t kLevel4HeaderSize = 20;
// Bytes per element of a level-4 precision digit.
constexpr uint64_t kLevel4ElementSize[] = {8, 4, 4, 2, 2, 1};

uint64_t FileSize(FILE* file) {
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || info.st_size < 0) return 0;
    return uint64_t(info.st_size);
}

bool ReadAt(FILE* file, uint64_t offset, void* out, size_t count) {
    if (fseeko(file, off_t(offset), SEEK_SET) != 0) return false;
    return fread(out, 1, count, file) == count;
}

// The size of the matrix whose 20-byte header is given, header included, when
// it is a level-4 header in that byte order; 0 otherwise.
uint64_t Level4MatrixSize(const uint8_t (&header)[kLevel4HeaderSize], ByteOrder order) {
    ByteReader reader(header, order);
    int32_t type, rows, columns, imaginary, nameLength;
    if (!reader.I32(type) || !reader.I32(rows) || !reader.I32(columns) ||
        !reader.I32(imaginary) || !reader.I32(nameLength))
        return 0;
    if (type < 0 || type > 4999) return 0;
    int32_t machine = type / 1000, order10 = type / 100 % 10, precision = type / 10 % 10,
            kind = type % 10;
    if (machine > 4 || order10 != 0 || precision > 5 || kind > 2) return 0;
    if (rows < 0 || columns < 0 || (imaginary != 0 && imaginary != 1) || nameLength < 1) return 0;
    uint64_t data = uint64_t(rows) * uint64_t(columns) * kLevel4ElementSize[precision] *
                    (imaginary ? 2 : 1);
    return kLevel4HeaderSize + uint64_t(nameLength) + data;
}

}  // namespace

bool HasLevel5Header(FILE* file) {
    uint8_t indicator[2];
    if (FileSize(file) < kLevel5HeaderSize || !ReadAt(file, kLevel5EndianOffset, indicator, 2))
        return false;
    return (indicator[0] == 'I' && indicator[1] == 'M') || (indicator[0] == 'M' && indicator[1] == 'I');
}

FileSurvey SurveyLevel5File(FILE* file) {
    FileSurvey survey;
    uint64_t size = FileSize(file);
    uint8_t indicator[2];
    if (size < kLevel5HeaderSize || !ReadAt(file, kLevel5EndianOffset, indicator, 2)) {
        survey.damaged = true;
        return survey;
    }
    // The writer stored 'M' 'I' as one 16-bit value in its own byte order.
    ByteOrder order = indicator[0] == 'I' ? ByteOrder::Little : ByteOrder::Big;
    uint64_t position = kLevel5HeaderSize;
    while (position < size) {
        uint8_t tag[kLevel5TagSize];
        uint32_t type = 0, length = 0;
        ByteReader reader(tag, order);
        if (size - position < kLevel5TagSize || !ReadAt(file, position, tag, sizeof tag) ||
            !reader.U32(type) || !reader.U32(length) ||
            (type != kMiMatrix && type != kMiCompressed)) {
            survey.damaged = true;
            return survey;
        }
        const uint64_t available = size - position - kLevel5TagSize;
        // libsndfile gives its last array a size beyond the end of the file;
        // the library reads such an array from the elements it holds. A
        // compressed array must hold its whole stream.
        if (length > available && type != kMiMatrix) {
            survey.damaged = true;
            return survey;
        }
        ElementBytes contents =
            ElementBytes::InFile(file, position + kLevel5TagSize, std::min<uint64_t>(length, available));
        bool sound = false;
        if (type == kMiMatrix) {
            sound = SoundMatrix(contents, order);
        } else {
            std::vector<uint8_t> inflated;
            sound = InflateMatrix(contents, order, inflated) &&
                    SoundMatrix(ElementBytes::InMemory(inflated).Range(kLevel5TagSize,
                                                                        inflated.size() - kLevel5TagSize),
                                order);
        }
        if (!sound) {
            survey.damaged = true;
            return survey;
        }
        position += kLevel5TagSize + std::min<uint64_t>(length, available);
        ++survey.arrays;
    }
    return survey;
}

FileSurvey SurveyLevel4File(FILE* file) {
    FileSurvey survey;
    uint64_t size = FileSize(file);
    uint64_t position = 0;
    while (size - position >= kLevel4HeaderSize) {
        uint8_t header[kLevel4HeaderSize];
        uint64_t matrix = 0;
        if (ReadAt(file, position, header, sizeof header)) {
            matrix = Level4MatrixSize(header, ByteOrder::Little);
            if (matrix == 0) matrix = Level4MatrixSize(header, ByteOrder::Big);
        }
        if (matrix == 0 || matrix > size - position) {
            survey.damaged = true;
            return survey;
        }
        position += matrix;
        ++survey.arrays;
    }
    return survey;
}

}  // namespace standin::matlab
