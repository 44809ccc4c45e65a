// GDI over the raster stand-in: the device's capabilities at both screen
// depths, palettes and nearest-index matching, DIB sections and stretched
// copies, text metrics, and the WM_PAINT rule.
#include "user_test_support.h"

#include <standin/gfx.h>
#include <standin/win32_gdi.h>

#include <vector>

namespace {

using namespace user_test;
namespace win32 = standin::win32;
namespace graphics = standin::graphics;

class GdiTest : public UserTest {
protected:
    // A visible 200 x 100 window of a class of its own whose background
    // brush is white.
    HWND WhiteWindow(const char* className) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = module;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = className;
        EXPECT_NE(RegisterClassA(&wc), 0);
        return CreateWindowExA(0, className, className, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr, module, nullptr);
    }
};

TEST_F(GdiTest, TheScreenIs1024By768At96DotsPerInchAt32Or8Bits) {
    struct {
        int depth;
        int bits, reserved, sizePalette;
        bool palette;
    } const table[] = {{32, 32, 0, 0, false}, {8, 8, 20, 256, true}};
    for (const auto& t : table) {
        ASSERT_TRUE(graphics::SetScreenDepth(t.depth));
        HDC screen = GetDC(nullptr);
        EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), t.bits);
        EXPECT_EQ(GetDeviceCaps(screen, NUMRESERVED), t.reserved);
        EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), t.sizePalette);
        EXPECT_EQ((GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0, t.palette);
        EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
        EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
        EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1024);
        EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 768);
        EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    }
    EXPECT_FALSE(graphics::SetScreenDepth(16));
}

// A 256-entry palette laid out for an 8-bit screen: the system's fixed
// colours at both ends, a grey ramp of 236 colours between them.
HPALETTE GreyRampPalette(HDC dc, std::vector<PALETTEENTRY>& entries) {
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 10, lp->palPalEntry), 10u);
    EXPECT_EQ(GetSystemPaletteEntries(dc, 246, 10, lp->palPalEntry + 246), 10u);
    for (int i = 0; i < 236; ++i) {
        uint8_t v = uint8_t(i * 255 / 235);
        lp->palPalEntry[10 + i] = {v, v, v, PC_NOCOLLAPSE};
    }
    entries.assign(lp->palPalEntry, lp->palPalEntry + 256);
    return CreatePalette(lp);
}

TEST_F(GdiTest, OnAnEightBitScreenAPaletteColourIsNeverMatchedToAReservedEntry) {
    graphics::SetScreenDepth(8);
    HDC screen = GetDC(nullptr);
    std::vector<PALETTEENTRY> entries;
    HPALETTE palette = GreyRampPalette(screen, entries);
    ASSERT_NE(palette, nullptr);
    // Black and white are fixed colours too (entries 0 and 255), yet the
    // ramp's own black and white answer the ramp's entries.
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(0, 0, 0)), 10u);
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(255, 255, 255)), 245u);
    for (int i = 10; i < 246; ++i) {
        const PALETTEENTRY& e = entries[size_t(i)];
        UINT index = GetNearestPaletteIndex(palette, RGB(e.peRed, e.peGreen, e.peBlue));
        EXPECT_GE(index, 10u) << i;
        EXPECT_LT(index, 246u) << i;
        EXPECT_EQ(entries[index].peRed, e.peRed) << i;
    }
    // A colour only the fixed entries have is theirs.
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(255, 0, 0)), 249u);
    // Realised in the foreground, the ramp takes the free entries, less the
    // four colours the fixed entries have already (black, 128 and 192 grey,
    // white).
    SelectPalette(screen, palette, FALSE);
    EXPECT_EQ(RealizePalette(screen), 232u);
    PALETTEENTRY system[256];
    ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, system), 256u);
    EXPECT_EQ(system[10].peRed, entries[11].peRed);
    EXPECT_EQ(system[0].peRed, 0);
    EXPECT_EQ(system[249].peRed, 255);
    // In the background it takes nothing.
    SelectPalette(screen, palette, TRUE);
    EXPECT_EQ(RealizePalette(screen), 0u);
    ReleaseDC(nullptr, screen);
    // A 32-bit screen has no system palette.
    graphics::SetScreenDepth(32);
    EXPECT_EQ(GetSystemPaletteEntries(nullptr, 0, 10, system), 0u);
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(0, 0, 0)), 0u);
    EXPECT_TRUE(DeleteObject(palette));
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(0, 0, 0)), CLR_INVALID);
}

