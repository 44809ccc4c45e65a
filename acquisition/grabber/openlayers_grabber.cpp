// The board class: opening the device, grabbing frames into M_Frame and the
// frame copy, passthrough, camera controls, the input lookup table and
// continuous grabbing at idle time.
#include "openlayers_grabber.h"

#include "fotrel_errors.h"

#include <orvik/history.h>
#include <orvik/numeric_conversion.h>
#include <orvik/object_names.h>
#include <orvik/text_utilities.h>
#include <orvik/waves.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace fotrel {

namespace {

constexpr int32_t kTimeoutPeriod = 5;
// The wave kind of the host's name check.
constexpr int32_t kNameKindWave = 1;
constexpr uint32_t kAnyFramePool = 0xFFFF;
// The passthrough flag word's bits.
constexpr uint32_t kPassthroughBit1 = 1, kPassthroughBit2 = 2, kPassthroughBit4 = 4, kPassthroughBit8 = 8;
// Camera control codes.
constexpr uint32_t kControlFilter = 256;
constexpr uint32_t kControlBlackLevel = 273;
constexpr uint32_t kControlWhiteLevel = 275;
constexpr uint32_t kControlInputType = 288;
constexpr uint32_t kControlAreaTop = 336;
constexpr uint32_t kControlAreaLeft = 337;
constexpr uint32_t kControlAreaWidth = 338;
constexpr uint32_t kControlAreaHeight = 339;
constexpr int32_t kAreaLeftFirst = 40;
// The filter values of SetInputSetting's filter selector 0 to 3.
constexpr int32_t kFilterValues[] = {1, 2, 4, 8};
enum : int32_t { kSettingFilter = 1, kSettingTimeout = 2, kSettingInputType = 3 };

bool IsStatusFailure(OlStatus status) { return (status & kOlFailureBit) != 0; }

// A 4-, 8- or 16-byte query answer; its first 32 bits.
uint32_t QueryGrabber(OlDeviceId device, uint32_t code, uint32_t size) {
    uint32_t value[4] = {0, 0, 0, 0};
    OLFG32_QueryGrabber(device, code, value, size);
    return value[0];
}

uint32_t QueryDevice(OlDeviceId device, uint32_t code) {
    uint32_t value[4] = {0, 0, 0, 0};
    OLFG32_QueryDevice(device, code, value, sizeof(uint32_t));
    return value[0];
}

}  // namespace

void PrintStatusText(OlStatus status, uint32_t bufferSize, const char* prefix) {
    char text[kCommandStatusTextSize] = "";
    if (bufferSize > sizeof text) bufferSize = sizeof text;
    OLIMG32_StatusText(status, text, bufferSize);
    text[bufferSize - 1] = '\0';
    if (prefix != nullptr) HistoryPrint(prefix);
    HistoryPrint((std::string(text) + "\r").c_str());
}

void OpenLayersGrabber::PrintOpenFailure(const char* routine, OlStatus status) {
    char line[160];
    std::snprintf(line, sizeof line, "%s failed (status = %#08lx).\r", routine, static_cast<unsigned long>(status));
    HistoryPrint(line);
}

OpenLayersGrabber::~OpenLayersGrabber() {
    if (passthroughRunning_) StopPreview();
    if (deviceOpen_) OLIMG32_CloseDevice(device_);
    if (frameCopy_ != nullptr) DisposePtr(frameCopy_);
    // The base class destroys the window.
}

// ---- opening ------------------------------------------------------------------------------

