// The simulated imaging libraries as the frame-grabber plug-in meets them:
// devices and their records, opening, the camera's frames on the virtual
// clock, bounded frame copies, passthrough, controls, injected statuses and
// the log.
#include <olfg32.h>
#include <olimg32.h>
#include <standin/openlayers.h>
#include <standin/win32.h>
#include <standin/win32_gdi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace ol = standin::openlayers;

namespace {

class OpenLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both simulations keep their state outside the fixture object. Without these resets a
        // test would start with the clock, devices and log its predecessor left.
        standin::win32::ResetAll();
        ol::Reset();
    }
    void TearDown() override {
        ol::Reset();
        standin::win32::ResetAll();
    }

    // Opens the first device and allocates its frame.
    void Open() {
        // A failed ASSERT leaves only this helper, not the test that called it; the test then goes
        // on with the ids still at 0.
        ASSERT_EQ(OlImgOpenDevice("SimOL0", &device_), 0u);
        ASSERT_EQ(OLFG32_AllocateFrame(device_, 1, 0xFFFF, &frame_), 0u);
    }

    OlDeviceId device_ = 0;
    OlFrameId frame_ = 0;
};

TEST_F(OpenLayersTest, DeviceRecordsCarryTheAliasAtByte12ForEachDevice) {
    // The counts rise so that the loop ends with two devices, which the record checks below rely
    // on.
    for (int count : {0, 1, 2}) {
        ASSERT_TRUE(ol::SetDeviceCount(count));
        // 99 is none of the counts, so a call that succeeds without writing its answer is noticed.
        uint32_t reported = 99;
        ASSERT_EQ(OlImgGetDeviceCount(&reported), 0u);
        EXPECT_EQ(reported, uint32_t(count));
    }
    // The refused count must leave the two devices in place: with three, the 120 bytes passed
    // below would be too few.
    EXPECT_FALSE(ol::SetDeviceCount(3));
    ol::SetDeviceAlias(1, "SecondBoard");
    // Plain bytes are used so that the record layout is checked by offset, not through the
    // struct's own fields: the aliases must lie at 12 and at 60 + 12 = 72.
    std::vector<uint8_t> block(2 * 60, 0);
    reinterpret_cast<OlDeviceRecord*>(block.data())->structSize = 60;
    ASSERT_EQ(OlImgGetDeviceInfo(reinterpret_cast<OlDeviceRecord*>(block.data()), 120), 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + 12), "SimOL0");
    EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + 60 + 12), "SecondBoard");
    // The test marked only the first record, so this 60 was written by the library.
    EXPECT_EQ(block[60], 60);

    // Too few bytes for two records, or a first record not marked with its
    // size: refused, nothing written.
    std::vector<uint8_t> small(60, 0);
    reinterpret_cast<OlDeviceRecord*>(small.data())->structSize = 60;
    EXPECT_EQ(OlImgGetDeviceInfo(reinterpret_cast<OlDeviceRecord*>(small.data()), 60), ol::kBufferTooSmall);
    // Byte 12 is where the first alias would begin; it is still 0, so the refusal came before any
    // copying.
    EXPECT_EQ(small[12], 0);
    std::vector<uint8_t> unmarked(120, 0);
    // 120 bytes are enough for both records, so only the missing size mark can cause this refusal.
    EXPECT_EQ(OlImgGetDeviceInfo(reinterpret_cast<OlDeviceRecord*>(unmarked.data()), 120), ol::kBadArgument);
}

TEST_F(OpenLayersTest, ADeviceOpensOnceByItsAliasAndCloses) {
    OlDeviceId id = 0, again = 0;
    EXPECT_EQ(OlImgOpenDevice("NoSuchBoard", &id), ol::kNoSuchDevice);
    ASSERT_EQ(OlImgOpenDevice("SimOL0", &id), 0u);
    EXPECT_EQ(OlImgOpenDevice("SimOL0", &again), ol::kDeviceInUse);
    EXPECT_TRUE(ol::Settings().open);
    EXPECT_EQ(OLIMG32_CloseDevice(id), 0u);
    EXPECT_FALSE(ol::Settings().open);
    uint32_t value = 0;
    // A closed device's id is refused by a query and by a second close alike.
    EXPECT_EQ(OlImgQueryDeviceCaps(id, 5, &value, 4), ol::kNoSuchDevice);
    EXPECT_EQ(OLIMG32_CloseDevice(id), ol::kNoSuchDevice);
    // This succeeds only if closing has both freed the device and kept its alias.
    EXPECT_EQ(OlImgOpenDevice("SimOL0", &again), 0u);
}

