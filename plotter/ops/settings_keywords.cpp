// The plain settings keywords as one table: the reader, the field and its
// width, the accepted range and the marks.
#include "settings_keywords.h"

#include "keyword_parser.h"
#include "keyword_table.h"
#include "panel_link.h"
#include "plot_view.h"
#include "plot_window.h"
#include "plot_settings.h"
#include "popup_menu_control.h"
#include "shared_routines.h"
#include "text_escape.h"
#include "dalvex_errors.h"

#include <orvik/color_tables.h>
#include <orvik/numeric_conversion.h>

#include <orvik/command_line.h>
#include <orvik_host_drawing.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace dalvex {

namespace {

enum class Reader { Integer, Number };

// How the value is kept in its field. Low16 is a 16-bit number in a 32-bit
// field of the record: the keyword and a stored record alike keep it within
// 16 bits.
enum class Field { Int32, Int16, UInt8, Low16, Double, Float };

enum Marks : uint8_t {
    kNoMarks = 0,
    kRedraw = 1,  // R: set when the value is taken
    kTicks = 2,   // T: set even when the value is refused
};

constexpr double kAny = std::numeric_limits<double>::infinity();
// The smallest positive double: a lower bound that leaves out 0 itself.
constexpr double kAboveZero = std::numeric_limits<double>::denorm_min();
// The widest line pen and the longest tick mark, in pixels: the plot of the
// smallest window still draws with either, where wider pens only cover it
// and longer ticks leave it no room (at 300 none at all).
constexpr double kWidestLine = 100;
constexpr double kLongestTick = 100;
// The tick-free shares' range, written out for the readers of this table.
constexpr double kMostNoTicks = 100;
static_assert(kMostNoTicks == kMostNoTicksPercent, "the Axes Labels dialog takes the same range");

struct PlainSetting {
    int32_t index;
    Reader reader;
    Field field;
    size_t offset;
    double low;
    double high;
    uint8_t marks;
};

#define AT(member) offsetof(PlotSettings, member)

constexpr PlainSetting kPlainSettings[] = {
    // View and rotation.
    {kKwThetaincrement, Reader::Number, Field::Double, AT(thetaIncrement), -kAny, kAny, kNoMarks},
    {kKwPhiincrement, Reader::Number, Field::Double, AT(phiIncrement), -kAny, kAny, kNoMarks},
    {kKwMass, Reader::Number, Field::Double, AT(mass), -kAny, kAny, kNoMarks},
    {kKwRotationtype, Reader::Integer, Field::Int32, AT(rotationType), 0, 1, kRedraw},
    {kKwPointcloud, Reader::Integer, Field::Int32, AT(pointCloudMode), 0, 1, kRedraw},
    {kKwTimeinterval, Reader::Integer, Field::Int32, AT(timeInterval), 1, kAny, kNoMarks},
    {kKwMode, Reader::Integer, Field::Int32, AT(mode), -kAny, kAny, kRedraw},
    // Scaling.
    {kKwVcenter, Reader::Integer, Field::Int32, AT(vCenter), 0, 100, kRedraw},
    {kKwXcenter, Reader::Number, Field::Float, AT(xCenter), -kAny, kAny, kRedraw},
    {kKwYcenter, Reader::Number, Field::Float, AT(yCenter), -kAny, kAny, kRedraw},
    {kKwHightripx, Reader::Number, Field::Double, AT(highTripX), -kAny, kAny, kRedraw},
    {kKwLowtripx, Reader::Number, Field::Double, AT(lowTripX), -kAny, kAny, kRedraw},
    {kKwHightripy, Reader::Number, Field::Double, AT(highTripY), -kAny, kAny, kRedraw},
    {kKwLowtripy, Reader::Number, Field::Double, AT(lowTripY), -kAny, kAny, kRedraw},
    {kKwHightripz, Reader::Number, Field::Double, AT(highTripZ), -kAny, kAny, kRedraw},
    {kKwLowtripz, Reader::Number, Field::Double, AT(lowTripZ), -kAny, kAny, kRedraw},
    // Surface drawing.
    {kKwFillframe, Reader::Integer, Field::Int32, AT(fillFrame), -kAny, kAny, kRedraw},
    {kKwShadow, Reader::Integer, Field::Int16, AT(shadow), 0, kAny, kRedraw},
    {kKwWaterfall, Reader::Integer, Field::Int16, AT(waterFall), 0, kAny, kRedraw},
    {kKwSecondarymode, Reader::Integer, Field::Int16, AT(secondaryMode), -kAny, kAny, kRedraw},
    {kKwImagetype, Reader::Integer, Field::Int16, AT(imageType), -kAny, kAny, kRedraw},
    {kKwImageinterpolation, Reader::Integer, Field::UInt8, AT(imageInterpolation), -kAny, kAny, kRedraw},
    {kKwCloudcolor, Reader::Integer, Field::Int16, AT(cloudColor), -kAny, kAny, kRedraw},
    {kKwLinewidth, Reader::Number, Field::Double, AT(lineWidth), 0, kWidestLine, kRedraw},
    {kKwLinecolor, Reader::Integer, Field::Int16, AT(lineColor), -kAny, kAny, kRedraw},
    {kKwTrianglecolormode, Reader::Integer, Field::Int16, AT(triangleColorMode), 0, kAny, kRedraw},
    // Frame, axes, ticks and labels.
    {kKwFrame, Reader::Integer, Field::Int32, AT(frame), 0, kAny, kRedraw},
    {kKwFramebase, Reader::Number, Field::Double, AT(frameBase), -1, 1, kRedraw},
    {kKwFramefactor, Reader::Number, Field::Double, AT(frameFactor), kAboveZero, 1, kRedraw},
    {kKwFramelinewidth, Reader::Integer, Field::Int16, AT(frameLineWidth), 0, kAny, kRedraw},
    {kKwPrintframe, Reader::Integer, Field::UInt8, AT(printFrame), 0, 1, kNoMarks},
    {kKwNumxticks, Reader::Integer, Field::Int32, AT(numXTicks), 0, kAny, kRedraw | kTicks},
    {kKwNumyticks, Reader::Integer, Field::Int32, AT(numYTicks), 0, kAny, kRedraw | kTicks},
    {kKwNumzticks, Reader::Integer, Field::Int32, AT(numZTicks), 0, kAny, kRedraw | kTicks},
    {kKwTickslength, Reader::Integer, Field::Int16, AT(ticksLength), 0, kLongestTick, kRedraw | kTicks},
    {kKwTicksstyle, Reader::Integer, Field::Int16, AT(ticksStyle), 1, 3, kRedraw | kTicks},
    {kKwTicksmode, Reader::Integer, Field::Low16, AT(ticksMode), 0, kAny, kRedraw | kTicks},
    {kKwNoticksregion, Reader::Integer, Field::Low16, AT(noTicksRegion), 0, kAny, kRedraw | kTicks},
    {kKwNoticksx, Reader::Integer, Field::Int16, AT(noTicksX), 0, kMostNoTicks, kRedraw},
    {kKwNoticksy, Reader::Integer, Field::Int16, AT(noTicksY), 0, kMostNoTicks, kRedraw},
    {kKwNoticksz, Reader::Integer, Field::Int16, AT(noTicksZ), 0, kMostNoTicks, kRedraw},
    {kKwTicklabelsize, Reader::Integer, Field::Int32, AT(tickLabelSize), 0, kAny, kRedraw},
    {kKwTicklabelfontstyle, Reader::Integer, Field::Int32, AT(tickLabelFontStyle), 0, kAny, kRedraw},
    {kKwAxislabels, Reader::Integer, Field::Int16, AT(axisLabels), 0, kAny, kRedraw},
    {kKwAxislabelunits, Reader::Integer, Field::Int16, AT(axisLabelUnits), 0, kAny, kRedraw},
    {kKwLabelformat, Reader::Integer, Field::Int16, AT(labelFormat), 0, kAny, kRedraw},
    {kKwXlabelsposition, Reader::Integer, Field::Int16, AT(xLabelsPosition), -kAny, kAny, kRedraw},
    {kKwYlabelsposition, Reader::Integer, Field::Int16, AT(yLabelsPosition), -kAny, kAny, kRedraw},
    {kKwNumgrids, Reader::Integer, Field::Int16, AT(numGrids), -kAny, kAny, kRedraw},
    // Colour mapping.
    {kKwColortolerance, Reader::Integer, Field::Int16, AT(colorTolerance), 0, kAny, kRedraw},
    {kKwColorclip, Reader::Integer, Field::UInt8, AT(colorClip), 0, 2, kRedraw},
    // Markers, drop lines and text markers.
    {kKwMarker, Reader::Integer, Field::Int16, AT(marker), 0, kAny, kRedraw},
    {kKwMarkersize, Reader::Integer, Field::Int16, AT(markerSize), -kAny, kAny, kRedraw},
    {kKwMarkercolortype, Reader::Integer, Field::Int32, AT(markerColorType), 0, kAny, kRedraw},
    {kKwScatterdepthcue, Reader::Integer, Field::Int16, AT(scatterDepthCue), 0, kAny, kRedraw},
    {kKwDroplinestype, Reader::Integer, Field::Int16, AT(dropLinesType), 0, kAny, kRedraw},
    {kKwDroplineson, Reader::Integer, Field::Int16, AT(dropLinesOn), 0, 1, kRedraw},
    {kKwTextmarkerfontsize, Reader::Integer, Field::Int16, AT(textMarkerFontSize), 0, kAny, kRedraw},
    {kKwTextmarkerfontstyle, Reader::Integer, Field::Int16, AT(textMarkerFontStyle), -kAny, kAny, kRedraw},
    {kKwTextmarkerhoffset, Reader::Integer, Field::Int16, AT(textMarkerHOffset), -kAny, kAny, kRedraw},
    {kKwTextmarkervoffset, Reader::Integer, Field::Int16, AT(textMarkerVOffset), -kAny, kAny, kRedraw},
    {kKwArrowsize, Reader::Integer, Field::Int16, AT(arrowSize), 0, kAny, kRedraw},
};

#undef AT

void Store(PlotSettings& settings, const PlainSetting& s, double number, int32_t integer) {
    char* at = reinterpret_cast<char*>(&settings) + s.offset;
    switch (s.field) {
    case Field::Int32: std::memcpy(at, &integer, 4); break;
    case Field::Int16: {
        const int16_t v = int16_t(uint16_t(uint32_t(integer)));
        std::memcpy(at, &v, 2);
        break;
    }
    case Field::UInt8: *at = char(uint8_t(uint32_t(integer))); break;
    case Field::Low16: {
        const int32_t v = int16_t(uint16_t(uint32_t(integer)));
        std::memcpy(at, &v, 4);
        break;
    }
    case Field::Double: std::memcpy(at, &number, 8); break;
    case Field::Float: {
        const float v = float(number);
        std::memcpy(at, &v, 4);
        break;
    }
    }
}

// A 32-bit float field holds the number as a finite value.
bool FitsSingle(double value) { return std::isfinite(float(value)); }

// The range of the numbers a field can keep as they are: a 16-bit or 8-bit
// field would keep a larger one as another number, perhaps a negative one
// where the range takes none (40000 as -25536).
double FieldLowest(Field field) {
    switch (field) {
    case Field::Int16:
    case Field::Low16: return INT16_MIN;
    case Field::UInt8: return 0;
    default: return -kAny;
    }
}

double FieldHighest(Field field) {
    switch (field) {
    case Field::Int16:
    case Field::Low16: return INT16_MAX;
    case Field::UInt8: return UINT8_MAX;
    default: return kAny;
    }
}

bool FieldHolds(Field field, double value) { return value >= FieldLowest(field) && value <= FieldHighest(field); }

// The number a field holds, as a double.
double Load(const PlotSettings& settings, Field field, size_t offset) {
    const char* at = reinterpret_cast<const char*>(&settings) + offset;
    switch (field) {
    case Field::Int32:
    case Field::Low16: {
        int32_t v;
        std::memcpy(&v, at, 4);
        return v;
    }
    case Field::Int16: {
        int16_t v;
        std::memcpy(&v, at, 2);
        return v;
    }
    case Field::UInt8: return uint8_t(*at);
    case Field::Double: {
        double v;
        std::memcpy(&v, at, 8);
        return v;
    }
    case Field::Float: {
        float v;
        std::memcpy(&v, at, 4);
        return v;
    }
    }
    return 0;
}

// The range of a field that a keyword with its own rules sets: a switch
// the keyword makes 0 or 1, a count it takes only from 0 or 1 on, a depth
// of the three it knows.
struct HeldSetting {
    Field field;
    size_t offset;
    double low;
    double high;
};

#define AT(member) offsetof(PlotSettings, member)

constexpr HeldSetting kHeldSettings[] = {
    {Field::Int32, AT(drawBox), 0, 1},
    {Field::Int16, AT(drawFrame), 0, 1},
    {Field::Int32, AT(drawTicks), 0, 1},
    {Field::UInt8, AT(colorScale), 0, 1},
    {Field::Int16, AT(reverseColorMap), 0, 1},
    {Field::Int16, AT(useContourLevelWave), 0, 1},
    {Field::Int32, AT(xStep), 1, kAny},
    {Field::Int32, AT(yStep), 1, kAny},
    {Field::Int32, AT(idleEventRotation), 0, kAny},
    {Field::Int16, AT(contour), 0, kAny},
    {Field::Int16, AT(numContourLevels), 0, kAny},
    {Field::Int16, AT(dropLines), 0, kAny},
    {Field::Int16, AT(forceColorWave), 0, kAny},
    // ticks: a count the keyword takes only from 0 on (below 0: 0).
    {Field::Int32, AT(ticks), 0, kAny},
    // triangulationLevel: the keyword's quotient 1 / n is -1, 0 or 1.
    {Field::Int16, AT(triangulationLevel), -1, 1},
    // controlView: the Controls popup's six views.
    {Field::Int32, AT(controlView), 1, 6},
    // expandWindow: the panel shown (1) or hidden (0).
    {Field::Int16, AT(expandWindow), 0, 1},
};

#undef AT

// The nearest number of the range: a switch above 0 is on, as its keyword
// takes it.
double Held(double value, double low, double high) { return value < low ? low : value > high ? high : value; }

using Special = int32_t (*)(KeywordParse& parse, int32_t index);

// A limit takes NaN, which stands for none; an infinity it refuses like
// every number keyword.
int32_t Limit(KeywordParse& parse, int32_t index) {
    double value = 0;
    if (const int32_t code = GetNumberArgument(&value)) return code;
    if (std::isinf(value)) return kValueNotAllowed;
    PlotSettings& s = parse.window.settings;
    struct Bound {
        int32_t index;
        double PlotSettings::*field;
        int32_t bit;
    } static constexpr kBounds[] = {
        {kKwXmin, &PlotSettings::xMin, 8}, {kKwXmax, &PlotSettings::xMax, 4},
        {kKwYmin, &PlotSettings::yMin, 32}, {kKwYmax, &PlotSettings::yMax, 16},
        {kKwZmin, &PlotSettings::zMin, 2}, {kKwZmax, &PlotSettings::zMax, 1},
    };
    for (const Bound& b : kBounds)
        if (b.index == index) {
            s.*b.field = value;
            s.limitMask |= b.bit;
        }
    // A limit already in force leaves the mask as it was; its new value is
    // applied all the same, or the plot would keep the old one.
    parse.limitsForced = 1;
    parse.settingsChanged = 1;
    return 0;
}

int32_t Zoom(KeywordParse& parse, int32_t) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    if (value < 0) return 0;
    parse.window.settings.limitMask = value;
    parse.settingsChanged = 1;
    return 0;
}

