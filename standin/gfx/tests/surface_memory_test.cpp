// Pixel memory over a long run: windows and images come and go at a few
// sizes for as long as the program runs, thousands of times in a script or
// a sweep, and each new one is made and starts blank.
#include <gfx/surface.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool Blank(const gfx::Surface& s, int y) {
    const uint8_t* row = s.Row(y);
    return std::all_of(row, row + s.stride(), [](uint8_t b) { return b == 0; });
}

// A gigabyte of pixels in all, made 4 MB at a time, each surface drawn on
// before it goes.
TEST(SurfaceMemory, SurfacesOfOneSizeMadeAndDroppedAGigabyteOverAreEachMadeBlank) {
    constexpr int kSide = 2048;
    for (int k = 0; k < 256; ++k) {
        gfx::Surface s(kSide, kSide, 8);
        ASSERT_TRUE(s.made()) << "surface " << k;
        ASSERT_TRUE(Blank(s, 0) && Blank(s, kSide / 2) && Blank(s, kSide - 1)) << "surface " << k;
        s.Fill(0xAB);
    }
}

// Surfaces of two sizes in turn, as a window and its offscreen image: a
// surface's memory is its own while it lives, and the other's drawing never
// shows in it.
TEST(SurfaceMemory, SurfacesOfTwoSizesInTurnKeepTheirOwnPixels) {
    for (int k = 0; k < 8; ++k) {
        gfx::Surface window(400, 300, 8), image(300, 400, 32);
        ASSERT_TRUE(Blank(window, 150) && Blank(image, 200)) << "round " << k;
        window.Fill(7);
        image.Fill(0x123456);
        EXPECT_EQ(window.Pixel(399, 299), 7u);
        EXPECT_EQ(image.Pixel(299, 399), 0x123456u);
        gfx::Surface grown = window.Clone();
        grown.Resize(600, 300, 9);
        EXPECT_EQ(grown.Pixel(399, 0), 7u);
        EXPECT_EQ(grown.Pixel(400, 0), 9u);
        EXPECT_EQ(window.Pixel(0, 0), 7u);
    }
}

}  // namespace
