// A minimal plug-in that follows the start-up sequence every plug-in follows,
// with a version gate, mode flags, operations that read their commands
// through the support library, external functions and menu items.
#include <orvik/command_line.h>
#include <orvik/history.h>
#include <orvik/host_record.h>
#include <orvik/menus.h>
#include <orvik/module_window.h>

#include <windows.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMinimumHostVersion = 313;
constexpr int32_t kHostTooOldError = 10001;

bool gDirectCalls = true;
int32_t gIdleCount = 0;
// The wave TestHold holds: message 13 answers 1 for it.
Handle gHeldWave = nullptr;

// Plug-in errors (items of string list 1100).
constexpr int32_t kNoSuchOperation = 10002;
constexpr int32_t kBadList = 10003;
constexpr int32_t kBadFlag = 9;

// Resource items of the plug-in's menus, for the menu message.
constexpr int32_t kMenuResourceItems = 5;
constexpr int32_t kTestMenu = 100;
constexpr int32_t kItemDisabledByPlugin = 2;

#pragma pack(push, 4)
// (wave, number start, number period) -> number
struct WaveNumNumParams {
    double period;
    double start;
    Handle wave;
    double result;
};
// (text) -> text
struct TextParams {
    Handle text;
    Handle result;
};
#pragma pack(pop)

static_assert(offsetof(WaveNumNumParams, period) == 0);
static_assert(offsetof(WaveNumNumParams, start) == 8);
static_assert(offsetof(WaveNumNumParams, wave) == 16);
static_assert(offsetof(WaveNumNumParams, result) == 20);
static_assert(offsetof(TextParams, text) == 0);
static_assert(offsetof(TextParams, result) == 4);

// start * 1000 + period + the wave block's size: every parameter counts.
int32_t TestWaveNumNum(WaveNumNumParams* p) {
    p->result = p->start * 1000 + p->period + GetHandleSize(p->wave);
    return 0;
}

// Returns the text in angle brackets; the text's handle is the function's.
int32_t TestText(TextParams* p) {
    p->result = nullptr;
    Size n = GetHandleSize(p->text);
    Handle out = NewHandle(n + 2);
    if (out == nullptr) {
        DisposeHandle(p->text);
        return MemError();
    }
    (*out)[0] = '<';
    std::memcpy(*out + 1, *p->text, size_t(n));
    (*out)[n + 1] = '>';
    DisposeHandle(p->text);
    p->result = out;
    return 0;
}

int32_t CallFunction(int32_t index, void* block) {
    switch (index) {
    case 0: return TestWaveNumNum(static_cast<WaveNumNumParams*>(block));
    case 1: return TestText(static_cast<TextParams*>(block));
    case 2: return TestWaveNumNum(static_cast<WaveNumNumParams*>(block));
    default: return 10002;
    }
}

void* FunctionAddress(int32_t index) {
    if (!gDirectCalls) return nullptr;
    switch (index) {
    case 0: return reinterpret_cast<void*>(&TestWaveNumNum);
    case 1: return reinterpret_cast<void*>(&TestText);
    case 2: return reinterpret_cast<void*>(&TestWaveNumNum);
    default: return nullptr;
    }
}

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// One bracketed list: the comma before it, its opening symbol, then numbers
// each followed by a comma or, for the last, the closing delimiter. A number
// that is not followed by a comma is read again with the closing delimiter:
// a failed read takes nothing.
int32_t ReadList(char open, int32_t closing, std::string& text) {
    if (PeekNextSymbol() == ',') TakeNextSymbol();
    if (TakeNextSymbol() != open) return kBadList;
    text.push_back(open);
    for (bool first = true;; first = false) {
        double v;
        bool last = GetDelimitedNumber(&v, kDelimiterComma) != 0;
        if (last) {
            if (int32_t error = GetDelimitedNumber(&v, closing)) return error;
        }
        if (!first) text.push_back(',');
        text += Number(v);
        if (last) break;
    }
    text.push_back(open == '{' ? '}' : open == '(' ? ')' : ']');
    return 0;
}

