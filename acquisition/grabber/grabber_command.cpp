// The operations Fotrel and Grabber: flags, then keywords run one by one in
// the order written. Errors are thrown as codes and caught at the end of
// the command, where board statuses are printed and, under /Z, errors go to
// Grabber_Error instead of ending the command.
#include "fotrel_errors.h"
#include "frame_grabber.h"
#include "openlayers_grabber.h"

#include <orvik/file_paths.h>
#include <orvik/history.h>
#include <orvik/object_names.h>
#include <orvik/variables.h>
#include <orvik_host.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace fotrel {

namespace {

constexpr char kErrorVariable[] = "Grabber_Error";

// The keywords, in the order of their numbers.
enum Keyword : int32_t {
    kInit, kSetFrame, kStartPreview, kEndPreview, kStartRecord, kEndRecord, kQuit, kMoveWindow, kPrefs,
    kMaxRecordTime, kFile, kBringToFront, kSendBehind, kGrabFrame, kGrabContinuous, kGrabEnd, kSetGrayLut,
    kSetRedLut, kSetGreenLut, kSetBlueLut, kSetContrast, kSetHue, kSetSaturation, kSetBrightness,
    kSetBlackLevel, kSetWhiteLevel, kSetSharpness, kSetBpp, kSetInputChannel, kSetSyncChannel, kInterestRect,
    kWindowInfo, kTest, kGetContrast, kGetHue, kGetSaturation, kGetBrightness, kGetBlackLevel,
    kGetWhiteLevel, kGetSharpness, kSavePlane, kSetFilter, kSetTimeout, kSetInputType,
};

const char* const kKeywords[] = {
    "INIT", "SETFRAME", "STARTPREVIEW", "ENDPREVIEW", "STARTRECORD", "ENDRECORD", "QUIT", "MOVEWINDOW",
    "PREFS", "MAXRECORDTIME", "FILE", "BRINGTOFRONT", "SENDBEHIND", "GRABFRAME", "GRABCONTINUOUS", "GRABEND",
    "SETGRAYLUT", "SETREDLUT", "SETGREENLUT", "SETBLUELUT", "SETCONTRAST", "SETHUE", "SETSATURATION",
    "SETBRIGHTNESS", "SETBLACKLEVEL", "SETWHITELEVEL", "SETSHARPNESS", "SETBPP", "SETINPUTCHANNEL",
    "SETSYNCCHANNEL", "INTERESTRECT", "WINDOWINFO", "TEST", "GETCONTRAST", "GETHUE", "GETSATURATION",
    "GETBRIGHTNESS", "GETBLACKLEVEL", "GETWHITELEVEL", "GETSHARPNESS", "SAVEPLANE", "SETFILTER", "SETTIMEOUT",
    "SETINPUTTYPE", "",
};
static_assert(sizeof kKeywords / sizeof kKeywords[0] == kSetInputType + 2);

// Ends the command at once with its result, past the error handling of
// the command's end.
struct EndCommand {
    int32_t result;
};

// An Open Layers status: the failure bit of the libraries' statuses, which
// the host's own codes (positive below 10000, plug-in codes, or negative)
// never have in this place.
bool IsBoardStatus(int32_t code) { return (uint32_t(code) & 0xF0000000u) == kOlFailureBit; }

// The kinds of object of the host's name check.
constexpr int32_t kNameKindNumericVariable = 3;

// Set when Grabber_Error could not be stored because another kind of object
// holds its name: the history says so once, not at every command, until a
// store succeeds again.
bool gErrorVariableRefusedShown = false;

// Grabber_Error set to 0 at the start of the command. A name held by
// another kind of object does not stop the grabber: the object stays and
// the history says so.
void ClearErrorVariable() {
    const int32_t error = SetOrMakeNumericVariable(kErrorVariable, 0, 0);
    if (error == 0) {
        gErrorVariableRefusedShown = false;
        return;
    }
    if (gErrorVariableRefusedShown) return;
    gErrorVariableRefusedShown = true;
    char line[128];
    std::snprintf(line, sizeof line, "%s not set: no numeric variable of that name could be made (error %d)\r",
                  kErrorVariable, int(error));
    HistoryPrint(line);
}

// Ends the keyword loop with the code, caught at the end of the command.
[[noreturn]] void Fail(int32_t code) { throw code; }

void Check(int32_t result) {
    if (result != 0) Fail(result);
}

// The '=' a keyword needs.
void ExpectEquals() {
    if (PeekNextSymbol() != '=') Fail(kHostExpectedEquals);
    TakeNextSymbol();
}

// '=' and '{' before a list of numbers in braces.
void ExpectEqualsAndBrace() {
    ExpectEquals();
    if (PeekNextSymbol() != '{') Fail(kHostExpectedEquals);
    TakeNextSymbol();
}

// A number of the command as a 32-bit integer, truncated: a value that is
// no 32-bit integer is refused before anything is done with it.
int32_t Truncated(double value) {
    double truncated = std::trunc(value);
    if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0)) Fail(kBadCommand);
    return int32_t(truncated);
}

