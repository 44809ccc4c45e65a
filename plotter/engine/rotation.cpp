// Turning the view with the mouse: the drag in the plot with the throw that
// follows a quick drag, and the spin of the Rotate button and the
// ROTATECLOUD keyword. Both are loops inside one host message that look at
// the mouse through the host and draw every frame offscreen before copying
// it into the window.
#include "plot_engine.h"

#include "dalvex_errors.h"
#include "engine_context.h"
#include "plot_window.h"
#include "shared_routines.h"

#include <orvik_host.h>

#include <algorithm>
#include <cmath>

namespace dalvex {

namespace {

constexpr int32_t kFirstPointType = 5;
// A drag released within this many ticks of its start is thrown.
constexpr uint32_t kQuickDragTicks = 10000;
// While the last full render took fewer ticks than this, the throw keeps
// drawing full frames.
constexpr int32_t kFullFrameTicks = 20;
// The largest step of a throw, in degrees a frame.
constexpr double kMaxThrowStep = 4.0;
// Marker frames draw markers of size 0 at this size.
constexpr int16_t kRotationMarkerSize = 4;
constexpr RGB16 kWhite = {65535, 65535, 65535};
constexpr RGB16 kBlackColour = {0, 0, 0};

bool IsPointType(const PlotSettings& settings) { return settings.plotTypeItem >= kFirstPointType; }

// The abort is asked on the first frame of a loop and then whenever more
// than the interval has passed since it was last asked.
class AbortPoll {
public:
    explicit AbortPoll(int32_t interval) : interval_(uint32_t(std::max(interval, 0))) {}
    bool Requested() {
        const uint32_t now = TickCount();
        if (asked_ && now - last_ <= interval_) return false;
        asked_ = true;
        last_ = now;
        return DrawingAbortRequested() != 0;
    }

private:
    uint32_t interval_;
    uint32_t last_ = 0;
    bool asked_ = false;
};

// Only the larger of the two moves counts; on a tie the vertical one.
void KeepLarger(double* dh, double* dv) {
    if (std::fabs(*dh) > std::fabs(*dv)) *dv = 0;
    else *dh = 0;
}

// One axis of a throw: the three moves shared out over 3 × mass frames,
// at most 4 degrees a frame either way. A mass of 0 throws at the limit.
double ThrowStep(double moves, double mass) {
    if (!(moves != 0)) return 0;
    const double limit = moves > 0 ? kMaxThrowStep : -kMaxThrowStep;
    if (mass == 0 || std::isnan(mass)) return limit;
    const double step = moves / (3 * mass);
    return std::isfinite(step) ? std::clamp(step, -kMaxThrowStep, kMaxThrowStep) : (step > 0 ? kMaxThrowStep : -kMaxThrowStep);
}

// The image a frame is drawn in: the target, else the engine's own, made
// when missing; -2 is thrown when it cannot be made. It takes the colours
// of the frame: a pixel cloud's or the plot's.
OffscreenImage* FrameImage(PlotEngine& engine, OffscreenImage* target, bool pixelCloud) {
    if (target == nullptr) {
        if (engine.ownImage == nullptr) engine.EnsureOwnImage();
        if (engine.ownImage == nullptr) throw int32_t(kOutOfMemory);
        target = engine.ownImage;
    }
    engine.GiveImageColours(target, pixelCloud);
    return target;
}

}  // namespace

// ---- frames -----------------------------------------------------------------------------------

void PlotEngine::DrawFullFrame(OffscreenImage* target, int32_t mode, int32_t skipLabels, const RGB16* clear) {
    target = FrameImage(*this, target, false);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    target->BeginDrawing(&paneRect, 0, clear);
    UpdateViewTrig();
    DrawFrame();
    const int32_t result = Draw(mode, target);
    target->RestorePort();
    SetPort(saved);
    if (result != 0) throw result;
    target->CopyToPort(windowPort, &paneRect);
    DrawOverlays(skipLabels);
}

void PlotEngine::DrawPointCloudFrame() {
    const PlotSettings& settings = EngineSettings();
    OffscreenImage* image = FrameImage(*this, nullptr, true);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    const RGB16 clear = IsGreyCloud(settings.cloudColor) ? kBlackColour : settings.backRGB;
    image->BeginDrawing(&paneRect, 0, &clear);
    RenderPointCloudInto(image);
    SetPort(saved);
    ShowPixelImage(image, windowPort);
}

void PlotEngine::DrawMarkerFrame(OffscreenImage* target) {
    PlotSettings& settings = EngineWindow().settings;
    target = FrameImage(*this, target, false);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    target->BeginDrawing(&paneRect, 0, &settings.backRGB);
    UpdateViewTrig();
    DrawFrame();
    const int16_t savedSize = settings.markerSize;
    if (savedSize == 0) settings.markerSize = kRotationMarkerSize;
    const int32_t result = DrawScatter();
    settings.markerSize = savedSize;
    target->RestorePort();
    SetPort(saved);
    if (result != 0) throw result;
    target->CopyToPort(windowPort, &paneRect);
}

// ---- the drag and its throw -------------------------------------------------------------------

namespace {

// After each frame of a rotation: the window's whole port may be drawn in
// again and the panel shows the angles.
void ShowRotationStep(PlotEngine& engine) {
    if (engine.windowPort != nullptr) {
        SetPort(engine.windowPort);
        ClipRect(&engine.windowPort->portRect);
    }
    engine.ShowAngles();
}

// The engine's own image exists and the point cloud's colour maps are
// built against its palette.
void PrepareCloudImage(PlotEngine& engine) {
    OffscreenImage* image = FrameImage(engine, nullptr, true);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    image->SelectImagePort();
    engine.BuildColourMaps();
    SetPort(saved);
}

}  // namespace

void PlotEngine::TrackDragRotation(OffscreenImage* target) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    PlotSettings& settings = window->settings;
    const bool pointType = IsPointType(settings);
    // The mouse is read in the window's coordinates throughout.
    if (windowPort != nullptr) SetPort(windowPort);
    Point last{};
    GetMouse(&last);
    const uint32_t start = TickCount();
    window->ready = 0;
    try {
        if (int32_t result = Layout()) throw result;
        if (!pointType) PrepareCloudImage(*this);

        bool finalFrameDue = false;
        // The last two moves, the newer second.
        double rememberedH[2] = {0, 0};
        double rememberedV[2] = {0, 0};
        while (StillDown()) {
            Point now{};
            GetMouse(&now);
            double dh = now.h - last.h;
            double dv = now.v - last.v;
            last = now;
            if (dh != 0 || dv != 0) {
                if (IsShiftKeyDown()) KeepLarger(&dh, &dv);
                theta += dv;
                phi += (theta <= 90 || theta >= 270) ? dh / 2 : -dh / 2;
                NormalizeAngles();
                UpdateViewTrig();
                const bool alt = IsAltKeyDown();
                if (pointType) {
                    DrawFullFrame(target, alt ? kRenderQuickPreview : kRenderIntoTarget, 1);
                } else if (alt || smooth || settings.smoothFill || settings.pointCloudMode) {
                    DrawPointCloudFrame();
                    finalFrameDue = true;
                } else {
                    DrawFullFrame(target, kRenderIntoTarget, 1);
                }
                ShowRotationStep(*this);
                ProgressFinish();
            }
            rememberedH[0] = rememberedH[1];
            rememberedV[0] = rememberedV[1];
            rememberedH[1] = dh;
            rememberedV[1] = dv;
        }

        // The move read at the release counts with the last two.
        Point end{};
        GetMouse(&end);
        const double endH = end.h - last.h;
        const double endV = end.v - last.v;
        const bool shift = IsShiftKeyDown();
        if (TickCount() - start < kQuickDragTicks || shift) {
            finalFrameDue = true;
            double stepH = ThrowStep(rememberedH[0] + rememberedH[1] + endH, settings.mass);
            double stepV = ThrowStep(rememberedV[0] + rememberedV[1] + endV, settings.mass);
            if (shift) KeepLarger(&stepH, &stepV);
            if (stepH != 0 || stepV != 0) {
                if (theta >= 90 && theta <= 270) stepH = -stepH;
                AbortPoll abort(settings.timeInterval);
                while (!Button()) {
                    if (abort.Requested()) break;
                    phi += stepH;
                    theta += stepV;
                    NormalizeAngles();
                    UpdateViewTrig();
                    if (lastRenderTicks < kFullFrameTicks) DrawFullFrame(target, kRenderIntoTarget, 1);
                    else if (pointType) DrawMarkerFrame(target);
                    else DrawPointCloudFrame();
                    ShowRotationStep(*this);
                }
            }
        }

        const bool greyCloud = settings.pointCloudMode && IsGreyCloud(settings.cloudColor);
        if (finalFrameDue && !greyCloud && !IsAltKeyDown()) {
            SetPort(windowPort);
            UpdateViewTrig();
            DrawFullFrame(target, kRenderIntoTarget, 0);
        }
    } catch (int32_t) {
        // A frame that cannot be drawn ends the rotation; nothing is shown.
    }
    ShowRotationStep(*this);
    window->ready = 1;
    SetRotateButtonTitle(0);
}

