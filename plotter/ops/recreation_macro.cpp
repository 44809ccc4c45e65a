// A plot window as command text: the procedure that makes a new window with
// CreateVelmar, places it, resets it to the factory settings and replays
// every setting, wave, drawing object and annotation the window holds. The
// host keeps this text with the experiment; it is the only thing that
// carries a plot window through saving and reopening.
#include "data_source.h"
#include "macro_text.h"
#include "panel_link.h"
#include "plot_window_manager.h"
#include "plot_view.h"
#include "plot_window.h"
#include "popup_menu_control.h"
#include "screen_resolution.h"
#include "text_escape.h"
#include "window_placement.h"

#include <orvik/command_text.h>
#include <orvik/module_window.h>
#include <orvik/object_names.h>
#include <orvik/text_utilities.h>
#include <orvik_host_drawing.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace dalvex {

namespace {

// Codes of the writer besides the host's.
constexpr int32_t kNoColorTablePopup = -2;

// How a field of the table is read and compared.
enum class FieldKind : uint8_t { Float64, Float32, Int32, Int16, Int8, Color };
// When a keyword is written.
enum class WrittenWhen : uint8_t {
    Differs,  // the window's value is not the factory default's
    Always,
    NonZero,  // written as 1
    Limits,   // while any user limit is in force
    MaskFactor,
    // colorScale: as Differs, and also after colorMinZ or colorMaxZ, whose
    // keywords turn it off.
    ColorScale,
    // dropLinesOn: when it is not what dropLines, written before it, sets.
    DropLinesSwitch,
    // pointCloud: when it is not what the plot type, written before it,
    // sets.
    PointCloudSwitch,
};

struct KeywordRow {
    int8_t line;  // rows of one line share the number
    const char* keyword;
    uint16_t offset;
    FieldKind kind;
    WrittenWhen when;
};

#define ROW(line, keyword, member, kind, when) \
    KeywordRow { line, keyword, uint16_t(offsetof(PlotSettings, member)), FieldKind::kind, WrittenWhen::when }
#define DIFFERS(line, member, kind) ROW(line, #member, member, kind, Differs)
#define COLOR(line, member) ROW(line, #member, member, Color, Differs)

// The keyword lines, a line a number. The lines of their own between them
// (tick-label font after line 7, palette after 9, text-marker font after 24,
// light source after 32) come from OwnLineAfter.
const KeywordRow kKeywordRows[] = {
    DIFFERS(1, thetaIncrement, Float64),
    DIFFERS(1, phiIncrement, Float64),
    DIFFERS(1, frameBase, Float64),
    ROW(2, "frame", frame, Int32, Always),
    ROW(2, "drawFrame", drawFrame, Int16, Always),
    DIFFERS(2, vCenter, Int32),
    DIFFERS(3, frameFactor, Float64),
    DIFFERS(3, drawBox, Int32),
    DIFFERS(3, axisLabelUnits, Int16),
    DIFFERS(3, frameLineWidth, Int16),
    DIFFERS(4, ticks, Int32),
    DIFFERS(4, numXTicks, Int32),
    DIFFERS(4, numYTicks, Int32),
    DIFFERS(4, numZTicks, Int32),
    DIFFERS(5, ticksStyle, Int16),
    DIFFERS(5, ticksMode, Int32),
    DIFFERS(6, ticksLength, Int16),
    DIFFERS(6, drawTicks, Int32),
    DIFFERS(6, axisLabels, Int16),
    DIFFERS(7, noTicksRegion, Int32),
    DIFFERS(7, tickLabelSize, Int32),
    DIFFERS(7, tickLabelFontStyle, Int32),
    DIFFERS(8, noTicksX, Int16),
    DIFFERS(8, noTicksY, Int16),
    DIFFERS(8, noTicksZ, Int16),
    COLOR(9, topRGB),
    COLOR(9, bottomRGB),
    COLOR(9, backRGB),
    // The skirt colours have no keyword line of their own; without one a
    // reopened window would lose them.
    COLOR(9, skirtLinesRGB),
    COLOR(9, skirtPaintRGB),
    // Nor have the skirt switches and the shadow.
    ROW(9, "drawSkirtLines", drawSkirtLines, Int32, NonZero),
    ROW(9, "drawSolidSkirt", drawSolidSkirt, Int32, NonZero),
    DIFFERS(9, shadow, Int16),
    ROW(10, "reverseColorMap", reverseColorMap, Int16, NonZero),
    COLOR(11, fillFrameRGB),
    COLOR(11, textMarkerRGB),
    COLOR(11, triangleRGB),
    COLOR(12, topContourRGB),
    COLOR(12, bottomContourRGB),
    COLOR(13, dropLinesRGB),
    COLOR(13, markerRGB),
    COLOR(14, axesRGB),
    COLOR(14, gridRGB),
    COLOR(14, labelsRGB),
    DIFFERS(15, colorClip, Int8),
    DIFFERS(15, colorMinZ, Float32),
    DIFFERS(15, colorMaxZ, Float32),
    ROW(15, "colorScale", colorScale, Int8, ColorScale),
    DIFFERS(15, colorTolerance, Int16),
    ROW(16, "xmin", xMin, Float64, Limits),
    ROW(16, "xmax", xMax, Float64, Limits),
    ROW(16, "ymin", yMin, Float64, Limits),
    ROW(16, "ymax", yMax, Float64, Limits),
    ROW(16, "zmin", zMin, Float64, Limits),
    ROW(16, "zmax", zMax, Float64, Limits),
    DIFFERS(17, highTripX, Float64),
    DIFFERS(17, highTripY, Float64),
    DIFFERS(17, highTripZ, Float64),
    DIFFERS(18, lowTripX, Float64),
    DIFFERS(18, lowTripY, Float64),
    DIFFERS(18, lowTripZ, Float64),
    DIFFERS(19, xLabelsPosition, Int16),
    DIFFERS(19, yLabelsPosition, Int16),
    DIFFERS(19, labelFormat, Int16),
    DIFFERS(20, grids, Int32),
    DIFFERS(20, numGrids, Int16),
    DIFFERS(21, numContourLevels, Int16),
    DIFFERS(21, contour, Int16),
    DIFFERS(21, useContourLevelWave, Int16),
    DIFFERS(22, marker, Int16),
    DIFFERS(22, markerSize, Int16),
    DIFFERS(22, markerColorType, Int32),
    DIFFERS(23, scatterDepthCue, Int16),
    DIFFERS(23, dropLines, Int16),
    ROW(23, "dropLinesOn", dropLinesOn, Int16, DropLinesSwitch),
    DIFFERS(23, dropLinesType, Int16),
    DIFFERS(24, textMarkerVOffset, Int16),
    DIFFERS(24, textMarkerHOffset, Int16),
    DIFFERS(24, textMarkerFontSize, Int16),
    DIFFERS(24, textMarkerFontStyle, Int16),
    DIFFERS(25, lineWidth, Float64),
    DIFFERS(25, lineColor, Int16),
    DIFFERS(25, mode, Int32),
    DIFFERS(26, mass, Float64),
    DIFFERS(26, printFrame, Int8),
    DIFFERS(26, secondaryMode, Int16),
    DIFFERS(27, triangleColorMode, Int16),
    DIFFERS(27, cloudColor, Int16),
    DIFFERS(28, fillFrame, Int32),
    DIFFERS(28, imageInterpolation, Int8),
    DIFFERS(28, imageType, Int16),
    DIFFERS(29, timeInterval, Int32),
    // The mask factor is the window's own; the row's field is not read.
    ROW(29, "maskFactor", version, Int32, MaskFactor),
    DIFFERS(29, rotationType, Int32),
    ROW(29, "pointCloud", pointCloudMode, Int32, PointCloudSwitch),
    DIFFERS(30, waterFall, Int16),
    DIFFERS(30, xCenter, Float32),
    DIFFERS(30, yCenter, Float32),
    DIFFERS(31, arrowSize, Int16),
    DIFFERS(31, idleEventRotation, Int32),
    DIFFERS(31, BPP, Int16),
    DIFFERS(32, forceColorWave, Int16),
    DIFFERS(32, triangulationLevel, Int16),
    DIFFERS(33, equalAxes, Int8),
    DIFFERS(33, autoScale, Int8),
};

#undef COLOR
#undef DIFFERS
#undef ROW

template <class T>
double Read(const uint8_t* at) {
    T v;
    std::memcpy(&v, at, sizeof v);
    return double(v);
}

// A field's value as the macro prints it: every width as a double, 8-bit
// fields as signed bytes.
double FieldValue(const PlotSettings& s, const KeywordRow& row) {
    const uint8_t* at = reinterpret_cast<const uint8_t*>(&s) + row.offset;
    switch (row.kind) {
    case FieldKind::Float64: return Read<double>(at);
    case FieldKind::Float32: return Read<float>(at);
    case FieldKind::Int32: return Read<int32_t>(at);
    case FieldKind::Int16: return Read<int16_t>(at);
    case FieldKind::Int8: return Read<int8_t>(at);
    case FieldKind::Color: return 0;
    }
    return 0;
}

RGB16 FieldColor(const PlotSettings& s, const KeywordRow& row) {
    RGB16 c;
    std::memcpy(&c, reinterpret_cast<const uint8_t*>(&s) + row.offset, sizeof c);
    return c;
}

// Not equal, a NaN on either side counting as equal: a NaN setting is never
// written.
bool Differs(double a, double b) {
    if (IsNanFloat64(&a) || IsNanFloat64(&b)) return false;
    return a != b;
}

bool Differs(const RGB16& a, const RGB16& b) {
    return a.red != b.red || a.green != b.green || a.blue != b.blue;
}

// A string literal of command text that reads back as `text` once the
// language has taken its own escapes out and the keyword has taken ours
// (UnescapeText): a quote can never end the string early, a line break never
// ends the line, and a backslash stays a backslash. A text that would make
// the language's string too long is cut, so that its line still runs.
std::string QuotedText(const char* text) {
    std::string escaped;
    EscapeText(text, INT32_MAX, &escaped, kLongestCommandString);
    return "\"" + escaped + "\"";
}

int32_t HighestBitNumber(int32_t flags) {
    int32_t n = 0;
    for (uint32_t f = uint32_t(flags); f != 0; f >>= 1) ++n;
    return n;
}

class MacroWriter {
public:
    MacroWriter(PlotWindow& window, MacroText& macro) : w_(window), s_(window.settings), macro_(macro) {
        window.SetDefaults(&defaults_);
    }