// TestOp/A=n/B "text", wave, {numbers}, (numbers), [numbers]: prints what it
// read.
int32_t TestOp() {
    double a = NAN;
    int32_t flags = 0;
    for (;;) {
        int32_t flag = GetNextFlag("AB");
        if (flag == 0) break;
        if (flag < 0) return kBadFlag;
        if (flag == 'A') {
            if (PeekNextSymbol() == '=') TakeNextSymbol();
            if (int32_t error = GetFlagNumberValue(&a)) return error;
        } else if (int32_t error = GetFlagValueBit(1, &flags)) {
            return error;
        }
    }
    char text[256];
    if (int32_t error = GetStringArgument(text)) return error;
    WaveHandle wave = GetWaveArgument();
    char waveName[32] = "(none)";
    if (wave != nullptr) HostCall2(36, wave, waveName);
    std::string lists;
    if (int32_t error = ReadList('{', kDelimiterBrace, lists)) return error;
    lists.push_back(' ');
    if (int32_t error = ReadList('(', kDelimiterParenthesis, lists)) return error;
    lists.push_back(' ');
    if (int32_t error = ReadList('[', kDelimiterBracket, lists)) return error;
    if (int32_t error = CheckEndOfCommand()) return error;
    std::string line = "TestOp A=" + Number(a) + " B=" + std::to_string(flags) + " text=\"" + text +
                       "\" wave=" + waveName + " " + lists + "\r";
    HistoryPrint(line.c_str());
    return 0;
}

// TestKeywords KEYWORD=number ...: prints each keyword's index and value.
int32_t TestKeywords() {
    static const char* const kKeywords[] = {"ALPHA", "BETA", "GAMMA", "DELTA", "PHI", "THETA", ""};
    for (;;) {
        int32_t index = -1;
        int32_t result = GetKeywordArgument(kKeywords, &index);
        if (result == kParseExpectedName) break;
        if (result != 0) return result;
        if (TakeNextSymbol() != '=') return kBadList;
        double value;
        if (int32_t error = GetNumberArgument(&value)) return error;
        std::string line = "TestKeywords " + std::string(kKeywords[index]) + " (" + std::to_string(index) +
                           ")=" + Number(value) + "\r";
        HistoryPrint(line.c_str());
    }
    return CheckEndOfCommand();
}

// TestHold wave: the plug-in holds the wave (message 13 answers 1 for it);
// TestHold alone lets it go.
int32_t TestHold() {
    gHeldWave = GetWaveArgument();
    return CheckEndOfCommand();
}

// ---- windows kept by recreation macros -------------------------------------

// The plug-in's windows: MDI children of the host's client, each with a
// name, rebuilt from the recreation macro the plug-in hands over on
// message 16.
struct TestWindowEntry {
    HWND window;
    std::string name;
};
std::vector<TestWindowEntry> gWindows;
constexpr char kWindowClass[] = "TestPluginWindow";
constexpr size_t kWindowNameBuffer = 32;

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) std::erase_if(gWindows, [&](const TestWindowEntry& e) { return e.window == window; });
    return DefMDIChildProcA(window, message, wParam, lParam);
}

// TestWindow name: opens a window of that name (visible, so it becomes the
// active one).
int32_t TestWindow() {
    char name[256];
    if (int32_t error = GetNameArgument(name)) return error;
    if (int32_t error = CheckEndOfCommand()) return error;
    HMODULE module = GetOwnModuleHandle();
    WNDCLASSA wc{};
    if (!GetClassInfoA(module, kWindowClass, &wc)) {
        wc.lpfnWndProc = TestWindowProc;
        wc.hInstance = module;
        wc.lpszClassName = kWindowClass;
        RegisterClassA(&wc);
    }
    HWND window = CreateWindowExA(WS_EX_MDICHILD, kWindowClass, name,
                                  WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 30, 30, 200,
                                  150, GetHostClientWindow(), nullptr, module, nullptr);
    if (window == nullptr) return 1;
    gWindows.push_back({window, name});
    HistoryPrint(("TestWindow " + std::string(name) + " opened\r").c_str());
    return 0;
}

// The window's content rectangle in points as the placement routines give
// it (96 dots per inch, 20 points added to the vertical values).
std::string ContentPoints(HWND window) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    RECT r = placement.rcNormalPosition;
    int frameX = GetSystemMetrics(SM_CXFRAME), frameY = GetSystemMetrics(SM_CYFRAME);
    double left = r.left + frameX, top = r.top + frameY + GetSystemMetrics(SM_CYCAPTION);
    double right = r.right - frameX, bottom = r.bottom - frameY;
    auto points = [](double pixels) { return pixels / 96 * 72; };
    return Number(points(left)) + "," + Number(points(top) + 20) + "," + Number(points(right)) + "," +
           Number(points(bottom) + 20);
}

