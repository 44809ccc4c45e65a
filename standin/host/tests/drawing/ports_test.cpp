// The host's ports and drawing routines: window ports, the pen rules through
// the toolbox calls, clipping, text, offscreen images, pictures, the mouse
// and the window calls.
#include <standin/gfx.h>
#include <standin/host.h>
#include <standin/host_drawing.h>
#include <standin/win32.h>
#include <standin/win32_gdi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

using standin::TheHost;
namespace win32 = standin::win32;
namespace graphics = standin::graphics;

// Channels are 16 bits wide, so full red is 0xFFFF here and reads back from a surface as 255.
const RGBColor kBlack{0, 0, 0};
const RGBColor kRed{0xFFFF, 0, 0};

// Each test gets a freshly reset host and one plot window whose port is current, so toolbox calls
// that name no port draw there. The tests then read the port's surface back pixel by pixel.
class DrawingTest : public ::testing::Test {
protected:
    // The reset has to come first, since the window and port made here must belong to the host
    // state that the test uses. SetPort comes last because it needs the port.
    void SetUp() override {
        TheHost().Reset();
        window = MakeWindow("PlotTest", nullptr);
        ASSERT_NE(window, nullptr);
        port = GetWindowPtrFromHWND(window);
        ASSERT_NE(port, nullptr);
        SetPort(port);
    }
    // A document window of a class of its own with its own DC, as plot
    // windows have.
    static HWND MakeWindow(const char* className, HBRUSH background) {
        WNDCLASSA wc{};
        wc.style = CS_OWNDC;
        wc.lpfnWndProc = DefWindowProcA;
        // With a null brush Windows has nothing to erase the client area with; the erasing test
        // passes a brush to get the other behaviour.
        wc.hbrBackground = background;
        wc.lpszClassName = className;
        // The result is not looked at here: if the class does not exist, CreateWindowExA returns
        // null, and the callers assert on that.
        RegisterClassA(&wc);
        // 200 by 150 is the outer size, caption included, so the client area that the port covers
        // is smaller.
        return CreateWindowExA(WS_EX_MDICHILD, className, "Plot", WS_CHILD | WS_VISIBLE | WS_CAPTION, 30, 40, 200, 150,
                               TheHost().ClientWindow(), nullptr, nullptr, nullptr);
    }
    void TearDown() override { TheHost().Reset(); }

    gfx::Surface& Pixels() { return *standin::PortSurface(port); }
    // Collects the black pixels as (x, y) pairs in client coordinates. Comparing the whole set
    // with an expected one catches stray pixels as well as missing ones.
    std::set<std::pair<int, int>> Black() {
        std::set<std::pair<int, int>> s;
        gfx::Surface& p = Pixels();
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                if (p.ColorAt(x, y) == gfx::Rgb{0, 0, 0}) s.insert({x, y});
        return s;
    }

    HWND window = nullptr;
    GrafPtr port = nullptr;
};

// The rectangle is half-open, in the order left, top, right, bottom, unlike HostRect, which takes
// top, left, bottom, right. Box(0, 0, 4, 1) is the four pixels (0,0) to (3,0).
std::set<std::pair<int, int>> Box(int left, int top, int right, int bottom) {
    std::set<std::pair<int, int>> s;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) s.insert({x, y});
    return s;
}

TEST_F(DrawingTest, AWindowPortIsTheHostsRecordForItsWindow) {
    EXPECT_EQ(port->window, window);
    EXPECT_NE(port->dc, nullptr);
    EXPECT_EQ(GetGrafPtrFromHWND(window), port);
    EXPECT_EQ(GetHWNDFromWindowPtr(port), window);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(port->portRect.right, client.right);
    EXPECT_EQ(port->pnSize.h, 1);
    EXPECT_EQ(port->pnMode, patCopy);
    GrafPtr now = nullptr;
    GetPort(&now);
    EXPECT_EQ(now, port);
    // The port is a live record: toolbox calls on the current port show in its fields at once,
    // without fetching it again.
    PenSize(3, 2);
    MoveTo(7, 9);
    EXPECT_EQ(port->pnLoc.h, 7);
    EXPECT_EQ(port->pnSize.v, 2);
    // Initialising a window that already has a port returns the same record and resets its pen, so
    // pointers held elsewhere stay valid but their pen state is lost.
    EXPECT_EQ(InitGrafPortForHWND(window), port);
    EXPECT_EQ(port->pnSize.h, 1);  // back to a new port's pen
    EXPECT_EQ(GetWindowPtrFromHWND(nullptr), nullptr);
}