    int32_t Write();

private:
    int32_t Header();
    int32_t Placement();
    int32_t Sources();
    // plotXLines and plotYLines on the open line, when they are not what
    // the plot type sets.
    int32_t PlotLines();
    int32_t BeginWaveGuard(const std::vector<std::string>& paths);
    int32_t MissingWaveReports();
    int32_t KeywordLines();
    int32_t OwnLineAfter(int32_t line);
    int32_t Row(const KeywordRow& row);

    PlotWindow& w_;
    PlotSettings& s_;
    MacroText& macro_;
    PlotSettings defaults_{};
    // The window's state bits at the time of writing.
    int32_t state_ = 0;
    // The paths of each guarded wave line, for the reports at the end.
    std::vector<std::vector<std::string>> waveLines_;
};

int32_t MacroWriter::Header() {
    const char* const fixed[] = {
        "\t// PC ",
        "\tPauseUpdate; Silent 1\t// Building window...",
        "",
        "\t// Do nothing if the Dalvex Qel is not available.",
        "\tif (exists(\"CreateVelmar\") !=4)",
        "\t\tDoAlert 0, \"Dalvex Qel must be installed\"",
        "\t\treturn",
        "\tendif",
        "",
    };
    // The procedure is named so that no two windows' macros define one (see
    // PlotWindowManager::ProcedureNames).
    const PlotWindowManager* manager = TheWindowManager();
    const std::string procedure = manager != nullptr ? manager->ProcedureNameOf(&w_) : std::string(s_.name);
    if (int32_t code = macro_.AppendFormat("Window %s() : SurfacePlot\r", procedure.c_str())) return code;
    for (const char* line : fixed)
        if (int32_t code = macro_.AppendLine(line)) return code;
    return 0;
}

int32_t MacroWriter::Placement() {
    double rect[4] = {0, 0, 0, 0};
    if (w_.Hwnd() != nullptr) GetWindowContentPoints(w_.Hwnd(), rect, &state_);
    // A collapsed window is rebuilt expanded and then collapsed, losing the
    // panel's width again.
    if (s_.expandWindow != 1) rect[2] += double(w_.panelExtraWidth) / LogicalScreenDpi() * 72.0;
    int32_t code = s_.closeQuietly != 0 ? macro_.AppendFormat("\tCreateVelmar/K=%d\r", int(s_.closeQuietly))
                                        : macro_.AppendLine("\tCreateVelmar");
    if (code != 0) return code;
    if ((state_ & kWindowStateMinimized) == 0) {
        code = macro_.AppendFormat("\tMoveWindow %g,%g,%g,%g \r", rect[0], rect[1], rect[2], rect[3]);
        if (code != 0) return code;
    }
    if ((code = macro_.AppendNumberKeyword("FactoryDefaults, Update", 0, true, true))) return code;
    if ((code = macro_.EndLine())) return code;
    const orvik::Result<std::string> quoted = CommandObjectName(s_.name);
    if (!quoted) return quoted.error();
    const std::string& name = *quoted;
    if (s_.titleSet != 0) {
        // factoryDefaults empties the title field but leaves the title
        // shown, which is the one the window is rebuilt with.
        char title[sizeof s_.title + 1] = "";
        std::memcpy(title, s_.title, sizeof s_.title);
        if (title[0] == 0 && w_.Hwnd() != nullptr) GetWindowTextA(w_.Hwnd(), title, int(sizeof title));
        code = macro_.AppendFormat("\tModifyVelmar/N=%s /T=%s\r", name.c_str(), QuotedText(title).c_str());
    } else {
        code = macro_.AppendFormat("\tModifyVelmar/N=%s\r", name.c_str());
    }
    if (code != 0) return code;
    if (s_.expandWindow == 1) return 0;
    if ((code = macro_.AppendLine("\tModifyVelmar expandWindow=0"))) return code;
    // A collapsed window as wide as a window can be drawn is not as wide
    // again once rebuilt with its panel and collapsed: its width is given
    // again.
    const int32_t width = w_.platformWindow != nullptr ? w_.platformWindow->PortWidth() : 0;
    if (width + w_.panelExtraWidth > kLargestClientSide)
        return macro_.AppendFormat("\tModifyVelmar windowWidth=%d\r", int(width));
    return 0;
}

// "(exists(\"a\") != 1) + (exists(\"b\") != 1)": the number of the paths
// that name no wave.
std::string MissingCount(const std::vector<std::string>& paths) {
    std::string sum;
    for (const std::string& path : paths) {
        if (!sum.empty()) sum += " + ";
        sum += "(exists(" + HostStringLiteral(path) + ") != 1)";
    }
    return sum;
}

// A wave line runs only when its waves are there: a wave the host could not
// bring back with the experiment would otherwise end the procedure at that
// line, and the settings, drawing objects and annotations written after it
// would be lost with it. The missing waves are reported at the end.
int32_t MacroWriter::BeginWaveGuard(const std::vector<std::string>& paths) {
    waveLines_.push_back(paths);
    return macro_.AppendFormat("\tif ((%s != 0) != 1)\r", MissingCount(paths).c_str());
}

// Last in the procedure, once the window holds everything else: each wave
// line left out says which of its waves is missing, and the procedure then
// fails on the wave, so that the host reports it as it reports any macro
// that could not run whole.
int32_t MacroWriter::MissingWaveReports() {
    for (const std::vector<std::string>& paths : waveLines_) {
        for (const std::string& path : paths) {
            const std::string literal = HostStringLiteral(path);
            if (int32_t code = macro_.AppendFormat("\tif (exists(%s) != 1)\r", literal.c_str())) return code;
            if (int32_t code = macro_.AppendFormat("\t\tPrint %s\r", HostStringLiteral("Missing wave: " + path).c_str()))
                return code;
            if (int32_t code = macro_.AppendFormat("\t\tnumpnts(%s)\r", path.c_str())) return code;
            if (int32_t code = macro_.AppendLine("\tendif")) return code;
        }
    }
    return 0;
}

int32_t MacroWriter::Sources() {
    const SourceSlot* slots = w_.sources;
    // The paths of the source written, empty when none was.
    std::vector<std::string> sourcePaths;
    // Waves the window keeps although they make no plot now are left out:
    // the macro's source line would fail on them and end the macro there.
    const bool plottable = w_.plotView == nullptr || !w_.plotView->sourceUnreadable;
    if (plottable && slots[1].wave != nullptr && slots[2].wave != nullptr && s_.srcType == kSourceThreeWaves) {
        std::vector<std::string> paths(3);
        for (int i = 0; i < 3; ++i)
            if (int32_t code = MacroText::FormatWavePath(slots[i].wave, slots[i].folder, &paths[i])) return code;
        if (int32_t code = BeginWaveGuard(paths)) return code;
        if (int32_t code = macro_.AppendFormat("\tModifyVelmar srcWave=(%s,%s,%s)\r", paths[0].c_str(),
                                               paths[1].c_str(), paths[2].c_str()))
            return code;
        if (int32_t code = macro_.AppendLine("\tendif")) return code;
        sourcePaths = paths;
    } else if (plottable && slots[0].wave != nullptr) {
        std::vector<std::string> paths(1);
        if (int32_t code = MacroText::FormatWavePath(slots[0].wave, slots[0].folder, &paths[0])) return code;
        if (int32_t code = BeginWaveGuard(paths)) return code;
        if (int32_t code = macro_.AppendWaveKeyword("srcWave", slots[0].wave, slots[0].folder)) return code;
        if (int32_t code = macro_.EndLine()) return code;
        if (int32_t code = macro_.AppendLine("\tendif")) return code;
        sourcePaths = paths;
    }
    static const char* const kSlotKeywords[] = {"markerWave", "PathRGBWave", "contourLevelWave", "textMarkerWave",
                                                "tWave",      "cWave",       "secondWave"};
    for (int slot = 3; slot < kSourceSlotCount; ++slot) {
        if (slots[slot].wave == nullptr) continue;
        std::vector<std::string> paths(1);
        if (int32_t code = MacroText::FormatWavePath(slots[slot].wave, slots[slot].folder, &paths[0])) return code;
        if (int32_t code = BeginWaveGuard(paths)) return code;
        if (int32_t code = macro_.AppendWaveKeyword(kSlotKeywords[slot - 3], slots[slot].wave, slots[slot].folder))
            return code;
        if (int32_t code = macro_.EndLine()) return code;
        if (int32_t code = macro_.AppendLine("\tendif")) return code;
    }
    if (sourcePaths.empty()) {
        // Without a source the window keeps its plot type for the next
        // one (a grid type; a scattered one becomes WireFrame as it is
        // given, which it is then already): the reopened window keeps it
        // too. The factory's WireFrame needs no line.
        const int32_t type = HighestBitNumber(s_.plotType);
        const int32_t lines = LinesOfPlotType(type);
        if (type == HighestBitNumber(defaults_.plotType) && s_.plotXLines == lines && s_.plotYLines == lines)
            return 0;
        if (int32_t code = macro_.AppendNumberKeyword("plotType", type, true, true))
            return code;
        if (int32_t code = PlotLines()) return code;
        return macro_.EndLine();
    }
    // The type goes with the source: without its waves it cannot be set.
    if (int32_t code = macro_.AppendFormat("\tif ((%s != 0) != 1)\r", MissingCount(sourcePaths).c_str()))
        return code;
    if (int32_t code = macro_.AppendNumberKeyword("srcType", s_.srcType, true, true)) return code;
    if (int32_t code = macro_.AppendIntItem("plotType", HighestBitNumber(s_.plotType), true, true)) return code;
    if (int32_t code = PlotLines()) return code;
    if (int32_t code = macro_.EndLine()) return code;
    return macro_.AppendLine("\tendif");
}

int32_t MacroWriter::PlotLines() {
    // Lines chosen one by one (plotXLines, plotYLines) follow the type,
    // which sets them as it does; the same lines leave its popup item.
    const int32_t lines = LinesOfPlotType(HighestBitNumber(s_.plotType));
    if (s_.plotXLines == lines && s_.plotYLines == lines) return 0;
    if (int32_t code = macro_.AppendIntItem("plotXLines", s_.plotXLines, true, true)) return code;
    return macro_.AppendIntItem("plotYLines", s_.plotYLines, true, true);
}

int32_t MacroWriter::Row(const KeywordRow& row) {
    if (row.kind == FieldKind::Color) {
        const RGB16 value = FieldColor(s_, row);
        if (!Differs(value, FieldColor(defaults_, row))) return 0;
        return macro_.AppendRGBKeyword(row.keyword, value, true);
    }
    const double value = FieldValue(s_, row);
    switch (row.when) {
    case WrittenWhen::Always: break;
    case WrittenWhen::Differs:
        if (!Differs(value, FieldValue(defaults_, row))) return 0;
        break;
    case WrittenWhen::NonZero:
        if (value == 0) return 0;
        return macro_.AppendNumberKeyword(row.keyword, 1, true, true);
    case WrittenWhen::Limits:
        // Each limit that has a value, in force or not (the mask written
        // after them says which are); one without a value is left out
        // rather than written as NaN, which would read back as a limit in
        // force.
        if (IsNanFloat64(&value)) return 0;
        break;
    case WrittenWhen::ColorScale:
        if (!Differs(value, FieldValue(defaults_, row)) && s_.colorMinZ == defaults_.colorMinZ &&
            s_.colorMaxZ == defaults_.colorMaxZ)
            return 0;
        break;
    case WrittenWhen::DropLinesSwitch:
        if (value == (s_.dropLines > 0 ? 1 : 0)) return 0;
        break;
    case WrittenWhen::PointCloudSwitch:
        if (value == (s_.plotType == kTypePointCloud ? 1 : 0)) return 0;
        break;
    case WrittenWhen::MaskFactor:
        if (w_.maskFactor == 4) return 0;
        return macro_.AppendNumberKeyword(row.keyword, w_.maskFactor, true, true);
    }
    return macro_.AppendNumberKeyword(row.keyword, value, true, true);
}

int32_t MacroWriter::OwnLineAfter(int32_t line) {
    switch (line) {
    case 7: {
        if (s_.tickLabelFont == defaults_.tickLabelFont) return 0;
        char font[256] = "";
        getfontname(int16_t(s_.tickLabelFont), font);
        return macro_.AppendFormat("\tModifyVelmar tickLabelFont=%s\r", QuotedText(font).c_str());
    }
    case 9: {
        if (w_.rootControl == nullptr) return kNoColorTablePopup;
        auto* popup = dynamic_cast<PopupMenuControl*>(w_.rootControl->FindById(kControlColorTablePopup));
        if (popup == nullptr) return kNoColorTablePopup;
        std::string name;
        // A popup without a current item names no table: the line is left
        // out and the new window keeps its default table.
        if (popup->GetCurrentItemText(&name) != 0) return 0;
        return macro_.AppendFormat("\tModifyVelmar palette=%s\r", name.c_str());
    }
    case 16: {
        // The limits just written put their own bits in force; a mask that
        // says otherwise (a limit kept but not in force, or a bit without
        // its value) is given as it is.
        int32_t written = 0;
        const struct {
            const double* value;
            int32_t bit;
        } limits[] = {{&s_.xMin, 8}, {&s_.xMax, 4}, {&s_.yMin, 32}, {&s_.yMax, 16}, {&s_.zMin, 2}, {&s_.zMax, 1}};
        for (const auto& l : limits)
            if (!IsNanFloat64(l.value)) written |= l.bit;
        if (s_.limitMask == written || s_.limitMask < 0) return 0;
        return macro_.AppendFormat("\tModifyVelmar zoom=%d\r", int(s_.limitMask));
    }
    case 24: {
        // The font goes with a text marker wave, or when it is not the
        // factory's: a keyword may set it before any wave.
        if (w_.sources[6].wave == nullptr &&
            std::strncmp(s_.textMarkerFont, defaults_.textMarkerFont, sizeof s_.textMarkerFont) == 0)
            return 0;
        char font[sizeof s_.textMarkerFont + 1] = "";
        std::memcpy(font, s_.textMarkerFont, sizeof s_.textMarkerFont);
        return macro_.AppendFormat("\tModifyVelmar textMarkerFont=%s\r", QuotedText(font).c_str());
    }
    case 32: {
        const int16_t* l = s_.lightSource;
        const int16_t* d = defaults_.lightSource;
        if (l[0] == d[0] && l[1] == d[1] && l[2] == d[2]) return 0;
        return macro_.AppendFormat("\tModifyVelmar lightsource={%d,%d,%d}\r", int(l[0]), int(l[1]), int(l[2]));
    }
    default: return 0;
    }
}

int32_t MacroWriter::KeywordLines() {
    int32_t line = kKeywordRows[0].line;
    for (const KeywordRow& row : kKeywordRows) {
        if (row.line != line) {
            if (int32_t code = macro_.EndLine()) return code;
            if (int32_t code = OwnLineAfter(line)) return code;
            line = row.line;
        }
        if (int32_t code = Row(row)) return code;
    }
    if (int32_t code = macro_.EndLine()) return code;
    return OwnLineAfter(line);
}

int32_t MacroWriter::Write() {
    if (int32_t code = macro_.Begin()) return code;
    if (int32_t code = Header()) return code;
    if (int32_t code = Placement()) return code;
    if (int32_t code = Sources()) return code;
    if (int32_t code = macro_.AppendNumberKeyword("setControlView", w_.currentView, true, true)) return code;
    if (int32_t code = macro_.EndLine()) return code;
    // The view: the plot's own angles when it has one; a window without a
    // plot yet keeps those its panel shows, for the source it is given next.
    if (w_.plotView != nullptr) {
        if (w_.plotView->engine != nullptr) {
            w_.plotView->engine->GetViewAngles(&s_.theta, &s_.phi);
        } else {
            double shown = 0;
            if (ReadPanelNumber(kControlTheta, &shown)) s_.theta = shown;
            if (ReadPanelNumber(kControlPhi, &shown)) s_.phi = shown;
        }
        const struct {
            const char* keyword;
            double value;
        } view[] = {{"theta", s_.theta}, {"phi", s_.phi}, {"zScale", s_.zScale}, {"xStep", double(s_.xStep)},
                    {"yStep", double(s_.yStep)}};
        for (const auto& v : view)
            if (int32_t code = macro_.AppendNumberKeyword(v.keyword, v.value, true, true)) return code;
        if (int32_t code = macro_.EndLine()) return code;
    }
    if (int32_t code = KeywordLines()) return code;
    // The drawing objects' lines, then the text items' lines.
    if (w_.plotView != nullptr)
        if (int32_t code = w_.plotView->WriteRecreation(macro_)) return code;
    if (int32_t code = macro_.AppendNumberKeyword("Update", 1, false, w_.liveUpdate != 0)) return code;
    if (int32_t code = macro_.EndLine()) return code;
    if ((state_ & kWindowStateMinimized) != 0)
        if (int32_t code = macro_.AppendLine("\tMoveWindow 0,0,0,0")) return code;
    if (int32_t code = MissingWaveReports()) return code;
    return macro_.AppendLine("End\r");
}

}  // namespace