int32_t NumberValue() {
    double value = 0;
    Check(GetNumberArgument(&value));
    return Truncated(value);
}

int32_t LongValue() {
    int32_t value = 0;
    Check(GetLongArgument(&value));
    return value;
}

// `count` numbers in braces, separated by commas.
void BracedNumbers(int32_t* values, int count) {
    for (int i = 0; i < count; ++i) {
        double value = 0;
        Check(GetDelimitedNumber(&value, i + 1 < count ? kDelimiterComma : kDelimiterBrace));
        values[i] = Truncated(value);
    }
}

void SetVariable(const char* name, int32_t value) { Check(SetOrMakeNumericVariable(name, value, 0)); }

// Why the command's string expression could not be had as a block: the
// host's code for an expression it cannot take (an unknown name, a number
// where a string belongs), which reading the same expression into a buffer
// gives; a want of memory only when the expression is good and its block
// could not be made.
int32_t StringExpressionError() {
    char text[256];
    const int32_t error = GetStringArgument(text);
    return error != 0 && error != kHostStringTooLong ? error : kHostOutOfMemory;
}

// FILE[=name]: the file name, native, resolved in the /P path.
void RecordFileKeyword(FrameGrabber& grabber, const char* pathName) {
    if (PeekNextSymbol() != '=') {
        grabber.SetRecordFile(nullptr);
        return;
    }
    TakeNextSymbol();
    std::string name;
    if (StringArgumentFollows(0)) {
        Handle text = GetStringArgumentHandle();
        if (text == nullptr) Fail(StringExpressionError());
        name.assign(*text, size_t(GetHandleSize(text)));
        DisposeHandle(text);
    }
    if (name.size() > 255) Fail(kFilePathTooLong);
    char native[kNativePathBuffer] = "";
    Check(CopyAsNativePath(name.c_str(), native));
    if (pathName[0] != '\0') {
        char directory[kNativePathBuffer] = "";
        Check(GetSymbolicPathDirectory(pathName, directory));
    }
    char full[kNativePathBuffer] = "";
    Check(ResolveFileInSymbolicPath(pathName, native, full));
    if (std::strlen(full) > 255) Fail(kFilePathTooLong);
    grabber.SetRecordFile(full);
}

// SETGRAYLUT and the colour tables: the wave after '='.
void LookupTableKeyword(FrameGrabber& grabber, int32_t keyword) {
    if (keyword == kSetBlueLut) {
        if (PeekNextSymbol() != '=') throw EndCommand{kHostExpectedEquals};
        TakeNextSymbol();
    } else {
        ExpectEquals();
    }
    const int32_t index = keyword - kSetGrayLut;
    WaveHandle wave = GetWaveArgument();
    // No wave is a bad wave for every table: Orvik's 1 would say that
    // memory ran out.
    if (wave == nullptr) Fail(kBadWaveArgument);
    Check(grabber.SetLookupTableFromWave(wave, index));
}