// EQUALAXES 0 and AUTOSCALE 1 drop the user's limits, and equal axes
// switched off the limits they wrote, which were no user's and must not come
// back with a later mask; either way the limits are applied again after the
// loop.
int32_t ScaleMode(KeywordParse& parse, int32_t index) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    PlotSettings& s = parse.window.settings;
    if (index == kKwEqualaxes) {
        s.equalAxes = uint8_t(uint32_t(value));
        if (s.equalAxes == 0) parse.window.DropEqualisedLimits();
        if (value == 0) s.limitMask = 0;
    } else {
        s.autoScale = uint8_t(uint32_t(value));
        if (value == 1) s.limitMask = 0;
    }
    parse.limitsForced = 1;
    parse.settingsChanged = 1;
    return 0;
}

int32_t Ticks(KeywordParse& parse, int32_t) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    if (value > 0) {
        parse.window.settings.ticks = value;
    } else {
        parse.window.settings.ticks = 0;
        parse.window.ResetAxisLabels();
    }
    parse.ticksChanged = 1;
    parse.settingsChanged = 1;
    return 0;
}

int32_t FrameSegment(KeywordParse& parse, int32_t index) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    if (value < 0) return 0;
    int32_t& frame = parse.window.settings.frame;
    if (index == kKwAddframesegment) {
        frame |= value;
    } else {
        // Only a segment that is drawn can be taken away.
        if ((frame & value) == 0) return 0;
        frame ^= value;
    }
    parse.settingsChanged = 1;
    return 0;
}

