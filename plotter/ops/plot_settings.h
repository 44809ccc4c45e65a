// The plot settings record of a window, the side block that travels with
// it, the plug-in's preferences record and the window's export settings.
//
// PlotSettings is stored byte for byte in the preferences and in the window
// records of experiments, so its offsets, widths and byte order are part of
// those formats: it is declared once, packed on 2-byte boundaries, and every
// offset is checked below. Fields carry the names of the keywords that set
// them, in the mixed case the recreation macro writes them.
#pragma once

#include <orvik/command_line.h>
#include <orvik/module_window.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace dalvex {

// A colour: three unsigned 16-bit components; where 8 bits are needed the top
// 8 bits are taken.
struct RGB16 {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};
static_assert(sizeof(RGB16) == 6);

// The version word: the byte-order mark 0xE000 plus the record version.
constexpr int32_t kSettingsVersionMark = 0xE000;
constexpr int32_t kSettingsVersion = 22;
constexpr int32_t kSettingsVersionWord = kSettingsVersionMark + kSettingsVersion;

constexpr int32_t kTitleBufferSize = 256;  // at most 255 characters
constexpr int32_t kNameBufferSize = 32;    // at most 31 characters
// The tick-free share of an axis (noTicksX, noTicksY, noTicksZ), in percent:
// what the keywords and the Axes Labels dialog both take.
constexpr int32_t kMostNoTicksPercent = 100;

#pragma pack(push, 2)
struct PlotSettings {
    int32_t version;
    double theta;
    double phi;
    double zScale;
    double reserved28;
    double reserved36;
    double thetaIncrement;
    double phiIncrement;
    double mass;
    int32_t rotationType;
    int32_t drawBox;
    int32_t drawSkirtLines;
    int32_t drawSolidSkirt;
    int32_t fillSurface;
    int32_t smoothFill;
    int32_t plotXLines;
    int32_t plotYLines;
    int32_t pointCloudMode;
    int32_t xStep;
    int32_t yStep;
    int32_t reserved112;
    int32_t drawTop;
    int32_t drawBottom;
    int32_t colorTableItem;
    int32_t vCenter;
    int32_t reserved132;
    int32_t numXTicks;
    int32_t numYTicks;
    int32_t numZTicks;
    int32_t tickLabelFont;
    int32_t tickLabelSize;
    int32_t tickLabelFontStyle;
    int32_t triangulationMode;
    int32_t reserved164;
    int32_t drawTicks;
    int32_t timeInterval;
    int32_t idleEventRotation;
    int32_t mode;
    int32_t controlView;
    int32_t liveUpdate;
    int32_t fillFrame;
    RGB16 topRGB;
    RGB16 bottomRGB;
    RGB16 skirtLinesRGB;
    RGB16 skirtPaintRGB;
    RGB16 backRGB;
    RGB16 fillFrameRGB;
    int32_t reserved232[11];
    uint8_t equalAxes;
    uint8_t autoScale;
    uint8_t titleSet;
    uint8_t closeQuietly;
    int16_t waterFall;
    int16_t imageType;
    int16_t yLabelsPosition;
    int16_t lightSource[3];
    float xCenter;
    float yCenter;
    int16_t arrowSize;
    int16_t textMarkerVOffset;
    int16_t textMarkerHOffset;
    char textMarkerFont[32];
    int16_t textMarkerFontSize;
    int16_t textMarkerFontStyle;
    RGB16 textMarkerRGB;
    uint8_t colorScale;
    uint8_t colorClip;
    uint8_t printFrame;
    uint8_t imageInterpolation;
    float colorMinZ;
    float colorMaxZ;
    int16_t BPP;
    int16_t frameLineWidth;
    int16_t secondaryMode;
    int16_t forceColorWave;
    int16_t cloudColor;
    int16_t triangulationLevel;
    RGB16 triangleRGB;
    int16_t triangleColorMode;
    int16_t shadow;
    int16_t plotType;
    RGB16 reservedRGB384;
    RGB16 reservedRGB390;
    RGB16 topContourRGB;
    RGB16 bottomContourRGB;
    int16_t dropLinesOn;
    int16_t contour;
    int16_t numContourLevels;
    int16_t useContourLevelWave;
    int16_t srcType;
    int16_t scatterDepthCue;
    int16_t colorTolerance;
    int16_t dropLines;
    RGB16 dropLinesRGB;
    int16_t dropLinesType;
    int16_t lineColor;
    int16_t labelFormat;
    int16_t axisLabels;
    int16_t noTicksZ;
    int16_t noTicksY;
    int16_t noTicksX;
    int16_t axisLabelUnits;
    int16_t xLabelsPosition;
    int16_t marker;
    int16_t plotTypeItem;
    int16_t markerSize;
    RGB16 markerRGB;
    int32_t markerColorType;
    int32_t limitMask;
    double zMax;
    double zMin;
    double xMax;
    double xMin;
    double yMax;
    double yMin;
    double lineWidth;
    int32_t frame;
    int32_t ticks;
    int16_t ticksLength;
    int16_t ticksStyle;
    int16_t reserved536;
    int32_t ticksMode;
    double frameBase;
    double frameFactor;
    int32_t noTicksRegion;
    double highTripX;
    double lowTripX;
    double highTripY;
    double lowTripY;
    double highTripZ;
    double lowTripZ;
    RGB16 axesRGB;
    RGB16 labelsRGB;
    int32_t grids;
    RGB16 gridRGB;
    int16_t numGrids;
    int16_t drawFrame;
    int16_t reverseColorMap;
    int16_t expandWindow;
    char title[kTitleBufferSize];
    char name[kNameBufferSize];
};

