// The keyword loop shared by ModifyVelmar, GetVelmar and ExportVelmar.
#include "keyword_parser.h"

#include "dalvex_errors.h"
#include "keyword_actions.h"
#include "keyword_table.h"
#include "plot_view.h"
#include "plot_window.h"
#include "plot_window_manager.h"
#include "rotation_animation.h"
#include "settings_keywords.h"

#include <orvik/command_line.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dalvex {

namespace {

// The quiet-close value of /K=n: the number truncated toward zero, or -1 for
// a value that is no number the byte could take.
int32_t QuietCloseValue(double value) {
    if (!(value >= 0 && value < 0x1p31)) return -1;
    return int32_t(value);
}

}  // namespace

int32_t PlotWindow::ParseKeywords(int32_t mode) {
    if (CurrentWindow() != this) return kOutOfMemory;
    KeywordParse parse(*this, mode);
    return parse.Run();
}

KeywordParse::KeywordParse(PlotWindow& w, int32_t m) : window(w), mode(m) {
    startLimitMask = window.settings.limitMask;
    exportRequested = mode == kExportMode ? 1 : 0;
}

int32_t KeywordParse::Run() {
    int32_t code = 0;
    if (mode == kModifyMode) code = ReadModifyFlags();
    if (mode == kExportMode) code = ReadExportFlags();
    if (returnDirectly) return code;
    // A drawing on the way (a redraw, the spin test) throws its failure's
    // code: it ends the command like any keyword's error.
    try {
        if (code == 0) code = RunKeywords();
    } catch (int32_t thrown) {
        code = thrown;
    }
    if (returnDirectly) return code;
    if (code == kQuietEnd) return 0;
    try {
        if (code == 0) code = AfterLoop();
    } catch (int32_t thrown) {
        code = thrown;
    }
    if (returnDirectly) return code;
    return ignoreErrors ? 0 : code;
}

int32_t KeywordParse::ReadModifyFlags() {
    for (;;) {
        const int32_t flag = GetNextFlag("NTZK");
        if (flag == 0) break;
        if (flag < 0) return kBadFlags;
        const int32_t letter = flag;
        if (letter == 'Z') {
            ignoreErrors = 1;
            continue;
        }
        if (PeekNextSymbol() != '=') {
            if (letter != 'K') continue;
            returnDirectly = 1;
            return kFlagNeedsValue;
        }
        TakeNextSymbol();
        switch (letter) {
        case 'N': {
            char name[kNameBufferSize] = "";
            if (const int32_t code = GetNameArgument(name)) return code;
            if (std::strlen(name) < kNameBufferSize) window.SetName(name);
            break;
        }
        case 'T': {
            char title[kTitleBufferSize] = "";
            if (const int32_t code = ReadEscapedText(title)) return code;
            if (std::strlen(title) <= 255) window.SetTitle(title);
            break;
        }
        case 'K': {
            double value = 0;
            if (const int32_t code = GetFlagNumberValue(&value)) return code;
            const int32_t quiet = QuietCloseValue(value);
            if (quiet >= 0) window.settings.closeQuietly = uint8_t(quiet);
            break;
        }
        default: break;
        }
    }
    // The keywords may follow the flags after a comma.
    if (PeekNextSymbol() == ',') TakeNextSymbol();
    return 0;
}

int32_t KeywordParse::ReadExportFlags() {
    ExportSettings& out = window.exportSettings;
    out.pathRef = 0;
    out.waveFolder = nullptr;
    std::memset(out.fileName, 0, sizeof out.fileName);
    out.flags = 0;
    for (;;) {
        const int32_t flag = GetNextFlag("OIQP");
        if (flag == 0) break;
        if (flag < 0) return kBadFlags;
        int32_t code = 0;
        switch (flag) {
        case 'O': code = GetFlagValueBit(kExportOverwrite, &out.flags); break;
        case 'I': code = GetFlagValueBit(kExportAlwaysAsk, &out.flags); break;
        case 'Q': code = GetFlagValueBit(kExportQuiet, &out.flags); break;
        case 'P': {
            const int16_t path = GetSymbolicPathArgument();
            // A path reference has its top bit set; anything else is the
            // host's code for the path it could not find.
            if (path >= 0) {
                returnDirectly = 1;
                return path;
            }
            out.flags |= kExportPathGiven;
            out.pathRef = path;
            break;
        }
        default: break;
        }
        if (code != 0) return code;
    }
    return 0;
}

