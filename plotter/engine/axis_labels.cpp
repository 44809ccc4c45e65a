// Tick marks and tick numbers on the box edges, and the axis titles that
// show the power of ten the numbers are divided by and the axis units.
//
// Tick items live in the engine's AxisLabelList; each overlay pass empties
// it and builds it again from the settings, so that ticks follow the view.
// Measuring runs the same code with nothing kept, for the layout's margin.
#include "axis_labels.h"

#include "data_source.h"
#include "device_numbers.h"
#include "engine_context.h"
#include "label_items.h"
#include "offscreen_image.h"
#include "plot_engine.h"
#include "shared_routines.h"
#include "tick_arithmetic.h"

#include <orvik/numeric_conversion.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace dalvex {

namespace {

// Error code: a label value outside the axis range.
constexpr int32_t kOutsideDataLimits = 10020;

// The x and y edges in the order their ticks are made, then the z edges.
constexpr int32_t kFlatEdges[] = {8, 2048, 512, 256, 1024, 16};

bool IsTopEdge(int32_t edge) { return edge >= 256; }

RGBColor ToRGB(const RGB16& c) { return {c.red, c.green, c.blue}; }

int32_t LabelSize(int32_t size) { return size <= 0 ? AutoLabelFontSize() : size; }

}  // namespace

void PlotEngine::ComputeTickEnds(int32_t style, double length, int32_t edge, int32_t side, double h1, double v1,
                                 double h2, double v2, double p, double* tickH, double* tickV, double* outerH,
                                 double* outerV) {
    const double th = h1 + p * (h2 - h1);
    const double tv = v1 + p * (v2 - v1);
    const double dh = h1 - h2;
    const double slope = dh != 0 ? (v1 - v2) / dh : 0;
    double f = side == 3 || side == 4 || side == 5 ? -1 : 1;
    const bool thetaInside = theta > 90 && theta < 270;
    double oh = th, ov = tv;
    auto styleOne = [&] {
        if (side < 5) {
            const double d = (thetaInside && IsTopEdge(edge)) || (!thetaInside && !IsTopEdge(edge)) ? -1 : 1;
            ov = tv + length * d;
        } else {
            oh = side == 5 ? th - length : th + length;
        }
    };
    switch (style) {
        case 2:
            if (side == 2 || side == 4) f = -f;
            if (dh == 0) {
                oh = th + length * f;
            } else if (slope == 0) {
                ov = tv + length;
            } else {
                oh = th + length * slope * f / std::sqrt(slope * slope + 1);
                ov = tv - (oh - th) / slope;
            }
            break;
        case 3:
            if (side < 5) {
                // The box edge that meets this one, as the screen shows it.
                double ah, av, bh, bv;
                const double xh = xHalfExtent, yh = yHalfExtent;
                ProjectBox(xh, yh, 0, &ah, &av);
                if (side % 2 == 0) ProjectBox(-xh, yh, 0, &bh, &bv);
                else ProjectBox(xh, -yh, 0, &bh, &bv);
                if (ah != bh) {
                    const double k = (av - bv) / (ah - bh);
                    oh = th + length * f / std::sqrt(k * k + 1);
                    ov = tv + k * (oh - th);
                } else {
                    ov = tv + length * f;
                }
            } else {
                styleOne();
            }
            break;
        default: styleOne(); break;
    }
    *tickH = th;
    *tickV = tv;
    *outerH = oh;
    *outerV = ov;
}

