// The plain settings keywords as one table: the reader, the field and its
// width, the accepted range and the marks.
#include "settings_keywords.h"

#include "keyword_parser.h"
#include "keyword_table.h"
#include "plot_window.h"

#include <orvik/command_line.h>

#include <cstddef>
#include <cstring>
#include <limits>

namespace dalvex {

namespace {

enum class Reader { Integer, Number };

// How the value is kept in its field. Low16 keeps the low 16 bits of the
// integer, sign-extended, in a 32-bit field.
enum class Field { Int32, Int16, UInt8, Low16, Double, Float };

enum Marks : uint8_t {
    kNoMarks = 0,
    kRedraw = 1,  // R: set when the value is taken
    kTicks = 2,   // T: set even when the value is refused
};

constexpr double kAny = std::numeric_limits<double>::infinity();
// The smallest positive double: a lower bound that leaves out 0 itself.
constexpr double kAboveZero = std::numeric_limits<double>::denorm_min();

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
    {kKwTimeinterval, Reader::Integer, Field::Int32, AT(timeInterval), 1, kAny, kNoMarks},
    {kKwMode, Reader::Integer, Field::Int32, AT(mode), -kAny, kAny, kNoMarks},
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
    {kKwLinewidth, Reader::Number, Field::Double, AT(lineWidth), 0, kAny, kRedraw},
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
    {kKwTickslength, Reader::Integer, Field::Int16, AT(ticksLength), 0, kAny, kRedraw | kTicks},
    {kKwTicksstyle, Reader::Integer, Field::Int16, AT(ticksStyle), 1, 3, kRedraw | kTicks},
    {kKwTicksmode, Reader::Integer, Field::Low16, AT(ticksMode), 0, kAny, kRedraw | kTicks},
    {kKwNoticksregion, Reader::Integer, Field::Low16, AT(noTicksRegion), 0, kAny, kRedraw | kTicks},
    {kKwNoticksx, Reader::Integer, Field::Int16, AT(noTicksX), 0, kAny, kRedraw},
    {kKwNoticksy, Reader::Integer, Field::Int16, AT(noTicksY), 0, kAny, kRedraw},
    {kKwNoticksz, Reader::Integer, Field::Int16, AT(noTicksZ), 0, kAny, kRedraw},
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

}  // namespace

bool RunPlainSetting(KeywordParse& parse, int32_t index, int32_t* code) {
    const PlainSetting* s = nullptr;
    for (const PlainSetting& candidate : kPlainSettings)
        if (candidate.index == index) s = &candidate;
    if (s == nullptr) return false;

    double number = 0;
    int32_t integer = 0;
    *code = s->reader == Reader::Number ? GetNumberArgument(&number) : GetLongArgument(&integer);
    if (*code != 0) return true;
    if (s->reader == Reader::Integer) number = integer;
    if (s->marks & kTicks) parse.ticksChanged = 1;
    // A value outside the range is left out without an error; NaN is
    // outside every bounded range.
    const bool bounded = s->low != -kAny || s->high != kAny;
    if (bounded && !(number >= s->low && number <= s->high)) return true;
    Store(parse.window.settings, *s, number, integer);
    if (s->marks & kRedraw) parse.settingsChanged = 1;
    return true;
}

}  // namespace dalvex