// (edge, value): a label at that value on that edge.
int32_t AddTickLabel(KeywordParse& parse, int32_t) {
    if (PeekNextSymbol() != '(') return kExpectedOpening;
    TakeNextSymbol();
    double edge = 0, value = 0;
    if (const int32_t code = ReadFiniteDelimitedNumber(&edge, kDelimiterComma)) return code;
    if (const int32_t code = ReadFiniteDelimitedNumber(&value, kDelimiterParenthesis)) return code;
    // An edge past 32 bits names no edge, not the one its low bits would.
    return parse.window.AddTickLabel(value, TruncateHeldToInt32(edge));
}

int32_t TriangulationLevel(KeywordParse& parse, int32_t) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    parse.window.settings.triangulationLevel = int16_t(value == 0 ? 0 : 1 / value);
    parse.settingsChanged = 1;
    return 0;
}

int32_t LightSource(KeywordParse& parse, int32_t) {
    if (PeekNextSymbol() != '{') return kExpectedBrace;
    TakeNextSymbol();
    int16_t values[3];
    for (int i = 0; i < 3; ++i) {
        double v = 0;
        if (const int32_t code = GetDelimitedNumber(&v, i < 2 ? kDelimiterComma : kDelimiterBrace)) return code;
        values[i] = int16_t(ColorComponent(v));
    }
    std::memcpy(parse.window.settings.lightSource, values, sizeof values);
    parse.settingsChanged = 1;
    return 0;
}