// Stored next to PlotSettings in the preferences and in experiment records.
struct ExtraSettingsBlock {
    int32_t size;                 // 548
    char tickLabelFontName[32];   // looked up with the host's getfnum
    int32_t reserved36;
    uint8_t reserved40[508];      // carried unchanged
};

// The plug-in's preferences block kept by the host.
struct PreferencesRecord {
    // The window base's placement: the controls' font, the restore flags and
    // the port rectangle with its top-left corner in global coordinates.
    int32_t controlFontNumber;
    int32_t controlFontSize;
    int32_t restorePosition;
    int32_t restoreSize;
    HostRect savedRect;
    PlotSettings settings;
    ExtraSettingsBlock extra;
};
#pragma pack(pop)

static_assert(sizeof(PlotSettings) == 928);
static_assert(sizeof(ExtraSettingsBlock) == 548);
static_assert(sizeof(PreferencesRecord) == 1500);
static_assert(offsetof(PreferencesRecord, settings) == 24);
static_assert(offsetof(PreferencesRecord, extra) == 952);
static_assert(offsetof(ExtraSettingsBlock, tickLabelFontName) == 4);
static_assert(offsetof(ExtraSettingsBlock, reserved36) == 36);
static_assert(offsetof(ExtraSettingsBlock, reserved40) == 40);

