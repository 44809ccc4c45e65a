// What the engine trades with its window's control panel: the fields read
// into the engine and the settings, and the ranges, scales, steps and
// angles written back as field texts.
#include "plot_engine.h"

#include "engine_context.h"
#include "panel_link.h"
#include "plot_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dalvex {

namespace {

FieldTexts Texts(const char* format, double a, double b) {
    FieldTexts t{};
    std::snprintf(t.text[0], kFieldTextSize, format, a);
    std::snprintf(t.text[1], kFieldTextSize, format, b);
    return t;
}

// The angle modulo 360, except that a full turn, which the angles keep
// (NormalizeAngles), shows as 360.0: the field is read back into the plot.
double ReduceForShow(double angle) { return angle == 360.0 ? angle : std::fmod(angle, 360.0); }

// The four line colours as the panel's swatches show them, which are their
// latest word (a keyword or a colour dialog sets the swatch, and the
// settings follow it), into the settings and the engine's copies.
void TakeLineColours(PlotEngine& engine) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    PlotSettings& settings = window->settings;
    ReadPanelColor(kControlTopSwatch, &settings.topRGB);
    ReadPanelColor(kControlBottomSwatch, &settings.bottomRGB);
    ReadPanelColor(kControlSkirtLinesSwatch, &settings.skirtLinesRGB);
    ReadPanelColor(kControlSkirtPaintSwatch, &settings.skirtPaintRGB);
    engine.FollowLineColours(settings);
}

}  // namespace

void PlotEngine::ReadPanelSettings() {
    PlotWindow& window = EngineWindow();
    PlotSettings& settings = window.settings;
    double value = 0, thetaField = theta, phiField = phi;
    if (ReadPanelNumber(kControlTheta, &thetaField)) SetViewAngles(thetaField, 0, 1);
    if (ReadPanelNumber(kControlPhi, &phiField)) SetViewAngles(0, phiField, 2);
    // An angle typed beyond a turn turns the plot by its remainder, which
    // the field then shows, as after every turn of the plot.
    if (thetaField != theta || phiField != phi) ShowAngles();
    if (ReadPanelNumber(kControlZScale, &value)) {
        zScale = value;
        settings.zScale = value;
    }
    int32_t checked = 0;
    if (ReadPanelCheckBox(kControlPaintedSkirt, &checked)) paintedSkirt = checked;
    if (ReadPanelNumber(kControlXStep, &value)) {
        xStep = StepFromField(value);
        settings.xStep = xStep;
        ShowPanelNumber(kControlXStep, xStep);
    }
    if (ReadPanelNumber(kControlYStep, &value)) {
        yStep = StepFromField(value);
        settings.yStep = yStep;
        ShowPanelNumber(kControlYStep, yStep);
    }
    FollowSwitches(window);
    TakeLineColours(*this);
    FillColorArray();
    if (ReadPanelCheckBox(kControlTickLabels, &checked)) settings.drawTicks = checked;
    // The wall-grid levels follow the settings read now, whatever count or
    // ticks made the levels of an earlier drawing (the next drawing makes
    // them again).
    DeleteContourLevels();
}

void PlotEngine::ShowRangesInPanel() {
    const PlotSettings& settings = EngineSettings();
    FieldTexts scales{};
    std::snprintf(scales.text[0], kFieldTextSize, "%g", xScale);
    std::snprintf(scales.text[1], kFieldTextSize, "%g", yScale);
    std::snprintf(scales.text[2], kFieldTextSize, "%g", settings.zScale);
    SendFieldTexts(kCommandShowScales, scales);
    FieldTexts steps{};
    std::snprintf(steps.text[0], kFieldTextSize, "%d", int(settings.xStep));
    std::snprintf(steps.text[1], kFieldTextSize, "%d", int(settings.yStep));
    SendFieldTexts(kCommandShowSteps, steps);
    SendFieldTexts(kCommandShowXRange, Texts("%g", xMin, xMax));
    SendFieldTexts(kCommandShowYRange, Texts("%g", yMin, yMax));
    // The swatches get the engine's colours back; a colour set since the
    // engine last read the panel must not be undone by that, whether the
    // data is prepared with automatic update on or off.
    TakeLineColours(*this);
    ShowPanelColor(kControlTopSwatch, topColour);
    ShowPanelColor(kControlBottomSwatch, bottomColour);
    ShowPanelColor(kControlSkirtLinesSwatch, skirtLinesColour);
    ShowPanelColor(kControlSkirtPaintSwatch, skirtPaintColour);
    SendFieldTexts(kCommandShowZRange, Texts("%g", zMin, zMax));
}

void PlotEngine::ShowAngles() {
    SendFieldTexts(kCommandShowAngles, Texts("%.1lf", ReduceForShow(theta), ReduceForShow(phi)));
}

}  // namespace dalvex
