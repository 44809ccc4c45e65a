// The control, window, export and report keywords.
#include "keyword_actions.h"

#include "dalvex_errors.h"
#include "keyword_parser.h"
#include "keyword_table.h"
#include "object_keywords.h"
#include "offscreen_image.h"
#include "panel_link.h"
#include "plot_window.h"
#include "plot_window_manager.h"
#include "settings_keywords.h"
#include "shared_routines.h"
#include "wave_keywords.h"

#include <orvik/command_line.h>
#include <orvik/history.h>
#include <orvik/module_window.h>
#include <orvik/variables.h>

#include <windows.h>
#include <mmsystem.h>
#include <win32/version.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace dalvex {

namespace {

using Action = int32_t (*)(KeywordParse&, int32_t index);

// ---- value readers ------------------------------------------------------------------------

int32_t ReadLong(int32_t* value) { return GetLongArgument(value); }

// ---- flag forms ---------------------------------------------------------------------------

int32_t Quit(KeywordParse& parse, int32_t) {
    // The host's item 1 of the close is the running operation: ModifyVelmar
    // closes without asking, GetVelmar and ExportVelmar ask.
    PlotWindowManager* manager = TheWindowManager();
    if (manager == nullptr) return kQuietEnd;
    const int32_t code = manager->CloseWindow(1, nullptr, parse.mode - 1);
    return code != 0 ? code : kQuietEnd;
}

int32_t Clear(KeywordParse&, int32_t) {
    ClearPlot(0);
    return 0;
}

int32_t WindowName(KeywordParse&, int32_t) {
    PlotWindowManager* manager = TheWindowManager();
    PlotWindow* front = manager != nullptr ? manager->FrontPlotWindow() : nullptr;
    return SetOrMakeStringVariable("S_Value", front != nullptr ? front->settings.name : "", 0);
}

int32_t VelmarName(KeywordParse& parse, int32_t) {
    if (parse.mode != kGetMode) {
        parse.returnDirectly = 1;
        return kNotInThisMode;
    }
    return SetOrMakeStringVariable("S_VelmarName", parse.window.settings.name, 0);
}

int32_t VelmarNameList(KeywordParse& parse, int32_t) {
    if (parse.mode != kGetMode) {
        parse.returnDirectly = 1;
        return kNotInThisMode;
    }
    PlotWindowManager* manager = TheWindowManager();
    return manager != nullptr ? manager->ReportWindowNames() : 0;
}

int32_t AngleInfo(KeywordParse& parse, int32_t) { return parse.window.ReportViewAngles(); }

int32_t WindowInfo(KeywordParse& parse, int32_t) {
    parse.reportWindow = 1;
    return 0;
}

int32_t PlotInfo(KeywordParse& parse, int32_t) {
    parse.reportPlot = 1;
    return 0;
}

int32_t Save(KeywordParse& parse, int32_t) {
    parse.exportRequested = 1;
    return 0;
}

int32_t SkipColorMap(KeywordParse& parse, int32_t) {
    parse.skipColorMap = 1;
    return 0;
}

int32_t Help(KeywordParse&, int32_t) {
    for (int32_t i = 0; i < kKeywordCount; ++i) {
        std::string line = kKeywordNames[i];
        line += '\r';
        HistoryPrint(line.c_str());
    }
    return 0;
}

int32_t Accept(KeywordParse&, int32_t) { return 0; }

// The plug-in's own file version as major × 100 + minor × 10 + third part;
// 0 when it cannot be read.
int32_t OwnFileVersion() {
    char path[260];
    if (GetModuleFileNameA(GetOwnModuleHandle(), path, sizeof path) == 0) return 0;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0) return 0;
    std::vector<uint8_t> block(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoA(path, 0, size, block.data()) ||
        !VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&info), &length) || info == nullptr)
        return 0;
    return HIWORD(info->dwFileVersionMS) * 100 + LOWORD(info->dwFileVersionMS) * 10 + HIWORD(info->dwFileVersionLS);
}

int32_t Version(KeywordParse&, int32_t) {
    char line[64];
    std::snprintf(line, sizeof line, "PC Version: %d\r", int(OwnFileVersion()));
    HistoryPrint(line);
    return 0;
}

int32_t RotateCloud(KeywordParse& parse, int32_t) {
    parse.rotate = 1;
    return 0;
}

