// TIFF images to waves: the walk along a file's directories that picks the
// images the command selects, decodes each and says which waves it becomes.
//
// The plug-in's load makes the waves the walk describes:
//
//     TiffImageWalk walk(file, selection, baseName, output);
//     if (int32_t error = walk.Open()) return error;
//     for (TiffImage image; ; ) {
//         bool done = false;
//         if (int32_t error = walk.Next(image, done)) return error;
//         if (done) break;
//         // make image.waveName legal and free, make a wave of image.shape,
//         // append its name to the list, FillImageWave into its data, mark it
//         // modified; then, when image.colorMap is not empty, the wave
//         // ColorMapWaveName(final name) of ColorMapShape(...) and
//         // FillColorMapWave.
//     }
#pragma once

#include "host_block.h"
#include "image_file.h"
#include "reader_output.h"
#include "tiff_decoder.h"
#include "wave_shape.h"

#include <orvik_host.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rastin {

enum SelectionMode : int32_t {
    kEveryImage = 0,
    kOneImage = 1,   // IMAGENUM
    kImageRange = 2, // FIRSTIMAGE, LASTIMAGE
};

// Which images of a multi-image file a load takes, counted from 0 along the
// directory chain.
struct ImageSelection {
    int32_t imageNumber = -1;
    int32_t firstImage = -1;
    int32_t lastImage = -1;
    int32_t mode = kEveryImage;
};

// One selected image, decoded.
struct TiffImage {
    int32_t index = 0;
    // The wave's name before the host makes it legal and free: the base name
    // for a file of one image, else the base name and the image's number.
    std::string waveName;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bitsPerSample = 0;
    uint16_t samplesPerPixel = 0;
    PixelLayout layout = PixelLayout::None;
    WaveShape shape;
    HostBlock pixels;
    // The colour map of a palette image (not of a bilevel one): its wave is
    // made after the image's.
    std::vector<ColorMapEntry> colorMap;
};

class TiffImageWalk {
public:
    TiffImageWalk(ImageFile& file, const ImageSelection& selection, std::string baseName,
                  ReaderOutput output = {});

    int32_t Open();
    // Reads directories up to the next selected image and decodes it; done
    // is set when no image is left to take.
    int32_t Next(TiffImage& image, bool& done);

    const TiffDecoder& Decoder() const { return decoder_; }

private:
    ReaderOutput output_;
    TiffDecoder decoder_;
    ImageSelection selection_;
    std::string baseName_;
    int32_t index_ = 0;
    bool stopped_ = false;
};

// The wave of an image of this layout; false for a layout without one.
bool ImageWaveShape(PixelLayout layout, uint32_t width, uint32_t height, WaveShape& shape);
// Copies the pixel buffer into the wave's data in the wave's order: rows of
// the first dimension, colour images in three layers red, green, blue.
void FillImageWave(const TiffImage& image, std::span<uint8_t> waveData);

// The colour-map wave's name: the image wave's name followed by "CMap",
// within the 31 characters of a name (the image's number kept, the text
// before it shortened).
std::string ColorMapWaveName(const std::string& imageWaveName);
WaveShape ColorMapShape(size_t entries);
// Columns red, green and blue of n rows, unchanged from the file.
void FillColorMapWave(std::span<const ColorMapEntry> colorMap, std::span<uint16_t> waveData);

// Appends the name and ";" to the zero-terminated list in the handle (an
// empty handle gets its terminator too): 0, or the host's memory error.
int32_t AppendImageWaveName(const char* name, Handle list);

}  // namespace rastin
