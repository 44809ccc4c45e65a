// The plug-in's own TIFF writer: one uncompressed little-endian image of
// 8-bit colour indices with a 256-entry colour map, in strips of about 8000
// bytes, written through the host's file routines. The directory follows the
// strips; the header at the start points to it.
#pragma once

#include "host_allocated.h"
#include "plot_settings.h"

#include <orvik_host.h>

#include <cstdint>

namespace dalvex {

class PlotView;

// Rows of one strip: about 8000 bytes of rows of `rowBytes`, at least one.
inline int32_t TiffRowsPerStrip(int32_t rowBytes) { return 1 + 7999 / (rowBytes > 0 ? rowBytes : 1); }

class TiffWriter {
public:
    DALVEX_HOST_ALLOCATED

    TiffWriter(int16_t fileRef, PlotView* view) : fileRef(fileRef), view(view) {}
    ~TiffWriter();
    TiffWriter(const TiffWriter&) = delete;
    TiffWriter& operator=(const TiffWriter&) = delete;

    // W and H from the rectangle; little-endian, one 8-bit sample, palette.
    void SetImageSize(const HostRect& rect);
    // Renders the plot view offscreen and keeps the image for Write: 0, or
    // -2 when the image cannot be made. The export renders before it makes
    // the file, so that a plot with no image writes no file.
    int32_t Render();
    // Writes the whole file from the rendered image (rendering first when
    // Render was not called): 0 or the first error (a host file code, -2,
    // 10033).
    int32_t Write(int16_t fileRef);
    // Writes an image of W x H colour indices whose top row starts at
    // `topRow`, the next row `rowStep` bytes on (negative for an image that
    // lies bottom-up), with its palette (`count` entries, 16-bit
    // components). `rowBytes` is the image's row length B the strips follow.
    int32_t WriteImage(int16_t fileRef, const uint8_t* topRow, int32_t rowStep, int32_t rowBytes,
                       const RGB16* palette, int32_t count);

    int16_t fileRef;
    uint16_t byteOrder = 0x4949;
    int32_t width = 0;
    int32_t height = 0;
    int16_t samplesPerPixel = 1;
    int16_t bitsPerSample = 8;
    int16_t photometric = 3;
    int16_t compression = 1;
    int16_t predictor = 1;
    int32_t rowsPerStrip = 0;
    int32_t stripCount = 0;
    uint16_t colorMap[3][256]{};
    int32_t colorMapEntries = 256;

private:
    // Positions at an absolute offset, growing the file first (in 512-byte
    // steps) when the offset is at or past its end.
    int32_t PositionAt(int32_t offset);
    int32_t Put(const void* bytes, int32_t count);
    int32_t WriteDirectory(int32_t directoryOffset, const uint32_t* offsets, const uint32_t* counts);

    PlotView* view;
    class OffscreenImage* image = nullptr;
};

// The room for the path of an exported file: the save dialog answers up to
// 255 characters.
constexpr int32_t kExportPathSize = 260;

// The host's save-file dialog for an export kind (1 picture 'PICT', 2
// '.BMP', 3 'TIFF', 4 '.PNG'), starting from the path in `path` (a buffer of
// kExportPathSize bytes): 0 with the chosen name and its folder, -1 when
// cancelled, or the dialog's error.
int32_t AskExportFileName(char* path, int16_t* pathRef, int32_t kind);

// The file an export writes: `requested` itself when it names a file (a full
// path, or with a folder reference a partial one) and /I is clear; otherwise
// the save dialog's choice, whose first 31 characters also become the
// settings' file name. 0, -1 when cancelled, or the dialog's error.
int32_t ChooseExportFile(ExportSettings& settings, const char* requested, char* path, int16_t* pathRef,
                         int32_t kind);

}  // namespace dalvex