int32_t ColorScale(KeywordParse& parse, int32_t) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    parse.window.settings.colorScale = value != 0 ? 1 : 0;
    parse.settingsChanged = 1;
    return 0;
}

int32_t ColorRange(KeywordParse& parse, int32_t index) {
    double value = 0;
    if (const int32_t code = ReadFiniteNumber(&value)) return code;
    if (!FitsSingle(value)) return kValueNotAllowed;
    PlotSettings& s = parse.window.settings;
    (index == kKwColorminz ? s.colorMinZ : s.colorMaxZ) = float(value);
    s.colorScale = 0;
    parse.settingsChanged = 1;
    return 0;
}

// The contour levels are traced again even when the value is refused; the
// 16-bit fields take no count past them.
int32_t Contours(KeywordParse& parse, int32_t index) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    parse.window.contoursChanged = 1;
    if (value < 0 || value > INT16_MAX) return 0;
    PlotSettings& s = parse.window.settings;
    (index == kKwContour ? s.contour : s.numContourLevels) = int16_t(value);
    parse.settingsChanged = 1;
    return 0;
}

// Whether the contour levels come from the level wave: the levels are
// traced again, as after CONTOUR, even when the value is refused.
int32_t ContourLevelSource(KeywordParse& parse, int32_t) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    parse.window.contoursChanged = 1;
    if (value != 0 && value != 1) return 0;
    parse.window.settings.useContourLevelWave = int16_t(value);
    parse.settingsChanged = 1;
    return 0;
}

