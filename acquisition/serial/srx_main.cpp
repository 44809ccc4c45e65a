// The plug-in's entry: start-up with its terminal window and port list, the
// message entry with the host's editing commands for the terminal window,
// the experiment and settings messages, and clean-up.
#include "srx_main.h"

#include "serial_port.h"
#include "srx_alerts.h"
#include "srx_errors.h"
#include "srx_menus.h"
#include "srx_operations.h"
#include "setup_record.h"
#include "srx_setup.h"
#include "srx_state.h"
#include "terminal.h"

#include <orvik/host_record.h>
#include <orvik/start_up.h>
#include <window_placement.h>

#include <cstring>

namespace srx {

namespace {

constexpr int32_t kMinimumHostVersion = 313;
// Keep the plug-in loaded and give it idle messages.
constexpr int32_t kModeFlags = 3;
// Where the terminal window starts (pixels of the host's client area).
constexpr HostRect kTerminalRect{160, 5, 260, 500};
constexpr int32_t kStatusAreaWidth = 300;
// The experiment record that holds the terminal's text.
constexpr const char* kExperimentRecord = "SRX File";

// The host's editing commands for the terminal window: each becomes its
// text-window request; some change the text.
struct WindowCommand {
    int16_t command;
    int32_t (*request)(TextWindow);
    bool modifiesText;
};

constexpr WindowCommand kWindowCommands[] = {
    {521, &TextWindowRequest538, false}, {522, &TextWindowRequest528, false},
    {523, &TextWindowRequest529, true},  {524, &TextWindowRequest530, true},
    {525, &TextWindowRequest531, true},  {527, &TextWindowRequest515, false},
    {528, &TextWindowRequest521, true},  {529, &TextWindowRequest522, true},
    {530, &TextWindowRequest523, true},  {531, &TextWindowRequest551, false},
    {532, &TextWindowRequest539, false}, {537, &TextWindowRequest552, false},
    {543, &TextWindowRequest559, false}, {544, &TextWindowRequest560, false},
    {545, &TextWindowRequest561, false},
};

void HandleWindowCommand(int16_t command, int32_t item1) {
    SrxState& s = State();
    switch (command) {
    case 526: TextWindowRequest520(s.window, item1); return;
    // Closing only hides the terminal window; the SRX menu shows it again.
    case MessageCloseWindow: HideWindowPassActivation(s.windowHandle); return;
    case 534: InsertFileIntoTerminal(); return;
    case 535: SaveTerminalText(); return;
    default: break;
    }
    for (const WindowCommand& c : kWindowCommands) {
        if (c.command != command) continue;
        c.request(s.window);
        if (c.modifiesText) s.textModified = true;
        return;
    }
}

void ClearTerminalForNewExperiment() {
    TextWindowRequest552(State().window);
    TextWindowRequest534(State().window);
    State().textModified = false;
}

// Message 8: the record's save-with-experiment choice, and the record itself
// when that choice is set. A block too short to hold the choice is left
// alone.
void LoadSettings(Handle record) {
    SrxState& s = State();
    if (record == nullptr || GetHandleSize(record) < kSetupSaveWithExperimentAt + 2) return;
    int16_t save = 0;
    std::memcpy(&save, *record + kSetupSaveWithExperimentAt, sizeof save);
    // The choice is on or off, whatever other number a block holds there.
    s.saveSetupWithExperiment = save != 0 ? 1 : 0;
    if (save != 0) ReadSetupRecord(record, 1);
    s.setupChanged = false;
}

void CleanupSrx() {
    SrxState& s = State();
    // A port that left the terminal role during its transfer still holds
    // its file: every transfer ends here.
    StopEveryTransfer();
    if (s.setupChanged) SaveSetupToPreferences();
    DisableSrxMenus();
    DisposeAllPorts();
    s.disposed = true;
    RestoreTerminalWindow();
    DisposeTextWindow(s.window);
    s.window = nullptr;
    s.windowHandle = nullptr;
}

int32_t StartUp() {
    SrxState& s = State();
    if (HostVersion < kMinimumHostVersion) return kHostTooOld;
    if (int32_t error = CreateTextWindow("SRX", &kTerminalRect, &s.window, &s.windowHandle)) return error;
    TextWindowSetStatusArea(s.window, "", nullptr, kStatusAreaWidth);
    if (int32_t error = BuildPortList()) {
        s.disposed = true;
        RestoreTerminalWindow();
        DisposeTextWindow(s.window);
        s.window = nullptr;
        s.windowHandle = nullptr;
        return error;
    }
    if (ReadSetupFromPreferences() != 0) s.setupChanged = true;
    SubclassTerminalWindow();
    RebuildPortMenus();
    ShowPortsInStatusArea();
    return 0;
}

}  // namespace

SrxState& State() {
    static SrxState state;
    return state;
}

void SrxMessageEntry() {
    SrxState& s = State();
    if (s.disposed) return;
    // The items are read before any request, which would overwrite them.
    const int16_t message = GetRecordMessage();
    const int32_t item0 = GetRecordItem(0);
    const int32_t item1 = GetRecordItem(1);
    const int32_t item2 = GetRecordItem(2);
    if (message & MessageWindowBase) {
        HandleWindowCommand(message, item1);
        return;
    }
    int32_t result = 0;
    switch (message) {
    case MessageIdle:
        TextWindowIdle(s.window);
        TerminalPump();
        break;
    case MessageRunOperation:
        result = RunSrxOperation(item1);
        if (item1 == kSrxOperation) s.setupChanged = true;
        break;
    case MessageNewExperiment: ClearTerminalForNewExperiment(); break;
    case MessageLoadExperiment:
        ClearTerminalForNewExperiment();
        TextWindowLoadFromExperiment(s.window, kExperimentRecord, item2);
        s.textModified = false;
        break;
    case MessageSaveExperiment:
        if (s.textModified) {
            TextWindowSaveToExperiment(s.window, kExperimentRecord, item2, 1);
            s.textModified = false;
        }
        break;
    case MessageSaveSettings:
        if (s.saveSetupWithExperiment != 0) {
            Handle record = nullptr;
            WriteSetupRecord(&record);
            s.setupChanged = false;
            result = int32_t(reinterpret_cast<uintptr_t>(record));
        }
        break;
    case MessageLoadSettings: LoadSettings(reinterpret_cast<Handle>(uintptr_t(uint32_t(item0)))); break;
    case MessageQueryModified:
        result = s.textModified || (s.saveSetupWithExperiment != 0 && s.setupChanged) ? 1 : 0;
        break;
    case MessageMenuItem: HandleSrxMenuItem(item0, item1); break;
    case MessageMenuEnable: UpdateSrxMenus(); break;
    case MessageCleanup: CleanupSrx(); break;
    default: break;
    }
    SetRecordResult(result);
}

void StartSrx(Handle recordHandle) {
    InitNoOp();
    BindHostRecord(recordHandle);
    SetMessageEntry(&SrxMessageEntry);
    SetPluginModeFlags(kModeFlags);
    State() = SrxState{};
    SetRecordResult(StartUp());
}

}  // namespace srx
