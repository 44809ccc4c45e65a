// The grabber's board-independent operations: the frame and active video
// rectangles, the answers of a grabber that cannot do a thing, the frame
// wave and the lookup tables.
#include "frame_grabber.h"

#include "fotrel_errors.h"
#include "grabber_window.h"

#include <orvik/numeric_conversion.h>
#include <orvik/waves.h>

#include <cmath>

namespace fotrel {

// The tables have no initial value of their own, so each starts as the identity: entry 200 holds
// 200 until a wave replaces it.
FrameGrabber::FrameGrabber() {
    for (auto& table : lookupTables_)
        for (int32_t i = 0; i < kLookupTableEntries; ++i) table[i] = i;
}

// Defined here because the unique_ptr member needs the complete GrabberWindowObject to delete it,
// and the header only declares that class.
FrameGrabber::~FrameGrabber() = default;

// The base accepts any rectangle, even an empty or inverted one; a board class narrows this by
// overriding it.
int32_t FrameGrabber::CheckRect(const RECT&) { return 0; }

// A refused rectangle leaves the old one and the held wave untouched. FrameRectChanged runs last,
// when the fields already hold the new size, and its error does not undo them.
int32_t FrameGrabber::SetFrameRect(const RECT& rect) {
    if (int32_t error = CheckRect(rect)) return error;
    ForgetFrameWave();
    frameRect_ = rect;
    frameWidth_ = rect.right - rect.left;
    frameHeight_ = rect.bottom - rect.top;
    return FrameRectChanged(rect);
}

int32_t FrameGrabber::GetFrameRect(RECT* rect) {
    *rect = frameRect_;
    return 0;
}

// RunKeyword checks StartRecord before it calls StartRecordStep, so with this answer the step is
// not reached.
int32_t FrameGrabber::StartContinuousGrab() { return kUnsupportedFeature; }
int32_t FrameGrabber::StopContinuousGrab() { return kUnsupportedFeature; }
int32_t FrameGrabber::StartRecord() { return kUnsupportedFeature; }
int32_t FrameGrabber::StartRecordStep() { return kUnsupportedFeature; }
int32_t FrameGrabber::ShowPreferences() { return kUnsupportedFeature; }

int32_t FrameGrabber::SetMaxRecordTime(int32_t milliseconds) {
    maxRecordTime_ = milliseconds;
    return 0;
}

int32_t FrameGrabber::SetBitsPerPixel(int32_t) { return kUnsupportedFeature; }
int32_t FrameGrabber::SetContrast(int32_t) { return kUnsupportedFeature; }
int32_t FrameGrabber::SetHue(int32_t) { return kUnsupportedFeature; }
int32_t FrameGrabber::SetSaturation(int32_t) { return kUnsupportedFeature; }
int32_t FrameGrabber::SetBrightness(int32_t) { return kUnsupportedFeature; }
int32_t FrameGrabber::SetSharpness(int32_t) { return kUnsupportedFeature; }
int32_t FrameGrabber::SetBlackLevel(int32_t) { return kUnsupportedFeature; }
int32_t FrameGrabber::SetWhiteLevel(int32_t) { return kUnsupportedFeature; }
int32_t FrameGrabber::SelectInputChannel(int32_t) { return kUnsupportedFeature; }
int32_t FrameGrabber::SelectSyncChannel(int32_t) { return 0; }

// Whatever code CheckRect gives becomes kBadRect here, whereas SetFrameRect passes the code on.
int32_t FrameGrabber::SetActiveVideoArea(const RECT& rect) {
    if (CheckRect(rect) != 0) return kBadRect;
    activeVideoArea_ = rect;
    ForgetFrameWave();
    return 0;
}

int32_t FrameGrabber::GetActiveVideoArea(RECT* rect) {
    *rect = activeVideoArea_;
    return 0;
}

// RunKeyword takes the results of these getters as error codes, so 0 means success, not a
// setting's value.
int32_t FrameGrabber::GetContrast() { return 0; }
int32_t FrameGrabber::GetHue() { return 0; }
int32_t FrameGrabber::GetSaturation() { return 0; }
int32_t FrameGrabber::GetBrightness() { return 0; }
int32_t FrameGrabber::GetSharpness() { return 0; }
int32_t FrameGrabber::GetBlackLevel() { return 0; }
int32_t FrameGrabber::GetWhiteLevel() { return 0; }
int32_t FrameGrabber::LoadLookupTable(int32_t) { return kUnsupportedFeature; }
int32_t FrameGrabber::SavePlane(int32_t) { return 0; }
// The selector is 1 for SETFILTER, 2 for SETTIMEOUT and 3 for SETINPUTTYPE.
int32_t FrameGrabber::SetInputSetting(int32_t, int32_t) { return 0; }

// ---- the frame wave --------------------------------------------------------------------

int32_t FrameGrabber::NumberTypeByteSize(int32_t numType) {
    // Without the unsigned bit, signed and unsigned integers of one width share a case.
    switch (numType & ~kNumTypeUnsignedBit) {
    case kNumTypeFloat32:
    case kNumTypeInt32: return 4;
    case kNumTypeFloat64: return 8;
    case kNumTypeInt8: return 1;
    case kNumTypeInt16: return 2;
    default: return 0;
    }
}

// Only the grabber's hold on the wave ends; the wave itself is not killed.
void FrameGrabber::ForgetFrameWave() {
    frameWave_ = nullptr;
    frameDataOffset_ = 0;
    frameDataSize_ = 0;
    for (int32_t& size : frameWaveSizes_) size = 0;
}

namespace {

// Whether the wave still has the number type and the leading dimension
// sizes it was made with: a command may have made it again in another shape
// under the same handle since.
bool WaveHasShape(WaveHandle wave, const int32_t sizes[4], int32_t numType) {
    int32_t dimensions = 0;
    WaveDimensionSizes actual{};
    // A wave that cannot be read counts as changed, so the caller makes it again.
    if (ReadWaveDimensions(wave, &dimensions, &actual) != 0) return false;
    if (GetWaveNumType(wave) != numType) return false;
    // Sizes count up to the first 0: {640, 480, 0, 0} wants 2 dimensions, {640, 480, 3, 0} wants
    // 3.
    int32_t wanted = 0;
    while (wanted < 4 && sizes[wanted] != 0) ++wanted;
    if (dimensions != wanted) return false;
    for (int32_t d = 0; d < wanted; ++d)
        if (actual.size[d] != sizes[d]) return false;
    return true;
}

}  // namespace

int32_t FrameGrabber::MakeFrameWave(const int32_t sizes[4], int32_t numType, void** data, int32_t* byteCount) {
    bool sameSizes = frameWave_ != nullptr && frameWaveSizes_[0] == sizes[0] && frameWaveSizes_[1] == sizes[1] &&
                     frameWaveSizes_[2] == sizes[2];
    // The null test in sameSizes comes first, so WaveHasShape never gets a null handle.
    if (!sameSizes || !WaveHasShape(frameWave_, frameWaveSizes_, numType)) {
        // Forgetting first means that a failed creation leaves no old handle behind, and the next
        // call tries again.
        ForgetFrameWave();
        WaveHandle wave = nullptr;
        if (int32_t error = CreateWaveWithDimensions(&wave, kFrameWaveName, nullptr, sizes, numType, 1))
            return error;
        frameWave_ = wave;
        for (int d = 0; d < 4; ++d) frameWaveSizes_[d] = sizes[d];
        // Layers are not counted: 640 x 480 x 3 in 8-bit values gives 307200.
        frameDataSize_ = sizes[0] * sizes[1] * NumberTypeByteSize(numType);
    }
    // Asked on every call, also for a reused wave, since the address comes from dereferencing a
    // handle whose block can move.
    if (int32_t error = GetWaveDataOffset(frameWave_, 0, &frameDataOffset_)) {
        ForgetFrameWave();
        return error;
    }
    *data = *frameWave_ + frameDataOffset_;
    *byteCount = frameDataSize_;
    return 0;
}

// ---- the lookup tables -------------------------------------------------------------------

int32_t FrameGrabber::SetLookupTableFromWave(WaveHandle wave, int32_t index) {
    // The index is not checked and must be 0 to 3, as LookupTableKeyword derives it.
    int32_t dimensions = 0;
    WaveDimensionSizes sizes{};
    if (int32_t error = ReadWaveDimensions(wave, &dimensions, &sizes)) return error;
    if (sizes.size[0] < kLookupTableEntries) return 0;
    // Values are gathered here first, so an error at row 200 leaves the table whole.
    int32_t entries[kLookupTableEntries];
    for (int32_t i = 0; i < kLookupTableEntries; ++i) {
        const int32_t point[4] = {i, 0, 0, 0};
        double value[2] = {0, 0};
        if (int32_t error = ReadWavePoint(wave, point, value)) return error;
        double truncated = std::trunc(value[0]);
        // The negated test also refuses NaN, which fails both comparisons; 12.9 passes as 12.
        if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0)) return kBadWaveArgument;
        entries[i] = int32_t(truncated);
    }
    for (int32_t i = 0; i < kLookupTableEntries; ++i) lookupTables_[index][i] = entries[i];
    // The new entries stay stored even when loading fails, as it does with the base's
    // kUnsupportedFeature.
    return LoadLookupTable(index);
}

}  // namespace fotrel
