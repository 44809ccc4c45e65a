// Offscreen images and palettes, on a 32-bit display and on an 8-bit one
// with 20 fixed colours.
#include "dalvex_test_host.h"

#include "dalvex_errors.h"
#include "offscreen_image.h"
#include "shared_routines.h"

#include <standin/gfx.h>
#include <standin/host_drawing.h>
#include <standin/win32_gdi.h>

#include <cstring>
#include <memory>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::ColorTableEntry;
using dalvex::OffscreenImage;
using dalvex::RGB16;

// A 256-entry table; entry i gets the value i when `inUse` says so.
struct Table {
    Handle handle;
    // The block starts zeroed, so each entry has the value 0 until Set() gives it another. The
    // header's size field holds the index of the last entry, not the count: 256 entries give 255.
    explicit Table(int32_t entries = 256) {
        handle = NewHandle(int32_t(sizeof(dalvex::ColorTableHeader)) + entries * 8);
        std::memset(*handle, 0, size_t(GetHandleSize(handle)));
        dalvex::ColorTableHeader h{};
        h.size = int16_t(entries - 1);
        std::memcpy(*handle, &h, sizeof h);
    }
    ~Table() { DisposeHandle(handle); }
    // The address is worked out from *handle on each use, because a handle's block may move. The
    // index is not checked against the number of entries the constructor was given.
    ColorTableEntry& operator[](int i) {
        return reinterpret_cast<ColorTableEntry*>(*handle + sizeof(dalvex::ColorTableHeader))[i];
    }
    void Set(int i, uint16_t value, uint16_t r, uint16_t g, uint16_t b) { (*this)[i] = {value, r, g, b}; }
};

// A colour of entry i that differs from every other entry's.
RGB16 RampColor(int i) { return {uint16_t(i << 8 | 0x12), uint16_t((255 - i) << 8), uint16_t((i * 7 % 256) << 8)}; }

// Asks for up to 256 entries and shrinks the vector to the number GetPaletteEntries returns, so
// size() tells how many entries the palette holds. A failed call returns 0 and gives an empty
// vector.
std::vector<PALETTEENTRY> EntriesOf(HPALETTE palette) {
    std::vector<PALETTEENTRY> e(256);
    e.resize(GetPaletteEntries(palette, 0, 256, e.data()));
    return e;
}

// The parameter is the screen depth in bits, so each TEST_P below runs once for each depth in the
// instantiation after them.
class OffscreenImages : public DalvexHost, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        // The depth is set before Start() and before the window is fetched. If this assertion
        // fails, SetUp ends here, window_ stays null and the test body is not run, though TearDown
        // still is.
        ASSERT_TRUE(standin::graphics::SetScreenDepth(GetParam()));
        Start();
        window_ = GetWindowPtrFromHWND(host().ClientWindow());
    }
    void TearDown() override {
        standin::graphics::Reset();
        DalvexHost::TearDown();
    }
    GrafPtr window_ = nullptr;
};

TEST_P(OffscreenImages, TheScreenReportsItsDepth) { EXPECT_EQ(dalvex::ScreenBitsPerPixel(), GetParam()); }

TEST_P(OffscreenImages, NoRectangleOrAPortTheHostCannotMakeGivesMinus2) {
    auto image = std::unique_ptr<OffscreenImage>(new OffscreenImage);
    EXPECT_EQ(image->Allocate(window_, nullptr, nullptr, 8), -2);
    const HostRect r = {0, 0, 10, 10};
    // A depth the host has no images of: its port is never made, and nothing
    // is drawn through it.
    EXPECT_EQ(image->Allocate(window_, &r, nullptr, 7), -2);
    EXPECT_EQ(image->record.port, nullptr);
}

TEST_P(OffscreenImages, WithoutAPaletteThereAreNoPaletteColours) {
    OffscreenImage image;
    const HostRect r = {0, 0, 4, 4};
    ASSERT_EQ(image.Allocate(window_, &r, nullptr, 8), 0);
    RGB16 colors[256];
    // A marker value: the call must fail without touching the caller's array, so red is still 1
    // afterwards.
    colors[0] = {1, 2, 3};
    EXPECT_EQ(image.GetPaletteColors(colors), dalvex::kErrorNoPalette);
    EXPECT_EQ(colors[0].red, 1);
}