int32_t DropLines(KeywordParse& parse, int32_t) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    if (value < 0 || value > INT16_MAX) return 0;
    parse.window.settings.dropLines = int16_t(value);
    parse.window.settings.dropLinesOn = value > 0 ? 1 : 0;
    parse.settingsChanged = 1;
    return 0;
}

int32_t WindowSwitch(KeywordParse& parse, int32_t index) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    if (index == kKwMaskfactor) {
        // The plot space of the widest pane a rectangle can hold (65535
        // pixels) times the factor must fit in 32 bits.
        constexpr int32_t kLargestMaskFactor = std::numeric_limits<int32_t>::max() / 65535;
        if (value >= 2 && value <= kLargestMaskFactor && value != parse.window.maskFactor) {
            parse.window.maskFactor = value;
            // The factor sizes the hidden-line horizons: the plot is drawn anew.
            parse.settingsChanged = 1;
        }
    } else {
        if (value >= 0) parse.window.quickDraw = value;
    }
    return 0;
}

int32_t ColorField(KeywordParse& parse, int32_t index) {
    PlotSettings& s = parse.window.settings;
    struct Target {
        int32_t index;
        RGB16 PlotSettings::*field;
    } static constexpr kTargets[] = {
        {kKwMarkerrgb, &PlotSettings::markerRGB},
        {kKwDroplinesrgb, &PlotSettings::dropLinesRGB},
        {kKwTopcontourrgb, &PlotSettings::topContourRGB},
        {kKwBottomcontourrgb, &PlotSettings::bottomContourRGB},
        {kKwTrianglergb, &PlotSettings::triangleRGB},
        {kKwTextmarkerrgb, &PlotSettings::textMarkerRGB},
    };
    RGB16 color{};
    if (const int32_t code = ReadRGB(&color)) return code;
    for (const Target& t : kTargets)
        if (t.index == index) s.*t.field = color;
    parse.settingsChanged = 1;
    return 0;
}

int32_t TextMarkerFont(KeywordParse& parse, int32_t) {
    char text[kTitleBufferSize] = "";
    if (const int32_t code = ReadEscapedText(text)) return code;
    if (PeekNextSymbol() == ',') TakeNextSymbol();
    if (std::strlen(text) > 31) return 0;
    std::memset(parse.window.settings.textMarkerFont, 0, sizeof parse.window.settings.textMarkerFont);
    std::strcpy(parse.window.settings.textMarkerFont, text);
    parse.settingsChanged = 1;
    return 0;
}

// PLOTTYPE takes the item (1 to 9), PLOTMODE the flag itself; anything that
// names none of the nine types is left out.
int32_t PlotType(KeywordParse& parse, int32_t index) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    int32_t flag = 0;
    if (index == kKwPlottype) {
        if (value >= 1 && value <= 9) flag = 1 << (value - 1);
    } else if (value > 0 && value <= 256 && (value & (value - 1)) == 0) {
        flag = value;
    }
    if (flag == 0) return 0;
    parse.window.SetPlotType(flag);
    // The switches the engine reads follow the type, as when the type is
    // chosen from the panel's Plot popup.
    SetPlotTypeControls(parse.window.settings.plotTypeItem);
    parse.settingsChanged = 1;
    return 0;
}

int32_t BitsPerPixel(KeywordParse& parse, int32_t) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    if (value == 1 || value == 8 || value == 32) parse.window.SetBitsPerPixel(value);
    return 0;
}

// The tick labels' font by name; the settings keep the host's number of it.
int32_t TickLabelFont(KeywordParse& parse, int32_t) {
    char text[kTitleBufferSize] = "";
    if (const int32_t code = ReadEscapedText(text)) return code;
    if (PeekNextSymbol() == ',') TakeNextSymbol();
    if (std::strlen(text) > 31) return 0;
    parse.window.settings.tickLabelFont = getfnum(text);
    parse.settingsChanged = 1;
    return 0;
}

// Colouring from the colour wave or not: the colours are made again, and the
// colour bar with them.
int32_t ForceColorWave(KeywordParse& parse, int32_t) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    if (value < 0 || value > INT16_MAX) return 0;
    PlotWindow& w = parse.window;
    w.settings.forceColorWave = int16_t(value);
    // Dropping the image realises the palette as it is; the mark comes after.
    if (w.plotView != nullptr) w.plotView->ReleaseImage();
    w.paletteChanged = 1;
    SendPanelCommand(kCommandColorBarDepth, nullptr);
    parse.settingsChanged = 1;
    return 0;
}