int32_t PlotEngine::AddAxisLabel(double value, int32_t edge, double length, int32_t style, int32_t decimals,
                                 int32_t font, int32_t size, int32_t fontStyle, int32_t sideFlags, int32_t exponent,
                                 int32_t* width, const RGB16& colour, const RGB16* background, HostRect* outRect) {
    const PlotSettings& settings = EngineSettings();
    if (width != nullptr) *width = 0;
    const double data = exponent != 0 ? TimesPowerOfTen(value, exponent) : value;
    // Numbers below 1e-308 are placed in the units of their power of ten
    // (a power the doubles do not hold as a normal number): there the
    // label's value is exact, where in data units it is rounded to a few
    // steps of the smallest double and several labels would fall on one.
    const bool inPowers = exponent != 0 && !PowerOfTenIsNormal(exponent);
    auto inUnits = [&](double x) { return inPowers ? DividedByPowerOfTen(x, exponent) : x; };
    const double at = inPowers ? value : data;
    UpdateViewTrig();
    int32_t axis = 0, side = 0;
    double h1, v1, h2, v2;
    GetEdgeEnds(edge, &axis, nullptr, &side, &h1, &v1, &h2, &v2);
    const double mf = maskFactor;
    if (length == 0) length = settings.ticksLength * mf;
    if (style == 0) style = settings.ticksStyle;

    int32_t result = 0;
    double p = 0;
    int32_t margin = 0;
    int32_t placement = kPlaceBelow;
    switch (axis) {
        case 1:
        case 2: {
            const double lo = inUnits(axis == 1 ? xMin : yMin), hi = inUnits(axis == 1 ? xMax : yMax);
            // Before the first layout no grid is drawn: the whole range.
            double far = inUnits(axis == 1 ? xAxisEnd : yAxisEnd);
            if (far == lo) far = hi;
            if (hi >= lo && (at > hi || at < lo)) result = kOutsideDataLimits;
            p = SpanFraction(at, lo, far);
            margin = axis == 1 ? settings.noTicksX : settings.noTicksY;
            const bool thetaInside = theta > 90 && theta < 270;
            placement = (thetaInside && IsTopEdge(edge)) || (!thetaInside && !IsTopEdge(edge)) ? kPlaceBelow
                                                                                                : kPlaceAbove;
            const int32_t position = axis == 1 ? settings.xLabelsPosition : settings.yLabelsPosition;
            if (position != 0) placement = position;
            break;
        }
        case 3: {
            const double lo = inUnits(zMin), hi = inUnits(zMax);
            if (hi > lo && (at > hi || at < lo)) result = kOutsideDataLimits;
            p = SpanFraction(at, lo, hi);
            placement = edge == 64 ? kPlaceLeft : kPlaceRight;
            margin = settings.noTicksZ;
            break;
        }
        default: return -1;
    }
    // A fraction that is not a number (an empty range) places nothing.
    if (!std::isfinite(p)) return result;
    const int32_t percent = HeldInt(p * 100, -1000, 1000, 0);
    if (percent < margin || 100 - percent < margin) return result;
    if (result != 0) return result;

    const int32_t direction = LabelDirection(edge, int32_t(phi / 90.0), theta > 90 && theta <= 270);
    if (direction == 2) {
        std::swap(h1, h2);
        std::swap(v1, v2);
    } else if (direction != 1) {
        return -1;
    }
    double th, tv, oh, ov;
    ComputeTickEnds(style, length, edge, side, h1, v1, h2, v2, p, &th, &tv, &oh, &ov);
    const double pth = originH + th / mf, ptv = originV - tv / mf;
    const double poh = originH + oh / mf, pov = originV - ov / mf;

    auto* tick = new (std::nothrow) LeaderLabel;
    if (tick == nullptr) return -1;
    tick->SetPlacement(edge, axis, style, length, p);
    tick->colour = ToRGB(settings.axesRGB);
    auto* number = new (std::nothrow) NumberLabel;
    if (number == nullptr) {
        delete tick;
        return -2;
    }
    number->value = value;
    number->exponent = 0;
    number->digits = decimals;
    number->placement = placement;
    number->font = font;
    number->size = size;
    number->style = fontStyle;
    number->SetSideFlags(sideFlags);
    number->SetTextColor(ToRGB(colour));
    if (background != nullptr) {
        number->SetBackColor(ToRGB(*background));
        number->SetSideFlags(sideFlags | 1);
    }
    tick->Attach(number);
    tick->Place(pth, ptv, poh, pov);
    number->ComputeBounds();
    QZSetRect(&tick->rect, HeldPixel(pth), HeldPixel(ptv), HeldPixel(poh), HeldPixel(pov));
    InsetRect(&tick->rect, -2, -2);
    if (joiningNumbers) {
        HostRect* joined = axis == 3 ? &zNumbers : &flatNumbers;
        const HostRect r = number->rect, f = *joined;
        *joined = {std::min(f.top, r.top), std::min(f.left, r.left), std::max(f.bottom, r.bottom),
                   std::max(f.right, r.right)};
    }

    if (width != nullptr) *width = number->TextWidth() + HeldInt(length / mf, -INT16_MAX, INT16_MAX, 0);
    if (outRect != nullptr) {
        *outRect = number->rect;
        outRect->left = HeldPixel(poh);
        outRect->top = HeldPixel(pov);
    }
    if (measuringLabels || axisLabels == nullptr || axisLabels->Add(tick) != 0) {
        delete tick;
        return 0;
    }
    if (gDebugMode & 0x80) tick->Draw(0);
    return 0;
}