// A source that can no longer be read clears the plot and gives its code.
int32_t FullUpdate(KeywordParse& parse, int32_t) { return parse.window.RunSourceCommand(kCommandFullUpdate); }

int32_t PrintSettingValue(KeywordParse& parse, int32_t index) {
    char line[64];
    if (index == kKwPrintticksval)
        std::snprintf(line, sizeof line, "Ticks=%d\r", int(parse.window.settings.ticks));
    else
        std::snprintf(line, sizeof line, "Frame=%d\r", int(parse.window.settings.frame));
    HistoryPrint(line);
    return 0;
}

// The panel view n (1 Tools ... 6 Colors) through the Controls popup.
int32_t ShowControlView(PlotWindow& window, int32_t view) {
    if (!ShowPanelPopupItem(kControlViewPopup, view, 1)) return kOutOfMemory;
    window.currentView = view;
    return 0;
}

int32_t ShowView(KeywordParse& parse, int32_t index) {
    int32_t view = 0;
    switch (index) {
    case kKwShowtools: view = 1; break;
    case kKwShowparams: view = 2; break;
    case kKwShowsettings: view = 3; break;
    case kKwShowaxes: view = 4; break;
    case kKwShowlabels: view = 5; break;
    default: view = 6; break;
    }
    return ShowControlView(parse.window, view);
}

// As the Update button; a source wave changed into one the plot cannot
// read clears the plot and gives the source's code.
int32_t UpdateNow(KeywordParse& parse, int32_t) {
    parse.ApplyPendingLimits();
    return parse.window.RunSourceCommand(kCommandUpdateNow);
}

int32_t FactoryDefaults(KeywordParse& parse, int32_t) {
    // The source stays the window's, read as before: the factory's plot
    // type, made to fit it (three waves and X, Y, Z rows draw no surface),
    // is one the window can draw.
    PlotWindow& window = parse.window;
    const int16_t sourceType = window.settings.srcType;
    window.SetDefaults(nullptr);
    window.settings.srcType = sourceType;
    window.SetPlotType(window.settings.plotType);
    // A window without panel controls has nothing to show them in.
    window.SyncPanel();
    return 0;
}

// The host keeps the window's recreation macro under the window's name.
int32_t SaveRecreationMacro(KeywordParse& parse, int32_t) {
    return parse.window.KeepRecreationMacro(parse.window.settings.name);
}

int32_t SendToBack(KeywordParse& parse, int32_t) {
    parse.window.SendToBack();
    return 0;
}

int32_t SpinTest(KeywordParse& parse, int32_t) {
    parse.window.RunSpinTest();
    return 0;
}

// ---- value forms --------------------------------------------------------------------------

int32_t ViewAngle(KeywordParse& parse, int32_t index) {
    double value = 0;
    if (const int32_t code = ReadFiniteNumber(&value)) return code;
    if (index == kKwTheta) {
        parse.theta = value;
        parse.angleMask |= 1;
    } else {
        parse.phi = value;
        parse.angleMask |= 2;
    }
    return 0;
}

int32_t Geometry(KeywordParse& parse, int32_t index) {
    int32_t value = 0;
    if (const int32_t code = ReadLong(&value)) return code;
    switch (index) {
    case kKwWindowleft: parse.left = value; break;
    case kKwWindowtop: parse.top = value; break;
    case kKwWindowwidth: parse.width = value; break;
    case kKwWindowheight: parse.height = value; break;
    default: break;
    }
    parse.geometryGiven = 1;
    return 0;
}

// A name, then a comma the next keyword would otherwise see.
int32_t ReadNameAndComma(char* name) {
    if (const int32_t code = GetNameArgument(name)) return code;
    if (ValueRunsOn()) return kKeywordNotTaken;
    if (PeekNextSymbol() == ',') TakeNextSymbol();
    return 0;
}

int32_t ReadTextAndComma(char* text) {
    if (const int32_t code = ReadEscapedText(text)) return code;
    if (PeekNextSymbol() == ',') TakeNextSymbol();
    return 0;
}

int32_t Name(KeywordParse& parse, int32_t) {
    char name[kNameBufferSize] = "";
    if (const int32_t code = ReadNameAndComma(name)) return code;
    if (std::strlen(name) < kNameBufferSize) parse.window.SetName(name);
    return 0;
}

