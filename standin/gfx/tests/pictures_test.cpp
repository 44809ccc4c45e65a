// Pictures replayed scaled, and surfaces written as PNG and BMP files.
#include <gfx/image_file.h>
#include <gfx/picture.h>

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Three calls are recorded into a 100 by 100 frame, replayed into a surface half that size and
// probed just inside and just outside each scaled edge, so an error of one pixel shows.
TEST(Pictures, APictureRecordedAt100IsReplayedAt50WithItsPixelsScaled) {
    gfx::Picture picture;
    picture.frame = {0, 0, 100, 100};
    {
        gfx::PictureCanvas recorder(picture);
        recorder.FillRect({10, 20, 50, 60}, gfx::Paint{{255, 0, 0}});
        // The pen hangs down from the line, so at full size it covers rows 90 to 93; halved, these
        // are rows 45 and 46, and row 47 stays white.
        recorder.Line({0, 90}, {99, 90}, {4, 4}, gfx::Paint{{0, 0, 255}});
        recorder.FillOval({60, 60, 100, 100}, gfx::Paint{{0, 255, 0}});
    }
    ASSERT_EQ(picture.ops.size(), 3u);
    gfx::Surface half(50, 50, 32);
    gfx::SurfaceCanvas canvas(half);
    canvas.FillRect(half.Bounds(), gfx::Paint{{255, 255, 255}});
    // The frame is mapped onto the destination rectangle, here 100 to 50, so each coordinate and
    // the pen size are halved.
    gfx::Replay(picture, canvas, half.Bounds());
    auto colour = [&](int x, int y) { return half.ColorAt(x, y); };
    const gfx::Rgb red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0}, white{255, 255, 255};
    // [10,50) x [20,60) becomes [5,25) x [10,30).
    EXPECT_EQ(colour(5, 10), red);
    EXPECT_EQ(colour(24, 29), red);
    EXPECT_EQ(colour(4, 10), white);
    EXPECT_EQ(colour(25, 10), white);
    EXPECT_EQ(colour(5, 30), white);
    // The 4-pixel pen becomes 2 pixels at row 45.
    EXPECT_EQ(colour(0, 45), blue);
    EXPECT_EQ(colour(49, 46), blue);
    EXPECT_EQ(colour(10, 47), white);
    EXPECT_EQ(colour(40, 40), green);  // the oval's centre
    EXPECT_EQ(colour(30, 30), white);  // outside its corner
    // Replayed at the frame's size it draws what the calls drew.
    gfx::Surface full = gfx::Render(picture, 8);
    // An 8-bit surface can show only colours of its palette, so the expected value is the entry
    // nearest to red, not red itself.
    EXPECT_EQ(full.ColorAt(10, 20), full.palette().colors[size_t(full.palette().Nearest(red))]);
    EXPECT_EQ(full.width(), 100);
}

TEST(Pictures, ImagesAreKeptByValueAndReplayedScaled) {
    auto image = std::make_shared<gfx::Surface>(4, 4, 32);
    image->SetPixel(3, 3, 0xFF0000);
    gfx::Picture picture;
    picture.frame = {0, 0, 8, 8};
    {
        gfx::PictureCanvas recorder(picture);
        recorder.DrawImage(image, image->Bounds(), {0, 0, 8, 8});
    }
    image->SetPixel(3, 3, 0);  // later changes of the source do not reach the picture
    gfx::Surface out(16, 16, 32);
    gfx::SurfaceCanvas canvas(out);
    gfx::Replay(picture, canvas, out.Bounds());
    // Two scalings add up: 4 pixels go to 8 in the picture and to 16 in the output, so each source
    // pixel becomes a 4 by 4 block. Source pixel (3,3) fills 12 to 15 both ways, and (11,11) still
    // belongs to the blank (2,2).
    EXPECT_EQ(out.Pixel(15, 15), 0xFF0000u);
    EXPECT_EQ(out.Pixel(11, 11), 0u);
    EXPECT_EQ(out.Pixel(12, 12), 0xFF0000u);
}

// Reads a PNG back with libpng: its size and the RGB of every pixel.
bool ReadPng(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<gfx::Rgb>& pixels) {
    png_image image{};
    // libpng refuses the structure unless the version is set before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    // Set after the header is read, which stores the file's own format here, and before the buffer
    // is sized, since PNG_IMAGE_SIZE depends on it. Every depth then arrives as three bytes per
    // pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) return false;
    width = int(image.width);
    height = int(image.height);
    pixels.clear();
    for (size_t i = 0; i + 2 < buffer.size(); i += 3) pixels.push_back({buffer[i], buffer[i + 1], buffer[i + 2]});
    return true;
}

TEST(ImageFiles, PngAndBmpHoldThePixelsOfEveryDepth) {
    for (int depth : {1, 8, 32}) {
        gfx::Surface s(5, 3, depth);
        gfx::SurfaceCanvas canvas(s);
        canvas.FillRect(s.Bounds(), gfx::Paint{{255, 255, 255}});
        // The black block lies off centre in the 5 by 3 surface, so mirrored or flipped rows would
        // not match.
        canvas.FillRect({1, 1, 3, 3}, gfx::Paint{{0, 0, 0}});
        std::vector<uint8_t> png;
        // The encoders return an error text; an empty one means success.
        ASSERT_EQ(gfx::EncodePng(s, png), "") << depth;
        int w = 0, h = 0;
        std::vector<gfx::Rgb> pixels;
        ASSERT_TRUE(ReadPng(png, w, h, pixels)) << depth;
        EXPECT_EQ(w, 5);
        EXPECT_EQ(h, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(pixels[size_t(y * 5 + x)], s.ColorAt(x, y)) << depth << " " << x << "," << y;
        std::vector<uint8_t> bmp;
        ASSERT_EQ(gfx::EncodeBmp(s, bmp), "");
        // The two BMP headers take 14 and 40 bytes, so the reads below stay in range.
        ASSERT_GE(bmp.size(), 54u);
        EXPECT_EQ(bmp[0], 'B');
        uint32_t offset = bmp[10] | bmp[11] << 8;
        // The bottom row comes first: pixel (1, 2) is black, (0, 2) white.
        int bpp = depth == 32 ? 3 : 1;
        // Skips pixel (0, 2): at depth 32 the file is expected to hold three bytes per pixel.
        size_t first = offset + size_t(bpp);
        if (depth == 32) EXPECT_EQ(bmp[first], 0);
        else EXPECT_EQ(bmp[first], uint8_t(s.Pixel(1, 2)));
    }
    gfx::Surface empty(0, 0, 8);
    std::vector<uint8_t> none;
    EXPECT_NE(gfx::EncodePng(empty, none), "");
    EXPECT_NE(gfx::WritePng(gfx::Surface(2, 2, 8), "/nonexistent-folder/x.png"), "");
}

}  // namespace