TEST_P(OffscreenImages, PaletteColoursAreTheWindowsEntriesWidenedTo16Bits) {
    Table table;
    // The entries from 50 on keep the value 0 and so are not in use; the palette may then have
    // fewer than 256 entries.
    for (int i = 0; i < 50; ++i) table.Set(i, uint16_t(i), RampColor(i).red, RampColor(i).green, RampColor(i).blue);
    OffscreenImage image;
    const HostRect r = {0, 0, 4, 4};
    ASSERT_EQ(image.Allocate(window_, &r, table.handle, 8), 0);
    // The expected colours are read back from the palette, not taken from RampColor, because on an
    // 8-bit screen some palette places go to the system's fixed colours.
    const std::vector<PALETTEENTRY> entries = EntriesOf(image.palette);
    RGB16 colors[256];
    ASSERT_EQ(image.GetPaletteColors(colors), 0);
    for (size_t i = 0; i < 256; ++i) {
        // Each 8-bit component moves to the high byte with zeros below it, so 0xAB becomes 0xAB00
        // and not 0xABAB. Indices past the palette's end must come out black, which means the call
        // fills 256 colours whatever the palette's size.
        const RGB16 expected = i < entries.size()
                                   ? RGB16{uint16_t(entries[i].peRed << 8), uint16_t(entries[i].peGreen << 8),
                                           uint16_t(entries[i].peBlue << 8)}
                                   : RGB16{0, 0, 0};
        EXPECT_EQ(colors[i].red, expected.red) << i;
        EXPECT_EQ(colors[i].green, expected.green) << i;
        EXPECT_EQ(colors[i].blue, expected.blue) << i;
    }
}

TEST_P(OffscreenImages, APickBufferCoversFourByFourPixelsAroundThePoint) {
    OffscreenImage image;
    // The point is given as v 10, h 20. The rectangle runs from two pixels before it to two after,
    // with right and bottom excluded: columns 18 to 21 and rows 8 to 11.
    ASSERT_EQ(image.AllocatePickBuffer({10, 20}), 0);
    EXPECT_EQ(image.imageRect.left, 18);
    EXPECT_EQ(image.imageRect.top, 8);
    EXPECT_EQ(image.imageRect.right, 22);
    EXPECT_EQ(image.imageRect.bottom, 12);
    // Allocating the pick buffer leaves its port current, so the drawing calls below land in it
    // without a SetPort.
    GrafPtr current;
    GetPort(&current);
    EXPECT_EQ(current, image.record.port);
    EXPECT_EQ(image.AnyPixelSet(), 0);
    // An edge drawn through the buffer's corner sets a pixel (white, which
    // is not index 0 of the buffer's grey ramp).
    const RGB16 white = {0xFFFF, 0xFFFF, 0xFFFF};
    dalvex::gSetForegroundColor(&white);
    // The line starts at (17, 7), outside the buffer, and ends on (18, 8), its top left pixel.
    // That one pixel is enough for AnyPixelSet() to answer 1.
    MoveTo(17, 7);
    QZLineTo(18, 8);
    EXPECT_EQ(image.AnyPixelSet(), 1);
}

TEST_P(OffscreenImages, FillFromMatrixWritesIndicesRowByRowUpwardsInMemory) {
    OffscreenImage image;
    const HostRect r = {0, 0, 2, 3};
    ASSERT_EQ(image.Allocate(window_, &r, nullptr, 8), 0);
    const double values[6] = {0, 0.5, 1, -0.5, 2, 0.25};
    // The range 0 to 1 maps linearly to the indices 10 to 20: 0.5 gives 10 + 0.5 * 10 = 15, and
    // 0.25 gives 12.5, stored as 12. Values outside the range carry on along the same line, so
    // -0.5 gives 5 and 2 gives 30.
    image.FillFromMatrix(values, 0, 1, dalvex::kMatrixFloat64, 10, 20);

    Ptr base = image.GetPixelBase();
    ASSERT_NE(base, nullptr);
    // The top row's address and a negative count: rows lie bottom-up.
    EXPECT_LT(image.RowBytes(), 0);
    const int32_t stride = -image.RowBytes();
    const uint8_t* top = reinterpret_cast<const uint8_t*>(base);
    const uint8_t row0[3] = {10, 15, 20};
    const uint8_t row1[3] = {5, 30, 12};  // outside the range: not clamped
    EXPECT_EQ(std::memcmp(top, row0, 3), 0);
    EXPECT_EQ(std::memcmp(top - stride, row1, 3), 0);
    // The padding is what to add to a pointer that has just passed a row's last pixel. With a
    // stride of 4 it is -4 - 3 = -7, which leads from top + 3 to top - 4, the start of the next
    // row down.
    EXPECT_EQ(image.rowPadding, image.RowBytes() - 3);

    // What the port shows agrees: its first row is the matrix's first.
    auto surface = standin::PortSurface(image.record.port);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->Pixel(1, 0), 15u);
    EXPECT_EQ(surface->Pixel(2, 1), 12u);

    // Floats read the same way; other number types write nothing.
    const float floats[6] = {1, 1, 1, 1, 1, 1};
    image.FillFromMatrix(floats, 0, 1, dalvex::kMatrixFloat32, 10, 20);
    EXPECT_EQ(top[0], 20);
    // The first value is 0 and would have been written as 10, so the 20 left by the floats shows
    // that number type 3 changed nothing.
    image.FillFromMatrix(values, 0, 1, 3, 10, 20);
    EXPECT_EQ(top[0], 20);

    Ptr pixels = nullptr;
    int32_t height = 0, width = 0, depth = 0, padding = -1;
    EXPECT_EQ(image.GetPixels(&pixels, &height, &width, &depth, &padding), 0);
    EXPECT_EQ(pixels, base);
    // After GetPixels the row count is positive, where it was negative before the call, and the
    // padding it hands out follows the new sign. Code that steps through rows must not keep a
    // count read earlier.
    EXPECT_EQ(image.RowBytes(), stride);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(depth, 8);
    EXPECT_EQ(padding, stride - 3);
}

