// Grabbing frames: M_Frame and the bottom-up frame copy, 16-bit boards, a
// frame rectangle that differs from the device frame, planes, failing
// acquisitions, continuous grabbing at idle time and boards that draw
// frames themselves.
#include "fotrel_test.h"

#include "fotrel_errors.h"

#include <orvik/host_record.h>
#include <standin/win32_gdi.h>

namespace fotrel::test {
namespace {

class FotrelGrab : public FotrelTest {
protected:
    std::vector<uint8_t> Copy() {
        const OlFrameInfo& info = Grabber()->FrameInformation();
        const uint8_t* copy = Grabber()->FrameCopy();
        return {copy, copy + size_t(info.width) * size_t(info.height)};
    }
    void ExpectFrameWave(int32_t numType, std::vector<int32_t> sizes) {
        standin::Wave* wave = WaveNamed("M_Frame");
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->NumType(), numType);
        standin::WaveSizes actual = wave->Sizes();
        std::vector<int32_t> leading;
        for (int32_t s : actual)
            if (s != 0) leading.push_back(s);
        EXPECT_EQ(leading, sizes);
    }
};

TEST_F(FotrelGrab, AnEightBitFrameLandsInTheWaveAndUpsideDownInTheCopy) {
    ASSERT_EQ(Run("Grabber GRABFRAME"), 0);
    ExpectFrameWave(72, {64, 48});
    const std::vector<uint8_t> pattern = Fixture("pattern-64x48.gray");
    ASSERT_EQ(pattern.size(), 64u * 48u);
    EXPECT_EQ(BytesOf(*WaveNamed("M_Frame")), pattern);
    // The copy is what ImageMagick makes of the frame with -flip.
    EXPECT_EQ(Copy(), Fixture("pattern-64x48-flipped.gray"));
    EXPECT_TRUE(Grabber()->FramePresent());
    EXPECT_TRUE(History().empty());
}

TEST_F(FotrelGrab, SixteenBitPixelsStayWholeInTheWaveAndKeepTheirTopEightBitsInTheCopy) {
    ASSERT_TRUE(ol::SetFrameFormat(1030, 2, 10));
    ASSERT_EQ(Run("Grabber GRABFRAME"), 0);
    ExpectFrameWave(80, {1030, 2});
    standin::Wave* wave = WaveNamed("M_Frame");
    EXPECT_EQ(wave->Real(1023), 1023);
    EXPECT_EQ(wave->Real(1024), 0);
    EXPECT_EQ(wave->Real(1030 + 1020), 1023);  // second row: 1020 + 3
    std::vector<uint8_t> copy = Copy();
    // The copy's first row is the frame's last.
    EXPECT_EQ(copy[1030 + 1023], 255);
    EXPECT_EQ(copy[1020], 255);
    EXPECT_EQ(copy[1030 + 1022], 1022 >> 2);
}

TEST_F(FotrelGrab, AFrameRectangleOfAnotherSizeNeverMovesTheCopiesPastTheDeviceFrame) {
    // Smaller and larger than the device's 64 x 48: the wave and the copy
    // keep the device frame's sizes; the window takes the rectangle's.
    for (const char* size : {"{32, 24}", "{128, 96}"}) {
        ASSERT_EQ(Run(std::string("Grabber SETFRAME=") + size + ", GRABFRAME"), 0) << size;
        ExpectFrameWave(72, {64, 48});
        EXPECT_EQ(Copy().size(), 64u * 48u);
        const std::vector<uint8_t> wave = BytesOf(*WaveNamed("M_Frame"));
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(wave[size_t(y * 64 + x)], ol::PatternPixel(x, y, ol::Settings().framesAcquired - 1, 8));
        EXPECT_EQ(CallsOf("OLFG32_CopyFrame"), ol::Settings().framesAcquired);
        EXPECT_EQ(ol::Log().back().status, 0u);
    }
    RECT client{};
    GetClientRect(Window(), &client);
    EXPECT_EQ(client.right, 128);
    EXPECT_EQ(client.bottom, 96);
}

TEST_F(FotrelGrab, AFrameWaveMadeAgainInAnotherShapeIsMadeAgainForTheNextFrame) {
    ASSERT_EQ(Run("Grabber GRABFRAME"), 0);
    for (const char* remake : {"Make/O/N=5 M_Frame", "Make/O/B/U/N=(64,48,2) M_Frame", "Make/O/W/N=(64,48) M_Frame"}) {
        ASSERT_EQ(Run(remake), 0) << remake;
        ASSERT_EQ(Run("Grabber GRABFRAME"), 0) << remake;
        ExpectFrameWave(72, {64, 48});
        EXPECT_EQ(WaveNamed("M_Frame")->Real(64 * 47 + 63), double((63 + 141 + ol::Settings().framesAcquired - 1) % 256));
    }
}

TEST_F(FotrelGrab, SavePlaneGivesTheWaveLayersUntilTheNextFrame) {
    ASSERT_EQ(Run("Grabber GRABFRAME"), 0);
    // All three planes are selected from the start: asking for them again
    // changes nothing.
    ASSERT_EQ(Run("Grabber SAVEPLANE=7"), 0);
    ExpectFrameWave(72, {64, 48});
    ASSERT_EQ(Run("Grabber SAVEPLANE=1"), 0);
    ExpectFrameWave(72, {64, 48, 1});
    ASSERT_EQ(Run("Grabber SAVEPLANE=7"), 0);
    ExpectFrameWave(72, {64, 48, 3});
    ASSERT_EQ(Run("Grabber GRABFRAME"), 0);
    ExpectFrameWave(72, {64, 48});
    EXPECT_EQ(BytesOf(*WaveNamed("M_Frame"))[1], 2);  // frame 1 of the camera
}

TEST_F(FotrelGrab, AFailingAcquisitionIsPrintedAndTheCommandGoesOn) {
    ASSERT_EQ(Run("Grabber GRABFRAME"), 0);
    const std::vector<uint8_t> before = BytesOf(*WaveNamed("M_Frame"));
    ol::InjectStatus(101, 0x10000008, 1);
    host().ClearHistory();
    EXPECT_EQ(Run("Grabber GRABFRAME, WINDOWINFO"), 0);
    EXPECT_EQ(History(), (std::vector<std::string>{"SimOL status 0x10000008", "DT board error: SimOL status 0x10000008"}));
    EXPECT_FALSE(Grabber()->FramePresent());
    EXPECT_EQ(BytesOf(*WaveNamed("M_Frame")), before);
    // The keyword after the failing one did not run.
    EXPECT_TRUE(std::isnan(Variable("Grabber_windowWidth")));
    // Under /Z too a board error is printed, not handed over.
    ol::InjectStatus(101, 0x10000008, 1);
    EXPECT_EQ(Run("Grabber/Z GRABFRAME"), 0);
    EXPECT_EQ(Variable("Grabber_Error"), 0);
}

TEST_F(FotrelGrab, AFrameThatCannotBeStoredFailsTheGrabWithTheHostsCode) {
    // M_Frame is a variable's name: the wave cannot be made.
    ASSERT_EQ(Run("Variable M_Frame = 1"), 0);
    // The name is checked before the board is asked: no frame is acquired
    // and no board text is printed for a failure of the host.
    const int acquiredBefore = CallsOf("OLFG32_Acquire");
    EXPECT_EQ(Run("Grabber GRABFRAME, WINDOWINFO"), 730);
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(CallsOf("OLFG32_Acquire"), acquiredBefore);
    EXPECT_FALSE(Grabber()->FramePresent());
    EXPECT_EQ(Grabber()->FrameWave(), nullptr);
    EXPECT_TRUE(std::isnan(Variable("Grabber_windowWidth")));
    // Once the name is free the next grab stores its frame.
    ASSERT_EQ(Run("KillVariables M_Frame"), 0);
    EXPECT_EQ(Run("Grabber GRABFRAME"), 0);
    ExpectFrameWave(72, {64, 48});
}

TEST_F(FotrelGrab, ContinuousGrabbingTakesOneFramePerIdleUntilAFailure) {
    ASSERT_EQ(Run("Grabber GRABCONTINUOUS"), 0);
    EXPECT_EQ(ol::Settings().framesAcquired, 1u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Send(MessageIdle), 0);
    EXPECT_EQ(ol::Settings().framesAcquired, 4u);
    EXPECT_EQ(BytesOf(*WaveNamed("M_Frame"))[0], 3);
    ol::InjectStatus(101, 0x10000008, 1);
    EXPECT_EQ(Send(MessageIdle), 0);  // idle work reports nothing
    for (int i = 0; i < 3; ++i) Send(MessageIdle);
    EXPECT_EQ(CallsOf("OLFG32_Acquire"), 5);
    // GRABEND stops it as well.
    ASSERT_EQ(Run("Grabber GRABCONTINUOUS, GRABEND"), 0);
    Send(MessageIdle);
    EXPECT_EQ(CallsOf("OLFG32_Acquire"), 6);
}

TEST_F(FotrelGrab, ABoardWithoutFramesInHostMemoryCannotGrab) {
    ol::SetQueryAnswer(100, 512, 0);
    EXPECT_EQ(Run("Grabber GRABFRAME"), kNoFrameAcquisition);
    EXPECT_EQ(host().ErrorText(&plugin(), kNoFrameAcquisition), "Device does not acquire frames");
    EXPECT_EQ(CallsOf("OLFG32_AllocateFrame"), 0);
    EXPECT_EQ(Run("Grabber/Z GRABCONTINUOUS"), 0);  // its result is not looked at
    EXPECT_EQ(Variable("Grabber_Error"), 0);
}

TEST_F(FotrelGrab, AFrameAllocationOfTheFirstKindFailingTriesTheSecond) {
    ol::InjectStatus(301, 0x10000004, 1);
    ASSERT_EQ(Run("Grabber GRABFRAME"), 0);
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "OLFG32_AllocateFrame(0x00D00001, 2, 65535) -> 0"),
              Calls().end());
    // Neither kind: the board cannot grab.
    Restart();
    ol::InjectStatus(301, 0x10000004);
    EXPECT_EQ(Run("Grabber GRABFRAME"), kNoFrameAcquisition);
}

TEST_F(FotrelGrab, NoMemoryForTheFrameCopyMeansNoGrabbing) {
    Attach();
    // The device records are the first block the grabber asks for, the
    // frame copy the second.
    host().Memory().SetFailurePolicy([](const standin::AllocationRequest& r) {
        return r.kind == standin::AllocationRequest::NewPtr && r.size == 64 * 48;
    });
    EXPECT_EQ(Run("Grabber GRABFRAME"), kNoFrameAcquisition);
    host().Memory().SetFailurePolicy(nullptr);
}

TEST_F(FotrelGrab, ABoardThatDrawsFramesPutsThemIntoTheWindow) {
    ol::SetQueryAnswer(100, 521, 1);
    ASSERT_EQ(Run("Grabber GRABFRAME"), 0);
    EXPECT_EQ(CallsOf("OLFG32_DrawFrame"), 1);
    auto surface = standin::win32::WindowSurface(Window());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->ColorAt(10, 5), (gfx::Rgb{25, 25, 25}));
    // A paint draws the frame again.
    InvalidateRect(Window(), nullptr, FALSE);
    UpdateWindow(Window());
    EXPECT_EQ(CallsOf("OLFG32_DrawFrame"), 2);
}

}  // namespace
}  // namespace fotrel::test