int32_t Title(KeywordParse& parse, int32_t) {
    char title[kTitleBufferSize] = "";
    if (const int32_t code = ReadTextAndComma(title)) return code;
    if (std::strlen(title) <= 255) parse.window.SetTitle(title);
    return 0;
}

int32_t FrontWindow(KeywordParse&, int32_t) {
    char name[kNameBufferSize] = "";
    if (const int32_t code = ReadNameAndComma(name)) return code;
    // Looking the name up leaves no window current, found or not: the
    // window changes at the next idle, so nothing may follow.
    PlotWindowManager* manager = TheWindowManager();
    PlotWindow* target = manager != nullptr ? manager->FindByName(name) : nullptr;
    if (target == nullptr) return kErrorBadWindowName;
    if (const int32_t code = CheckEndOfCommand()) return code;
    manager->SetPendingFront(target);
    return kQuietEnd;
}

int32_t Destination(KeywordParse& parse, int32_t) {
    int32_t kind = 0;
    if (const int32_t code = ReadLong(&kind)) return code;
    parse.exportKind = kind;
    parse.exportRequested = 1;
    return 0;
}

int32_t FileName(KeywordParse& parse, int32_t) {
    char text[kTitleBufferSize] = "";
    if (const int32_t code = GetStringArgument(text)) return code;
    // A longer name is refused rather than cut: the file would be written
    // under another name than the one asked for, its extension lost.
    if (std::strlen(text) >= sizeof parse.window.exportSettings.fileName) return kErrorNameTooLong;
    CopyTextCut(parse.window.exportSettings.fileName, sizeof parse.window.exportSettings.fileName, text);
    return 0;
}

int32_t SaveResolution(KeywordParse& parse, int32_t) {
    int32_t dpi = 0;
    if (const int32_t code = ReadLong(&dpi)) return code;
    // The resolution is kept as its factor over 72 dots per inch; factors
    // above 7 would overflow the picture's 16-bit rectangle.
    const int32_t factor = dpi / 72;
    if (factor >= 1 && factor <= 7) parse.window.exportSettings.resolution = factor;
    return 0;
}

int32_t Fill(KeywordParse& parse, int32_t) {
    int32_t value = 0;
    if (const int32_t code = ReadLong(&value)) return code;
    parse.settingsChanged = 1;
    return 0;
}

int32_t DebugMode(KeywordParse&, int32_t) {
    int32_t value = 0;
    if (const int32_t code = ReadLong(&value)) return code;
    gDebugMode = value;
    return 0;
}

// The text goes to the media control interface as a command string; only
// its failure is of interest, shown in the history in the interface's words.
int32_t MediaControl(KeywordParse&, int32_t) {
    char text[kTitleBufferSize] = "";
    if (const int32_t code = GetStringArgument(text)) return code;
    const MCIERROR error = mciSendStringA(text, nullptr, 0, nullptr);
    if (error != 0) {
        std::vector<char> message(1001, '\0');
        mciGetErrorStringA(error, message.data(), 1000);
        std::string line = message.data();
        line += '\r';
        HistoryPrint(line.c_str());
    }
    return 0;
}

int32_t SetControlView(KeywordParse& parse, int32_t) {
    int32_t view = 0;
    if (const int32_t code = ReadLong(&view)) return code;
    if (view < 1 || view > 6) return 0;
    return ShowControlView(parse.window, view);
}

int32_t ExpandWindow(KeywordParse&, int32_t) {
    int32_t value = 0;
    if (const int32_t code = ReadLong(&value)) return code;
    if (value != 0 && value != 1) return kValueNotAllowed;
    OnExpandWindow(value);
    return 0;
}

// Automatic update on or off: the window, its setting and the Always Update
// box follow; the Update button is there for the other state.
int32_t AutomaticUpdate(KeywordParse& parse, int32_t) {
    int32_t value = 0;
    if (const int32_t code = ReadLong(&value)) return code;
    const int32_t on = value != 0 ? 1 : 0;
    // Switched on, the plot is updated after the command, as the Always
    // Update box draws it, with the changes made while it was off.
    if (on && !parse.window.liveUpdate) parse.settingsChanged = 1;
    parse.window.liveUpdate = on;
    parse.window.settings.liveUpdate = on;
    ShowUpdateState(on);
    return 0;
}