TEST_P(OffscreenImages, CopyToPortCopiesOneToOneOrStretches) {
    Table table;
    // The table holds the very colours drawn below, so the 8-bit image has an exact entry for each
    // of them.
    table.Set(0, 0, 0xFFFF, 0xFFFF, 0xFFFF);
    table.Set(1, 1, 0xFFFF, 0, 0);
    table.Set(2, 2, 0, 0, 0xFFFF);
    OffscreenImage image;
    const HostRect r = {5, 5, 15, 25};  // 20 wide, 10 high
    ASSERT_EQ(image.Allocate(window_, &r, table.handle, 8), 0);
    const RGB16 red = {0xFFFF, 0, 0};
    const RGB16 blue = {0, 0, 0xFFFF};
    // Fills the image with red and directs drawing into it until RestorePort(). The image keeps
    // the coordinates of its rectangle, so the left half is columns 5 to 14 and not 0 to 9.
    image.BeginDrawing(&r, 0, &red);
    const HostRect left = {5, 5, 15, 15};
    dalvex::gSetForegroundColor(&blue);
    PaintRect(&left);
    image.RestorePort();

    auto screen = standin::PortSurface(window_);
    ASSERT_NE(screen, nullptr);
    // Without a rectangle the image goes to its own place in the window. Columns 14 and 15 lie on
    // either side of the colour edge, and (24, 14) is the last pixel copied.
    image.CopyToPort(window_, nullptr);
    EXPECT_EQ(screen->ColorAt(14, 6), (gfx::Rgb{0, 0, 255}));
    EXPECT_EQ(screen->ColorAt(15, 6), (gfx::Rgb{255, 0, 0}));
    EXPECT_EQ(screen->ColorAt(24, 14), (gfx::Rgb{255, 0, 0}));

    const HostRect wide = {30, 5, 40, 45};  // twice as wide
    image.CopyToPort(window_, &wide);
    // Stretched from 20 to 40 columns, the blue half covers 20 of them, 5 to 24, so the edge now
    // lies between 24 and 25.
    EXPECT_EQ(screen->ColorAt(5 + 19, 31), (gfx::Rgb{0, 0, 255}));
    EXPECT_EQ(screen->ColorAt(5 + 20, 31), (gfx::Rgb{255, 0, 0}));
    EXPECT_EQ(screen->ColorAt(44, 39), (gfx::Rgb{255, 0, 0}));

    // No port: nothing.
    image.CopyToPort(nullptr, nullptr);
}

TEST_P(OffscreenImages, TheImagePortSelectorsFollowOnlyBitZeroOfTheDebugMode) {
    OffscreenImage image;
    const HostRect r = {0, 0, 4, 4};
    ASSERT_EQ(image.Allocate(window_, &r, nullptr, 8), 0);
    struct Case {
        int32_t mode;
        bool selects;
    } cases[] = {{0, true}, {2, true}, {0x80, true}, {1, false}, {3, false}};
    for (const Case& c : cases) {
        dalvex::gDebugMode = c.mode;
        // Each selector is called with a different port current, so a selector that does nothing
        // is told apart from one that selects.
        SetPort(window_);
        image.SelectImagePort();
        GrafPtr current;
        GetPort(&current);
        EXPECT_EQ(current == image.record.port, c.selects) << c.mode;
        SetPort(image.record.port);
        image.SelectSavedPort();
        GetPort(&current);
        EXPECT_EQ(current == image.savedPort, c.selects) << c.mode;
    }
    // The mode is a global that outlives this test. The checks in the loop are EXPECTs, so a
    // failed one still lets this line put the mode back.
    dalvex::gDebugMode = 0;
}