void PlotEngine::VisibleEdgePart(double h1, double v1, double h2, double v2, double* pLo, double* pHi) const {
    // The pane grown by its own size on every side: a label whose tick lies
    // beyond cannot reach into it.
    const double width = paneRect.right - paneRect.left, height = paneRect.bottom - paneRect.top;
    const double left = paneRect.left - width, right = paneRect.right + width;
    const double top = paneRect.top - height, bottom = paneRect.bottom + height;
    const double mf = maskFactor;
    const double x0 = originH + h1 / mf, y0 = originV - v1 / mf;
    const double dx = (originH + h2 / mf) - x0, dy = (originV - v2 / mf) - y0;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int k = 0; k < 4 && t0 <= t1; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) t0 = 1, t1 = 0;
            continue;
        }
        const double t = q[k] / p[k];
        if (std::isnan(t)) continue;
        if (p[k] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    if (!(t0 <= t1)) {
        *pLo = 1;
        *pHi = 0;
        return;
    }
    // A label may go with either end (the edge's direction may be
    // exchanged): both readings, and a tenth more each way.
    const double lo = std::min(t0, 1 - t1), hi = std::max(t1, 1 - t0), extra = (hi - lo) / 10;
    *pLo = lo - extra;
    *pHi = hi + extra;
}