TEST_F(OpenLayersTest, QueriesAnswerTheirCodesAndRefuseOthers) {
    Open();
    ASSERT_TRUE(ol::SetQueryAnswer(509, 257, 0x0A));
    // Ordinal 101 belongs to OLFG32_Acquire, which answers no queries, so no answer can be set for
    // it.
    EXPECT_FALSE(ol::SetQueryAnswer(101, 1, 1));
    // The ordinal chooses the routine to call; value is the expected first word of the buffer
    // after the call.
    struct Case {
        int ordinal;
        uint32_t code, size;
        OlStatus status;
        uint32_t value;
    };
    // 0xEEEEEEEE as the expected value means that the refused query wrote nothing. The row with
    // size 3 uses a code that has an answer, so the size alone is at fault.
    const Case cases[] = {
        {16, 5, 4, 0, 0x10},       {100, 512, 4, 0, 1},       {100, 521, 4, 0, 0},
        {100, 8, 4, 0, 0},         {509, 257, 4, 0, 0x0A},    {509, 290, 4, 0, 640},
        {509, 288, 16, 0, 0},      {509, 9999, 4, ol::kUnknownCode, 0xEEEEEEEE},
        {509, 257, 3, ol::kBadArgument, 0xEEEEEEEE},
    };
    for (const Case& c : cases) {
        // Four words make room for the largest query, 16 bytes, and the fill shows which of them
        // were written.
        uint32_t value[4] = {0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE};
        OlStatus status = c.ordinal == 16    ? OlImgQueryDeviceCaps(device_, c.code, value, c.size)
                          : c.ordinal == 100 ? OLFG32_QueryDevice(device_, c.code, value, c.size)
                                             : OLFG32_QueryGrabber(device_, c.code, value, c.size);
        EXPECT_EQ(status, c.status) << c.ordinal << " " << c.code;
        EXPECT_EQ(value[0], c.value) << c.ordinal << " " << c.code;
        if (c.size == 16 && status == 0) {
            // The last word held the fill before the call; 0 here shows that the library cleared
            // the buffer to its full 16 bytes.
            EXPECT_EQ(value[3], 0u);
        }
    }
}

TEST_F(OpenLayersTest, EachAcquireTakesTheFrameInProgressAndLastsOneFramePeriod) {
    // A frame this small lets pixel values be worked out by hand. It has to be set before Open,
    // because the device takes its format when it is opened.
    ASSERT_TRUE(ol::SetFrameFormat(5, 4, 8));
    Open();
    OlFrameInfo info{};
    ASSERT_EQ(OLFG32_FrameInfo(device_, frame_, &info), 0u);
    EXPECT_EQ(info.width, 5);
    EXPECT_EQ(info.height, 4);
    EXPECT_EQ(info.bytesPerPixel, 1);
    EXPECT_EQ(info.significantBits, 8);
    // The address is fetched once and read after each acquire, so the test also requires that new
    // frames arrive in the same memory.
    const auto* pixels = static_cast<const uint8_t*>(info.baseAddress);

    uint32_t start = standin::win32::ClockMilliseconds();
    ASSERT_EQ(OLFG32_Acquire(device_, frame_), 0u);
    EXPECT_EQ(pixels[0], 0);
    // The pattern is x + 3 * y + the frame's number. Column 4 of row 2 lies at index 2 * 5 + 4 =
    // 14, and in frame 0 it holds 4 + 6 + 0 = 10.
    EXPECT_EQ(pixels[2 * 5 + 4], 4 + 3 * 2);
    // The acquire itself moves the virtual clock by one frame period, 40 ms; no real time has to
    // pass.
    EXPECT_EQ(standin::win32::ClockMilliseconds(), start + 40);
    ASSERT_EQ(OLFG32_Acquire(device_, frame_), 0u);
    EXPECT_EQ(pixels[0], 1);
    // A second of waiting lets 25 frames go by.
    standin::win32::AdvanceClock(1000);
    ASSERT_EQ(OLFG32_Acquire(device_, frame_), 0u);
    // Two acquires have brought the clock to frame 2, and 1000 ms / 40 ms adds 25, so frame 27 is
    // taken.
    EXPECT_EQ(pixels[0], 2 + 25);
    // Only frames that were acquired count, not the 25 that went by.
    EXPECT_EQ(ol::Settings().framesAcquired, 3u);
}