// The export's wave name, with the data folder it may name.
int32_t ExportWave(KeywordParse& parse, int32_t) {
    DataFolderHandle folder = nullptr;
    char name[kNameBufferSize] = "";
    if (const int32_t code = GetQualifiedNameArgument(&folder, name, 1)) return code;
    if (ValueRunsOn()) return kKeywordNotTaken;
    CopyTextCut(parse.window.exportSettings.fileName, sizeof parse.window.exportSettings.fileName, name);
    parse.window.exportSettings.waveFolder = folder;
    parse.waveFolderGiven = 1;
    return 0;
}

struct KeywordActions {
    int32_t index;
    Action flagForm;
    Action valueForm;
};

constexpr KeywordActions kActions[] = {
    {kKwTheta, nullptr, ViewAngle},
    {kKwPhi, nullptr, ViewAngle},
    {kKwFill, nullptr, Fill},
    {kKwWindowheight, nullptr, Geometry},
    {kKwWindowwidth, nullptr, Geometry},
    {kKwWindowtop, nullptr, Geometry},
    {kKwWindowleft, nullptr, Geometry},
    {kKwClear, Clear, nullptr},
    {kKwQuit, Quit, nullptr},
    {kKwSave, Save, nullptr},
    {kKwDestination, nullptr, Destination},
    {kKwSkipcmap, SkipColorMap, nullptr},
    {kKwWindowinfo, WindowInfo, nullptr},
    {kKwAngleinfo, AngleInfo, nullptr},
    {kKwShowtopbottom, Accept, nullptr},
    {kKwFilename, nullptr, FileName},
    {kKwHelp, Help, nullptr},
    {kKwFrontwindow, nullptr, FrontWindow},
    {kKwTitle, nullptr, Title},
    {kKwName, nullptr, Name},
    {kKwSaveresolution, nullptr, SaveResolution},
    {kKwPlotinfo, PlotInfo, nullptr},
    {kKwVersion, Version, nullptr},
    {kKwMci, nullptr, MediaControl},
    {kKwRotatecloud, RotateCloud, nullptr},
    {kKwFullupdate, FullUpdate, nullptr},
    {kKwPrintticksval, PrintSettingValue, nullptr},
    {kKwPrintframeval, PrintSettingValue, nullptr},
    {kKwDebugmode, nullptr, DebugMode},
    {kKwWindowname, WindowName, nullptr},
    {kKwVelmarname, VelmarName, nullptr},
    {kKwVelmarnamelist, VelmarNameList, nullptr},
    {kKwShowtools, ShowView, nullptr},
    {kKwShowparams, ShowView, nullptr},
    {kKwShowsettings, ShowView, nullptr},
    {kKwShowaxes, ShowView, nullptr},
    {kKwShowlabels, ShowView, nullptr},
    {kKwShowcolors, ShowView, nullptr},
    {kKwSetcontrolview, nullptr, SetControlView},
    {kKwExpandwindow, nullptr, ExpandWindow},
    {kKwUpdate, UpdateNow, AutomaticUpdate},
    {kKwFactorydefaults, FactoryDefaults, nullptr},
    {kKwSendtoback, SendToBack, nullptr},
    {kKwSaverecreationmacro, SaveRecreationMacro, nullptr},
    {kKwWave, nullptr, ExportWave},
    {kKwTest, SpinTest, nullptr},
};

const KeywordActions* Find(int32_t index) {
    for (const KeywordActions& a : kActions)
        if (a.index == index) return &a;
    return nullptr;
}

}  // namespace

int32_t RunFlagForm(KeywordParse& parse, int32_t index) {
    if (ReadsItsOwnValue(index)) return RunObjectKeyword(parse, index);
    const KeywordActions* actions = Find(index);
    if (actions == nullptr && !IsSettingsKeyword(index) && !IsWaveKeyword(index)) return kKeywordNotTaken;
    return actions != nullptr && actions->flagForm != nullptr ? actions->flagForm(parse, index) : 0;
}

int32_t RunValueForm(KeywordParse& parse, int32_t index) {
    int32_t code = 0;
    if (RunPlainSetting(parse, index, &code)) return code;
    if (RunSpecialSetting(parse, index, &code)) return code;
    if (RunWaveKeyword(parse, index, &code)) return code;
    const KeywordActions* actions = Find(index);
    if (actions == nullptr) return kKeywordNotTaken;
    return actions->valueForm != nullptr ? actions->valueForm(parse, index) : 0;
}

}  // namespace dalvex
