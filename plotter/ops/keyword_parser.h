// The keyword parser of ModifyVelmar, GetVelmar and ExportVelmar: the flags
// of each mode, the keyword loop over the keyword table, and the actions that
// run once after the loop. A recreation macro is a list of such keyword
// lines, so the parser also rebuilds windows.
#pragma once

#include <cstdint>

namespace dalvex {

class PlotWindow;

enum ParseMode : int32_t {
    kModifyMode = 2,
    kGetMode = 3,
    kExportMode = 4,
};

// Codes the parser deals in besides the host's and the plug-in's.
enum : int32_t {
    kQuietEnd = 42,               // QUIT and FRONTWINDOW end the command without error
    kFlagNeedsValue = 11,         // /K without "="
    kNotInThisMode = 3,           // a keyword this operation does not take
    kExpectedOpening = 98,        // an RGB value without "(" or "{"
    kExpectedBrace = 3,           // a light source without "{"
    kValueNotAllowed = 3,         // EXPANDWINDOW other than 0 or 1; NaN or an infinity as a number
    kKeywordNotTaken = 83,        // a word of the table this version does not act on
};

// True when what follows a value just read is neither the end of the
// command, nor a comma, nor the next keyword: a list, a sign, a text or a
// stray bracket run on to a name, or put where a name was due. The keywords
// that read names and waves refuse such a value (kKeywordNotTaken, the code
// the next keyword's reading would give) before they change anything.
bool ValueRunsOn();

// The state of one run of the parser over the current window's command.
struct KeywordParse {
    KeywordParse(PlotWindow& window, int32_t mode);

    // Flags, keywords, the after-loop actions: the result code.
    int32_t Run();

    // The limits, equal axes, automatic scaling and tick settings given so
    // far take effect: at the end of the command, and before an update in
    // the list draws, so that the update draws them as its exports do.
    void ApplyPendingLimits();

    PlotWindow& window;
    const int32_t mode;
    int32_t ignoreErrors = 0;       // /Z
    int32_t startLimitMask = 0;
    int32_t angleMask = 0;          // 1 theta given, 2 phi given
    double theta = 0;
    double phi = 0;
    int32_t settingsChanged = 0;
    int32_t ticksChanged = 0;
    int32_t rotate = 0;
    int32_t exportRequested = 0;
    int32_t exportKind = 0;
    int32_t skipColorMap = 0;
    int32_t waveFolderGiven = 0;    // the command's wave= named the export's data folder
    int32_t left = -1;
    int32_t top = -1;
    int32_t width = -1;
    int32_t height = -1;
    int32_t geometryGiven = 0;
    int32_t limitsForced = 0;       // EQUALAXES, AUTOSCALE, a limit: limits applied again
    int32_t reportWindow = 0;
    int32_t reportPlot = 0;
    // Set by a keyword whose code ends the parser as it stands: no after-loop
    // actions and no /Z.
    int32_t returnDirectly = 0;

private:
    int32_t ReadModifyFlags();
    int32_t ReadExportFlags();
    int32_t RunKeywords();
    int32_t AfterLoop();
};

}  // namespace dalvex
