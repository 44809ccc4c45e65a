// PNG through libpng and BMP by hand, both from any surface.
#include <gfx/image_file.h>

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace gfx {

namespace {

struct PngWriter {
    std::vector<uint8_t>* out;
    std::string error;
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* w = static_cast<PngWriter*>(png_get_io_ptr(png));
    w->out->insert(w->out->end(), data, data + length);
}

void NoFlush(png_structp) {}

void OnPngError(png_structp png, png_const_charp message) {
    auto* w = static_cast<PngWriter*>(png_get_error_ptr(png));
    w->error = message ? message : "libpng error";
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

std::string WriteFile(const std::vector<uint8_t>& bytes, const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return "cannot write " + path + ": " + std::strerror(errno);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    file.close();
    if (!file) return "cannot write " + path + ": " + std::strerror(errno);
    return {};
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Everything libpng may jump out of, in a function of its own: the caller's
// locals stay as they were made before its jump point, and nothing here owns
// memory a jump would leave behind.
void WritePngRows(png_structp png, png_infop info, const Surface& surface, const std::vector<png_color>& colors,
                  std::vector<uint8_t>& converted) {
    const bool indexed = !colors.empty();
    const int depth = surface.depth();
    png_set_IHDR(png, info, png_uint_32(surface.width()), png_uint_32(surface.height()), 8,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) png_set_PLTE(png, info, colors.data(), int(colors.size()));
    png_write_info(png, info);
    for (int y = 0; y < surface.height(); ++y) {
        const uint8_t* row = surface.Row(y);
        for (int x = 0; x < surface.width(); ++x) {
            uint32_t v = RowPixel(row, depth, x);
            if (indexed) {
                converted[size_t(x)] = uint8_t(v);
            } else {
                uint8_t* p = &converted[size_t(x) * 3];
                p[0] = uint8_t(v >> 16);
                p[1] = uint8_t(v >> 8);
                p[2] = uint8_t(v);
            }
        }
        png_write_row(png, converted.data());
    }
    png_write_end(png, info);
}

}  // namespace

std::string EncodePng(const Surface& surface, std::vector<uint8_t>& out) {
    out.clear();
    if (surface.width() == 0 || surface.height() == 0) return "an empty image has no PNG form";
    // The palette and the row buffer are made before the jump point, so that
    // a jump leaves nothing with a destructor behind; one row is converted
    // and written at a time, so that a printed page never stands in memory
    // twice.
    std::vector<png_color> colors;
    if (surface.depth() != 32) {
        size_t count = surface.depth() == 1 ? 2 : 256;
        for (size_t i = 0; i < count; ++i) {
            Rgb c = surface.ColorOf(uint32_t(i));
            colors.push_back({c.r, c.g, c.b});
        }
    }
    std::vector<uint8_t> converted(colors.empty() ? size_t(surface.width()) * 3 : size_t(surface.width()));
    PngWriter writer{&out, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, OnPngError, OnPngWarning);
    if (png == nullptr) return "libpng cannot start";
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        out.clear();
        return writer.error.empty() ? "libpng cannot start" : writer.error;
    }
    png_set_write_fn(png, &writer, AppendBytes, NoFlush);
    WritePngRows(png, info, surface, colors, converted);
    png_destroy_write_struct(&png, &info);
    return {};
}

std::string EncodeBmp(const Surface& surface, std::vector<uint8_t>& out) {
    out.clear();
    if (surface.width() == 0 || surface.height() == 0) return "an empty image has no BMP form";
    // Indexed surfaces are written at 8 bits with their colours, 32-bit ones
    // at 24 bits; rows bottom-up, each a multiple of 4 bytes.
    bool indexed = surface.depth() != 32;
    int bits = indexed ? 8 : 24;
    uint32_t rowBytes = uint32_t(((surface.width() * bits + 31) / 32) * 4);
    uint32_t colors = indexed ? 256 : 0;
    uint32_t offset = 14 + 40 + colors * 4;
    uint32_t imageBytes = rowBytes * uint32_t(surface.height());
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageBytes);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, uint32_t(surface.width()));
    Put32(out, uint32_t(surface.height()));
    Put16(out, 1);
    Put16(out, uint32_t(bits));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageBytes);
    Put32(out, 3780);  // 96 dots per inch
    Put32(out, 3780);
    Put32(out, colors);
    Put32(out, 0);
    for (uint32_t i = 0; i < colors; ++i) {
        Rgb c = surface.ColorOf(i);
        out.insert(out.end(), {c.b, c.g, c.r, 0});
    }
    // The pixel rows are written in place, their padding left at zero.
    const size_t start = out.size();
    out.resize(start + size_t(imageBytes), 0);
    const int depth = surface.depth();
    for (int y = surface.height() - 1; y >= 0; --y) {
        const uint8_t* row = surface.Row(y);
        uint8_t* into = out.data() + start + size_t(surface.height() - 1 - y) * rowBytes;
        for (int x = 0; x < surface.width(); ++x) {
            const uint32_t v = RowPixel(row, depth, x);
            if (indexed) {
                *into++ = uint8_t(v);
            } else {
                *into++ = uint8_t(v);
                *into++ = uint8_t(v >> 8);
                *into++ = uint8_t(v >> 16);
            }
        }
    }
    return {};
}

std::string WritePng(const Surface& surface, const std::string& path) {
    std::vector<uint8_t> bytes;
    if (std::string error = EncodePng(surface, bytes); !error.empty()) return error;
    return WriteFile(bytes, path);
}

std::string WriteBmp(const Surface& surface, const std::string& path) {
    std::vector<uint8_t> bytes;
    if (std::string error = EncodeBmp(surface, bytes); !error.empty()) return error;
    return WriteFile(bytes, path);
}

}  // namespace gfx