void PlotEngine::PlaceTickValues(double high, double low, double start, double end, int32_t n, int32_t edge,
                                 int32_t* widest, int32_t skipFirst, int32_t trim, int32_t noLabels) {
    const PlotSettings& settings = EngineSettings();
    int32_t wide = 0;
    if (widest != nullptr) *widest = 0;
    double range = end - start;
    const int32_t sideFlags = (start < 0) != (end < 0) ? 2 : 0;
    int32_t digits = 1, exponent = 0;
    ChooseLabelFormat(high, low, start, end, &digits, &exponent);
    if (exponent != 0) {
        range = DividedByPowerOfTen(range, exponent);
        start = DividedByPowerOfTen(start, exponent);
        end = DividedByPowerOfTen(end, exponent);
    }
    // A range of data spanning the doubles passes the largest double
    // before it is divided by its power of ten, and may still pass it
    // without one: it is taken again from the divided ends, else in halves,
    // its steps those of half the range in half as many parts.
    if (!std::isfinite(range)) range = end - start;
    double halves = 1;
    if (!std::isfinite(range)) {
        range = end / 2 - start / 2;
        halves = 2;
    }
    const double largest = std::max(std::fabs(start), std::fabs(end));
    UpdateViewTrig();
    int32_t axis = 0, side = 0;
    double h1, v1, h2, v2;
    GetEdgeEnds(edge, &axis, nullptr, &side, &h1, &v1, &h2, &v2);
    // The labels' size in the output's pixels: an export or a print draws
    // the window's labels scaled with it, so its edges hold as many ticks as
    // the window's (and the wall grid that follows the z ticks is the
    // window's too). Measuring lays the edges out over the window's own
    // pane, whatever the output, and takes the labels as the window has them.
    const double font = LabelSize(settings.tickLabelSize);
    const double fontH = measuringLabels ? font : font * outputFactorH;
    const double fontV = measuringLabels ? font : font * outputFactorV;
    const double mf = maskFactor;
    int32_t decimals = 0;
    double step = 0;
    // The room on the edge, in labels, is held to what an output can show:
    // an edge stretched far past the screen has no more ticks than that.
    if (side >= 5) {
        n = std::min(n, HeldCount(std::fabs(v2 - v1) / (fontV * 2 * mf), kMostTicks));
        zExponent = exponent;
    } else {
        const int32_t t = HeldCount(std::fabs(v2 - v1) / (fontV * 1.8 * mf), kMostTicks);
        if (n > t) {
            const double w = std::fabs(h2 - h1);
            // No count above both the rows' and the columns' room can stop
            // the search (a label takes at least two digits' widths), so a
            // huge count starts just above them.
            const int32_t columns = HeldCount(w / (2 * fontH * mf), kMostTicks);
            n = std::min(n, std::max(t, columns) + 1);
            while (n > 1) {
                --n;
                NiceTickStep(n / halves, range, &decimals, &step, largest);
                const int32_t u = HeldCount(w / ((digits + decimals + 1) * fontH * mf), kMostTicks);
                if (n <= u || n <= t) break;
            }
        }
    }
    if (axis == 1) xExponent = exponent;
    if (axis == 2) yExponent = exponent;

    NiceTickStep(n / halves, range, &decimals, &step, largest);
    HostRect last{};
    // A step of 0 (a zero range or count) or one that is not a number gives
    // no tick: the count below would be meaningless.
    if (step != 0 && std::isfinite(step)) {
        double firstIndex = std::floor(start / step);
        if (skipFirst) firstIndex += 1;
        const double first = TickMultiple(firstIndex, step, decimals);
        const int32_t count = HeldCount(range / step * halves, kMostTicks + 2);
        double stop = end - trim * step;
        double from = start;
        if (from > stop) std::swap(from, stop);
        // Many ticks are laid out only where they can land on the output:
        // an edge stretched far past it shows a few of them.
        int32_t iFirst = 0, iLast = count + 2;
        if (count > kTicksAlwaysLaidOut) {
            double pLo = 0, pHi = 1;
            VisibleEdgePart(h1, v1, h2, v2, &pLo, &pHi);
            // Along the data from the start: the x and y edges end at the
            // far line of the drawn grid.
            double span = range;
            if (axis == 1) span = DividedByPowerOfTen(xAxisEnd, exponent) / halves - start / halves;
            if (axis == 2) span = DividedByPowerOfTen(yAxisEnd, exponent) / halves - start / halves;
            auto stepsTo = [&](double part) {
                if (halves == 1) return (start + part * span - first) / step;
                return (start / 2 - first / 2 + part * span) / step * 2;
            };
            const double a = stepsTo(pLo), b = stepsTo(pHi);
            iFirst = HeldInt(std::floor(std::min(a, b)) - 1, 0, iLast, 0);
            iLast = HeldInt(std::ceil(std::max(a, b)) + 1, iFirst, iLast, iFirst);
            if (pLo > pHi) iLast = iFirst - 1;
        }
        for (int32_t i = iFirst; i <= iLast; ++i) {
            const double v = TickMultiple(firstIndex + i, step, decimals);
            if (v < from || v > stop) continue;
            if (!noLabels) {
                int32_t w = 0;
                HostRect r{};
                const int32_t result = AddAxisLabel(v, edge, 0, settings.ticksStyle, decimals, settings.tickLabelFont,
                                                    settings.tickLabelSize, settings.tickLabelFontStyle, sideFlags,
                                                    exponent, &w, settings.labelsRGB, nullptr, &r);
                if (result == 0 && w != 0) last = r;
                wide = std::max(wide, w);
            }
            // The z ticks are also the levels of the wall grid.
            if (!measuringLabels && settings.grids && (edge == 32 || edge == 64)) {
                // Below 1e-308 the level keeps its place in the Z range, as
                // its label does.
                const double level = TimesPowerOfTen(v, exponent);
                const bool inPowers = exponent != 0 && !PowerOfTenIsNormal(exponent);
                const double share = inPowers ? SpanFraction(v, start, end) : NAN;
                const bool passes = inPowers ? PassesMarginAt(share * 100.0) : PassesTickMargin(level);
                if (passes && AddContourLevel(level, share) != 0) break;
            }
        }
    }
    if (widest != nullptr) *widest = wide;
    if (axis == 1) {
        widestXLabel = wide;
        xLabelHeight = last.bottom - last.top;
    } else if (axis == 2) {
        widestYLabel = wide;
        yLabelHeight = last.bottom - last.top;
    }
}