TEST_F(GdiTest, DibSectionsCopyOneToOneAndStretchedWithTheirColours) {
    std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    info->bmiHeader = {40, 4, 2, 1, 8, BI_RGB, 0, 3780, 3780, 256, 0};
    auto* colors = info->bmiColors;
    colors[1] = {0, 0, 255, 0};  // red (B, G, R)
    colors[2] = {255, 0, 0, 0};  // blue
    HDC memory = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    // Bottom-up: the first row in memory is the bottom one.
    auto* b = static_cast<uint8_t*>(bits);
    b[0] = 1;      // bottom-left red
    b[4 + 3] = 2;  // top-right blue
    SelectObject(memory, bitmap);
    HWND window = Recorder(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HDC dc = GetDC(window);
    ASSERT_TRUE(BitBlt(dc, 10, 10, 4, 2, memory, 0, 0, SRCCOPY));
    ASSERT_TRUE(StretchBlt(dc, 20, 20, 8, 4, memory, 0, 0, 4, 2, SRCCOPY));
    auto surface = win32::WindowSurface(window);
    EXPECT_EQ(surface->ColorAt(10, 11), (gfx::Rgb{255, 0, 0}));
    EXPECT_EQ(surface->ColorAt(13, 10), (gfx::Rgb{0, 0, 255}));
    EXPECT_EQ(surface->ColorAt(21, 23), (gfx::Rgb{255, 0, 0}));
    EXPECT_EQ(surface->ColorAt(27, 20), (gfx::Rgb{0, 0, 255}));
    EXPECT_EQ(surface->ColorAt(22, 23), (gfx::Rgb{0, 0, 0}));
    // The same bits drawn top-down by StretchDIBits land upside down.
    info->bmiHeader.biHeight = -2;
    EXPECT_EQ(StretchDIBits(dc, 40, 40, 4, 2, 0, 0, 4, 2, bits, info, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(surface->ColorAt(40, 40), (gfx::Rgb{255, 0, 0}));
    EXPECT_EQ(surface->ColorAt(43, 41), (gfx::Rgb{0, 0, 255}));
    // Shapes the layer cannot hold are refused.
    info->bmiHeader.biBitCount = 24;
    EXPECT_EQ(CreateDIBSection(memory, info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    ReleaseDC(window, dc);
    DeleteDC(memory);
    EXPECT_TRUE(DeleteObject(bitmap));
}

// Pixels a 32-bit process cannot hold: a DIB section of that size is
// refused with the out-of-memory error, and a window that large has no
// pixels (its paint and its drawing show nothing) until it is made smaller.
TEST_F(GdiTest, PixelsLargerThanTheAddressSpaceAreRefusedWithoutACrash) {
    for (int screen : {32, 8}) {
        SCOPED_TRACE(::testing::Message() << screen << "-bit screen");
        graphics::SetScreenDepth(screen);
        std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
        HDC memory = CreateCompatibleDC(nullptr);
        for (WORD bits : {WORD(32), WORD(8)}) {
            info->bmiHeader = {40, 32767, 32767, 1, bits, BI_RGB, 0, 3780, 3780, 0, 0};
            void* pixels = &block;
            SetLastError(0);
            EXPECT_EQ(CreateDIBSection(memory, info, DIB_RGB_COLORS, &pixels, nullptr, 0), nullptr) << bits;
            EXPECT_EQ(pixels, nullptr);
            EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
        }
        DeleteDC(memory);

        HWND window = WhiteWindow(screen == 32 ? "Huge32" : "Huge8");
        ASSERT_TRUE(MoveWindow(window, 0, 0, 32767, 32767, TRUE));
        win32::PumpMessages();
        HDC dc = GetDC(window);
        RECT all{0, 0, 32767, 32767};
        EXPECT_NE(FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
        EXPECT_FALSE(win32::WindowSurface(window)->made());
        EXPECT_EQ(win32::WindowSurface(window)->width(), 0);
        EXPECT_EQ(win32::SnapshotWindow(window).width(), 0);

        ASSERT_TRUE(MoveWindow(window, 0, 0, 200, 100, TRUE));
        win32::PumpMessages();
        FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        auto surface = win32::WindowSurface(window);
        EXPECT_TRUE(surface->made());
        RECT client{};
        GetClientRect(window, &client);
        EXPECT_EQ(surface->width(), client.right);
        EXPECT_EQ(surface->ColorAt(client.right - 1, client.bottom - 1), (gfx::Rgb{0, 0, 0}));
        ReleaseDC(window, dc);
    }
}

TEST_F(GdiTest, TextMetricsComeFromTheBitmapFont) {
    HWND window = Recorder();
    HDC dc = GetDC(window);
    TEXTMETRICA tm;
    SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent, 13);
    EXPECT_EQ(tm.tmDescent, 3);
    EXPECT_EQ(tm.tmAveCharWidth, 10);
    LOGFONTA lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectA(&lf);
    SelectObject(dc, font);
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmAscent, 10);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    ReleaseDC(window, dc);
    DeleteObject(font);
}

TEST_F(GdiTest, BrushesFillAndFrameAndTheRecordHoldsEachCall) {
    HWND window = Recorder(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HDC dc = GetDC(window);
    POINT origin{};
    ASSERT_TRUE(GetViewportOrgEx(dc, &origin));
    EXPECT_EQ(origin.x, 0);
    graphics::RecordCalls(true);
    RECT r{2, 3, 6, 5};
    EXPECT_EQ(FillRect(dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
    RECT f{10, 10, 20, 20};
    EXPECT_EQ(FrameRect(dc, &f, reinterpret_cast<HBRUSH>(COLOR_ACTIVECAPTION + 1)), 1);
    auto calls = graphics::RecordedCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find("FillRect [2,3,6,5) #000000 copy"), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find("FrameRect [10,10,20,20) pen 1x1 #000080"), std::string::npos) << calls[1];
    auto surface = win32::WindowSurface(window);
    EXPECT_EQ(surface->ColorAt(2, 3), (gfx::Rgb{0, 0, 0}));
    EXPECT_EQ(surface->ColorAt(6, 3), (gfx::Rgb{255, 255, 255}));
    EXPECT_EQ(surface->ColorAt(10, 15), (gfx::Rgb{0, 0, 128}));
    EXPECT_EQ(surface->ColorAt(11, 15), (gfx::Rgb{255, 255, 255}));
    // A system icon is a framed square.
    EXPECT_TRUE(DrawIcon(dc, 40, 40, LoadIconA(nullptr, IDI_APPLICATION)));
    EXPECT_EQ(surface->ColorAt(40, 40), (gfx::Rgb{0, 0, 0}));
    EXPECT_TRUE(DestroyIcon(LoadIconA(nullptr, IDI_APPLICATION)));
    ReleaseDC(window, dc);
}

// BeginPaint erases only what was invalidated with erasing, with the class's
// brush, in client coordinates whatever origin the window's DC was given.
TEST_F(GdiTest, BeginPaintErasesTheUpdateRegionOnly) {
    HWND window = WhiteWindow("Erased");
    win32::PumpMessages();
    HDC dc = GetDC(window);
    RECT all{0, 0, 100, 50};
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetViewportOrgEx(dc, 30, 20, nullptr);
    RECT part{5, 5, 15, 10};
    InvalidateRect(window, &part, TRUE);
    PAINTSTRUCT paint;
    ASSERT_NE(BeginPaint(window, &paint), nullptr);
    EndPaint(window, &paint);
    auto surface = win32::WindowSurface(window);
    EXPECT_EQ(surface->ColorAt(5, 5), (gfx::Rgb{255, 255, 255}));
    EXPECT_EQ(surface->ColorAt(14, 9), (gfx::Rgb{255, 255, 255}));
    EXPECT_EQ(surface->ColorAt(15, 9), (gfx::Rgb{0, 0, 0}));
    EXPECT_EQ(surface->ColorAt(40, 30), (gfx::Rgb{0, 0, 0}));
    ReleaseDC(window, dc);
}

// A destroyed window's pixels and its own DC go with it: windows made and
// destroyed by the thousand do not keep their surfaces.
TEST_F(GdiTest, ADestroyedWindowTakesItsSurfaceAndItsOwnDcWithIt) {
    WNDCLASSA wc{};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = module;
    wc.lpszClassName = "OwnDc";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND window = CreateWindowExA(0, "OwnDc", "own", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                  nullptr, module, nullptr);
    HDC dc = GetDC(window);
    RECT all{0, 0, 100, 50};
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    std::weak_ptr<gfx::Surface> pixels = win32::WindowSurface(window);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    ASSERT_FALSE(pixels.expired());
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(pixels.expired());
    EXPECT_EQ(ReleaseDC(window, dc), 0);
}

struct PaintCounter {
    static inline std::vector<HWND> painted;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PAINT) {
            painted.push_back(window);
            // This window does not validate: it gets no second WM_PAINT for
            // the same update all the same.
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
};

TEST_F(GdiTest, APendingUpdateGetsOneWmPaintFromTheDrainedQueueOrUpdateWindow) {
    HWND visible = Recorder(WS_OVERLAPPEDWINDOW);
    HWND hidden = Recorder(WS_OVERLAPPEDWINDOW);
    EXPECT_FALSE(win32::PaintPending(visible));
    // Shown, a window waits to be painted; a hidden one is not painted.
    ShowWindow(visible, SW_SHOW);
    InvalidateRect(hidden, nullptr, TRUE);
    EXPECT_TRUE(win32::PaintPending(visible));
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetUpdateRgn(visible, region, FALSE), SIMPLEREGION);
    Log().clear();
    win32::PumpMessages();
    EXPECT_EQ(MessagesOf(visible), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_TRUE(MessagesOf(hidden).empty());
    // The default procedure's BeginPaint validated it.
    EXPECT_EQ(GetUpdateRgn(visible, region, FALSE), NULLREGION);
    Log().clear();
    win32::PumpMessages();
    EXPECT_TRUE(MessagesOf(visible).empty());
    // An invalidated part is painted at UpdateWindow, once.
    RECT part{5, 5, 15, 10};
    InvalidateRect(visible, &part, FALSE);
    EXPECT_EQ(GetUpdateRgn(visible, region, FALSE), SIMPLEREGION);
    RECT box{};
    GetRgnBox(region, &box);
    EXPECT_EQ(box.right, 15);
    UpdateWindow(visible);
    UpdateWindow(visible);
    EXPECT_EQ(MessagesOf(visible), (std::vector<UINT>{WM_PAINT}));
    // A window that never validates gets one WM_PAINT per update, not a loop.
    WNDCLASSA wc{};
    wc.lpfnWndProc = PaintCounter::Proc;
    wc.hInstance = module;
    wc.lpszClassName = "Lazy";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND lazy = CreateWindowExA(0, "Lazy", "lazy", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                nullptr, module, nullptr);
    InvalidateRect(lazy, nullptr, FALSE);
    PaintCounter::painted.clear();
    MSG msg;
    int taken = 0;
    while (PeekMessageA(&msg, lazy, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
        ++taken;
    }
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(PaintCounter::painted, std::vector<HWND>{lazy});
    EXPECT_TRUE(win32::PaintPending(lazy) == false);
    EXPECT_FALSE(win32::UpdateRegionOf(lazy).Empty());  // still unvalidated
    ShowWindow(lazy, SW_HIDE);
    ShowWindow(lazy, SW_SHOW);
    win32::PumpMessages();
    EXPECT_EQ(PaintCounter::painted.size(), 2u);
    DeleteObject(region);
}

TEST_F(GdiTest, SnapshotsShowWindowsAndTheScreen) {
    HWND window = Recorder(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HDC dc = GetDC(window);
    RECT r{0, 0, 4, 4};
    FillRect(dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(window, dc);
    gfx::Surface shot = win32::SnapshotWindow(window);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(shot.width(), client.right);
    EXPECT_EQ(shot.height(), client.bottom);
    EXPECT_EQ(shot.ColorAt(3, 3), (gfx::Rgb{0, 0, 0}));
    EXPECT_EQ(shot.ColorAt(4, 4), (gfx::Rgb{255, 255, 255}));
    gfx::Surface screen = win32::SnapshotScreen();
    EXPECT_EQ(screen.width(), 1024);
    EXPECT_EQ(screen.height(), 768);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(screen.ColorAt(origin.x + 1, origin.y + 1), (gfx::Rgb{0, 0, 0}));

    // An edit field shows its text even after its client was painted white.
    HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 10, 80, 20, window, nullptr, nullptr, nullptr);
    auto inkInField = [&] {
        gfx::Surface s = win32::SnapshotWindow(window);
        int ink = 0;
        for (int y = 11; y < 29; ++y)
            for (int x = 11; x < 89; ++x) ink += s.ColorAt(x, y) == gfx::Rgb{0, 0, 0} ? 1 : 0;
        return ink;
    };
    HDC editDc = GetDC(edit);
    RECT whole{0, 0, 80, 20};
    FillRect(editDc, &whole, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(edit, editDc);
    EXPECT_EQ(inkInField(), 0);
    SetWindowTextA(edit, "Z Matrix");
    EXPECT_GT(inkInField(), 0);
    DestroyWindow(edit);
}

}  // namespace