int32_t OpenLayersGrabber::OpenGrabberDevice() {
    // The window: 300 x 300 pixels of client area at 50, 50.
    if (int32_t error = EnsureGrabberWindow(RECT{100, 100, 400, 400})) return error;
    ShowWindow(window_, SW_SHOW);

    uint32_t count = 0;
    if (OlStatus status = OlImgGetDeviceCount(&count)) {
        PrintOpenFailure("OlImgGetDeviceCount", status);
        return kBoardInitFailed;
    }
    if (count != 1) return kMultipleDevices;

    // The device information is released on every way out.
    struct Records {
        Ptr block = nullptr;
        ~Records() {
            if (block != nullptr) DisposePtr(block);
        }
    } records;
    records.block = NewPtr(Size(count * kOlDeviceRecordSize));
    if (records.block == nullptr) return kHostOutOfMemory;
    std::memset(records.block, 0, count * kOlDeviceRecordSize);
    auto* first = reinterpret_cast<OlDeviceRecord*>(records.block);
    first->structSize = kOlDeviceRecordSize;
    if (OlStatus status = OlImgGetDeviceInfo(first, count * kOlDeviceRecordSize)) {
        PrintOpenFailure("OlImgGetDeviceInfo", status);
        return kBoardInitFailed;
    }
    // The alias whole, also one that fills its field without a terminator.
    const size_t length = strnlen(first->alias, sizeof first->alias);
    std::memcpy(deviceAlias_, first->alias, length);
    deviceAlias_[length] = '\0';
    if (OlStatus status = OlImgOpenDevice(deviceAlias_, &device_)) {
        PrintOpenFailure("OlImgOpenDevice", status);
        return kOpenDeviceFailed;
    }
    deviceOpen_ = true;
    DisposePtr(records.block);
    records.block = nullptr;

    uint32_t caps = 0;
    if (OlStatus status = OlImgQueryDeviceCaps(device_, kOlCapsDeviceKind, &caps, sizeof caps))
        PrintOpenFailure("OlImgQueryDeviceCaps", status);
    int32_t actualPeriod = 0;
    if (OlStatus status = OlImgSetTimeoutPeriod(device_, kTimeoutPeriod, &actualPeriod)) {
        PrintOpenFailure("OlImgSetTimeoutPeriod", status);
        return kCapabilitiesFailed;
    }

    inputChannel_ = 0;
    caps = 0;
    OlImgQueryDeviceCaps(device_, kOlCapsDeviceKind, &caps, sizeof caps);
    uint32_t flags = 0;
    if (caps & kOlCapsFrameGrabber) {
        flags = QueryGrabber(device_, kOlQueryPassthrough, 4);
        scaling_ = QueryGrabber(device_, kOlQueryScaling, 4);
        QueryGrabber(device_, 273, 8);
        QueryGrabber(device_, 274, 8);
        QueryGrabber(device_, kOlQueryPassthroughWidth, 4);
        QueryGrabber(device_, 288, 16);
        QueryGrabber(device_, 291, 4);
    }
    passthroughF1_ = (flags & (kPassthroughBit8 | kPassthroughBit2)) != 0;
    passthroughF2_ = (flags & kPassthroughBit2) != 0;
    passthroughF3_ = (flags & (kPassthroughBit4 | kPassthroughBit1)) != 0;
    passthroughF4_ = (flags & kPassthroughBit1) != 0;

    canAcquire_ = (QueryDevice(device_, kOlQueryHostFrames) & 1) != 0;
    if (canAcquire_) {
        OlStatus status = OLFG32_AllocateFrame(device_, 1, kAnyFramePool, &frame_);
        if (status != 0) status = OLFG32_AllocateFrame(device_, 2, kAnyFramePool, &frame_);
        if (status == 0) status = OLFG32_FrameInfo(device_, frame_, &frameInfo_);
        if (status == 0) {
            frameWidth_ = frameInfo_.width;
            frameHeight_ = frameInfo_.height;
        } else {
            canAcquire_ = 0;
        }
    }
    if (canAcquire_) {
        frameCopySize_ = int32_t(frameInfo_.width) * int32_t(frameInfo_.height) * int32_t(frameInfo_.bytesPerPixel);
        frameCopy_ = NewPtr(frameCopySize_);
        if (frameCopy_ == nullptr) {
            frameCopySize_ = 0;
            canAcquire_ = 0;
        }
    }
    if (!canAcquire_ && passthroughF1_) {
        frameHeight_ = int32_t(QueryGrabber(device_, kOlQueryPassthroughHeight, 4) & 0xFFFF);
        frameWidth_ = int32_t(QueryGrabber(device_, kOlQueryPassthroughWidth, 4) & 0xFFFF);
    }

    passthroughVariant_ = passthroughF3_;
    framePresent_ = 0;
    uint32_t setting = 0;
    OLFG32_Setting700(device_, 2, &setting);
    QueryGrabber(device_, 296, 4);
    canDraw_ = QueryDevice(device_, kOlQueryDrawsFrames) != 0;
    return 0;
}

