// The TIFF decoder's header search, directory walk and field storing.
#include "tiff_decoder.h"

#include "rastin_errors.h"
#include "tiff_format.h"

#include <cstdio>

namespace rastin {

using namespace tiff;

namespace {

constexpr uint32_t kSearchChunk = 4096;

}  // namespace

TiffDecoder::TiffDecoder(ImageFile& file, ReaderOutput output)
    : ImageFileSource(file), output_(std::move(output)) {
    ResetDirectoryFields();
}

int32_t TiffDecoder::Open() {
    int32_t length = 0;
    if (int32_t error = file_.GetEOF(length)) return error;
    fileLength_ = length < 0 ? 0 : uint32_t(length);
    return OpenTiff();
}

int32_t TiffDecoder::OpenTiff() {
    // The byte-order mark may sit after other data, at an even offset: the
    // file is searched two bytes at a time. All offsets inside the file stay
    // absolute; the base offset only places the header.
    baseOffset_ = 0;
    uint8_t chunk[kSearchChunk];
    bool found = false;
    for (uint32_t offset = 0; !found; offset += kSearchChunk) {
        if (offset >= fileLength_) return kFileReadingError;
        uint32_t n = fileLength_ - offset < kSearchChunk ? fileLength_ - offset : kSearchChunk;
        n &= ~1u;
        if (n == 0) return kFileReadingError;
        if (ReadAt(offset, n, chunk) != 0) return kFileReadingError;
        for (uint32_t i = 0; i < n; i += 2) {
            if ((chunk[i] == 'I' && chunk[i + 1] == 'I') || (chunk[i] == 'M' && chunk[i + 1] == 'M')) {
                order_ = chunk[i] == 'I' ? orvik::ByteOrder::Little : orvik::ByteOrder::Big;
                baseOffset_ = offset + i;
                found = true;
                break;
            }
        }
    }
    std::vector<uint32_t> value;
    if (ReadSwapped(baseOffset_ + 2, 1, Short, value) != 0) return kFileReadingError;
    version_ = uint16_t(value[0]);
    if (version_ != kVersion) return kBadTiffFormat;
    if (ReadSwapped(baseOffset_ + 4, 1, Long, value) != 0) return kBadTiffFormat;
    nextDirectory_ = value[0];
    directoriesRead_.clear();
    return 0;
}

void TiffDecoder::ResetDirectoryFields() {
    // Width and length carry over from the directory before.
    TiffDirectoryFields fresh;
    fresh.imageWidth = fields_.imageWidth;
    fresh.imageLength = fields_.imageLength;
    fields_ = std::move(fresh);
}

int32_t TiffDecoder::ReadSwapped(uint32_t offset, uint32_t count, uint16_t type,
                                 std::vector<uint32_t>& values) {
    values.clear();
    if (count == 0) return 0;
    const FieldTypeInfo* info = FindFieldType(type);
    if (info == nullptr) return kUnlistedFieldType;
    uint64_t size = uint64_t(count) * info->size;
    // Data that cannot lie inside the file is not worth a block.
    if (size > fileLength_ || offset > fileLength_ - size) return kEndOfFileError;
    std::vector<uint8_t> bytes(size);
    if (int32_t error = ReadAt(offset, uint32_t(size), bytes.data())) return error;
    orvik::ByteReader reader(bytes, order_);
    uint32_t perValue = info->size / info->swapUnit;
    values.reserve(size_t(count) * perValue);
    for (uint64_t i = 0; i < uint64_t(count) * perValue; ++i) {
        uint32_t v = 0;
        switch (info->swapUnit) {
        case 1: {
            uint8_t b = 0;
            if (info->size == 1) {
                reader.U8(b);
                v = b;
            } else {
                // Unswapped four-byte values: taken as they lie in memory.
                uint8_t raw[4] = {};
                reader.Bytes(raw, 4);
                v = uint32_t(raw[0]) | uint32_t(raw[1]) << 8 | uint32_t(raw[2]) << 16 |
                    uint32_t(raw[3]) << 24;
            }
            break;
        }
        case 2: {
            uint16_t s = 0;
            reader.U16(s);
            v = s;
            break;
        }
        default:
            reader.U32(v);
            break;
        }
        values.push_back(v);
    }
    return 0;
}

int32_t TiffDecoder::ReadDirectoryEntry(uint32_t entryOffset, TiffDirectoryEntry& entry) {
    uint8_t raw[kEntrySize];
    if (int32_t error = ReadAt(entryOffset, kEntrySize, raw)) return error;
    orvik::ByteReader reader(raw, order_);
    reader.U16(entry.tag);
    reader.U16(entry.type);
    reader.U32(entry.count);
    reader.U32(entry.value);
    // A big-endian file needs the type's size to place a short value in its
    // field, so an unknown type cannot be read there at all; a little-endian
    // file's unknown entries are skipped when stored.
    if (order_ == orvik::ByteOrder::Big && FindFieldType(entry.type) == nullptr)
        return kUnlistedFieldType;
    return 0;
}

int32_t TiffDecoder::ReadImageDirectory() {
    uint32_t offset = nextDirectory_;
    if (offset == 0) return 0;
    directoriesRead_.insert(offset);
    std::vector<uint32_t> value;
    if (int32_t error = ReadSwapped(offset, 1, Short, value)) return error;
    uint32_t count = value[0];
    if (count == 0) return kBadNumberOfEntries;
    uint64_t entriesEnd = uint64_t(offset) + 2 + uint64_t(kEntrySize) * count;
    if (entriesEnd + 4 > fileLength_) return kUnsupportedTiffEntry;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entryOffset = offset + 2 + kEntrySize * i;
        TiffDirectoryEntry entry;
        if (ReadDirectoryEntry(entryOffset, entry) != 0) return kUnsupportedTiffEntry;
        int32_t error = HandleTiffTag(entryOffset, entry);
        if (error == kUnlistedFieldType) {
            char line[128];
            std::snprintf(line, sizeof line,
                          "Unsupported TIFF entry (tag=%d\ttype=%d\tlength=%d\tval=%d)\r",
                          int(entry.tag), int(entry.type), int(entry.count), int(entry.value));
            output_.Print(line);
            continue;
        }
        if (error != 0) return error;
    }
    if (ReadSwapped(uint32_t(entriesEnd), 1, Long, value) != 0) return kUnsupportedTiffEntry;
    uint32_t next = value[0];
    // A chain that points back to a directory already read would be walked
    // for ever: it ends here instead.
    nextDirectory_ = directoriesRead_.count(next) ? 0 : next;
    return 0;
}

