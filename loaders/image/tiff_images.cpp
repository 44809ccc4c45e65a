#include "tiff_images.h"

#include "rastin_errors.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace rastin {

namespace {

// The host's longest wave name.
constexpr size_t kLongestWaveName = 31;

}  // namespace

TiffImageWalk::TiffImageWalk(ImageFile& file, const ImageSelection& selection,
                             std::string baseName, ReaderOutput output)
    : output_(output), decoder_(file, std::move(output)), selection_(selection),
      baseName_(std::move(baseName)) {}

int32_t TiffImageWalk::Open() { return decoder_.Open(); }

int32_t TiffImageWalk::Next(TiffImage& image, bool& done) {
    done = false;
    image = TiffImage{};
    while (!stopped_ && decoder_.NextDirectory() != 0) {
        // Past the last image the keywords choose nothing more is taken: the
        // directories after it are not read, so that one the file damages
        // cannot fail a load that has all it asked for.
        if ((selection_.mode == kOneImage && index_ > selection_.imageNumber) ||
            (selection_.mode == kImageRange && index_ > selection_.lastImage)) {
            stopped_ = true;
            break;
        }
        decoder_.ResetDirectoryFields();
        if (int32_t error = decoder_.ReadImageDirectory()) return error;
        int32_t i = index_;
        if (selection_.mode == kOneImage && i != selection_.imageNumber) {
            ++index_;
            continue;
        }
        if (selection_.mode == kImageRange) {
            if (selection_.firstImage > i) {
                ++index_;
                continue;
            }
            if (selection_.lastImage < i) {
                stopped_ = true;
                break;
            }
        }
        ++index_;

        int32_t flags = 0;
        decoder_.GetImageInfo(image.width, image.height, image.bitsPerSample, image.samplesPerPixel,
                              flags);
        // An image without a row or a pixel in its rows (or a directory
        // without the two sizes) has nothing a wave could hold: the host
        // cannot make a dimension of size 0.
        if (image.width == 0 || image.height == 0) return kMissingHeaderData;
        if (int32_t error = decoder_.DecodeImagePixels(image.pixels)) return error;
        image.index = i;
        image.waveName = baseName_;
        // The image number goes after the base cut short enough to hold it:
        // cut after the number is added, a base of 31 characters would name
        // image 0 after the base itself and every later image after its
        // predecessor's number.
        if (decoder_.NextDirectory() != 0 || i > 0) {
            const std::string number = std::to_string(i);
            image.waveName.resize(std::min(image.waveName.size(), kLongestWaveName - number.size()));
            image.waveName += number;
        }
        image.layout = PixelLayoutOf(image.bitsPerSample, image.samplesPerPixel);
        if (image.layout == PixelLayout::Bilevel) output_.Print("Binary image converted into /B/U wave\r");
        if (!ImageWaveShape(image.layout, image.width, image.height, image.shape)) {
            output_.Print("Bad Tiff file type.");
            return kNoWaveLayout;
        }
        if (!image.pixels) return kOutOfMemory;
        if ((flags & kHasColorMap) && image.layout != PixelLayout::Bilevel) {
            auto map = decoder_.ColorMap();
            image.colorMap.assign(map.begin(), map.end());
        }
        return 0;
    }
    done = true;
    return 0;
}

bool ImageWaveShape(PixelLayout layout, uint32_t width, uint32_t height, WaveShape& shape) {
    shape = WaveShape{};
    if (width > uint32_t(INT32_MAX) || height > uint32_t(INT32_MAX)) return false;
    shape.dims[0] = int32_t(width);
    shape.dims[1] = int32_t(height);
    switch (layout) {
    case PixelLayout::Bilevel:
    case PixelLayout::Grey8: shape.numType = kUnsignedByteType; return true;
    case PixelLayout::Grey16: shape.numType = kUnsignedWordType; return true;
    case PixelLayout::Rgb:
        shape.dims[2] = 3;
        shape.numType = kUnsignedByteType;
        return true;
    case PixelLayout::None: break;
    }
    shape = WaveShape{};
    return false;
}

void FillImageWave(const TiffImage& image, std::span<uint8_t> waveData) {
    const uint8_t* px = image.pixels.data();
    if (image.layout != PixelLayout::Rgb) {
        size_t n = std::min<size_t>(waveData.size(), image.pixels.size());
        if (n) std::memcpy(waveData.data(), px, n);
        return;
    }
    size_t plane = size_t(image.width) * image.height;
    if (waveData.size() < 3 * plane || image.pixels.size() < 3 * plane) return;
    for (size_t k = 0; k < plane; ++k) {
        waveData[k] = px[3 * k];
        waveData[plane + k] = px[3 * k + 1];
        waveData[2 * plane + k] = px[3 * k + 2];
    }
}

std::string ColorMapWaveName(const std::string& imageWaveName) {
    static constexpr char kSuffix[] = "CMap";
    constexpr size_t kSuffixLength = sizeof kSuffix - 1;
    if (imageWaveName.size() + kSuffixLength <= kLongestWaveName) return imageWaveName + kSuffix;
    // Cut to a name, the suffix would go and leave the image's own name, or
    // a name that ends in a number as the other images' do. The image's
    // number (the digits its name ends in) stays; the text before it is
    // shortened to make room for the suffix.
    size_t digits = 0;
    while (digits < imageWaveName.size() &&
           std::isdigit(static_cast<unsigned char>(imageWaveName[imageWaveName.size() - 1 - digits])))
        ++digits;
    digits = std::min(digits, kLongestWaveName - kSuffixLength);
    const size_t head = kLongestWaveName - kSuffixLength - digits;
    return imageWaveName.substr(0, head) + imageWaveName.substr(imageWaveName.size() - digits) + kSuffix;
}

WaveShape ColorMapShape(size_t entries) {
    WaveShape shape;
    shape.dims[0] = int32_t(entries);
    shape.dims[1] = 3;
    shape.numType = kUnsignedWordType;
    return shape;
}

void FillColorMapWave(std::span<const ColorMapEntry> colorMap, std::span<uint16_t> waveData) {
    size_t n = colorMap.size();
    if (waveData.size() < 3 * n) return;
    for (size_t i = 0; i < n; ++i) {
        waveData[i] = colorMap[i].red;
        waveData[n + i] = colorMap[i].green;
        waveData[2 * n + i] = colorMap[i].blue;
    }
}

int32_t AppendImageWaveName(const char* name, Handle list) {
    Size old = GetHandleSize(list);
    Size length = Size(std::strlen(name));
    // The list keeps its terminator: an empty block grows by one more byte.
    Size end = old > 0 ? old - 1 : 0;
    SetHandleSize(list, end + length + 2);
    if (OSErr error = MemError()) return error;
    char* p = *list + end;
    std::memcpy(p, name, size_t(length));
    p[length] = ';';
    p[length + 1] = '\0';
    return 0;
}

}  // namespace rastin