// Message 16: the window's recreation macro in a new block (cell at item
// 3) and its name (buffer at item 1); nothing when item 2 asks to skip.
int32_t RecreationMacro(int32_t item0, int32_t item1, int32_t item2, int32_t item3) {
    if (item2 != 0) return 0;
    auto* window = reinterpret_cast<HWND>(uintptr_t(item0));
    auto* nameBuffer = reinterpret_cast<char*>(uintptr_t(item1));
    auto* cell = reinterpret_cast<Handle*>(uintptr_t(item3));
    for (const TestWindowEntry& e : gWindows) {
        if (e.window != window) continue;
        std::string macro = "Window " + e.name + "() : TestGraph\r"
                            "\tPauseUpdate; Silent 1\t// Building window...\r"
                            "\tif (exists(\"TestWindow\") !=4)\r"
                            "\t\tDoAlert 0, \"The test plug-in must be loaded\"\r"
                            "\t\treturn\r"
                            "\tendif\r"
                            "\tTestWindow " + e.name + "\r"
                            "\tMoveWindow " + ContentPoints(window) + " \r"
                            "\tif (numpnts(kept) != 3)\r"
                            "\t\tPrint \"kept is not there\"\r"
                            "\t\treturn\r"
                            "\tendif\r"
                            "\tPrint \"" + e.name + " rebuilt\"\r"
                            "\treturn\r"
                            "\tPrint \"after return\"\r"
                            "End\r";
        Handle text = NewHandle(Size(macro.size()));
        if (text == nullptr) return MemError();
        std::memcpy(*text, macro.data(), macro.size());
        *cell = text;
        std::snprintf(nameBuffer, kWindowNameBuffer, "%s", e.name.c_str());
        return 0;
    }
    return 0;
}

void CloseWindows() {
    std::vector<TestWindowEntry> windows = gWindows;
    for (const TestWindowEntry& e : windows) SendMessageA(GetHostClientWindow(), WM_MDIDESTROY, WPARAM(e.window), 0);
    gWindows.clear();
}

int32_t RunOperation(int32_t index) {
    switch (index) {
    case 0: {
        char line[64];
        std::strcpy(line, "TestHistory ran\r");
        HostCall1(8, line);
        return 0;
    }
    case 1:
        gDirectCalls = !gDirectCalls;
        return 0;
    case 2: return TestOp();
    case 3: return TestKeywords();
    case 4: return TestHold();
    case 5: return TestWindow();
    default:
        return kNoSuchOperation;
    }
}

// A menu item was chosen: which of the plug-in's resource items is it?
int32_t MenuChosen(int32_t menuID, int32_t item) {
    int32_t resourceItem = 0;
    for (int32_t r = 1; r <= kMenuResourceItems && resourceItem == 0; ++r)
        if (HostItemForResourceItem(menuID, r) == item) resourceItem = r;
    std::string line = "TestMenu menu " + std::to_string(menuID) + " item " + std::to_string(item) +
                       ": resource menu " + std::to_string(ResourceMenuOfHostMenu(menuID)) + " item " +
                       std::to_string(resourceItem) + "\r";
    HistoryPrint(line.c_str());
    return 0;
}

// Before the menus show, the plug-in's item "Second" is disabled.
void EnableMenus() {
    if (MenuHandle menu = HostMenuForResourceMenu(kTestMenu)) DisableItem(menu, kItemDisabledByPlugin);
}

void TestMessageEntry() {
    // Items are read before any request: a request overwrites them.
    int16_t message = GetRecordMessage();
    int32_t item0 = GetRecordItem(0);
    int32_t item1 = GetRecordItem(1);
    int32_t item2 = GetRecordItem(2);
    int32_t item3 = GetRecordItem(3);
    int32_t result = 0;
    switch (message) {
    case MessageNewExperiment: CloseWindows(); break;
    case 16: result = RecreationMacro(item0, item1, item2, item3); break;
    case MessageIdle: ++gIdleCount; break;
    case MessageRunOperation: result = RunOperation(item1); break;
    case MessageFunctionAddress: result = int32_t(reinterpret_cast<uintptr_t>(FunctionAddress(item0))); break;
    case MessageCallFunction: result = CallFunction(item0, reinterpret_cast<void*>(uintptr_t(item1))); break;
    case MessageQueryModified: result = gIdleCount; break;
    case MessageMenuItem: result = MenuChosen(item0, item1); break;
    case MessageMenuEnable: EnableMenus(); break;
    case MessageObjectInUse:
        result = item1 == 1 && gHeldWave != nullptr && reinterpret_cast<Handle>(uintptr_t(item0)) == gHeldWave;
        break;
    case MessageCleanup: {
        CloseWindows();
        char line[] = "TestPlugin cleanup\r";
        HostCall1(8, line);
        break;
    }
    default: break;
    }
    SetRecordResult(result);
}

}  // namespace

ORVIK_PLUGIN_MAIN(TestPluginMain);

void TestPluginMain(Handle recordHandle) {
    BindHostRecord(recordHandle);
    SetMessageEntry(&TestMessageEntry);
    if (HostVersion < kMinimumHostVersion) {
        SetRecordResult(kHostTooOldError);
        return;
    }
    SetPluginModeFlags(3);
    SetRecordResult(0);
}