int32_t PlotEngine::BuildTickLabels(int32_t* measured) {
    const PlotSettings& settings = EngineSettings();
    if (measured != nullptr) *measured = 0;
    if (!labelsNeedRebuild) return 0;
    for (int32_t edge : kFlatEdges) {
        if ((settings.ticks & edge) == 0) continue;
        const int32_t axis = EdgeAxis(edge);
        if (axis == 1)
            PlaceTickValues(settings.highTripX, settings.lowTripX, xMin, xMax, settings.numXTicks, edge, nullptr, 0, 0,
                            0);
        else if (axis == 2)
            PlaceTickValues(settings.highTripY, settings.lowTripY, yMin, yMax, settings.numYTicks, edge, nullptr, 0, 0,
                            0);
    }
    // The wall grid is made again from the z ticks.
    if (settings.grids && (settings.ticks & (64 | 32)) != 0) DeleteContourLevels();
    // The z numbers that gave way to the plot are left out with their
    // ticks; their values still make the wall grid.
    const int32_t zNumbers = (labelsLeftOut & kZNumbersLeftOut) != 0 ? 1 : 0;
    if (settings.ticks & 64)
        PlaceTickValues(settings.highTripZ, settings.lowTripZ, zMin, zMax, settings.numZTicks, 64, &widestZ64Label, 0,
                        0, zNumbers);
    if (settings.ticks & 32)
        PlaceTickValues(settings.highTripZ, settings.lowTripZ, zMin, zMax, settings.numZTicks, 32, &widestZ32Label, 0,
                        0, zNumbers);
    if (measuringLabels && measured != nullptr) {
        int32_t room = std::max(settings.ticks & 64 ? widestZ64Label : 0, settings.ticks & 32 ? widestZ32Label : 0);
        if ((settings.axisLabels != 0 || settings.axisLabelUnits != 0) && (labelsLeftOut & kZTitlesLeftOut) == 0) {
            const int32_t c = ExponentTitleWidth();
            if (((settings.axisLabels | settings.axisLabelUnits) & 0x60) != 0) room += 2 * c + 10;
        }
        *measured = room;
    }
    if (!measuringLabels)
        for (const AddedTickLabel& added : addedTickLabels) PlaceAddedLabel(added.edge, added.value);
    labelsNeedRebuild = 0;
    return 0;
}

int32_t PlotEngine::PlaceAddedLabel(int32_t edge, double value) {
    const PlotSettings& settings = EngineSettings();
    return AddAxisLabel(value, edge, 0, 0, 3, gGenevaFontNumber, -1, 0, 0, 0, nullptr, settings.labelsRGB, nullptr,
                        nullptr);
}

int32_t PlotEngine::AddTickLabel(int32_t edge, double value) {
    const int32_t result = PlaceAddedLabel(edge, value);
    // Kept only when it could be placed: the next rebuild places it again.
    if (result == 0) addedTickLabels.push_back({edge, value});
    return result;
}

int32_t PlotEngine::MeasureAxes() {
    int32_t measured = 0;
    BuildTickLabels(&measured);
    return measured;
}

void PlotEngine::RebuildAxisLabels() {
    ClearAxisLabels();
    BuildTickLabels(nullptr);
}

void PlotEngine::ClearAxisLabels() {
    if (axisLabels != nullptr) axisLabels->DeleteAll();
    labelsNeedRebuild = 1;
}

void PlotEngine::DrawAxisLabels() {
    // Tick mode 1 places the tick labels once more before they are rebuilt.
    if (EngineSettings().ticksMode == 1) BuildTickLabels(nullptr);
    RebuildAxisLabels();
    axisLabels->DrawAll();
    DrawAxisTitles();
}

