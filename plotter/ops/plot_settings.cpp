// The field table of the plot settings record and its factory defaults.
#include "plot_settings.h"

#include <orvik/text_utilities.h>

#include <cmath>
#include <cstring>
#include <type_traits>

namespace dalvex {

namespace {

// Builds a table that describes the plot settings record member by member, and works on the record
// as raw bytes through that table. The helpers derive a row's type and element size from the
// member's declaration, and the macros add its offset, width and factory value.
// FillFactoryDefaults walks the rows to write the defaults; KeepSettingsFinite walks the same rows
// to replace floating-point values that are not finite. Both therefore follow a change to a row
// without being edited. The swap runs are a separate description of the same bytes and must be
// kept in step with the record by hand.
template <class T>
constexpr FieldType TypeOf() {
    using E = std::remove_all_extents_t<T>;
    // Array extents are stripped first, so int16_t[3] is Int16 and char[32] is Text. A type not
    // named in this chain ends up as Float64, so a member of a new type needs its own branch here.
    if constexpr (std::is_same_v<E, RGB16>) return FieldType::Int16;  // three unsigned words
    else if constexpr (std::is_same_v<E, char>) return FieldType::Text;
    else if constexpr (std::is_same_v<E, uint8_t>) return FieldType::UInt8;
    else if constexpr (std::is_same_v<E, int16_t>) return FieldType::Int16;
    else if constexpr (std::is_same_v<E, int32_t>) return FieldType::Int32;
    else if constexpr (std::is_same_v<E, float>) return FieldType::Float32;
    else return FieldType::Float64;
}

// The unit is one colour component, not the whole RGB16: a 6-byte colour gives 6 / 2 = 3 elements,
// and int32_t[11] gives 44 / 4 = 11.
template <class T>
constexpr uint16_t ElementSizeOf() {
    using E = std::remove_all_extents_t<T>;
    if constexpr (std::is_same_v<E, RGB16>) return 2;
    else return sizeof(E);
}

// The trailing arguments are variadic because the commas inside a braced {r, g, b} would otherwise
// split it into separate macro arguments. They fill the number, elements and text members in that
// order.
#define FIELD(member, fill, ...)                                                                  \
    SettingsField {                                                                               \
        #member, offsetof(PlotSettings, member), sizeof(PlotSettings::member),                    \
            TypeOf<decltype(PlotSettings::member)>(), ElementSizeOf<decltype(PlotSettings::member)>(), \
            fill, __VA_ARGS__                                                                     \
    }
#define NUMBER(member, value) FIELD(member, FieldDefault::Number, value, {0, 0, 0}, nullptr)
// Also serves lightSource, which is three signed words rather than a colour; its three values are
// stored in the same way.
#define COLOR(member, r, g, b) FIELD(member, FieldDefault::Elements, 0, {r, g, b}, nullptr)
#define NOT_SET(member) FIELD(member, FieldDefault::NotSet, 0, {0, 0, 0}, nullptr)
#define NAN_FIELD(member) FIELD(member, FieldDefault::NaN, 0, {0, 0, 0}, nullptr)
#define TEXT(member, value) FIELD(member, FieldDefault::Text, 0, {0, 0, 0}, value)
#define SPECIAL(member, fill) FIELD(member, fill, 0, {0, 0, 0}, nullptr)

constexpr uint16_t kFull = 65535;

// A member without a row would get neither a default nor the finite check. Rows filled with
// GenevaFont or LiveUpdate carry a number of 0 that is not used, since their values come from the
// caller.
const SettingsField kFields[] = {
    NUMBER(version, kSettingsVersionWord),
    NUMBER(theta, 33.0),
    NUMBER(phi, 33.0),
    NUMBER(zScale, 1.0),
    NOT_SET(reserved28),
    NOT_SET(reserved36),
    NUMBER(thetaIncrement, 0.0),
    NUMBER(phiIncrement, 2.0),
    NUMBER(mass, 4.0),
    NUMBER(rotationType, 1),
    NUMBER(drawBox, 0),
    NUMBER(drawSkirtLines, 0),
    NUMBER(drawSolidSkirt, 0),
    NUMBER(fillSurface, 0),
    NUMBER(smoothFill, 0),
    NUMBER(plotXLines, 1),
    NUMBER(plotYLines, 1),
    NUMBER(pointCloudMode, 0),
    NUMBER(xStep, 2),
    NUMBER(yStep, 2),
    NUMBER(reserved112, 1),
    NUMBER(drawTop, 1),
    NUMBER(drawBottom, 1),
    NUMBER(colorTableItem, 1),
    NUMBER(vCenter, 100),
    NOT_SET(reserved132),
    NUMBER(numXTicks, 5),
    NUMBER(numYTicks, 5),
    NUMBER(numZTicks, 5),
    SPECIAL(tickLabelFont, FieldDefault::GenevaFont),
    NUMBER(tickLabelSize, -1),
    NUMBER(tickLabelFontStyle, 0),
    NUMBER(triangulationMode, 0),
    NUMBER(reserved164, 0),
    NUMBER(drawTicks, 0),
    NUMBER(timeInterval, 1800),
    NUMBER(idleEventRotation, 0),
    NUMBER(mode, 0),
    NUMBER(controlView, 1),
    SPECIAL(liveUpdate, FieldDefault::LiveUpdate),
    NUMBER(fillFrame, 1),
    COLOR(topRGB, kFull, 0, 0),
    COLOR(bottomRGB, 0, 0, kFull),
    COLOR(skirtLinesRGB, 0, kFull, 0),
    COLOR(skirtPaintRGB, kFull, kFull, 0),
    COLOR(backRGB, 45875, 45875, 45875),
    COLOR(fillFrameRGB, 0, 0, 0),
    NOT_SET(reserved232),
    NUMBER(equalAxes, 0),
    NUMBER(autoScale, 1),
    // Whether the title was given and whether the window closes without
    // asking are the window's, not the plot's: factory settings keep them.
    SPECIAL(titleSet, FieldDefault::Kept),
    SPECIAL(closeQuietly, FieldDefault::Kept),
    NUMBER(waterFall, 0),
    NUMBER(imageType, 0),
    NUMBER(yLabelsPosition, 0),
    COLOR(lightSource, 10, 10, 0),
    NUMBER(xCenter, 0.0),
    NUMBER(yCenter, 0.0),
    NUMBER(arrowSize, 0),
    NUMBER(textMarkerVOffset, 0),
    NUMBER(textMarkerHOffset, 0),
    TEXT(textMarkerFont, "Arial"),
    NUMBER(textMarkerFontSize, 10),
    NUMBER(textMarkerFontStyle, 0),
    COLOR(textMarkerRGB, 0, 0, 0),
    NUMBER(colorScale, 1),
    NUMBER(colorClip, 0),
    NUMBER(printFrame, 1),
    NUMBER(imageInterpolation, 0),
    NUMBER(colorMinZ, -1.0),
    NUMBER(colorMaxZ, 1.0),
    NUMBER(BPP, 8),
    NUMBER(frameLineWidth, 2),
    NUMBER(secondaryMode, 0),
    NUMBER(forceColorWave, 0),
    NUMBER(cloudColor, 0),
    NUMBER(triangulationLevel, -1),
    COLOR(triangleRGB, kFull, 0, 0),
    NUMBER(triangleColorMode, 16),
    NUMBER(shadow, 0),
    NUMBER(plotType, 2),
    COLOR(reservedRGB384, 0, kFull, 0),
    COLOR(reservedRGB390, 0, kFull, 0),
    COLOR(topContourRGB, 0, kFull, 0),
    COLOR(bottomContourRGB, 0, kFull, 0),
    NUMBER(dropLinesOn, 0),
    NUMBER(contour, 0),
    NUMBER(numContourLevels, 5),
    NUMBER(useContourLevelWave, 0),
    NUMBER(srcType, 1),
    NUMBER(scatterDepthCue, 0),
    NUMBER(colorTolerance, 8192),
    NUMBER(dropLines, 0),
    COLOR(dropLinesRGB, 0, 0, 0),
    NUMBER(dropLinesType, 0),
    NUMBER(lineColor, 0),
    NUMBER(labelFormat, 0),
    NUMBER(axisLabels, 0),
    NUMBER(noTicksZ, 5),
    NUMBER(noTicksY, 5),
    NUMBER(noTicksX, 5),
    NUMBER(axisLabelUnits, 0),
    NUMBER(xLabelsPosition, 0),
    NUMBER(marker, 0),
    NUMBER(plotTypeItem, 2),
    NUMBER(markerSize, 4),
    COLOR(markerRGB, 0, 0, kFull),
    NUMBER(markerColorType, 1),
    NUMBER(limitMask, 0),
    NAN_FIELD(zMax),
    NAN_FIELD(zMin),
    NAN_FIELD(xMax),
    NAN_FIELD(xMin),
    NAN_FIELD(yMax),
    NAN_FIELD(yMin),
    NUMBER(lineWidth, 1.0),
    NUMBER(frame, 895),
    NUMBER(ticks, 255),
    NUMBER(ticksLength, 5),
    NUMBER(ticksStyle, 1),
    NUMBER(reserved536, 4),
    NUMBER(ticksMode, 0),
    NUMBER(frameBase, -1.0),
    NUMBER(frameFactor, 1.0),
    NUMBER(noTicksRegion, 5),
    NUMBER(highTripX, 10000.0),
    NUMBER(lowTripX, 0.1),
    NUMBER(highTripY, 10000.0),
    NUMBER(lowTripY, 0.1),
    NUMBER(highTripZ, 10000.0),
    NUMBER(lowTripZ, 0.1),
    COLOR(axesRGB, 0, 0, 0),
    COLOR(labelsRGB, 0, 0, 0),
    NUMBER(grids, 0),
    COLOR(gridRGB, 24576, 24576, kFull),
    NUMBER(numGrids, -1),
    NUMBER(drawFrame, 0),
    NUMBER(reverseColorMap, 0),
    NUMBER(expandWindow, 1),
    // The whole title field is emptied, so no earlier title lingers behind
    // the terminator.
    TEXT(title, ""),
    // The window manager names every window when it makes it.
    NOT_SET(name),
};

#undef FIELD
#undef NUMBER
#undef COLOR
#undef NOT_SET
#undef NAN_FIELD
#undef TEXT
#undef SPECIAL

// The units a byte swap turns, in record order.
constexpr SwapRun kSwapRuns[] = {
    {1, 4},   {8, 8},  {32, 4}, {18, 2}, {11, 4}, {4, 1},   {2, 2},   {4, 2},  {2, 4}, {3, 2},
    {32, 1},  {5, 2},  {4, 1},  {2, 4},  {50, 2}, {2, 4},   {7, 8},   {2, 4},  {3, 2}, {1, 4},
    {2, 8},   {1, 4},  {6, 8},  {6, 2},  {1, 4},  {7, 2},   {100, 1}, {100, 1}, {56, 1}, {32, 1},
};

// Writes through memcpy because the record is packed on 2-byte boundaries, so a double can sit at
// an offset such as 542 where a direct store would be misaligned. Fractions are cut toward zero
// for the integer types, and the value must fit in an int32_t there.
void StoreNumber(uint8_t* at, FieldType type, double value) {
    switch (type) {
    case FieldType::UInt8: {
        // Going through int32_t makes a negative value wrap: -1 becomes 255, whereas converting a
        // negative double straight to an unsigned type is undefined.
        uint8_t v = uint8_t(int32_t(value));
        std::memcpy(at, &v, sizeof v);
        break;
    }
    case FieldType::Int16: {
        int16_t v = int16_t(int32_t(value));
        std::memcpy(at, &v, sizeof v);
        break;
    }
    case FieldType::Int32: {
        int32_t v = int32_t(value);
        std::memcpy(at, &v, sizeof v);
        break;
    }
    case FieldType::Float32: {
        float v = float(value);
        std::memcpy(at, &v, sizeof v);
        break;
    }
    case FieldType::Float64: std::memcpy(at, &value, sizeof value); break;
    // Text is not a number; the Text fill copies it instead.
    case FieldType::Text: break;
    }
}

}  // namespace

std::span<const SettingsField> SettingsFields() { return kFields; }

// The runs carry no offsets: a reader finds its place by adding count times width from the start.
// The first three cover 4 + 64 + 128 = 196 bytes, which is where topRGB begins, and all together
// they add up to the record's 928.
std::span<const SwapRun> SettingsSwapRuns() { return kSwapRuns; }

// NotSet and Kept members are not written, so the caller must have given them values beforehand; a
// fresh record is not fully initialised by this call alone.
void FillFactoryDefaults(PlotSettings* settings, int32_t genevaFontNumber, int32_t liveUpdate) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(settings);
    for (const SettingsField& f : kFields) {
        uint8_t* at = bytes + f.offset;
        const int count = f.width / f.elementSize;
        switch (f.fill) {
        case FieldDefault::NotSet:
        case FieldDefault::Kept: break;
        case FieldDefault::Number:
            for (int i = 0; i < count; ++i) StoreNumber(at + i * f.elementSize, f.type, f.number);
            break;
        case FieldDefault::Elements:
            // The limit of 3 keeps the read inside the elements array, whatever the width of the
            // field.
            for (int i = 0; i < count && i < 3; ++i) std::memcpy(at + i * 2, &f.elements[i], 2);
            break;
        case FieldDefault::NaN:
            for (int i = 0; i < count; ++i) StoreNanFloat64(at + i * f.elementSize);
            break;
        case FieldDefault::Text:
            std::memset(at, 0, f.width);
            // At most width - 1 bytes are copied, so the last byte stays zero as the terminator.
            // "Arial" puts 5 bytes into the 32-byte textMarkerFont and leaves 27 zeros.
            std::memcpy(at, f.text, strnlen(f.text, f.width - 1u));
            break;
        // A double holds any int32_t exactly, so the font number arrives unchanged.
        case FieldDefault::GenevaFont: StoreNumber(at, f.type, genevaFontNumber); break;
        case FieldDefault::LiveUpdate: StoreNumber(at, f.type, liveUpdate); break;
        }
    }
}