// The numeric variables a keyword writes: when another kind of object
// holds one of them, nothing is written (730).
void CheckNumericNames(const char* const* names, int count) {
    for (int i = 0; i < count; ++i)
        if (CheckNameConflict(nullptr, kNameKindNumericVariable, names[i]) != 0) Fail(kHostNameInUse);
}

void WindowInfoKeyword(FrameGrabber& grabber) {
    static const char* const kNames[] = {"Grabber_windowWidth", "Grabber_windowHeight", "Grabber_digLeft",
                                         "Grabber_digTop",      "Grabber_digRight",     "Grabber_digBottom"};
    CheckNumericNames(kNames, 6);
    RECT r{};
    GetWindowRect(grabber.Window(), &r);
    SetVariable("Grabber_windowWidth", r.right - r.left);
    SetVariable("Grabber_windowHeight", r.bottom - r.top);
    SetVariable("Grabber_digLeft", r.left);
    SetVariable("Grabber_digTop", r.top);
    SetVariable("Grabber_digRight", r.right);
    SetVariable("Grabber_digBottom", r.bottom);
}

void RunKeyword(FrameGrabber& g, int32_t keyword, const char* pathName) {
    switch (keyword) {
    case kInit:
    case kEndRecord:
    case kTest: return;
    case kSetFrame: {
        int32_t size[2];
        ExpectEqualsAndBrace();
        BracedNumbers(size, 2);
        const RECT& place = g.WindowRect();
        RECT frame{place.left, place.top, place.left + size[0], place.top + size[1]};
        Check(g.SetFrameRect(frame));
        g.ResizeGrabberWindow(frame);
        g.PaintGrabberWindow();
        return;
    }
    case kStartPreview: Check(g.StartPreview()); return;
    case kEndPreview: g.StopPreview(); return;
    case kStartRecord:
        Check(g.StartRecord());
        g.StartRecordStep();
        return;
    case kQuit: g.RequestQuit(); return;
    case kMoveWindow: {
        int32_t place[2];
        ExpectEqualsAndBrace();
        BracedNumbers(place, 2);
        g.MoveGrabberWindow(place[0], place[1]);
        g.PaintGrabberWindow();
        return;
    }
    case kPrefs: Check(g.ShowPreferences()); return;
    case kMaxRecordTime:
        ExpectEquals();
        g.SetMaxRecordTime(LongValue());
        return;
    case kFile: RecordFileKeyword(g, pathName); return;
    case kBringToFront: BringWindowToTop(g.Window()); return;
    case kSendBehind:
        SetWindowPos(g.Window(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
        return;
    case kGrabFrame: Check(g.GrabFrame()); return;
    case kGrabContinuous: g.StartContinuousGrab(); return;
    case kGrabEnd: g.StopContinuousGrab(); return;
    case kSetGrayLut:
    case kSetRedLut:
    case kSetGreenLut:
    case kSetBlueLut: LookupTableKeyword(g, keyword); return;
    case kSetContrast:
    case kSetHue:
    case kSetSaturation:
    case kSetBrightness:
    case kSetBlackLevel:
    case kSetWhiteLevel:
    case kSetSharpness: {
        ExpectEquals();
        const int32_t value = NumberValue();
        switch (keyword) {
        case kSetContrast: Check(g.SetContrast(value)); break;
        case kSetHue: Check(g.SetHue(value)); break;
        case kSetSaturation: Check(g.SetSaturation(value)); break;
        case kSetBrightness: Check(g.SetBrightness(value)); break;
        case kSetBlackLevel: Check(g.SetBlackLevel(value)); break;
        case kSetWhiteLevel: Check(g.SetWhiteLevel(value)); break;
        default: Check(g.SetSharpness(value)); break;
        }
        return;
    }
    case kSetBpp:
        ExpectEquals();
        Check(g.SetBitsPerPixel(LongValue()));
        return;
    case kSetInputChannel:
    case kSetSyncChannel: {
        ExpectEquals();
        const int32_t channel = LongValue();
        if (channel < 0 || channel >= 5) return;
        if (keyword == kSetInputChannel)
            g.SelectInputChannel(channel);
        else
            g.SelectSyncChannel(channel);
        return;
    }
    case kInterestRect: {
        int32_t side[4];
        ExpectEqualsAndBrace();
        BracedNumbers(side, 4);
        Check(g.SetActiveVideoArea(RECT{side[0], side[1], side[2], side[3]}));
        return;
    }
    case kWindowInfo: WindowInfoKeyword(g); return;
    case kGetContrast: Check(g.GetContrast()); return;
    case kGetHue: Check(g.GetHue()); return;
    case kGetSaturation: Check(g.GetSaturation()); return;
    case kGetBrightness: Check(g.GetBrightness()); return;
    case kGetBlackLevel: Check(g.GetBlackLevel()); return;
    case kGetWhiteLevel: Check(g.GetWhiteLevel()); return;
    case kGetSharpness: Check(g.GetSharpness()); return;
    case kSavePlane:
        ExpectEquals();
        Check(g.SavePlane(LongValue()));
        return;
    case kSetFilter:
    case kSetTimeout:
    case kSetInputType:
        ExpectEquals();
        Check(g.SetInputSetting(keyword - kSetFilter + 1, LongValue()));
        return;
    default: return;
    }
}

}  // namespace

const char* const* GrabberKeywords() { return kKeywords; }

int32_t FrameGrabber::ParseGrabberCommand(int32_t operationIndex) {
    ClearErrorVariable();
    if (operationIndex != 0 && operationIndex != 1) return kHostExpectedEquals;

    bool handOver = false;
    char pathName[kObjectNameBufferSize] = "";
    int32_t code = 0;
    try {
        for (;;) {
            int32_t flag = GetNextFlag("PZ");
            if (flag == 0) break;
            if (flag < 0) Fail(kHostBadFlag);
            if (flag == 'P') {
                if (PeekNextSymbol() != '=') return kHostPathFlagWithoutEquals;
                TakeNextSymbol();
                Check(GetNameArgument(pathName));
            } else {
                handOver = true;
            }
        }
        // The board is opened once the flags are known, so that /Z takes an
        // opening that fails as it takes every other error.
        if (window_ == nullptr) {
            openingFailure_ = OpenGrabberDevice();
            Check(openingFailure_);
        }
        for (;;) {
            if (PeekNextSymbol() == ',') TakeNextSymbol();
            int32_t keyword = -1;
            int32_t found = GetKeywordArgument(kKeywords, &keyword);
            // No name follows: the end of the command, or text that is no
            // keyword (a number, a string, a keyword's value where none is
            // taken), which the end check refuses rather than dropping it
            // and the keywords after it.
            if (found == kParseExpectedName) {
                Check(CheckEndOfCommand());
                break;
            }
            Check(found);
            // Without an open board only QUIT, which closes the grabber so
            // that the next command opens it again, has anything to act on.
            if (keyword != kQuit) Check(openingFailure_);
            RunKeyword(*this, keyword, pathName);
        }
    } catch (EndCommand end) {
        return end.result;
    } catch (int32_t thrown) {
        code = thrown;
    }

    if (IsBoardStatus(code)) {
        PrintStatusText(OlStatus(code), kCommandStatusTextSize, "DT board error: ");
        code = 0;
    }
    // An error Grabber_Error cannot take (another kind of object holds the
    // name) stays the command's error.
    if (handOver && code != 0 && SetOrMakeNumericVariable(kErrorVariable, code, 0) == 0) code = 0;
    return code;
}

}  // namespace fotrel