TEST_F(DrawingTest, TheToolboxCallsFollowThePenRules) {
    // Set once for the whole table; the cases change the pen size and put it back with PenNormal,
    // but leave the colour alone.
    RGBForeColor(&kBlack);
    // The pen hangs below and to the right of its location. A 2x2 pen drawn from x 0 to 3
    // therefore covers x 0 to 4 and y 0 to 1, and a line of no length still leaves one pen-sized
    // mark: 2 wide and 3 high at (5,5).
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; they draw in
        // whatever port is current.
        void (*draw)();
        std::set<std::pair<int, int>> expected;
    } const cases[] = {
        {"QZLineTo (0,0)-(3,0), pen 1", [] { MoveTo(0, 0); QZLineTo(3, 0); }, Box(0, 0, 4, 1)},
        {"Line pen 2x2", [] { PenSize(2, 2); MoveTo(0, 0); Line(3, 0); PenNormal(); }, Box(0, 0, 5, 2)},
        {"Line(0,0)", [] { PenSize(2, 3); MoveTo(5, 5); Line(0, 0); PenNormal(); }, Box(5, 5, 7, 8)},
        {"PaintRect (0,0,2,3)", [] { HostRect r{0, 0, 2, 3}; PaintRect(&r); }, Box(0, 0, 3, 2)},
        {"QZFrameRect (10,10,20,20)",
         [] { HostRect r; QZSetRect(&r, 10, 10, 20, 20); QZFrameRect(&r); },
         [] {
             // A 1-pixel frame lies inside its rectangle: the 10 by 10 box less the 8 by 8 inside
             // it leaves 36 pixels.
             auto s = Box(10, 10, 20, 20);
             for (auto p : Box(11, 11, 19, 19)) s.erase(p);
             return s;
         }()},
        {"closed polygon", [] {
             // Moves and lines between OpenPoly and ClosePoly are recorded as corners. Painting
             // fills up to the right and bottom edges but not onto them, so corners at 0 and 4
             // give 4 by 4 pixels, where a line to x 4 would have reached column 4.
             PolyHandle poly = OpenPoly();
             MoveTo(0, 0);
             QZLineTo(4, 0);
             QZLineTo(4, 4);
             QZLineTo(0, 4);
             QZLineTo(0, 0);
             ClosePoly();
             PaintPoly(poly);
             KillPoly(poly);
         }, Box(0, 0, 4, 4)},
    };
    for (const Case& c : cases) {
        // 150 high and 200 wide is the window's outer size, so this covers the whole client area.
        // Without it the marks of one case would count against the next.
        HostRect all{0, 0, 150, 200};
        EraseRect(&all);
        c.draw();
        EXPECT_EQ(Black(), c.expected) << c.name;
    }
}

TEST_F(DrawingTest, PolygonsAreRecordedInTheirHandleAndFramedWithThePen) {
    PolyHandle poly = OpenPoly();
    ASSERT_NE(poly, nullptr);
    MoveTo(10, 20);
    QZLineTo(30, 20);
    // Line is relative: from (30, 20) it goes to (30, 30), which is stored as the third point in
    // absolute coordinates.
    Line(0, 10);
    ClosePoly();
    // Nothing was drawn while it was open.
    EXPECT_TRUE(Black().empty());
    // The size in bytes: 2 for the size field and 8 for the bounding box, then 4 for each of the 3
    // points, 22 in all.
    EXPECT_EQ((*poly)->polySize, 10 + 3 * 4);
    EXPECT_EQ((*poly)->polyBBox.left, 10);
    EXPECT_EQ((*poly)->polyBBox.bottom, 30);
    EXPECT_EQ((*poly)->polyPoints[2].v, 30);
    RGBForeColor(&kBlack);
    FramePoly(poly);
    auto black = Black();
    // Row 20 from x 10 to 30 is 21 pixels, and column 30 from y 21 to 30 is 10 more, the corner
    // being counted once. No line is added back to the start, as the recorded path was left open.
    EXPECT_EQ(black.size(), 21u + 10u);
    EXPECT_TRUE(black.count({30, 30}));
    KillPoly(poly);
}