TEST_F(OpenLayersTest, SixteenBitFramesWrapAtTheirSignificantBits) {
    // Ten bits hold 0 to 1023, so a row of 1030 pixels passes the wrap within a single line.
    ASSERT_TRUE(ol::SetFrameFormat(1030, 1, 10));
    Open();
    OlFrameInfo info{};
    ASSERT_EQ(OLFG32_FrameInfo(device_, frame_, &info), 0u);
    EXPECT_EQ(info.bytesPerPixel, 2);
    EXPECT_EQ(info.significantBits, 10);
    ASSERT_EQ(OLFG32_Acquire(device_, frame_), 0u);
    std::vector<uint16_t> row(1030);
    // The pixel count and the destination size have different units: 1030 pixels of 2 bytes need
    // 2060 bytes.
    ASSERT_EQ(OLFG32_CopyFrame(device_, frame_, 0, 0, 1030, row.data(), 2060), 0u);
    EXPECT_EQ(row[1023], 1023);
    EXPECT_EQ(row[1024], 0);
    // 1029 - 1024 = 5: the value starts again from 0 after 1023 and does not stay at the top.
    EXPECT_EQ(row[1029], 5);
    EXPECT_EQ(ol::PatternPixel(1029, 0, 0, 10), 5u);
}

TEST_F(OpenLayersTest, AFrameCopyNeverPassesTheFrameOrTheDestination) {
    // The frame has 4 * 3 = 12 pixels of one byte each, so counts and byte sizes can be compared
    // directly below.
    ASSERT_TRUE(ol::SetFrameFormat(4, 3, 8));
    Open();
    ASSERT_EQ(OLFG32_Acquire(device_, frame_), 0u);
    struct Case {
        uint32_t x, y, count, byteCount;
        OlStatus status;
    };
    // Pixel (1, 2) has index 2 * 4 + 1 = 9: three pixels end exactly at 12, and a fourth would
    // pass the frame. A start outside the frame is a bad argument, while a run that is too long
    // from a valid start is kBufferTooSmall.
    const Case cases[] = {
        {0, 0, 12, 12, 0},                  // the whole frame
        {1, 2, 3, 12, 0},                   // the rest of the last row
        {0, 0, 12, 11, ol::kBufferTooSmall},  // one byte short
        {1, 2, 4, 12, ol::kBufferTooSmall},   // past the frame's last pixel
        {4, 0, 1, 12, ol::kBadArgument},      // a column outside
        {0, 3, 1, 12, ol::kBadArgument},      // a row outside
    };
    for (const Case& c : cases) {
        // The destination is larger than the 12 bytes of the frame, so that a write past the end
        // lands in filled bytes the test can inspect.
        std::vector<uint8_t> destination(16, 0xEE);
        EXPECT_EQ(OLFG32_CopyFrame(device_, frame_, c.x, c.y, c.count, destination.data(), c.byteCount), c.status)
            << c.x << "," << c.y << " " << c.count << " into " << c.byteCount;
        if (c.status != 0) {
            EXPECT_EQ(destination, std::vector<uint8_t>(16, 0xEE));
        } else {
            // A copy runs on from the end of one row into the next. From (0, 0), i = 5 is column 5
            // % 4 = 1 of row 5 / 4 = 1, whose value is 1 + 3 = 4.
            for (uint32_t i = 0; i < c.count; ++i)
                EXPECT_EQ(destination[i], ol::PatternPixel(int((c.x + i) % 4), int(c.y + (c.x + i) / 4), 0, 8));
            // The byte right after the last copied pixel must still hold the fill.
            EXPECT_EQ(destination[c.count], 0xEE);
        }
    }
}

TEST_F(OpenLayersTest, BackgroundPassthroughCountsTheFramesOfTheVirtualClock) {
    Open();
    OlPassthroughId id = 0;
    EXPECT_EQ(OLFG32_Passthrough(device_, nullptr), 0u);
    EXPECT_EQ(OLFG32_PassthroughFrame(device_, nullptr, frame_), 0u);
    // Only one frame was allocated, so the next id belongs to none.
    EXPECT_EQ(OLFG32_PassthroughFrame(device_, nullptr, frame_ + 1), ol::kNoSuchFrame);
    ASSERT_EQ(OLFG32_StartPassthrough(device_, nullptr, &id), 0u);
    EXPECT_EQ(ol::Settings().runningPassthroughs, 1);
    standin::win32::AdvanceClock(400);
    uint32_t frames = 0;
    ASSERT_EQ(OLFG32_StopPassthrough(device_, id, &frames), 0u);
    // 400 ms of virtual time at 40 ms a frame makes 10 frames.
    EXPECT_EQ(frames, 10u);
    // Stopping ends the passthrough's id; a second stop is refused and does not count again.
    EXPECT_EQ(OLFG32_StopPassthrough(device_, id, &frames), ol::kNotRunning);
    EXPECT_EQ(ol::Settings().runningPassthroughs, 0);
}

