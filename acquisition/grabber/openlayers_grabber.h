// The board class: one Data Translation frame grabber driven through the
// imaging-device and frame-grabber libraries. It opens the single device,
// acquires frames into a device frame, copies each into M_Frame, keeps an
// 8-bit bottom-up copy of the last frame, runs passthrough into the grabber
// window and sets camera controls and the input lookup table.
#pragma once

#include "frame_grabber.h"

#include <olfg32.h>
#include <olimg32.h>
#include <orvik_host.h>

#include <cstdint>

namespace fotrel {

// Buffer sizes of the libraries' status texts.
constexpr uint32_t kCommandStatusTextSize = 512;
constexpr uint32_t kGrabStatusTextSize = 128;
// Prints the library's text of a status and "\r" to the history; with a
// prefix, the prefix first, in a print of its own.
void PrintStatusText(OlStatus status, uint32_t bufferSize, const char* prefix = nullptr);

class OpenLayersGrabber : public FrameGrabber {
public:
    OpenLayersGrabber() = default;
    ~OpenLayersGrabber() override;

    int32_t OpenGrabberDevice() override;
    int32_t HandleGrabberWindowMessage(int32_t code) override;
    int32_t GrabberIdle() override;
    int32_t PaintGrabberWindow() override;
    int32_t ReservedCallA() override { return 0; }
    int32_t FrameRectChanged(const RECT&) override { return 0; }
    int32_t StartPreview() override;
    int32_t StopPreview() override;
    int32_t GrabFrame() override;
    int32_t ReservedCallB() override { return 0; }
    int32_t StartContinuousGrab() override;
    int32_t StopContinuousGrab() override;
    int32_t StartRecord() override { return 0; }
    int32_t StartRecordStep() override { return 0; }
    int32_t ShowPreferences() override { return 0; }
    int32_t SetMaxRecordTime(int32_t milliseconds) override;
    int32_t SetBitsPerPixel(int32_t bits) override;
    int32_t SetContrast(int32_t) override { return 0; }
    int32_t SetHue(int32_t) override { return 0; }
    int32_t SetSaturation(int32_t) override { return 0; }
    int32_t SetBrightness(int32_t) override { return 0; }
    int32_t SetSharpness(int32_t) override { return 0; }
    int32_t SetBlackLevel(int32_t value) override;
    int32_t SetWhiteLevel(int32_t value) override;
    int32_t SelectInputChannel(int32_t channel) override;
    int32_t SelectSyncChannel(int32_t) override { return 0; }
    int32_t SetActiveVideoArea(const RECT& rect) override;
    int32_t LoadLookupTable(int32_t index) override;
    int32_t SavePlane(int32_t plane) override;
    int32_t SetInputSetting(int32_t selector, int32_t value) override;

    // The frame just grabbed into M_Frame.
    int32_t StoreFrameInWave();

    // The 8-bit bottom-up copy of the last frame (width x height bytes of
    // the frame information), and that information.
    const uint8_t* FrameCopy() const { return reinterpret_cast<const uint8_t*>(frameCopy_); }
    int32_t FrameCopySize() const { return frameCopySize_; }
    const OlFrameInfo& FrameInformation() const { return frameInfo_; }
    bool FramePresent() const { return framePresent_ != 0; }
    bool CanAcquire() const { return canAcquire_ != 0; }

private:
    // A camera control of the board, with a running preview paused around
    // it: the status.
    OlStatus CameraControl(uint32_t code, int32_t value);
    // Runs the work with a requested preview stopped first and started again
    // afterwards.
    template <class Work>
    int32_t WithPreviewPaused(Work work);
    // The last frame into the copy, rows upside down, 16-bit pixels shifted
    // down to their 8 most significant bits.
    void FillFrameCopy();
    // "NAME failed (status = 0x...).\r"
    static void PrintOpenFailure(const char* routine, OlStatus status);

    int32_t preview_ = 0;
    int32_t continuous_ = 0;
    // The whole alias the device information gives, terminated: a name cut
    // short is no device's.
    char deviceAlias_[sizeof OlDeviceRecord{}.alias + 1] = "";
    OlDeviceId device_ = 0;
    bool deviceOpen_ = false;
    OlFrameId frame_ = 0;
    OlPassthroughId passthrough_ = 0;
    uint16_t inputChannel_ = 0;
    int32_t passthroughVariant_ = 0;
    int32_t passthroughRunning_ = 0;
    int32_t scalingWidth_ = 0;
    int32_t scalingHeight_ = 0;
    int32_t framePresent_ = 0;
    Ptr frameCopy_ = nullptr;
    int32_t frameCopySize_ = 0;
    OlFrameInfo frameInfo_{};
    int32_t passthroughF1_ = 0, passthroughF2_ = 0, passthroughF3_ = 0, passthroughF4_ = 0;
    uint32_t scaling_ = 0;
    int32_t canAcquire_ = 0;
    int32_t canDraw_ = 0;
};

}  // namespace fotrel