TEST_F(DrawingTest, ClipRegionsXorAndInvertWorkInPortCoordinates) {
    RgnHandle saved = NewRgn();
    // The old clip is kept so that the test can lift its own clipping again before the larger
    // fills.
    GetClip(saved);
    HostRect clip{0, 0, 10, 10};
    ClipRect(&clip);
    HostRect big{0, 0, 50, 50};
    RGBForeColor(&kBlack);
    PaintRect(&big);
    EXPECT_EQ(Black(), Box(0, 0, 10, 10));
    SetClip(saved);
    // Clipping stays lifted after the region is disposed of: the next fill reaches all 50 by 50
    // pixels.
    DisposeRgn(saved);
    // Xor with black flips what is there, so the 10 by 10 box that was already black turns white
    // and the rest of the 50 by 50 square turns black.
    PenMode(patXor);
    PaintRect(&big);
    EXPECT_EQ(Black(), [] {
        auto s = Box(0, 0, 50, 50);
        for (auto p : Box(0, 0, 10, 10)) s.erase(p);
        return s;
    }());
    PenNormal();
    HostRect inv{0, 0, 50, 50};
    // Inverting the same square flips it once more and brings back the first 10 by 10 box.
    QZInvertRect(&inv);
    EXPECT_EQ(Black(), Box(0, 0, 10, 10));
    // The right and bottom edges lie outside a rectangle: 9 is the last coordinate inside, 10 the
    // first one out.
    EXPECT_TRUE(QZPtInRect(Point{9, 9}, &clip));
    EXPECT_FALSE(QZPtInRect(Point{10, 9}, &clip));
    HostRect same = clip;
    EXPECT_TRUE(QZEqualRect(&same, &clip));
    // A negative inset grows the rectangle, from 0..10 to -2..12. The offset by 2 then puts its
    // bottom at 14.
    InsetRect(&same, -2, -2);
    EXPECT_EQ(same.left, -2);
    WMOffsetRect(&same, 2, 2);
    EXPECT_EQ(same.bottom, 14);
}

TEST_F(DrawingTest, TextUsesTheBitmapFontsMetricsAndTheHostsFontNumbers) {
    TextFont(gGenevaFontNumber);
    TextSize(9);
    FontInfo info;
    GetFontInfo(&info);
    EXPECT_EQ(info.ascent, 7);
    EXPECT_EQ(info.descent, 2);
    EXPECT_EQ(info.widMax, 5);
    // Four characters of 5 pixels make 20. Face 1 adds a pixel to each of them, which makes 24.
    EXPECT_EQ(stringwidth("Axes"), 20);
    TextFace(1);
    EXPECT_EQ(stringwidth("Axes"), 24);
    // Plain face has to be back before drawing, or the pen would advance by 6 for a character and
    // not by the 5 checked below.
    TextFace(0);
    RGBForeColor(&kRed);
    MoveTo(10, 30);
    drawstring("H");
    EXPECT_EQ(port->pnLoc.h, 15);
    // Starts at offset 1 and takes one character, the H, so the pen moves 5 further, from 15 to
    // 20.
    QZDrawText("xHx", 1, 1);
    EXPECT_EQ(port->pnLoc.h, 20);
    bool red = false;
    // The baseline is at 30 and the ascent is 7, so the glyphs stand in rows 23 to 29; the two
    // characters span columns 10 to 19.
    for (int y = 23; y < 30; ++y)
        for (int x = 10; x < 20; ++x) red |= Pixels().ColorAt(x, y) == gfx::Rgb{255, 0, 0};
    EXPECT_TRUE(red);
    EXPECT_EQ(getfnum("geneva"), gGenevaFontNumber);
    EXPECT_GT(getfnum("MS Sans Serif"), 0);
    EXPECT_EQ(getfnum("No Such Font"), 0);
    char name[256];
    getfontname(getfnum("Arial"), name);
    EXPECT_STREQ(name, "Arial");
    // The buffer still holds "Arial", so this also shows that an unknown number empties the name
    // and does not leave it as it was.
    getfontname(999, name);
    EXPECT_STREQ(name, "");
}

TEST_F(DrawingTest, ColoursConvertBetweenTheHostsAndWindows) {
    RGBColor c{0x1234, 0xABCD, 0xFF00};
    // Going to Windows keeps the high byte of each channel: 0x1234 becomes 0x12.
    EXPECT_EQ(WinRGBfromMac(&c), RGB(0x12, 0xAB, 0xFF));
    RGBColor back;
    // Coming back, the byte fills both halves: 0x80 becomes 0x8080, and 255 becomes 0xFFFF, so
    // that full intensity stays full.
    MacRGBfromWin(RGB(255, 0, 0x80), &back);
    EXPECT_EQ(back.red, 0xFFFF);
    EXPECT_EQ(back.green, 0);
    EXPECT_EQ(back.blue, 0x8080);
    RGBBackColor(&kRed);
    RGBColor got;
    GetBackColor(&got);
    EXPECT_EQ(got.red, 0xFFFF);
    HostRect r{0, 0, 2, 2};
    EraseRect(&r);
    EXPECT_EQ(Pixels().ColorAt(1, 1), (gfx::Rgb{255, 0, 0}));
}