// ---- the spin ---------------------------------------------------------------------------------

void PlotEngine::Spin(double phiStep, double thetaStep) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    const PlotSettings& settings = window->settings;
    window->ready = 0;
    OffscreenImage* scratch = nullptr;
    try {
        if (int32_t result = Layout()) throw result;
        const bool cloud = settings.rotationType == 1 || settings.pointCloudMode;
        // Scattered points have no grid for a point cloud to show: they spin
        // as markers, the quick frame they are thrown with.
        const bool markers = cloud && IsPointType(settings);
        if (cloud && !markers) {
            PrepareCloudImage(*this);
        } else if (!cloud) {
            scratch = new OffscreenImage;
            if (scratch == nullptr) throw int32_t(kOutOfMemory);
            if (int32_t result = scratch->Allocate(window->Port(), &paneRect, colorTable, 8)) throw result;
        }
        AbortPoll abort(settings.timeInterval);
        while (!Button()) {
            if (abort.Requested()) break;
            // The steps keep their sign whatever theta is; a negative step
            // leaves the angles in 0..360 as a positive one does.
            phi = TurnRemainder(phi + phiStep);
            theta = TurnRemainder(theta + thetaStep);
            if (markers) {
                DrawMarkerFrame(nullptr);
                continue;
            }
            if (cloud) {
                DrawPointCloudFrame();
                continue;
            }
            DrawFullFrame(scratch, kRenderIntoTarget, 0, &kWhite);
        }
    } catch (int32_t) {
        // An image that cannot be made or a frame that cannot be drawn ends
        // the spin as a press would.
    }
    delete scratch;
    window->ready = 1;
    while (StillDown()) {
    }
    SetRotateButtonTitle(0);
}

}  // namespace dalvex