bool ValueRunsOn() {
    const int32_t next = PeekNextSymbol();
    if (next == ',' || next == 0) return false;
    if (next != -1) return true;
    return StringArgumentFollows(0) != 0;
}

int32_t KeywordParse::RunKeywords() {
    for (;;) {
        int32_t index = -1;
        const int32_t read = GetKeywordArgument(kKeywordNames, &index);
        // No name: the end of the command, or something that is no keyword
        // (a number, a text, a stray symbol). A comma may end the command:
        // the drawing objects' recreation lines end with one.
        if (read == kParseExpectedName) {
            if (PeekNextSymbol() == ',') TakeNextSymbol();
            return PeekNextSymbol() == 0 ? 0 : kParseNotAKeyword;
        }
        if (read != 0) return read;
        int32_t code;
        if (PeekNextSymbol() != '=' || ReadsItsOwnValue(index)) {
            if (PeekNextSymbol() == ',') TakeNextSymbol();
            code = RunFlagForm(*this, index);
        } else {
            TakeNextSymbol();
            code = RunValueForm(*this, index);
        }
        if (code != 0) return code;
    }
}

void KeywordParse::ApplyPendingLimits() {
    if (window.settings.limitMask != startLimitMask || limitsForced) window.ApplyDataLimits();
    if (ticksChanged) window.ResetAxisLabels();
    startLimitMask = window.settings.limitMask;
    limitsForced = 0;
    ticksChanged = 0;
}

int32_t KeywordParse::AfterLoop() {
    ApplyPendingLimits();
    if (angleMask != 0) {
        // The angles are drawn with the command's other settings: the view
        // takes them without drawing, and the update the settings ask for
        // draws (or marks) the whole.
        if (window.plotView != nullptr)
            window.plotView->SetViewAngles(theta, phi, angleMask,
                                           settingsChanged ? PlotView::kAnglesOnly : PlotView::kAnglesDrawn);
        if (settingsChanged) RequestPlotUpdate();
    } else if (settingsChanged) {
        RequestPlotUpdate();
    } else if (exportRequested) {
        ExportSettings& out = window.exportSettings;
        // ModifyVelmar takes none of ExportVelmar's flags: its export is the
        // one its keywords name, not one with the replace, ask, quiet or
        // numbered names, the folder or the wave folder an earlier export
        // (ExportVelmar's or the Export dialog's) left in the settings.
        if (mode != kExportMode) {
            out.flags = 0;
            out.pathRef = 0;
            if (!waveFolderGiven) out.waveFolder = nullptr;
        }
        out.blocked = 0;
        out.saveColorMap = skipColorMap ? 0 : 1;
        out.kind = exportKind;
        if (const int32_t code = window.Export()) return code;
    } else if (geometryGiven) {
        PlotPlatformWindow* platform = window.platformWindow;
        if (platform != nullptr) {
            const int32_t oldWidth = platform->PortWidth();
            const int32_t oldHeight = platform->PortHeight();
            if (left > 0 || top > 0) platform->MoveTo(left, top);
            if (width > 0 || height > 0)
                platform->Resize(width > 0 ? std::max(width, window.minimumWidth) : -1,
                                 height > 0 ? std::max(height, window.minimumHeight) : -1);
            window.PortSizeChanged(platform->PortWidth() - oldWidth, platform->PortHeight() - oldHeight);
        }
    }
    // The spin comes last, so that it turns the plot as the other keywords
    // of the command left it.
    if (rotate) StartForegroundSpin();
    if (reportWindow)
        if (const int32_t code = window.ReportWindowRect()) return code;
    if (reportPlot)
        if (const int32_t code = window.ReportPlotRect()) return code;
    return 0;
}

}  // namespace dalvex