int32_t TiffDecoder::HandleTiffTag(uint32_t entryOffset, const TiffDirectoryEntry& entry) {
    const FieldTypeInfo* info = FindFieldType(entry.type);
    if (info == nullptr) return kUnlistedFieldType;
    uint64_t size = uint64_t(entry.count) * info->size;
    uint32_t dataOffset = size <= 4 ? entryOffset + 8 : entry.value;
    if (size > fileLength_ || dataOffset > fileLength_ - size) return kEndOfFileError;

    if (entry.tag == GrayResponseCurve) {
        output_.Beep();
        return 0;
    }
    if (!TakesTag(entry.tag)) return 0;  // read past: the reader has no use for it

    std::vector<uint32_t> values;
    if (int32_t error = ReadSwapped(dataOffset, entry.count, entry.type, values)) return error;
    if (values.empty()) {
        // An entry of no values says nothing of a field that takes one value
        // (a depth, a size, a kind): it is refused, not read as the field's
        // absence, nor from the value the entry's bytes may still hold.
        if (entry.tag != StripOffsets && entry.tag != StripByteCounts && entry.tag != Tag::ColorMap)
            return kUnsupportedTiffEntry;
        if (entry.tag == StripOffsets) fields_.stripOffsets.clear();
        if (entry.tag == StripByteCounts) {
            fields_.stripByteCounts.clear();
            fields_.hasStripByteCounts = true;
        }
        if (entry.tag == Tag::ColorMap) fields_.colorMap.clear();
        return 0;
    }
    uint32_t first = values[0];
    int8_t firstByte = int8_t(uint8_t(first));
    // A RATIONAL's values come in pairs; an array takes the numerators.
    uint32_t step = entry.type == Rational ? 2 : 1;
    auto array = [&] {
        std::vector<uint32_t> out;
        out.reserve(values.size() / step);
        for (size_t i = 0; i < values.size(); i += step) out.push_back(values[i]);
        return out;
    };
    switch (entry.tag) {
    case ImageWidth: fields_.imageWidth = first; break;
    case ImageLength: fields_.imageLength = first; break;
    case BitsPerSample: fields_.bitsPerSample = uint16_t(first); break;
    case Compression: fields_.compression = uint16_t(first); break;
    case PhotometricInterpretation: fields_.photometric = uint16_t(first); break;
    case Threshholding: fields_.threshholding = firstByte; break;
    case CellWidth: fields_.cellWidth = firstByte; break;
    case CellLength: fields_.cellLength = firstByte; break;
    case FillOrder: fields_.fillOrder = firstByte; break;
    case StripOffsets: fields_.stripOffsets = array(); break;
    case Orientation: fields_.orientation = uint16_t(first); break;
    case SamplesPerPixel: fields_.samplesPerPixel = uint16_t(first); break;
    case RowsPerStrip: fields_.rowsPerStrip = first; break;
    case StripByteCounts:
        fields_.stripByteCounts = array();
        fields_.hasStripByteCounts = true;
        break;
    case MinSampleValue: fields_.minSampleValue = uint16_t(first); break;
    case MaxSampleValue: fields_.maxSampleValue = uint16_t(first); break;
    case XResolution: fields_.xResolution = float(int16_t(uint16_t(first))); break;
    case YResolution: fields_.yResolution = float(int16_t(uint16_t(first))); break;
    case PlanarConfiguration: fields_.planarConfiguration = uint16_t(first); break;
    case GrayResponseUnit: fields_.grayResponseUnit = uint16_t(first); break;
    case ResolutionUnit: fields_.resolutionUnit = uint16_t(first); break;
    case PageNumber: fields_.pageNumber = uint16_t(first); break;
    case Predictor: fields_.predictor = uint16_t(first); break;
    case Tag::ColorMap: StoreColorMap(values); break;
    default: break;
    }
    return 0;
}

void TiffDecoder::StoreColorMap(const std::vector<uint32_t>& values) {
    // Reds, greens and blues each fill a third of the data; a map longer than
    // 256 entries keeps the first 256 of each third.
    size_t third = values.size() / 3;
    size_t n = third < kMaxColorMapEntries ? third : kMaxColorMapEntries;
    fields_.colorMap.assign(n, ColorMapEntry{});
    for (size_t i = 0; i < n; ++i) {
        fields_.colorMap[i].red = uint16_t(values[i]);
        fields_.colorMap[i].green = uint16_t(values[third + i]);
        fields_.colorMap[i].blue = uint16_t(values[2 * third + i]);
    }
}

void TiffDecoder::GetImageInfo(uint32_t& width, uint32_t& height, uint16_t& bitsPerSample,
                               uint16_t& samplesPerPixel, int32_t& flags) const {
    width = fields_.imageWidth;
    height = fields_.imageLength;
    bitsPerSample = fields_.bitsPerSample;
    samplesPerPixel = fields_.samplesPerPixel;
    if (!fields_.colorMap.empty()) flags = kHasColorMap;
}

}  // namespace rastin