// ---- keywords whose value the panel holds ----------------------------------------------------
//
// A window with a panel keeps these values in its controls, where the
// settings take them from; a panel without the control is -2. A window
// without any panel keeps the value in the setting itself.

int32_t ZScale(KeywordParse& parse, int32_t) {
    double value = 0;
    if (const int32_t code = ReadFiniteNumber(&value)) return code;
    parse.window.settings.zScale = value;
    ShowPanelNumber(kControlZScale, value);
    parse.settingsChanged = 1;
    return 0;
}

int32_t Step(KeywordParse& parse, int32_t index) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    if (value < 1) return 0;
    const bool x = index == kKwXstep;
    (x ? parse.window.settings.xStep : parse.window.settings.yStep) = value;
    ShowPanelNumber(x ? kControlXStep : kControlYStep, value);
    parse.settingsChanged = 1;
    return 0;
}

// A check box's value; the setting stands in for it without a panel.
int32_t SetCheckBox(int32_t id, int32_t value, int32_t* setting) {
    if (!WindowHasPanel()) {
        *setting = value;
        return 0;
    }
    return ShowPanelCheckBox(id, value, 1) ? 0 : kOutOfMemory;
}

int32_t Skirt(KeywordParse& parse, int32_t index) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    PlotSettings& s = parse.window.settings;
    const bool lined = index == kKwDrawskirtlines;
    if (const int32_t code = SetCheckBox(lined ? kControlLinedSkirt : kControlPaintedSkirt, value,
                                         lined ? &s.drawSkirtLines : &s.drawSolidSkirt))
        return code;
    parse.settingsChanged = 1;
    return 0;
}

// The Show Labels box and the setting together: a window whose panel no plot
// reads (none is there yet) must still keep it, for its recreation macro.
int32_t DrawTicks(KeywordParse& parse, int32_t) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    const int32_t shown = value >= 1 ? 1 : 0;
    if (const int32_t code = SetCheckBox(kControlTickLabels, shown, &parse.window.settings.drawTicks)) return code;
    parse.window.settings.drawTicks = shown;
    parse.settingsChanged = 1;
    return 0;
}

int32_t BoxAndFrame(KeywordParse& parse, int32_t index) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    PlotSettings& s = parse.window.settings;
    if (index == kKwDrawbox) s.drawBox = value > 0 ? 1 : 0;
    else s.drawFrame = value > 0 ? 1 : 0;
    ShowPanelPopupItem(kControlFramePopup, FrameItem(s), 0);
    parse.settingsChanged = 1;
    return 0;
}

int32_t Grids(KeywordParse& parse, int32_t) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    parse.window.settings.grids = value;
    ShowPanelCheckBox(kControlShowGrids, value, 1);
    parse.settingsChanged = 1;
    return 0;
}

int32_t LinesOfPlot(KeywordParse& parse, int32_t index) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    // The lines chosen one by one are no longer one of the menu's types.
    ShowPanelPopupItem(kControlPlotTypePopup, 0, 0);
    if (index == kKwPlotxlines) parse.window.settings.plotXLines = value;
    else parse.window.settings.plotYLines = value;
    parse.settingsChanged = 1;
    return 0;
}

int32_t IdleRotation(KeywordParse& parse, int32_t) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    if (value < 0) return 0;
    parse.window.settings.idleEventRotation = value;
    SetRotateButtonTitle(value);
    return 0;
}

// The colours the swatches hold: the swatch takes it (the setting without a
// panel), then every swatch is read into the settings.
int32_t SwatchColor(KeywordParse& parse, int32_t index) {
    struct Target {
        int32_t index;
        int32_t id;
        RGB16 PlotSettings::*field;
        bool direct;  // the setting first, then the swatch when there is one
    } static constexpr kTargets[] = {
        {kKwToprgb, kControlTopSwatch, &PlotSettings::topRGB, false},
        {kKwBottomrgb, kControlBottomSwatch, &PlotSettings::bottomRGB, false},
        {kKwSkirtlinesrgb, kControlSkirtLinesSwatch, &PlotSettings::skirtLinesRGB, false},
        {kKwSkirtpaintrgb, kControlSkirtPaintSwatch, &PlotSettings::skirtPaintRGB, false},
        {kKwAxesrgb, kControlAxesSwatch, &PlotSettings::axesRGB, false},
        {kKwLabelsrgb, kControlLabelsSwatch, &PlotSettings::labelsRGB, false},
        {kKwGridrgb, kControlGridSwatch, &PlotSettings::gridRGB, false},
        {kKwBackrgb, kControlBackgroundSwatch, &PlotSettings::backRGB, true},
        {kKwFillframergb, kControlFillFrameSwatch, &PlotSettings::fillFrameRGB, true},
    };
    RGB16 color{};
    if (const int32_t code = ReadRGB(&color)) return code;
    for (const Target& t : kTargets) {
        if (t.index != index) continue;
        if (t.direct || !WindowHasPanel()) parse.window.settings.*t.field = color;
        if (!ShowPanelColor(t.id, color) && !t.direct && WindowHasPanel()) return kOutOfMemory;
    }
    OnColorChanged();
    return 0;
}