TEST_P(OffscreenImages, DeletingAnImageKeepsTheCurrentPort) {
    auto image = std::unique_ptr<OffscreenImage>(new OffscreenImage);
    const HostRect r = {0, 0, 4, 4};
    ASSERT_EQ(image->Allocate(window_, &r, nullptr, 8), 0);
    // A third port, neither the image's nor the window it was allocated for, so the check would
    // notice a destructor that put the saved port back.
    GrafPtr other = GetWindowPtrFromHWND(host().FrameWindow());
    SetPort(other);
    image.reset();
    GrafPtr current;
    GetPort(&current);
    EXPECT_EQ(current, other);
}

TEST_P(OffscreenImages, ADibSectionCarriesTheTablesColoursAndDrawsWithStretchDIBits) {
    Table table;
    table.Set(1, 1, 0xFFFF, 0, 0);
    OffscreenImage image;
    const HostRect r = {2, 3, 6, 9};  // 6 wide, 4 high
    ASSERT_EQ(image.AllocateDibSection(&r, table.handle, 8), 0);
    const BITMAPINFOHEADER& h = image.bitmapInfo->bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 6);
    EXPECT_EQ(h.biHeight, -4);  // top-down
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biXPelsPerMeter, 96 * 39);
    EXPECT_EQ(h.biClrUsed, 256u);
    EXPECT_EQ(image.bitmapInfo->bmiColors[1].rgbRed, 255);
    EXPECT_EQ(image.bitmapInfo->bmiColors[1].rgbBlue, 0);
    EXPECT_EQ(image.imageRect.left, 3);
    // Row 0 of a top-down DIB is its top row.
    std::memset(image.dibBits, 0, 8 * 4);
    // Rows of a DIB are padded to a multiple of 4 bytes, so six 8-bit pixels take 8. This sets the
    // second pixel of the top row to entry 1, red; the rest stay at entry 0, which is black in the
    // zeroed table.
    static_cast<uint8_t*>(image.dibBits)[1] = 1;
    HDC dc = GetDC(host().ClientWindow());
    image.DrawDibSection(&r, dc);
    ReleaseDC(host().ClientWindow(), dc);
    auto screen = standin::PortSurface(window_);
    EXPECT_EQ(screen->ColorAt(3 + 1, 2), (gfx::Rgb{255, 0, 0}));
    EXPECT_EQ(screen->ColorAt(3, 2), (gfx::Rgb{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(ScreenDepths, OffscreenImages, ::testing::Values(32, 8),
                         [](const auto& info) { return "Bits" + std::to_string(info.param); });

class Palettes : public DalvexHost {
protected:
    void TearDown() override {
        // Undoes the 8-bit depth that one of these tests sets, so the others do not depend on the
        // order they run in.
        standin::graphics::Reset();
        DalvexHost::TearDown();
    }
};

TEST_F(Palettes, OnADeepScreenEveryEntryInUseBecomesAPaletteEntry) {
    Table table;
    for (int i = 0; i < 256; ++i) table.Set(i, uint16_t(i), RampColor(i).red, RampColor(i).green, RampColor(i).blue);
    HPALETTE palette = dalvex::MakePaletteFromColorTable(table.handle);
    ASSERT_NE(palette, nullptr);
    const auto entries = EntriesOf(palette);
    ASSERT_EQ(entries.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(entries[i].peRed, RampColor(i).red >> 8) << i;
        EXPECT_EQ(entries[i].peGreen, RampColor(i).green >> 8) << i;
        EXPECT_EQ(entries[i].peBlue, RampColor(i).blue >> 8) << i;
        // PC_NOCOLLAPSE keeps Windows from merging an entry with a matching colour already in the
        // system palette, so each one gets a place of its own while unused places last.
        EXPECT_EQ(entries[i].peFlags, PC_NOCOLLAPSE) << i;
    }
    // The caller owns the palette that MakePaletteFromColorTable returns and has to delete it.
    DeleteObject(palette);
}

TEST_F(Palettes, EntriesNotInUseAreLeftOut) {
    Table table;
    for (int i = 0; i < 256; ++i) table.Set(i, i < 200 ? uint16_t(i) : 0, RampColor(i).red, 0, 0);
    HPALETTE palette = dalvex::MakePaletteFromColorTable(table.handle);
    const auto entries = EntriesOf(palette);
    ASSERT_EQ(entries.size(), 200u);
    EXPECT_EQ(entries[199].peRed, RampColor(199).red >> 8);
    DeleteObject(palette);
    // Entry 0 counts whatever its value.
    Table zero;
    // All 256 entries have the value 0 here, yet one palette entry comes out: the value marks an
    // entry as unused from index 1 on.
    zero.Set(0, 0, 0x8000, 0, 0);
    palette = dalvex::MakePaletteFromColorTable(zero.handle);
    ASSERT_EQ(EntriesOf(palette).size(), 1u);
    EXPECT_EQ(EntriesOf(palette)[0].peRed, 0x80);
    DeleteObject(palette);
}

TEST_F(Palettes, OnAnEightBitScreenTheFixedColoursKeepBothEnds) {
    ASSERT_TRUE(standin::graphics::SetScreenDepth(8));
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, NUMRESERVED), 20);
    PALETTEENTRY system[256];
    ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, system), 256u);
    ReleaseDC(nullptr, screen);

    Table table;
    for (int i = 0; i < 256; ++i) table.Set(i, uint16_t(i), RampColor(i).red, RampColor(i).green, RampColor(i).blue);
    HPALETTE palette = dalvex::MakePaletteFromColorTable(table.handle);
    const auto entries = EntriesOf(palette);
    ASSERT_EQ(entries.size(), 256u);
    // The 20 fixed colours take ten places at each end, which leaves 256 - 20 = 236 in between.
    // Table entries 0 to 235 go to places 10 to 245, and entries 236 to 255 find no room.
    for (int i = 0; i <= 235; ++i) {
        EXPECT_EQ(entries[10 + i].peRed, RampColor(i).red >> 8) << i;
        EXPECT_EQ(entries[10 + i].peBlue, RampColor(i).blue >> 8) << i;
    }
    // The first and last place of each fixed block, compared with what the system palette held
    // before the palette was made.
    for (int i : {0, 9, 246, 255}) {
        EXPECT_EQ(entries[i].peRed, system[i].peRed) << i;
        EXPECT_EQ(entries[i].peGreen, system[i].peGreen) << i;
        EXPECT_EQ(entries[i].peBlue, system[i].peBlue) << i;
    }
    DeleteObject(palette);
}