TEST_F(DrawingTest, OffscreenImagesLieBottomUpAndCopyOneToOneOrStretched) {
    // An 8-bit image over (10, 20, 30, 60) of the window (top, left, bottom, right).
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    // LOGPALETTE declares a single entry at its end, so the block was sized for 255 more behind
    // it.
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    // Entry i is (i, 0, 255 - i): no two are alike, so a colour read back tells which index was
    // stored. PC_NOCOLLAPSE keeps entries from being merged with matching system colours.
    for (int i = 0; i < 256; ++i) lp->palPalEntry[i] = {uint8_t(i), 0, uint8_t(255 - i), PC_NOCOLLAPSE};
    HPALETTE palette = CreatePalette(lp);
    OffscreenPortRecord record{};
    HostRect rect{10, 20, 30, 60};
    ASSERT_EQ(NewInitOSPortWin(&record, &rect, nullptr, 0, 8, palette), 0);
    EXPECT_EQ(record.returnPort, port);
    GrafPtr now = nullptr;
    GetPort(&now);
    EXPECT_EQ(now, port);  // the current port stays
    SetPort(record.port);
    Ptr base = nullptr;
    int16_t rowBytes = 0;
    GetColorData(&base, &rowBytes);
    ASSERT_NE(base, nullptr);
    // Rows are 40 pixels of one byte, already a multiple of 4. The step is negative because base
    // points at the top row, which lies last in memory; row y starts at base + y * rowBytes.
    EXPECT_EQ(rowBytes, -40);
    // Drawing uses the window's coordinates: (20, 10) is the image's (0, 0).
    RGBColor index200{200 << 8, 0, 55 << 8};
    // Shifting puts 200 and 55 into the high bytes; 55 is 255 - 200, so the colour matches palette
    // entry 200 exactly.
    RGBForeColor(&index200);
    // One pixel wide and two high: column 0 of image rows 0 and 1, which leaves row 2 untouched.
    HostRect dot{10, 20, 12, 21};
    PaintRect(&dot);
    EXPECT_EQ(uint8_t(base[0]), 200);
    EXPECT_EQ(uint8_t(base[rowBytes]), 200);  // row 1
    EXPECT_NE(uint8_t(base[2 * rowBytes]), 200);
    base[5 * rowBytes + 3] = char(0);  // (23, 15): index 0, blue
    // Stamped 1:1 into the window at its rectangle.
    SetPort(port);
    // A window port has no pixel memory to hand out, so both outputs are cleared, including the
    // values left from the offscreen port.
    GetColorData(&base, &rowBytes);
    EXPECT_EQ(base, nullptr);
    EXPECT_EQ(rowBytes, 0);
    StampOSPImage(&record);
    EXPECT_EQ(Pixels().ColorAt(20, 11), (gfx::Rgb{200, 0, 55}));
    EXPECT_EQ(Pixels().ColorAt(23, 15), (gfx::Rgb{0, 0, 255}));
    // Stretched through the port's device context, as a copy to a rectangle
    // twice as wide does.
    ASSERT_TRUE(StretchBlt(port->dc, 100, 0, 80, 20, record.port->dc, rect.left, rect.top, 40, 20, SRCCOPY));
    // The width doubles from 40 to 80 and the height stays 20. Image column 0 lands on x 100 and
    // 101, and column 3 on x 106 and 107.
    EXPECT_EQ(Pixels().ColorAt(101, 1), (gfx::Rgb{200, 0, 55}));
    EXPECT_EQ(Pixels().ColorAt(107, 5), (gfx::Rgb{0, 0, 255}));
    // Disposing returns to the port it was made from.
    SetPort(record.port);
    // Disposes of the port alone; the image and the palette have separate owners and are released
    // after it.
    DisposOSPort(&record);
    GetPort(&now);
    EXPECT_EQ(now, port);
    EXPECT_EQ(record.port, nullptr);
    DisposOSImage(record.image);
    DeleteObject(palette);
    // Top and bottom are both 0, so this rectangle has no rows. The next call has a good rectangle
    // but a depth of 24, where 8 and 32 are accepted.
    HostRect bad{0, 0, 0, 10};
    EXPECT_EQ(NewInitOSPortWin(&record, &bad, nullptr, 0, 8, nullptr), paramErr);
    EXPECT_EQ(NewInitOSPortWin(&record, &rect, nullptr, 0, 24, nullptr), paramErr);
}