int32_t Palette(KeywordParse&, int32_t) {
    char name[kNameBufferSize] = "";
    if (const int32_t code = GetNameArgument(name)) return code;
    int32_t item = 0;
    if (WindowHasPanel()) {
        auto* popup = dynamic_cast<PopupMenuControl*>(PanelControl(kControlColorTablePopup));
        if (popup == nullptr) return kOutOfMemory;
        if (popup->SelectItemByText(name) != 0) return kErrorBadPalette;
        item = popup->GetCurrentItem();
    } else {
        item = ColorTableItemNamed(name);
        if (item == 0) return kErrorBadPalette;
    }
    return SetPaletteByIndex(item, name);
}

int32_t ReverseColors(KeywordParse& parse, int32_t) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    if (value != 0 && value != 1) return 0;
    ShowPanelCheckBox(kControlReverseColorTable, value, 1);
    OnReverseColorMap(value);
    parse.settingsChanged = 1;
    return 0;
}

struct SpecialSetting {
    int32_t index;
    Special run;
};

constexpr SpecialSetting kSpecialSettings[] = {
    {kKwXmin, Limit},          {kKwXmax, Limit},
    {kKwYmin, Limit},          {kKwYmax, Limit},
    {kKwZmin, Limit},          {kKwZmax, Limit},
    {kKwZoom, Zoom},           {kKwEqualaxes, ScaleMode},
    {kKwAutoscale, ScaleMode}, {kKwTicks, Ticks},
    {kKwAddframesegment, FrameSegment}, {kKwDeleteframesegment, FrameSegment},
    {kKwAddticklabel, AddTickLabel},
    {kKwTriangulationlevel, TriangulationLevel}, {kKwLightsource, LightSource},
    {kKwColorscale, ColorScale}, {kKwColorminz, ColorRange},
    {kKwColormaxz, ColorRange}, {kKwContour, Contours},
    {kKwNumcontourlevels, Contours}, {kKwDroplines, DropLines},
    {kKwUsecontourlevelwave, ContourLevelSource},
    {kKwMaskfactor, WindowSwitch}, {kKwQd, WindowSwitch},
    {kKwMarkerrgb, ColorField}, {kKwDroplinesrgb, ColorField},
    {kKwTopcontourrgb, ColorField}, {kKwBottomcontourrgb, ColorField},
    {kKwTrianglergb, ColorField}, {kKwTextmarkerrgb, ColorField},
    {kKwTextmarkerfont, TextMarkerFont},
    {kKwPlottype, PlotType}, {kKwPlotmode, PlotType},
    {kKwBpp, BitsPerPixel},
    {kKwTicklabelfont, TickLabelFont}, {kKwForcecolorwave, ForceColorWave},
    {kKwZscale, ZScale}, {kKwXstep, Step}, {kKwYstep, Step},
    {kKwDrawskirtlines, Skirt}, {kKwDrawsolidskirt, Skirt},
    {kKwDrawticks, DrawTicks}, {kKwDrawbox, BoxAndFrame}, {kKwDrawframe, BoxAndFrame},
    {kKwGrids, Grids}, {kKwPlotxlines, LinesOfPlot}, {kKwPlotylines, LinesOfPlot},
    {kKwIdleeventrotation, IdleRotation},
    {kKwToprgb, SwatchColor}, {kKwBottomrgb, SwatchColor}, {kKwSkirtlinesrgb, SwatchColor},
    {kKwSkirtpaintrgb, SwatchColor}, {kKwAxesrgb, SwatchColor}, {kKwLabelsrgb, SwatchColor},
    {kKwGridrgb, SwatchColor}, {kKwBackrgb, SwatchColor}, {kKwFillframergb, SwatchColor},
    {kKwPalette, Palette}, {kKwReversecolormap, ReverseColors},
};

}  // namespace

