// The TIFF file of an exported plot and the export itself: the file name
// (asked for unless a complete one was given), the file made with type
// 'TIFF' and creator '8BIM', the strips, the directory and the history line.
#include "tiff_writer.h"

#include "dalvex_errors.h"
#include "offscreen_image.h"
#include "plot_view.h"
#include "plot_window.h"
#include "shared_routines.h"

#include <orvik/alerts.h>
#include <orvik/file_paths.h>
#include <orvik/history.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace dalvex {

namespace {

constexpr int32_t kFirstStripOffset = 64;
constexpr int32_t kDirectoryEntries = 12;
// Entry count, entries, next-directory offset, four bytes left free.
constexpr int32_t kValueAreaOffset = 2 + kDirectoryEntries * 12 + 4 + 4;
constexpr int32_t kGrowStep = 512;
constexpr OSType kTiffType = MakeResType("TIFF");
constexpr OSType kTiffCreator = MakeResType("8BIM");

enum : uint16_t { kShort = 3, kLong = 4 };

int32_t RoundUpToGrowStep(int64_t n) { return int32_t((n + kGrowStep - 1) / kGrowStep * kGrowStep); }

void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

void TiffWriter::SetImageSize(const HostRect& rect) {
    byteOrder = 0x4949;
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
    samplesPerPixel = 1;
    photometric = 3;
}

int32_t TiffWriter::PositionAt(int32_t offset) {
    int32_t end = 0;
    if (int32_t code = GetEOF(fileRef, &end)) return code;
    if (offset >= end)
        if (int32_t code = SetEOF(fileRef, RoundUpToGrowStep(offset))) return code;
    return SetFPos(fileRef, fsFromStart, offset);
}

int32_t TiffWriter::Put(const void* bytes, int32_t count) {
    int32_t n = count;
    return FSWrite(fileRef, &n, bytes);
}

TiffWriter::~TiffWriter() { delete image; }

int32_t TiffWriter::Render() {
    delete image;
    image = nullptr;
    try {
        HostRect rect{};
        view->RenderOffscreen(&image, &rect);
        // The file holds exactly the rendered image.
        SetImageSize(rect);
        if (image->GetPixelBase() == nullptr) throw int32_t(kOutOfMemory);
        return 0;
    } catch (int32_t code) {
        delete image;
        image = nullptr;
        return code;
    }
}

int32_t TiffWriter::Write(int16_t ref) {
    fileRef = ref;
    if (image == nullptr)
        if (int32_t code = Render()) return code;
    if (int32_t code = SetEOF(fileRef, RoundUpToGrowStep(int64_t(width) * height + 1024))) return code;
    RGB16 palette[256];
    if (int32_t code = image->GetPaletteColors(palette)) return code;
    const uint8_t* top = reinterpret_cast<const uint8_t*>(image->GetPixelBase());
    const int32_t step = image->RowBytes();
    if (top == nullptr) return kOutOfMemory;
    const int32_t code = WriteImage(fileRef, top, step, step < 0 ? -step : step, palette, 256);
    delete image;
    image = nullptr;
    return code;
}

int32_t TiffWriter::WriteImage(int16_t ref, const uint8_t* topRow, int32_t rowStep, int32_t rowBytes,
                               const RGB16* palette, int32_t count) {
    fileRef = ref;
    for (int32_t i = 0; i < 256; ++i) {
        const bool inPalette = i < count;
        colorMap[0][i] = inPalette ? uint16_t(palette[i].red & 0xFF00) : 0;
        colorMap[1][i] = inPalette ? uint16_t(palette[i].green & 0xFF00) : 0;
        colorMap[2][i] = inPalette ? uint16_t(palette[i].blue & 0xFF00) : 0;
    }
    if (width <= 0 || height <= 0) return kErrorBadPane;
    int32_t end = 0;
    if (int32_t code = GetEOF(fileRef, &end)) return code;
    const int32_t grown = RoundUpToGrowStep(int64_t(width) * height + 1024);
    if (end < grown)
        if (int32_t code = SetEOF(fileRef, grown)) return code;

    rowsPerStrip = TiffRowsPerStrip(rowBytes);
    stripCount = (height + rowsPerStrip - 1) / rowsPerStrip;
    std::unique_ptr<uint32_t[]> offsets(new (std::nothrow) uint32_t[size_t(stripCount)]);
    std::unique_ptr<uint32_t[]> counts(new (std::nothrow) uint32_t[size_t(stripCount)]);
    std::unique_ptr<uint8_t[]> strip(new (std::nothrow) uint8_t[size_t(rowsPerStrip) * size_t(width)]);
    if (!offsets || !counts || !strip) return kOutOfMemory;

    if (int32_t code = PositionAt(kFirstStripOffset)) return code;
    int32_t position = kFirstStripOffset;
    const uint8_t* row = topRow;
    for (int32_t s = 0; s < stripCount; ++s) {
        const int32_t rows = std::min(rowsPerStrip, height - s * rowsPerStrip);
        // Rows from the top down, packed: W bytes each, whatever the image's
        // own row length and direction.
        for (int32_t r = 0; r < rows; ++r, row += rowStep) std::memcpy(strip.get() + size_t(r) * width, row, size_t(width));
        offsets[s] = uint32_t(position);
        counts[s] = uint32_t(rows * width);
        if (int32_t code = Put(strip.get(), rows * width)) return code;
        if (int32_t code = GetFPos(fileRef, &position)) return code;
    }
    return WriteDirectory(position, offsets.get(), counts.get());
}

int32_t TiffWriter::WriteDirectory(int32_t directoryOffset, const uint32_t* offsets, const uint32_t* counts) {
    uint8_t header[8];
    header[0] = header[1] = 0x49;
    Put16(header + 2, 42);
    Put32(header + 4, uint32_t(directoryOffset));
    if (int32_t code = PositionAt(0)) return code;
    if (int32_t code = Put(header, 8)) return code;

    // The directory with its value area: the two strip arrays when there is
    // more than one strip, then the colour map.
    const int32_t arrays = stripCount > 1 ? 8 * stripCount : 0;
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size_t(kValueAreaOffset + arrays + 1536)]());
    if (!block) return kOutOfMemory;
    uint8_t* p = block.get();
    Put16(p, kDirectoryEntries);
    uint32_t valueArea = uint32_t(directoryOffset + kValueAreaOffset);
    uint8_t* values = p + kValueAreaOffset;
    int32_t entry = 0;
    auto add = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        uint8_t* e = p + 2 + 12 * entry++;
        Put16(e, tag);
        Put16(e + 2, type);
        Put32(e + 4, count);
        if (type == kShort && count == 1) Put16(e + 8, uint16_t(value));
        else Put32(e + 8, value);
    };
    auto array = [&](const uint32_t* a) {
        const uint32_t at = valueArea;
        for (int32_t i = 0; i < stripCount; ++i) Put32(values + 4 * i, a[i]);
        values += 4 * stripCount;
        valueArea += uint32_t(4 * stripCount);
        return at;
    };
    add(254, kShort, 1, 0);
    add(256, kLong, 1, uint32_t(width));
    add(257, kLong, 1, uint32_t(height));
    add(258, kShort, 1, uint32_t(bitsPerSample));
    add(259, kShort, 1, uint32_t(compression));
    add(262, kShort, 1, uint32_t(photometric));
    add(273, kLong, uint32_t(stripCount), stripCount > 1 ? array(offsets) : offsets[0]);
    add(277, kShort, 1, uint32_t(samplesPerPixel));
    add(278, kLong, 1, uint32_t(rowsPerStrip));
    add(279, kLong, uint32_t(stripCount), stripCount > 1 ? array(counts) : counts[0]);
    add(317, kShort, 1, uint32_t(predictor));
    add(320, kShort, 3 * 256, valueArea);
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t i = 0; i < 256; ++i) Put16(values + 2 * (256 * c + i), colorMap[c][i]);
    Put32(p + 2 + 12 * kDirectoryEntries, 0);

    if (int32_t code = PositionAt(directoryOffset)) return code;
    return Put(block.get(), kValueAreaOffset + arrays + 1536);
}