TEST_F(OpenLayersTest, ControlsInputsAndTheInputTableAreKept) {
    Open();
    int32_t actual = 0;
    uint16_t previous = 9;
    EXPECT_EQ(OLFG32_CameraControl(device_, 0, 256, 4, &actual), 0u);
    EXPECT_EQ(actual, 4);
    EXPECT_EQ(OLFG32_CameraControl(device_, 0, 999, 4, &actual), ol::kUnknownCode);
    // Code 256 was accepted on input 0, so here the input is what is refused. Inputs run from 0 to
    // 3, as the selections below also show.
    EXPECT_EQ(OLFG32_CameraControl(device_, 4, 256, 4, &actual), ol::kNoSuchInput);
    EXPECT_EQ(OLFG32_SelectInput(device_, 3, &previous), 0u);
    // The routine reports the input selected before the call. The 9 set above shows that the 0 was
    // really written.
    EXPECT_EQ(previous, 0);
    EXPECT_EQ(OLFG32_SelectInput(device_, 4, &previous), ol::kNoSuchInput);
    int32_t timeout = 0;
    EXPECT_EQ(OlImgSetTimeoutPeriod(device_, 5, &timeout), 0u);
    std::vector<int32_t> table(256);
    // A falling table, from 255 at index 0 to 0 at index 255, cannot be mistaken for one that maps
    // each value to itself.
    for (int i = 0; i < 256; ++i) table[size_t(i)] = 255 - i;
    EXPECT_EQ(OLFG32_WriteInputTable(device_, 0, 0, 256, table.data()), ol::kNoInputTable);
    // Query 100 with code 8 answers 0 after a reset, and the table is then refused. Once the
    // answer is 1 the same write succeeds.
    ol::SetQueryAnswer(100, 8, 1);
    EXPECT_EQ(OLFG32_WriteInputTable(device_, 0, 0, 257, table.data()), ol::kBadArgument);
    EXPECT_EQ(OLFG32_WriteInputTable(device_, 0, 0, 256, table.data()), 0u);
    ol::DeviceSettings settings = ol::Settings();
    // Only the accepted control may appear: the attempts with code 999 and with input 4 leave no
    // trace.
    EXPECT_EQ(settings.controls, (std::map<uint32_t, int32_t>{{256, 4}}));
    EXPECT_EQ(settings.input, 3);
    EXPECT_EQ(settings.timeoutPeriod, 5);
    EXPECT_EQ(settings.inputTable, table);
}

TEST_F(OpenLayersTest, InjectedStatusesReplaceTheWorkForTheirCount) {
    // The status is bound to ordinal 11 and lasts for two calls; the third does the real work.
    ol::InjectStatus(11, 0x10000042, 2);
    uint32_t count = 7;
    EXPECT_EQ(OlImgGetDeviceCount(&count), 0x10000042u);
    EXPECT_EQ(OlImgGetDeviceCount(&count), 0x10000042u);
    // The 7 is still there, so an injected status also keeps the output from being written.
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(OlImgGetDeviceCount(&count), 0u);
    EXPECT_EQ(count, 1u);
    // Without a count the status stays until it is taken away. It touches ordinal 101 alone, so
    // opening and allocating in Open still succeed.
    ol::InjectStatus(101, 0x10000099);
    Open();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(OLFG32_Acquire(device_, frame_), 0x10000099u);
    EXPECT_EQ(ol::Settings().framesAcquired, 0u);
    // Injecting status 0 ends the lasting fault, and acquiring works again.
    ol::InjectStatus(101, 0);
    EXPECT_EQ(OLFG32_Acquire(device_, frame_), 0u);
}