TEST_F(DrawingTest, APictureRecordedAt100By100IsReplayedInto50By50Scaled) {
    HostRect frame{0, 0, 100, 100};
    PicHandle picture = QZOpenPicture(&frame, 1, 72, 0, nullptr);
    ASSERT_NE(picture, nullptr);
    GrafPtr recording = nullptr;
    GetPort(&recording);
    // Opening a picture makes a port of its own current, which is why the calls below leave no
    // mark on the window.
    EXPECT_NE(recording, port);
    EXPECT_EQ(QZOpenPicture(&frame, 1, 72, 0, nullptr), nullptr);  // one at a time
    RGBForeColor(&kBlack);
    HostRect square{20, 10, 60, 50};  // top 20, left 10, bottom 60, right 50
    PaintRect(&square);
    PenSize(4, 4);
    // The 4x4 pen going 99 to the right from (0, 90) covers rows 90 to 93 and runs past the frame.
    // Halved, it fills rows 45 and 46 across all 50 columns.
    MoveTo(0, 90);
    Line(99, 0);
    QZClosePicture();
    GrafPtr now = nullptr;
    GetPort(&now);
    EXPECT_EQ(now, port);
    EXPECT_TRUE(Black().empty());  // recorded, not drawn
    EXPECT_EQ((*picture)->picFrame.right, 100);
    const standin::HostPicture* kept = standin::FindPicture(picture);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->kind, 1);
    EXPECT_EQ(kept->resolution, 72);
    // Into an offscreen image of 50 x 50.
    OffscreenPortRecord record{};
    // Serves both as the image's bounds and as the drawing's destination; against the 100 by 100
    // frame it gives a scale of one half.
    HostRect half{0, 0, 50, 50};
    ASSERT_EQ(NewInitOSPortWin(&record, &half, nullptr, 0, 32, nullptr), 0);
    SetPort(record.port);
    QZDrawPicture(picture, &half);
    auto image = standin::PortSurface(record.port);
    std::set<std::pair<int, int>> black;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            if (image->ColorAt(x, y) == gfx::Rgb{0, 0, 0}) black.insert({x, y});
    // The square's left 10, top 20, right 50 and bottom 60, each halved.
    auto expected = Box(5, 10, 25, 30);
    for (auto p : Box(0, 45, 50, 47)) expected.insert(p);
    EXPECT_EQ(black, expected);
    DisposOSPort(&record);
    DisposOSImage(record.image);
    QZKillPicture(picture);
    EXPECT_EQ(standin::FindPicture(picture), nullptr);
    // Colour tables are host blocks, freed with DisposeCTable.
    Handle table = NewHandle(8 + 256 * 8);
    // Counted with the table already allocated, so a drop of one means that the table itself was
    // freed.
    size_t live = TheHost().Memory().LiveHandleCount();
    DisposeCTable(table);
    EXPECT_EQ(TheHost().Memory().LiveHandleCount(), live - 1);
    DisposeCTable(nullptr);
}

TEST_F(DrawingTest, MouseSamplesEndingButtonDownAreReleasedOnceAndReported) {
    POINT origin{0, 0};
    // Queued samples are in screen coordinates, while GetMouse answers in those of the port, so
    // the offsets 5 and 6 come back as they are.
    ClientToScreen(window, &origin);
    // Both samples have the button down and none lets it go, as a script that ends in the middle
    // of a drag would.
    win32::QueueMouseSamples({{int(origin.x) + 5, int(origin.y) + 6, true, false},
                              {int(origin.x) + 8, int(origin.y) + 6, true, false}});
    Point p;
    // GetMouse uses up the first sample and the StillDown after it the second. The next StillDown
    // finds the queue empty and gets a released button.
    GetMouse(&p);
    EXPECT_EQ(p.h, 5);
    EXPECT_EQ(p.v, 6);
    EXPECT_TRUE(StillDown());  // the second sample, still down
    // The cap of 10 keeps the test from hanging if the button were never let go.
    int loops = 0;
    while (StillDown() && loops < 10) ++loops;
    EXPECT_EQ(loops, 0);  // the samples ran out: the button was let go
    int released = 0;
    for (const win32::Report& r : win32::Reports())
        if (r.kind == win32::ReportKind::MouseReleased) {
            ++released;
            EXPECT_NE(r.text.find("released at"), std::string::npos) << r.text;
        }
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(Button());
    EXPECT_FALSE(StillDown());
    // Counted again after Button and StillDown have polled the empty queue, to show that polling
    // adds no second report.
    released = 0;
    for (const win32::Report& r : win32::Reports()) released += r.kind == win32::ReportKind::MouseReleased;
    EXPECT_EQ(released, 1);
    GetMouse(&p);
    EXPECT_EQ(p.h, 8);  // the last position stays
    EXPECT_EQ(GetDblTime(), 30u);
}