static_assert(offsetof(PlotSettings, theta) == 4);
static_assert(offsetof(PlotSettings, phi) == 12);
static_assert(offsetof(PlotSettings, zScale) == 20);
static_assert(offsetof(PlotSettings, reserved28) == 28);
static_assert(offsetof(PlotSettings, reserved36) == 36);
static_assert(offsetof(PlotSettings, thetaIncrement) == 44);
static_assert(offsetof(PlotSettings, phiIncrement) == 52);
static_assert(offsetof(PlotSettings, mass) == 60);
static_assert(offsetof(PlotSettings, rotationType) == 68);
static_assert(offsetof(PlotSettings, drawBox) == 72);
static_assert(offsetof(PlotSettings, drawSkirtLines) == 76);
static_assert(offsetof(PlotSettings, drawSolidSkirt) == 80);
static_assert(offsetof(PlotSettings, fillSurface) == 84);
static_assert(offsetof(PlotSettings, smoothFill) == 88);
static_assert(offsetof(PlotSettings, plotXLines) == 92);
static_assert(offsetof(PlotSettings, plotYLines) == 96);
static_assert(offsetof(PlotSettings, pointCloudMode) == 100);
static_assert(offsetof(PlotSettings, xStep) == 104);
static_assert(offsetof(PlotSettings, yStep) == 108);
static_assert(offsetof(PlotSettings, reserved112) == 112);
static_assert(offsetof(PlotSettings, drawTop) == 116);
static_assert(offsetof(PlotSettings, drawBottom) == 120);
static_assert(offsetof(PlotSettings, colorTableItem) == 124);
static_assert(offsetof(PlotSettings, vCenter) == 128);
static_assert(offsetof(PlotSettings, reserved132) == 132);
static_assert(offsetof(PlotSettings, numXTicks) == 136);
static_assert(offsetof(PlotSettings, numYTicks) == 140);
static_assert(offsetof(PlotSettings, numZTicks) == 144);
static_assert(offsetof(PlotSettings, tickLabelFont) == 148);
static_assert(offsetof(PlotSettings, tickLabelSize) == 152);
static_assert(offsetof(PlotSettings, tickLabelFontStyle) == 156);
static_assert(offsetof(PlotSettings, triangulationMode) == 160);
static_assert(offsetof(PlotSettings, reserved164) == 164);
static_assert(offsetof(PlotSettings, drawTicks) == 168);
static_assert(offsetof(PlotSettings, timeInterval) == 172);
static_assert(offsetof(PlotSettings, idleEventRotation) == 176);
static_assert(offsetof(PlotSettings, mode) == 180);
static_assert(offsetof(PlotSettings, controlView) == 184);
static_assert(offsetof(PlotSettings, liveUpdate) == 188);
static_assert(offsetof(PlotSettings, fillFrame) == 192);
static_assert(offsetof(PlotSettings, topRGB) == 196);
static_assert(offsetof(PlotSettings, bottomRGB) == 202);
static_assert(offsetof(PlotSettings, skirtLinesRGB) == 208);
static_assert(offsetof(PlotSettings, skirtPaintRGB) == 214);
static_assert(offsetof(PlotSettings, backRGB) == 220);
static_assert(offsetof(PlotSettings, fillFrameRGB) == 226);
static_assert(offsetof(PlotSettings, reserved232) == 232);
static_assert(offsetof(PlotSettings, equalAxes) == 276);
static_assert(offsetof(PlotSettings, autoScale) == 277);
static_assert(offsetof(PlotSettings, titleSet) == 278);
static_assert(offsetof(PlotSettings, closeQuietly) == 279);
static_assert(offsetof(PlotSettings, waterFall) == 280);
static_assert(offsetof(PlotSettings, imageType) == 282);
static_assert(offsetof(PlotSettings, yLabelsPosition) == 284);
static_assert(offsetof(PlotSettings, lightSource) == 286);
static_assert(offsetof(PlotSettings, xCenter) == 292);
static_assert(offsetof(PlotSettings, yCenter) == 296);
static_assert(offsetof(PlotSettings, arrowSize) == 300);
static_assert(offsetof(PlotSettings, textMarkerVOffset) == 302);
static_assert(offsetof(PlotSettings, textMarkerHOffset) == 304);
static_assert(offsetof(PlotSettings, textMarkerFont) == 306);
static_assert(offsetof(PlotSettings, textMarkerFontSize) == 338);
static_assert(offsetof(PlotSettings, textMarkerFontStyle) == 340);
static_assert(offsetof(PlotSettings, textMarkerRGB) == 342);
static_assert(offsetof(PlotSettings, colorScale) == 348);
static_assert(offsetof(PlotSettings, colorClip) == 349);
static_assert(offsetof(PlotSettings, printFrame) == 350);
static_assert(offsetof(PlotSettings, imageInterpolation) == 351);
static_assert(offsetof(PlotSettings, colorMinZ) == 352);
static_assert(offsetof(PlotSettings, colorMaxZ) == 356);
static_assert(offsetof(PlotSettings, BPP) == 360);
static_assert(offsetof(PlotSettings, frameLineWidth) == 362);
static_assert(offsetof(PlotSettings, secondaryMode) == 364);
static_assert(offsetof(PlotSettings, forceColorWave) == 366);
static_assert(offsetof(PlotSettings, cloudColor) == 368);
static_assert(offsetof(PlotSettings, triangulationLevel) == 370);
static_assert(offsetof(PlotSettings, triangleRGB) == 372);
static_assert(offsetof(PlotSettings, triangleColorMode) == 378);
static_assert(offsetof(PlotSettings, shadow) == 380);
static_assert(offsetof(PlotSettings, plotType) == 382);
static_assert(offsetof(PlotSettings, reservedRGB384) == 384);
static_assert(offsetof(PlotSettings, reservedRGB390) == 390);
static_assert(offsetof(PlotSettings, topContourRGB) == 396);
static_assert(offsetof(PlotSettings, bottomContourRGB) == 402);
static_assert(offsetof(PlotSettings, dropLinesOn) == 408);
static_assert(offsetof(PlotSettings, contour) == 410);
static_assert(offsetof(PlotSettings, numContourLevels) == 412);
static_assert(offsetof(PlotSettings, useContourLevelWave) == 414);
static_assert(offsetof(PlotSettings, srcType) == 416);
static_assert(offsetof(PlotSettings, scatterDepthCue) == 418);
static_assert(offsetof(PlotSettings, colorTolerance) == 420);
static_assert(offsetof(PlotSettings, dropLines) == 422);
static_assert(offsetof(PlotSettings, dropLinesRGB) == 424);
static_assert(offsetof(PlotSettings, dropLinesType) == 430);
static_assert(offsetof(PlotSettings, lineColor) == 432);
static_assert(offsetof(PlotSettings, labelFormat) == 434);
static_assert(offsetof(PlotSettings, axisLabels) == 436);
static_assert(offsetof(PlotSettings, noTicksZ) == 438);
static_assert(offsetof(PlotSettings, noTicksY) == 440);
static_assert(offsetof(PlotSettings, noTicksX) == 442);
static_assert(offsetof(PlotSettings, axisLabelUnits) == 444);
static_assert(offsetof(PlotSettings, xLabelsPosition) == 446);
static_assert(offsetof(PlotSettings, marker) == 448);
static_assert(offsetof(PlotSettings, plotTypeItem) == 450);
static_assert(offsetof(PlotSettings, markerSize) == 452);
static_assert(offsetof(PlotSettings, markerRGB) == 454);
static_assert(offsetof(PlotSettings, markerColorType) == 460);
static_assert(offsetof(PlotSettings, limitMask) == 464);
static_assert(offsetof(PlotSettings, zMax) == 468);
static_assert(offsetof(PlotSettings, zMin) == 476);
static_assert(offsetof(PlotSettings, xMax) == 484);
static_assert(offsetof(PlotSettings, xMin) == 492);
static_assert(offsetof(PlotSettings, yMax) == 500);
static_assert(offsetof(PlotSettings, yMin) == 508);
static_assert(offsetof(PlotSettings, lineWidth) == 516);
static_assert(offsetof(PlotSettings, frame) == 524);
static_assert(offsetof(PlotSettings, ticks) == 528);
static_assert(offsetof(PlotSettings, ticksLength) == 532);
static_assert(offsetof(PlotSettings, ticksStyle) == 534);
static_assert(offsetof(PlotSettings, reserved536) == 536);
static_assert(offsetof(PlotSettings, ticksMode) == 538);
static_assert(offsetof(PlotSettings, frameBase) == 542);
static_assert(offsetof(PlotSettings, frameFactor) == 550);
static_assert(offsetof(PlotSettings, noTicksRegion) == 558);
static_assert(offsetof(PlotSettings, highTripX) == 562);
static_assert(offsetof(PlotSettings, lowTripX) == 570);
static_assert(offsetof(PlotSettings, highTripY) == 578);
static_assert(offsetof(PlotSettings, lowTripY) == 586);
static_assert(offsetof(PlotSettings, highTripZ) == 594);
static_assert(offsetof(PlotSettings, lowTripZ) == 602);
static_assert(offsetof(PlotSettings, axesRGB) == 610);
static_assert(offsetof(PlotSettings, labelsRGB) == 616);
static_assert(offsetof(PlotSettings, grids) == 622);
static_assert(offsetof(PlotSettings, gridRGB) == 626);
static_assert(offsetof(PlotSettings, numGrids) == 632);
static_assert(offsetof(PlotSettings, drawFrame) == 634);
static_assert(offsetof(PlotSettings, reverseColorMap) == 636);
static_assert(offsetof(PlotSettings, expandWindow) == 638);
static_assert(offsetof(PlotSettings, title) == 640);
static_assert(offsetof(PlotSettings, name) == 896);