// ---- the dialog and the export -----------------------------------------------------------------

int32_t AskExportFileName(char* path, int16_t* pathRef, int32_t kind) {
    static constexpr OSType kTypes[5] = {MakeResType("????"), MakeResType("PICT"), MakeResType(".BMP"), MakeResType("TIFF"), MakeResType(".PNG")};
    const OSType type = kTypes[kind >= 1 && kind <= 4 ? kind : 0];
    WinSaveReply reply{};
    if (int32_t code = WinSaveFileDialog("Export the plot as:", 1, &type, path, &reply)) return code;
    if (!reply.good) return -1;
    // The reply holds at most 255 characters; the buffer has room for them.
    const size_t length = std::min<size_t>(reply.fName[0], kExportPathSize - 1);
    std::memcpy(path, reply.fName + 1, length);
    path[length] = 0;
    *pathRef = reply.vRefNum;
    if (std::memchr(path, ':', length) == nullptr) return 0;
    // The host's file routines read a name holding ':' as a colon path, its
    // first part a drive or a folder: the file chosen would not be the file
    // written. It is named by its whole Windows path instead, the chosen
    // folder's (the dialog's remembered one) with the name after it.
    int16_t remembered = 0;
    int32_t directoryID = 0;
    char directory[kNativePathBuffer] = "";
    if (GetStandardFileVRefNumAndDirID(&remembered, &directoryID) != 0 || remembered != reply.vRefNum ||
        GetStandardFileWinPath(directory) != 0)
        return kFolderNotFound;
    std::string full = directory;
    if (full.empty() || full.back() != '\\') full += '\\';
    full.append(path, length);
    if (full.size() >= size_t(kExportPathSize)) return kPathTooLong;
    std::memcpy(path, full.c_str(), full.size() + 1);
    *pathRef = 0;
    return 0;
}