TEST_F(DrawingTest, WindowCallsMoveSizeAndTitleThePortsWindow) {
    EXPECT_EQ(FrontWindow(), port);
    setwtitle(port, "Velmar0");
    char title[32];
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Velmar0");
    // The size is that of the client area, without caption or frame, as the client rectangle below
    // confirms.
    SizeWindow(port, 120, 80, 0);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 120);
    EXPECT_EQ(client.bottom, 80);
    // Likewise places the client area's top left corner, not the frame's: local (0, 0) becomes
    // global (300, 200).
    QZMoveWindow(port, 300, 200, 1);
    Point zero{0, 0};
    LocalToGlobal(&zero);
    EXPECT_EQ(zero.h, 300);
    EXPECT_EQ(zero.v, 200);
    GlobalToLocal(&zero);
    EXPECT_EQ(zero.h, 0);
    // Part code 8 enlarges the window and 7 restores it.
    ZoomWindow(port, 8, 1);
    EXPECT_TRUE(IsZoomed(window));
    ZoomWindow(port, 7, 1);
    EXPECT_FALSE(IsZoomed(window));
    // InvalRect and BeginUpdate go to the window's update region.
    win32::PumpMessages();
    HostRect r{1, 2, 3, 4};
    // Takes no window: the rectangle goes to the current port, which is still the one from SetUp.
    InvalRect(&r);
    EXPECT_TRUE(win32::PaintPending(window));
    BeginUpdate(port);
    EndUpdate(port);
    EXPECT_TRUE(win32::UpdateRegionOf(window).Empty());
}

TEST_F(DrawingTest, BeginUpdateErasesOnlyWhatWasInvalidatedWithErasing) {
    HWND erased = MakeWindow("ErasedPlot", static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ASSERT_NE(erased, nullptr);
    GrafPtr erasedPort = GetWindowPtrFromHWND(erased);
    ASSERT_NE(erasedPort, nullptr);
    // The first paint erases the whole window in the class brush.
    BeginUpdate(erasedPort);
    EndUpdate(erasedPort);
    gfx::Surface& pixels = *standin::PortSurface(erasedPort);
    EXPECT_EQ(pixels.ColorAt(100, 70), (gfx::Rgb{0, 0, 0}));
    // EraseRect works on the current port and fills with that port's background, white here. The
    // black class brush plays no part, so any black found later must come from BeginUpdate.
    SetPort(erasedPort);
    HostRect whole{0, 0, 150, 200};
    EraseRect(&whole);
    ASSERT_EQ(pixels.ColorAt(100, 70), (gfx::Rgb{255, 255, 255}));
    // The host's own invalidation asks for no erasing.
    HostRect r{10, 10, 20, 20};
    // If this asked for erasing, BeginUpdate would paint the rectangle black; it stays white.
    InvalRect(&r);
    BeginUpdate(erasedPort);
    EndUpdate(erasedPort);
    EXPECT_EQ(pixels.ColorAt(15, 15), (gfx::Rgb{255, 255, 255}));
    // A Windows invalidation with erasing: that rectangle only.
    RECT area{40, 30, 60, 50};
    InvalidateRect(erased, &area, TRUE);
    BeginUpdate(erasedPort);
    EndUpdate(erasedPort);
    EXPECT_EQ(pixels.ColorAt(45, 35), (gfx::Rgb{0, 0, 0}));
    EXPECT_EQ(pixels.ColorAt(39, 35), (gfx::Rgb{255, 255, 255}));
    EXPECT_EQ(pixels.ColorAt(60, 50), (gfx::Rgb{255, 255, 255}));
    EXPECT_TRUE(win32::UpdateRegionOf(erased).Empty());
}

}  // namespace