// ---- the field table -----------------------------------------------------------

// How one element of a field is stored.
enum class FieldType : uint8_t { UInt8, Int16, Int32, Float32, Float64, Text };

// What the factory defaults write into a field.
enum class FieldDefault : uint8_t {
    NotSet,      // the defaults leave it as it is
    Kept,        // the window's own, kept through the defaults (a new
                 // window starts it at 0 itself)
    Number,      // `number` in every element
    Elements,    // `elements`, one per element (colours, the light direction)
    NaN,         // the host's NaN pattern
    Text,        // `text`, the rest of the field zero
    GenevaFont,  // the host's Geneva font number
    LiveUpdate,  // the window's automatic-update flag
};

struct SettingsField {
    const char* name;     // as the recreation macro writes the keyword
    uint16_t offset;
    uint16_t width;       // bytes of the whole field
    FieldType type;
    uint16_t elementSize; // bytes of one element (the unit a byte swap turns)
    FieldDefault fill;
    double number;
    uint16_t elements[3];
    const char* text;
};

// Every field of PlotSettings in order of offset, with its factory default.
std::span<const SettingsField> SettingsFields();

// One run of equal units of the record: count units of `width` bytes. A byte
// swap of a record from a big-endian machine reverses each unit.
struct SwapRun {
    uint16_t count;
    uint16_t width;
};
std::span<const SwapRun> SettingsSwapRuns();