// ---- grabbing ----------------------------------------------------------------------------------

void OpenLayersGrabber::FillFrameCopy() {
    // The sizes are those of the device frame, which the copy was made for
    // at opening, whatever the frame rectangle has become since.
    const int32_t width = frameInfo_.width, height = frameInfo_.height;
    if (frameCopy_ == nullptr || frameInfo_.baseAddress == nullptr || width * height > frameCopySize_) return;
    auto* copy = reinterpret_cast<uint8_t*>(frameCopy_);
    if (frameInfo_.bytesPerPixel == 2) {
        const auto* source = static_cast<const uint8_t*>(frameInfo_.baseAddress);
        const int shift = frameInfo_.significantBits - 8;
        for (int32_t row = 0; row < height; ++row) {
            uint8_t* to = copy + size_t(height - 1 - row) * size_t(width);
            const uint8_t* from = source + size_t(row) * size_t(width) * 2;
            for (int32_t x = 0; x < width; ++x) {
                uint16_t pixel = uint16_t(from[2 * x] | (from[2 * x + 1] << 8));
                to[x] = uint8_t(pixel >> shift);
            }
        }
    } else {
        const auto* source = static_cast<const uint8_t*>(frameInfo_.baseAddress);
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(copy + size_t(height - 1 - row) * size_t(width), source + size_t(row) * size_t(width),
                        size_t(width));
    }
}

int32_t OpenLayersGrabber::StoreFrameInWave() {
    // The device frame's sizes: the copy never reads past the device frame
    // nor writes past the wave.
    const int32_t sizes[4] = {frameInfo_.width, frameInfo_.height, 0, 0};
    const int32_t numType = frameInfo_.bytesPerPixel == 2 ? kNumTypeUInt16 : kNumTypeUInt8;
    void* data = nullptr;
    int32_t byteCount = 0;
    if (int32_t error = MakeFrameWave(sizes, numType, &data, &byteCount)) return error;
    // A copy the board refuses leaves M_Frame without the frame: the grab
    // has failed, and says so as the board's error.
    const OlStatus copied =
        OLFG32_CopyFrame(device_, frame_, 0, 0, uint32_t(sizes[0] * sizes[1]), data, uint32_t(byteCount));
    MarkWaveModified(frameWave_);
    return int32_t(copied);
}

int32_t OpenLayersGrabber::GrabFrame() {
    if (!canAcquire_) return kNoFrameAcquisition;
    // A frame M_Frame cannot take (another kind of object holds the name)
    // is not acquired: the board is not asked and says nothing.
    if (CheckNameConflict(nullptr, kNameKindWave, kFrameWaveName) != 0) return kHostNameInUse;
    const bool restartPreview = passthroughRunning_ != 0 && StopPreview() == 0;
    SetBusyCursor();
    int32_t result = 0;
    OlStatus acquisition = OLFG32_Acquire(device_, frame_);
    if (acquisition != 0) {
        result = int32_t(acquisition);
    } else {
        if (canDraw_) {
            OLFG32_DrawFrame(device_, window_, frame_);
        } else {
            FillFrameCopy();
            InvalidateRect(window_, nullptr, TRUE);
        }
        result = StoreFrameInWave();
    }
    if (result == 0) {
        framePresent_ = 1;
    } else {
        // The board's word on the acquisition goes with every failed grab,
        // also when the frame could not be stored; a frame the board would
        // not copy has the copy's word.
        const bool copyFailed = acquisition == 0 && IsStatusFailure(OlStatus(result));
        PrintStatusText(copyFailed ? OlStatus(result) : acquisition, kGrabStatusTextSize);
        framePresent_ = 0;
    }
    SetNormalCursor();
    if (restartPreview) StartPreview();
    return result;
}