TEST_F(OpenLayersTest, StatusTextsAndTheLogShowEveryCall) {
    char text[32];
    ASSERT_EQ(OLIMG32_StatusText(0x10000042, text, sizeof text), 0u);
    EXPECT_STREQ(text, "SimOL status 0x10000042");
    char shortText[8];
    ASSERT_EQ(OLIMG32_StatusText(0x10000042, shortText, sizeof shortText), 0u);
    EXPECT_STREQ(shortText, "SimOL s");
    // The status-text calls above were logged too; clearing leaves just the three calls that
    // follow.
    ol::ClearLog();
    OlDeviceId id = 0;
    OlImgOpenDevice("SimOL0", &id);
    // The second opening fails and leaves id as the first one set it, which is why the control
    // call is logged with 0x00D00001.
    OlImgOpenDevice("SimOL0", &id);
    int32_t actual = 0;
    OLFG32_CameraControl(id, 0, 256, 4, &actual);
    // Success is logged as a plain 0, other statuses in hexadecimal. The output arguments, such as
    // actual, do not appear in the line.
    EXPECT_EQ(ol::LogLines(), (std::vector<std::string>{
                                  "OlImgOpenDevice(\"SimOL0\") -> 0",
                                  "OlImgOpenDevice(\"SimOL0\") -> 0x10000003",
                                  "OLFG32_CameraControl(0x00D00001, 0, 256, 4) -> 0",
                              }));
    EXPECT_EQ(ol::Log()[2].library, "OLFG32");
    EXPECT_EQ(ol::Log()[2].ordinal, 114);
}

TEST_F(OpenLayersTest, DrawingPutsTheFrameIntoTheWindowAsGreyLevels) {
    // The 8 by 6 frame is smaller than the 20 by 20 window, so part of the window must stay
    // undrawn.
    ASSERT_TRUE(ol::SetFrameFormat(8, 6, 12));
    Open();
    ASSERT_EQ(OLFG32_Acquire(device_, frame_), 0u);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "OlDrawTarget";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    // A popup window without a border or caption has its client area at its own corner, so frame
    // pixel (x, y) is expected at window pixel (x, y).
    HWND window = CreateWindowExA(0, "OlDrawTarget", "t", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(OLFG32_DrawFrame(device_, window, frame_), 0u);
    auto surface = standin::win32::WindowSurface(window);
    ASSERT_NE(surface, nullptr);
    // 12 significant bits: the grey level is the top 8 of them.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // Shifting by 12 - 8 = 4 keeps the top eight bits: pixel (7, 5) is 7 + 15 = 22, which
            // gives grey level 1.
            uint8_t grey = uint8_t(ol::PatternPixel(x, y, 0, 12) >> 4);
            EXPECT_EQ(surface->ColorAt(x, y), (gfx::Rgb{grey, grey, grey})) << x << "," << y;
        }
    // Column 8 is the first to the right of the frame; it is still white, so the drawing did not
    // stretch or spill over.
    EXPECT_EQ(surface->ColorAt(8, 0), (gfx::Rgb{255, 255, 255}));
    DestroyWindow(window);
    // The handle is not null but its window is gone, and drawing into it must be refused.
    EXPECT_EQ(OLFG32_DrawFrame(device_, window, frame_), ol::kBadArgument);
}

// A plug-in that asks the libraries the same question for as long as it
// waits: the log keeps the latest calls and counts the others, so that the
// wait runs in flat memory.
TEST_F(OpenLayersTest, AWaitWithoutEndKeepsTheLogAtItsBound) {
    Open();
    constexpr uint64_t kQueries = 1000000;
    size_t largest = 0;
    uint32_t count = 0;
    for (uint64_t i = 0; i < kQueries; ++i) {
        OlImgGetDeviceCount(&count);
        // The size is taken after every call, so even a brief excess over the limit is caught.
        largest = std::max(largest, ol::Log().size());
    }
    EXPECT_EQ(count, 1u);
    EXPECT_LE(largest, standin::kCallLogLimit);
    // A call is either still in the log or counted as dropped; none may vanish uncounted.
    EXPECT_EQ(ol::LogDropped() + ol::Log().size(), kQueries + 2);  // the opening, the frame and the queries
    // Old records may be discarded in blocks, but at least half of the limit must remain for the
    // reader.
    EXPECT_GE(ol::Log().size(), standin::kCallLogLimit / 2);
    EXPECT_EQ(ol::Log().back().routine, "OlImgGetDeviceCount");
    // The status of the call that finds the log full reaches its record.
    while (ol::Log().size() < standin::kCallLogLimit) OlImgGetDeviceCount(&count);
    // A null argument gives this call a status unlike the successful ones before it, so a status
    // written to the wrong record would show.
    EXPECT_EQ(OlImgGetDeviceCount(nullptr), ol::kBadArgument);
    EXPECT_EQ(ol::Log().back().status, ol::kBadArgument);
    ol::ClearLog();
    EXPECT_EQ(ol::LogDropped(), 0u);
}

}  // namespace