// ---- titles ----------------------------------------------------------------------------------

namespace {

void UseTitleFont(int32_t size) {
    const PlotSettings& settings = EngineSettings();
    TextFont(int16_t(settings.tickLabelFont));
    TextSize(HostTextSize(size));
    TextFace(int16_t(settings.tickLabelFontStyle < 0 ? 0 : settings.tickLabelFontStyle));
}

// The units of the z data, or of the x (slot 0) or y axis.
void AxisUnits(const DataSource* source, int32_t axis, char units[40]) {
    units[0] = '\0';
    if (source == nullptr) return;
    const bool matrix = source->sourceType == kSourceMatrixZ || source->sourceType == kSourceMatrixXYZ;
    switch (axis) {
        case 1: source->GetDimensionUnits(0, 0, units); break;
        case 2:
            if (matrix) source->GetDimensionUnits(0, 1, units);
            else source->GetDimensionUnits(1, 0, units);
            break;
        default:
            if (matrix) source->GetDimensionUnits(0, -1, units);
            else source->GetDimensionUnits(2, 0, units);
            break;
    }
}

// "x10", the exponent raised at 0.8 of the size and a space, then back at
// the full size.
void DrawExponent(int32_t size, int32_t exponent) {
    drawstring("x10");
    const int32_t small = HeldInt(0.8 * size, INT16_MIN, INT16_MAX, 0);
    UseTitleFont(small);
    Move(0, int16_t(-small));
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(exponent));
    drawstring(text);
    drawstring(" ");
    Move(0, int16_t(small));
    UseTitleFont(size);
}

int32_t ExponentWidth(int32_t size, int32_t exponent) {
    UseTitleFont(HeldInt(0.8 * size, INT16_MIN, INT16_MAX, 0));
    char text[16];
    std::snprintf(text, sizeof text, "%d ", int(exponent));
    const int32_t w = stringwidth(text);
    UseTitleFont(size);
    return w;
}

}  // namespace

int32_t PlotEngine::ExponentTitleWidth() {
    const PlotSettings& settings = EngineSettings();
    const int32_t size = LabelSize(settings.tickLabelSize);
    UseTitleFont(size);
    int32_t w = 0;
    if ((settings.axisLabelUnits & 0x60) != 0) {
        char units[40];
        AxisUnits(source, 3, units);
        w += stringwidth(units);
    }
    if (zExponent != 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", int(zExponent));
        w += stringwidth("x10 ") + stringwidth(text);
    }
    return w + stringwidth("m");
}

bool PlotEngine::ZTitlePlace(int32_t edge, int32_t* penH, int32_t* penV, HostRect* covers) {
    const PlotSettings& settings = EngineSettings();
    const int32_t bit = edge == 64 ? 0x40 : 0x20;
    if (((settings.axisLabels | settings.axisLabelUnits) & bit) == 0 || (labelsLeftOut & kZTitlesLeftOut) != 0)
        return false;
    const bool right = edge == 32;
    double h1, v1, h2, v2;
    GetEdgeEnds(edge, nullptr, nullptr, nullptr, &h1, &v1, &h2, &v2);
    const double mf = maskFactor;
    const int32_t widest = right ? widestZ32Label : -widestZ64Label;
    const int64_t h = int64_t(HeldPixel(originH + h1 / mf + widest));
    const int64_t v = int64_t(HeldPixel(originV - ((v1 + v2) / 2) / mf));
    const int32_t size = LabelSize(settings.tickLabelSize);
    UseTitleFont(size);
    FontInfo info{};
    GetFontInfo(&info);
    *penH = Held16(h + (right ? stringwidth("m") : -ExponentTitleWidth()));
    *penV = Held16(v + (info.ascent - info.descent) / 2);
    // The pen's way: "x10" with its exponent (passed over on the left side
    // when only the units are asked for), then the units.
    int64_t width = 0, raised = 0;
    if (zExponent != 0 && (!right || (settings.axisLabels & bit) != 0)) {
        width += stringwidth("x10") + ExponentWidth(size, zExponent);
        if ((settings.axisLabels & bit) != 0) raised = HeldInt(0.8 * size, INT16_MIN, INT16_MAX, 0);
    }
    if ((settings.axisLabelUnits & bit) != 0) {
        char units[40];
        AxisUnits(source, 3, units);
        width += stringwidth(units);
    }
    *covers = {Held16(*penV - info.ascent - raised), Held16(*penH), Held16(*penV + info.descent),
               Held16(*penH + width)};
    return true;
}