void KeepSettingsFinite(PlotSettings& settings) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&settings);
    for (const SettingsField& f : SettingsFields()) {
        // Reserved doubles are NotSet and so are skipped here, whatever bits they hold. Integer
        // members that pass this test match neither branch below and stay as they are.
        if (f.fill != FieldDefault::Number && f.fill != FieldDefault::NaN) continue;
        for (int32_t i = 0; i < f.width / f.elementSize; ++i) {
            uint8_t* at = bytes + f.offset + i * f.elementSize;
            if (f.type == FieldType::Float64) {
                double value;
                std::memcpy(&value, at, sizeof value);
                // In a limit field NaN is a valid value, so it has to be accepted before the
                // finite test, which would reject it.
                if (std::isnan(value) && f.fill == FieldDefault::NaN) continue;
                if (std::isfinite(value)) continue;
                // An infinite zMax becomes NaN, meaning no limit, while an infinite theta goes
                // back to 33.
                if (f.fill == FieldDefault::NaN) StoreNanFloat64(at);
                else std::memcpy(at, &f.number, sizeof f.number);
            } else if (f.type == FieldType::Float32) {
                float value;
                std::memcpy(&value, at, sizeof value);
                if (std::isfinite(value)) continue;
                // Takes the row's number, which suits the present float members because they are
                // all Number rows: a NaN colorMinZ becomes -1. A float row filled with NaN would
                // get 0 here instead.
                const float factory = float(f.number);
                std::memcpy(at, &factory, sizeof factory);
            }
        }
    }
}

// The empty braces zero the members not set below, so no flags are on, no name is asked for and
// waveFolder is null, the current data folder. A resolution of 4 means 4 x 72 = 288 dots per inch.
ExportSettings NewExportSettings() {
    ExportSettings e{};
    e.kind = kExportWave;
    e.saveColorMap = 1;
    e.resolution = 4;
    return e;
}

}  // namespace dalvex