int32_t PlotWindow::WriteRecreationMacro(Handle* macro) {
    *macro = nullptr;
    // The text items write themselves for the current window (the folder
    // of a picture's wave is the window's name, places are the plot's):
    // this window is current while they do, whichever the host asked from.
    PlotWindow* current = CurrentWindow();
    SetCurrentWindow(this);
    MacroText text;
    MacroWriter writer(*this, text);
    const int32_t code = writer.Write();
    SetCurrentWindow(current);
    if (code != 0) return code;
    *macro = text.Finish();
    return 0;
}

int32_t PlotWindow::KeepRecreationMacro(const char* name) {
    Handle macro = nullptr;
    PlotWindowManager* manager = TheWindowManager();
    ApplyPendingRecord();
    // The procedure the macro defines, named before the host keeps it.
    const std::string procedure = manager != nullptr ? manager->ProcedureNameOf(this) : std::string();
    if (int32_t code = WriteRecreationMacro(&macro)) return code;
    // The host keeps its own copy.
    const int32_t code = StoreRecreationMacro(name, macro, kPlotWindowMacroKind);
    DisposeHandle(macro);
    if (code == 0 && manager != nullptr) {
        manager->NoteKeptMacro(name, procedure, this);
        manager->EmptyKeptMacrosOf(this, name);
    }
    return code;
}

}  // namespace dalvex