int32_t OpenLayersGrabber::SavePlane(int32_t plane) {
    int32_t result = 0;
    if (plane != planeSelector_ && frameWave_ != nullptr) {
        const int32_t sizes[4] = {frameWidth_, frameHeight_, plane == kAllPlanes ? 3 : 1, 0};
        WaveHandle wave = nullptr;
        ForgetFrameWave();
        result = CreateWaveWithDimensions(&wave, kFrameWaveName, nullptr, sizes, kNumTypeUInt8, 1);
        if (result == 0) {
            frameWave_ = wave;
            for (int d = 0; d < 4; ++d) frameWaveSizes_[d] = sizes[d];
            frameDataSize_ = sizes[0] * sizes[1];
            GetWaveDataOffset(wave, 0, &frameDataOffset_);
        }
    }
    planeSelector_ = plane;
    return result;
}

int32_t OpenLayersGrabber::StartContinuousGrab() {
    continuous_ = 1;
    int32_t result = GrabFrame();
    if (result != 0) continuous_ = 0;
    return result;
}

int32_t OpenLayersGrabber::StopContinuousGrab() {
    continuous_ = 0;
    return 0;
}

int32_t OpenLayersGrabber::GrabberIdle() {
    if (continuous_ && GrabFrame() != 0) continuous_ = 0;
    return 0;
}

// ---- passthrough ---------------------------------------------------------------------------------

int32_t OpenLayersGrabber::StartPreview() {
    // Live video already running is not started a second time: the first
    // would run on with no id left to stop it by.
    if (passthroughRunning_) {
        preview_ = 1;
        return 0;
    }
    if (scaling_ != 0) {
        OlStatus status = OLFG32_PassthroughScaling(device_, uint32_t(scalingWidth_) & ~3u,
                                                    uint32_t(scalingHeight_) & ~3u);
        if (status != 0) {
            PrintStatusText(status, kGrabStatusTextSize);
            return -1;
        }
    }
    OlStatus status = 0;
    if (passthroughVariant_ == 1) {
        status = passthroughF4_ ? OLFG32_StartPassthrough(device_, window_, &passthrough_)
                                : OLFG32_StartPassthroughFrame(device_, window_, frame_, &passthrough_);
        if (status == 0) passthroughRunning_ = 1;
    } else {
        // Runs until the passthrough ends.
        passthroughRunning_ = 1;
        status = passthroughF2_ ? OLFG32_Passthrough(device_, window_)
                                : OLFG32_PassthroughFrame(device_, window_, frame_);
        passthroughRunning_ = 0;
    }
    // Live video the board will not start is not left asked for: no later
    // setting or grab starts it behind the user's back (a new STARTPREVIEW
    // asks again).
    if (status != 0) {
        PrintStatusText(status, kGrabStatusTextSize);
        preview_ = 0;
        return 0;
    }
    preview_ = 1;
    return 0;
}

int32_t OpenLayersGrabber::StopPreview() {
    uint32_t frames = 0;
    const OlStatus stopped = OLFG32_StopPassthrough(device_, passthrough_, &frames);
    // Live video the board would not stop still runs into the window: it
    // stays marked as running, so that the next stop (or closing the board)
    // stops it, and nothing starts a second one beside it. The board's word
    // is printed; a passthrough that was not running has nothing to stop.
    if (stopped != 0 && passthroughRunning_) {
        PrintStatusText(stopped, kCommandStatusTextSize, "DT board error: ");
        return int32_t(stopped);
    }
    passthroughRunning_ = 0;
    preview_ = 0;
    OLFG32_Acquire(device_, frame_);
    framePresent_ = 1;
    return 0;
}

// ---- camera controls ---------------------------------------------------------------------------------

template <class Work>
int32_t OpenLayersGrabber::WithPreviewPaused(Work work) {
    // Live video that would not stop is still running: it is not started
    // again beside itself.
    const bool paused = preview_ != 0 && StopPreview() == 0;
    int32_t result = work();
    if (paused) StartPreview();
    return result;
}

OlStatus OpenLayersGrabber::CameraControl(uint32_t code, int32_t value) {
    int32_t actual = 0;
    return OLFG32_CameraControl(device_, inputChannel_, code, value, &actual);
}