// Fills the record with the factory defaults of the table. The two defaults
// that are not constants come from the caller: the host's Geneva font number
// and the window's automatic-update flag.
void FillFactoryDefaults(PlotSettings* settings, int32_t genevaFontNumber, int32_t liveUpdate);

// Gives every number of the record that is NaN or infinite its factory
// value, and the user limits, where NaN means none, NaN: settings stored
// (the preferences) or read back (experiment records) are what windows open
// with, a plot scaled or turned by NaN shows nothing, and a recreation macro
// could not write such a number back. Reserved words are carried as they are.
void KeepSettingsFinite(PlotSettings& settings);

// ---- export settings ---------------------------------------------------------

// Where ExportVelmar and the export dialogs send a plot.
enum ExportKind : int32_t {
    kExportWave = 0,      // an 8-bit 2-D wave of colour indices and its colour map
    kExportMetafile = 1,  // picture file, enhanced metafile
    kExportBitmap = 2,    // picture file, bitmap
    kExportTiff = 3,
    kExportPng = 4,
    kExportKindCount  // the kinds above, 0 to this less 1
};

// Bits of ExportSettings::flags.
enum : int32_t {
    kExportOverwrite = 0x1,  // /O
    kExportAlwaysAsk = 0x4,  // /I
    kExportNumbered = 0x8,   // numbered names, set by the export dialog
    kExportPathGiven = 0x10, // /P
    kExportQuiet = 0x20,     // /Q
};

// How a window's plot is exported: kept with the window, never stored.
struct ExportSettings {
    int32_t blocked;        // non-zero: an export does nothing
    int32_t kind;           // ExportKind
    int32_t promptForName;  // a wave export asks for the base name first
    int32_t saveColorMap;   // a wave export also writes the colour-map wave
    char fileName[32];
    int32_t flags;
    int16_t pathRef;        // folder of picture and TIFF files (/P or the dialog)
    DataFolderHandle waveFolder;  // null: the current data folder
    int32_t resolution;     // picture resolution as its factor over 72 dots per inch
    int32_t reserved;
};

// The values a new window starts with.
ExportSettings NewExportSettings();

}  // namespace dalvex