void PlotEngine::DrawZTitle(int32_t right, int32_t h, int32_t v) {
    const PlotSettings& settings = EngineSettings();
    const int32_t bit = right ? 0x20 : 0x40;
    const int32_t size = LabelSize(settings.tickLabelSize);
    UseTitleFont(size);
    MoveTo(Held16(h), Held16(v));
    if ((settings.axisLabels & bit) != 0 && zExponent != 0) {
        DrawExponent(size, zExponent);
    } else if (!right && zExponent != 0) {
        Move(Held16(int64_t(stringwidth("x10")) + ExponentWidth(size, zExponent)), 0);
    }
    if ((settings.axisLabelUnits & bit) != 0) {
        char units[40];
        AxisUnits(source, 3, units);
        drawstring(units);
    }
}

void PlotEngine::DrawXYTitles() {
    const PlotSettings& settings = EngineSettings();
    const int32_t size = LabelSize(settings.tickLabelSize);
    const double mf = maskFactor;
    for (int32_t edge : {16, 8}) {
        if (((settings.axisLabels | settings.axisLabelUnits) & edge) == 0) continue;
        int32_t axis = 0;
        double h1, v1, h2, v2;
        GetEdgeEnds(edge, &axis, nullptr, nullptr, &h1, &v1, &h2, &v2);
        if (axis != 1 && axis != 2) continue;
        const double mh = (h1 + h2) / 2, mv = (v1 + v2) / 2;
        const double dh = std::fabs(h2 - h1);
        const double k = dh != 0 ? std::fabs(v2 - v1) / dh : HUGE_VAL;
        const double D = std::sin(std::atan(k));
        const double N = std::sqrt(std::max(0.0, 1 - D * D));
        const int32_t exponent = axis == 1 ? xExponent : yExponent;
        const bool showExponent = (settings.axisLabels & edge) != 0 && exponent != 0;
        char units[40] = "";
        if ((settings.axisLabelUnits & edge) != 0) AxisUnits(source, axis, units);
        UseTitleFont(size);
        FontInfo info{};
        GetFontInfo(&info);
        double w = 0, lower = 0;
        if (showExponent) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", int(exponent));
            w = stringwidth("x10 ");
            UseTitleFont(HeldInt(0.8 * size, INT16_MIN, INT16_MAX, 0));
            w += stringwidth(text);
            UseTitleFont(size);
            lower = 0.3 * size;
        }
        if (units[0] != '\0') w += stringwidth(units);
        const double m = std::trunc(w / 2.0);
        if (m == 0) continue;
        const double off = D > 0 && m >= size / D ? size / D : m;
        const int32_t widest = axis == 1 ? widestXLabel : widestYLabel;
        const int32_t height = axis == 1 ? xLabelHeight : yLabelHeight;
        const double h = originH + mh / mf + D * (widest + size) - off;
        const double v = originV - mv / mf + lower + N * (height + size) + D * (info.ascent - info.descent) / 2 +
                         N * size / 4;
        MoveTo(HeldPixel(h), HeldPixel(v));
        if (showExponent) DrawExponent(size, exponent);
        if (units[0] != '\0') drawstring(units);
    }
}

void PlotEngine::DrawAxisTitles() {
    const PlotSettings& settings = EngineSettings();
    RGBColor labels = ToRGB(settings.labelsRGB);
    RGBForeColor(&labels);
    for (int32_t edge : {64, 32}) {
        int32_t h = 0, v = 0;
        HostRect covers{};
        if (ZTitlePlace(edge, &h, &v, &covers)) DrawZTitle(edge == 32, h, v);
    }
    DrawXYTitles();
}

}  // namespace dalvex