int32_t OpenLayersGrabber::SetMaxRecordTime(int32_t milliseconds) {
    if (milliseconds != 0) maxRecordTime_ = milliseconds;
    return 0;
}

int32_t OpenLayersGrabber::SetBitsPerPixel(int32_t) { return kUnsupportedFeature; }

int32_t OpenLayersGrabber::SetBlackLevel(int32_t value) {
    WithPreviewPaused([&] { return int32_t(CameraControl(kControlBlackLevel, value)); });
    return 0;
}

int32_t OpenLayersGrabber::SetWhiteLevel(int32_t value) {
    WithPreviewPaused([&] { return int32_t(CameraControl(kControlWhiteLevel, value)); });
    return 0;
}

int32_t OpenLayersGrabber::SetActiveVideoArea(const RECT& rect) {
    if (int32_t error = FrameGrabber::SetActiveVideoArea(rect)) return error;
    if (window_ == nullptr) return 0;
    // A side's length is held to what the control takes: the corners may lie
    // anywhere in 32 bits, their distance further apart.
    auto length = [](LONG from, LONG to) {
        return int32_t(std::clamp<int64_t>(int64_t(to) - from, INT32_MIN, INT32_MAX));
    };
    return WithPreviewPaused([&] {
        const struct {
            uint32_t code;
            int32_t value;
        } steps[] = {
            {kControlAreaLeft, kAreaLeftFirst},       {kControlAreaLeft, rect.left},
            {kControlAreaWidth, length(rect.left, rect.right)}, {kControlAreaTop, rect.top},
            {kControlAreaHeight, length(rect.top, rect.bottom)},
        };
        for (const auto& step : steps)
            if (OlStatus status = CameraControl(step.code, step.value)) return int32_t(status);
        return int32_t(0);
    });
}

int32_t OpenLayersGrabber::SetInputSetting(int32_t selector, int32_t value) {
    // A filter the board has no value for is refused before anything moves.
    if (selector == kSettingFilter && (value < 0 || value > 3)) return kNoSuchFilter;
    return WithPreviewPaused([&] {
        switch (selector) {
        case kSettingFilter: return int32_t(CameraControl(kControlFilter, kFilterValues[value]));
        case kSettingTimeout: {
            int32_t actual = 0;
            return int32_t(OlImgSetTimeoutPeriod(device_, value, &actual));
        }
        case kSettingInputType: return int32_t(CameraControl(kControlInputType, value));
        default: return int32_t(0);
        }
    });
}

int32_t OpenLayersGrabber::SelectInputChannel(int32_t channel) {
    return WithPreviewPaused([&] {
        uint16_t previous = 0;
        return int32_t(OLFG32_SelectInput(device_, uint16_t(channel), &previous));
    });
}

int32_t OpenLayersGrabber::LoadLookupTable(int32_t index) {
    // The board has an input table for grey values only: the colour tables
    // are kept but reach no board.
    if (index != kGrayTable) return FrameGrabber::LoadLookupTable(index);
    return WithPreviewPaused([&] {
        OlStatus status = 0;
        if (QueryDevice(device_, kOlQueryInputTable) != 0) {
            status = OLFG32_WriteInputTable(device_, 0, 0, kLookupTableEntries, lookupTables_[kGrayTable]);
            if (IsStatusFailure(status)) PrintStatusText(status, kCommandStatusTextSize, "DT board error: ");
        }
        return int32_t(status);
    });
}

// ---- the window ----------------------------------------------------------------------------------------

int32_t OpenLayersGrabber::HandleGrabberWindowMessage(int32_t code) {
    if (code == 515) PaintGrabberWindow();
    return 0;
}

int32_t OpenLayersGrabber::PaintGrabberWindow() {
    if (!framePresent_ || passthroughRunning_ || window_ == nullptr) return 0;
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window_, &paint);
    if (canDraw_) {
        OLFG32_DrawFrame(device_, window_, frame_);
    } else {
        RECT client{};
        GetClientRect(window_, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    EndPaint(window_, &paint);
    return 0;
}

}  // namespace fotrel
