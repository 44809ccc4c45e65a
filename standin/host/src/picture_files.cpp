// Pictures written into files and put on the clipboard: the picture is drawn
// at its frame's size and encoded as a BMP file (kind 6), a PNG file (kind
// 7), or an enhanced metafile holding the image (any other kind): a header
// record, one stretch-DIB record with a 24-bit bottom-up DIB of the image,
// and the end-of-file record.
#include <orvik_host.h>

#include <standin/host.h>
#include <standin/host_drawing.h>
#include <standin/win32_gdi.h>

#include <gfx/image_file.h>
#include <gfx/picture.h>

#include <cstring>
#include <vector>

namespace standin {

namespace {

constexpr int32_t kBmpPicture = 6;
constexpr int32_t kPngPicture = 7;

// Record types and constants of enhanced metafiles.
constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmrEof = 14;
constexpr uint32_t kEmrStretchDiBits = 81;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kEmfVersion = 0x10000;
constexpr uint32_t kSrcCopy = 0x00CC0020;
constexpr size_t kHeaderSize = 88;
constexpr size_t kStretchHeader = 80;
constexpr size_t kBitmapInfoSize = 40;
constexpr size_t kEofSize = 20;
// The reference device the header names: the screen, 1024 x 768 pixels of
// 271 x 203 millimetres.
constexpr int32_t kDeviceWidth = 1024, kDeviceHeight = 768;
constexpr int32_t kDeviceWidthMm = 271, kDeviceHeightMm = 203;

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(value >> (8 * i));
}
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
    out[at] = uint8_t(value);
    out[at + 1] = uint8_t(value >> 8);
}

std::vector<uint8_t> EncodeEmf(const gfx::Surface& image, int32_t resolution) {
    int32_t w = image.width(), h = image.height();
    size_t rowBytes = (size_t(w) * 3 + 3) & ~size_t(3);
    size_t bitsSize = rowBytes * size_t(h);
    size_t stretchSize = kStretchHeader + kBitmapInfoSize + bitsSize;
    size_t total = kHeaderSize + stretchSize + kEofSize;
    std::vector<uint8_t> out(total, 0);
    // The frame in hundredths of a millimetre, from the picture's resolution.
    double dpi = resolution > 0 ? resolution : 72;
    auto hundredthsMm = [&](int32_t pixels) { return uint32_t(int32_t(pixels * 2540.0 / dpi + 0.5)); };

    Put32(out, 0, kEmrHeader);
    Put32(out, 4, uint32_t(kHeaderSize));
    Put32(out, 8, 0);  // bounds, inclusive, in device units
    Put32(out, 12, 0);
    Put32(out, 16, uint32_t(w - 1));
    Put32(out, 20, uint32_t(h - 1));
    Put32(out, 24, 0);  // frame, inclusive
    Put32(out, 28, 0);
    Put32(out, 32, hundredthsMm(w) - 1);
    Put32(out, 36, hundredthsMm(h) - 1);
    Put32(out, 40, kEmfSignature);
    Put32(out, 44, kEmfVersion);
    Put32(out, 48, uint32_t(total));
    Put32(out, 52, 3);  // records
    Put16(out, 56, 1);  // handles: the reserved one
    Put32(out, 72, uint32_t(kDeviceWidth));
    Put32(out, 76, uint32_t(kDeviceHeight));
    Put32(out, 80, uint32_t(kDeviceWidthMm));
    Put32(out, 84, uint32_t(kDeviceHeightMm));

    size_t s = kHeaderSize;
    Put32(out, s + 0, kEmrStretchDiBits);
    Put32(out, s + 4, uint32_t(stretchSize));
    Put32(out, s + 16, uint32_t(w - 1));
    Put32(out, s + 20, uint32_t(h - 1));
    Put32(out, s + 40, uint32_t(w));  // the source's width and height
    Put32(out, s + 44, uint32_t(h));
    Put32(out, s + 48, uint32_t(kStretchHeader));
    Put32(out, s + 52, uint32_t(kBitmapInfoSize));
    Put32(out, s + 56, uint32_t(kStretchHeader + kBitmapInfoSize));
    Put32(out, s + 60, uint32_t(bitsSize));
    Put32(out, s + 68, kSrcCopy);
    Put32(out, s + 72, uint32_t(w));
    Put32(out, s + 76, uint32_t(h));
    size_t b = s + kStretchHeader;
    Put32(out, b + 0, uint32_t(kBitmapInfoSize));
    Put32(out, b + 4, uint32_t(w));
    Put32(out, b + 8, uint32_t(h));  // bottom-up
    Put16(out, b + 12, 1);
    Put16(out, b + 14, 24);
    Put32(out, b + 20, uint32_t(bitsSize));
    size_t bits = b + kBitmapInfoSize;
    const int depth = image.depth();
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = &out[bits + size_t(h - 1 - y) * rowBytes];
        const uint8_t* from = image.Row(y);
        for (int32_t x = 0; x < w; ++x) {
            gfx::Rgb c = image.ColorOf(gfx::RowPixel(from, depth, x));
            row[3 * x] = c.b;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.r;
        }
    }

    size_t e = kHeaderSize + stretchSize;
    Put32(out, e + 0, kEmrEof);
    Put32(out, e + 4, uint32_t(kEofSize));
    Put32(out, e + 12, 16);  // where palette entries would start
    Put32(out, e + 16, uint32_t(kEofSize));
    return out;
}

}  // namespace

}  // namespace standin

namespace standin {

namespace {

// The picture as WritePICT writes it: 0, paramErr for a handle that is not
// one of the host's pictures (or an empty one), ioErr when it cannot be
// encoded.
int32_t PictureFileBytes(PicHandle picture, std::vector<uint8_t>& bytes) {
    const HostPicture* kept = FindPicture(picture);
    if (kept == nullptr || kept->picture.frame.Empty()) return paramErr;
    // A picture with a palette is drawn in the palette's colours.
    const gfx::Palette* palette = kept->palette ? win32::PaletteOf(kept->palette) : nullptr;
    gfx::Surface image = palette && palette->size() > 0 ? gfx::Render(kept->picture, 8, *palette)
                                                        : gfx::Render(kept->picture, 32);
    std::string problem;
    switch (kept->kind) {
    case kBmpPicture: problem = gfx::EncodeBmp(image, bytes); break;
    case kPngPicture: problem = gfx::EncodePng(image, bytes); break;
    default: bytes = EncodeEmf(image, kept->resolution); break;
    }
    return problem.empty() ? 0 : int32_t(ioErr);
}

}  // namespace

}  // namespace standin

extern "C" int32_t WritePICT(int16_t refNum, PicHandle picture) {
    std::vector<uint8_t> bytes;
    if (int32_t code = standin::PictureFileBytes(picture, bytes)) return code;
    int32_t count = int32_t(bytes.size());
    return FSWrite(refNum, &count, bytes.data());
}

extern "C" int32_t CopyGraphics(PicHandle picture) {
    std::vector<uint8_t> bytes;
    if (int32_t code = standin::PictureFileBytes(picture, bytes)) return code;
    return SetScrapData(int32_t(bytes.size()), kScrapTypePicture, bytes.data());
}