void HoldSettingsToRanges(PlotSettings& settings) {
    // A field's factory value stands whatever the keyword takes: the tick
    // labels' size -1 (automatic) is set by no keyword.
    auto factory = [](size_t offset, double value) {
        for (const SettingsField& f : SettingsFields())
            if (f.offset == offset) return f.fill == FieldDefault::Number && f.number == value;
        return false;
    };
    for (const PlainSetting& p : kPlainSettings) {
        const double value = Load(settings, p.field, p.offset);
        // A field with a range keeps a number its keyword could give.
        const bool bounded = p.low != -kAny || p.high != kAny;
        const double held = bounded ? Held(value, std::max(p.low, FieldLowest(p.field)),
                                           std::min(p.high, FieldHighest(p.field)))
                                    : value;
        if (held != value && !factory(p.offset, value)) Store(settings, p, held, int32_t(held));
    }
    for (const HeldSetting& h : kHeldSettings) {
        const double value = Load(settings, h.field, h.offset);
        const double held = Held(value, h.low, h.high);
        if (held == value) continue;
        const PlainSetting as{0, Reader::Integer, h.field, h.offset, h.low, h.high, kNoMarks};
        Store(settings, as, held, int32_t(held));
    }
    // The image depth is one of the three BPP takes, else the factory one.
    if (settings.BPP != 1 && settings.BPP != 8 && settings.BPP != 32) settings.BPP = 8;
    // The plot type is one of the nine types' flags, else the factory one,
    // and its item is the flag's: a window whose popup showed no type would
    // write no type into its macro.
    PlotSettings factoryValues{};
    FillFactoryDefaults(&factoryValues, 0, 0);
    const int32_t type = settings.plotType;
    if (type <= 0 || type > 256 || (type & (type - 1)) != 0) settings.plotType = factoryValues.plotType;
    settings.plotTypeItem = int16_t(BitLength(settings.plotType));
    // The colour table is an item of the host's tables, else the factory
    // one: the Ctab popup shows no other, and the macro names it by its item.
    char table[256] = "";
    if (settings.colorTableItem < 1 || ColorTableNameAt(settings.colorTableItem - 1, table) != 0)
        settings.colorTableItem = factoryValues.colorTableItem;
}

int32_t ReadFiniteNumber(double* value) {
    if (const int32_t code = GetNumberArgument(value)) return code;
    return std::isfinite(*value) ? 0 : kValueNotAllowed;
}

int32_t ReadFiniteDelimitedNumber(double* value, int32_t delimiters) {
    if (const int32_t code = GetDelimitedNumber(value, delimiters)) return code;
    return std::isfinite(*value) ? 0 : kValueNotAllowed;
}

int32_t ReadEscapedText(char* text) {
    if (const int32_t code = GetStringArgument(text)) return code;
    const int32_t length = int32_t(strnlen(text, kTitleBufferSize - 1));
    text[length - UnescapeText(text, length)] = 0;
    return 0;
}

uint16_t ColorComponent(double value) {
    if (!(value > -0x1p63 && value < 0x1p63)) return 0;
    return uint16_t(uint64_t(int64_t(value)));
}

int32_t ReadRGB(RGB16* color) {
    const int32_t opening = PeekNextSymbol();
    if (opening != '(' && opening != '{') return kExpectedOpening;
    TakeNextSymbol();
    uint16_t parts[3];
    for (int i = 0; i < 3; ++i) {
        double v = 0;
        const int32_t delimiters = i < 2 ? kDelimiterComma : (kDelimiterParenthesis | kDelimiterBrace);
        if (const int32_t code = GetDelimitedNumber(&v, delimiters)) return code;
        parts[i] = ColorComponent(v);
    }
    *color = {parts[0], parts[1], parts[2]};
    if (PeekNextSymbol() == ',') TakeNextSymbol();
    return 0;
}

bool RunSpecialSetting(KeywordParse& parse, int32_t index, int32_t* code) {
    for (const SpecialSetting& s : kSpecialSettings)
        if (s.index == index) {
            *code = s.run(parse, index);
            return true;
        }
    return false;
}

bool IsSettingsKeyword(int32_t index) {
    for (const SpecialSetting& s : kSpecialSettings)
        if (s.index == index) return true;
    for (const PlainSetting& s : kPlainSettings)
        if (s.index == index) return true;
    return false;
}

bool RunPlainSetting(KeywordParse& parse, int32_t index, int32_t* code) {
    const PlainSetting* s = nullptr;
    for (const PlainSetting& candidate : kPlainSettings)
        if (candidate.index == index) s = &candidate;
    if (s == nullptr) return false;

    double number = 0;
    int32_t integer = 0;
    *code = s->reader == Reader::Number ? ReadFiniteNumber(&number) : GetLongArgument(&integer);
    if (*code == 0 && s->field == Field::Float && !FitsSingle(number)) *code = kValueNotAllowed;
    if (*code != 0) return true;
    if (s->reader == Reader::Integer) number = integer;
    if (s->marks & kTicks) parse.ticksChanged = 1;
    // A value outside the range, or one its field cannot keep, is left out
    // without an error; a keyword that takes any value keeps the low bits.
    const bool bounded = s->low != -kAny || s->high != kAny;
    if (bounded && !(number >= s->low && number <= s->high && FieldHolds(s->field, number))) return true;
    Store(parse.window.settings, *s, number, integer);
    // The label counts stand in the Labels view's fields too, which the
    // user reads them from and the panel commits again.
    struct ShownCount {
        int32_t index;
        int32_t field;
    } static constexpr kShownCounts[] = {
        {kKwNumxticks, kControlXLabels}, {kKwNumyticks, kControlYLabels}, {kKwNumzticks, kControlZLabels}};
    for (const ShownCount& c : kShownCounts)
        if (c.index == index) ShowPanelNumber(c.field, number);
    if (s->marks & kRedraw) parse.settingsChanged = 1;
    return true;
}

}  // namespace dalvex