int32_t ChooseExportFile(ExportSettings& settings, const char* requested, char* path, int16_t* pathRef,
                         int32_t kind) {
    CopyTextCut(path, kExportPathSize, requested != nullptr ? requested : "");
    if (CheckMacPathKind(*pathRef, path) == 1 && !(settings.flags & kExportAlwaysAsk)) return 0;
    if (int32_t code = AskExportFileName(path, pathRef, kind)) return code;
    CopyTextCut(settings.fileName, sizeof settings.fileName, path);
    return 0;
}

int32_t PlotView::ExportTiff(const char* requestedName) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return kErrorNotInitialized;
    ExportSettings& settings = window->exportSettings;
    char name[kExportPathSize] = {};
    int16_t pathRef = settings.pathRef;
    TiffWriter* writer = nullptr;
    int16_t ref = 0;
    bool open = false;
    try {
        if (int32_t code = ChooseExportFile(settings, requestedName, name, &pathRef, kExportTiff)) throw code;
        writer = new TiffWriter(0, this);
        if (writer == nullptr) throw int32_t(kOutOfMemory);
        writer->SetImageSize(GetImageRect());
        // The picture first: a plot that has no image writes no file and
        // leaves one of that name as it was.
        if (int32_t code = writer->Render()) throw code;
        // A file /O cannot delete (a locked one, one the folder will not
        // let go) answers why, not that it exists.
        if (settings.flags & kExportOverwrite)
            if (const int32_t code = fsdelete(name, pathRef); code != 0 && code != fnfErr) throw code;
        if (int32_t code = create(name, pathRef, kTiffCreator, kTiffType)) throw code;
        if (int32_t code = fsopen(name, pathRef, &ref)) throw code;
        open = true;
        if (int32_t code = writer->Write(ref)) throw code;
        FSClose(ref);
        open = false;
        delete writer;
        writer = nullptr;
        if (!(settings.flags & kExportQuiet))
            HistoryPrint((std::string("Surface plot saved as TIFF File:\"") + name + "\"\r").c_str());
        return 0;
    } catch (int32_t code) {
        if (open) FSClose(ref);
        delete writer;
        ShowHostErrorAlert("Dalvex", code);
        return code;
    }
}

}  // namespace dalvex