TEST_F(Palettes, ATableShorterThanItsSizeFieldIsReadOnlyAsFarAsItGoes) {
    // The size field claims 256 entries; the block holds 10.
    Table short10(10);
    dalvex::ColorTableHeader h{};
    h.size = 255;
    // Overwrites the header the constructor wrote, whose size field was 9. The reader has to limit
    // itself by the handle's size as well, or it would run past the tenth entry and out of the
    // block.
    std::memcpy(*short10.handle, &h, sizeof h);
    for (int i = 0; i < 10; ++i) short10.Set(i, uint16_t(i), 0x1000, 0x2000, 0x3000);
    HPALETTE palette = dalvex::MakePaletteFromColorTable(short10.handle);
    EXPECT_EQ(EntriesOf(palette).size(), 10u);
    DeleteObject(palette);
}

TEST_F(Palettes, NewColorTablesHold256EmptyEntries) {
    Start();
    Handle table = dalvex::NewColorTable256();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(GetHandleSize(table), 2064);  // 8 bytes more than header and entries
    int16_t size;
    std::memcpy(&size, *table + 6, 2);
    EXPECT_EQ(size, 255);
    // The loop starts after the 8-byte header and also covers the 8 bytes beyond the last entry,
    // which must be zero too.
    for (int i = 8; i < 2064; ++i) ASSERT_EQ((*table)[i], 0) << i;
    DisposeHandle(table);
    // When memory runs out the result is null, so callers have to check it before using the table.
    host().Memory().FailAllocations(0, 1);
    EXPECT_EQ(dalvex::NewColorTable256(), nullptr);
}

TEST_F(Palettes, BitLengthGivesThePlotTypesItem) {
    // The result is the position of the highest set bit, counted from 1: 3 is binary 11 and gives
    // 2, 16 is 10000 and gives 5. Zero has no set bit and gives 0.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {16, 5}, {256, 9}, {0x40000000, 31}};
    for (auto [value, bits] : cases) EXPECT_EQ(dalvex::BitLength(value), bits) << value;
}

}  // namespace
}  // namespace dalvex_test
