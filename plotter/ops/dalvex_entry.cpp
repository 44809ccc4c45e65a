// Start-up, the message entry and the dispatcher with its error rule.
#include "dalvex_entry.h"

#include "dalvex_errors.h"
#include "plot_window.h"
#include "plot_window_manager.h"
#include "shared_routines.h"

#include <orvik/menus.h>
#include <orvik/module_window.h>

#include <new>

namespace dalvex {

namespace {

constexpr int32_t kMinimumHostVersion = 313;
// Stay loaded and receive idle messages.
constexpr int32_t kModeFlags = 7;

HMODULE gOwnModule = nullptr;
GrafPtr gSavedPort = nullptr;

// Host messages beyond the support library's names.
enum : int16_t {
    kMessageRecreationMacro = 16,
    kMessageWindowName = 17,
    kMessageRenameWindow = 18,
    kMessageWindowByName = 19,
    kMessageSetWindowTitle = 20,
    kMessageClearModified = 21,
    // The host's Copy and Print commands for the front plot window.
    kMessageCopy = 522,
    kMessagePrint = 532,
};

template <class T>
T* ItemPointer(int32_t item) {
    return reinterpret_cast<T*>(uintptr_t(uint32_t(item)));
}

HWND ItemWindow(int32_t item) { return reinterpret_cast<HWND>(uintptr_t(uint32_t(item))); }

// Routes one message to the manager; the handler's code (or a thrown one).
int32_t Route(PlotWindowManager& manager, int16_t message, MessageItems& items) {
    switch (message) {
    case MessageIdle: manager.Idle(); return 0;
    case MessageRunOperation: return manager.ExecuteOperation(items.item[1]);
    case MessageNewExperiment: manager.CloseAll(); return 0;
    case MessageSaveSettings: manager.ClearModified(); return 0;
    case MessageLoadSettings:
        // The host runs the experiment's recreation macros next.
        manager.ExperimentOpening();
        manager.SelectCurrent();
        if (items.item[0] != 0) {
            // Windows of older experiments come from the block; both these
            // and the ones recreation macros make start unmodified.
            manager.ReadSettings(items);
            manager.ClearModified();
        } else if (CurrentWindow() != nullptr) {
            ClearPlot(0);
        }
        return 0;
    case MessageQueryModified: return manager.AnyModified();
    case MessageMenuItem: return manager.CreateWindow(nullptr, nullptr, 0);
    case MessageMenuEnable:
        manager.EnableMenus();
        EnableOwnMenuItem(1);
        return 0;
    case MessageCleanup: DestroyPlotWindowManager(); return 0;
    case MessageObjectInUse: return manager.DispatchWindowMessage(message, items);
    case MessageCallFunction:
    case MessageFunctionAddress: return 0;
    case kMessageRecreationMacro:
        if (items.item[2] != 0) return 0;
        return manager.BuildRecreationMacro(items);
    case kMessageWindowName:
        return manager.CopyWindowName(ItemWindow(items.item[0]), ItemPointer<char>(items.item[1]));
    case kMessageRenameWindow:
        return manager.RenameWindow(ItemWindow(items.item[0]), ItemPointer<const char>(items.item[1]));
    case kMessageWindowByName: {
        HWND* cell = ItemPointer<HWND>(items.item[1]);
        if (cell != nullptr) *cell = manager.HwndByName(ItemPointer<const char>(items.item[0]));
        return 0;
    }
    case kMessageSetWindowTitle:
        return manager.SetWindowTitle(ItemWindow(items.item[0]), ItemPointer<const char>(items.item[1]));
    case kMessageClearModified: manager.ClearModified(); return 0;
    case MessageCloseWindow: return manager.CloseWindow(0, ItemWindow(items.item[0]), items.item[1]);
    default: return manager.DispatchWindowMessage(message, items);
    }
}

// Messages whose non-zero result is the answer itself rather than an error.
bool ResultIsAnswer(int16_t message) {
    return message == MessageRunOperation || message == MessageSaveSettings ||
           message == MessageQueryModified || message == MessageObjectInUse;
}

// Messages whose failure the host shows the user: an operation, and the
// host's Copy and Print commands for a plot window.
bool ReportsFailure(int16_t message) {
    return message == MessageRunOperation || message == kMessageCopy || message == kMessagePrint;
}

}  // namespace

HMODULE OwnModule() { return gOwnModule; }

void ReplaceSavedPort(GrafPtr port) { gSavedPort = port; }

int32_t DalvexStartup(Handle recordHandle) {
    gSetForegroundColor = &SetForegroundRGB;
    BindHostRecord(recordHandle);
    gOwnModule = GetOwnModuleHandle();
    if (int32_t result = CreatePlotWindowManager()) {
        SetRecordResult(result);
        return result;
    }
    SetMessageEntry(&HostMessageEntry);
    if (HostVersion < kMinimumHostVersion) {
        SetRecordResult(kErrorHostTooOld);
        return kErrorHostTooOld;
    }
    SetPluginModeFlags(kModeFlags);
    SetRecordResult(0);
    return 0;
}

void HostMessageEntry() {
    GetPort(&gSavedPort);
    DispatchHostMessage();
    SetPort(gSavedPort);
}

int32_t DispatchHostMessage() {
    // The items are read before any request, which would overwrite them.
    const int16_t message = GetRecordMessage();
    MessageItems items{};
    for (int i = 0; i < 4; ++i) items.item[i] = GetRecordItem(i);
    int32_t result = 0;
    try {
        if (PlotWindowManager* manager = TheWindowManager()) {
            result = Route(*manager, message, items);
            if (result != 0 && !ResultIsAnswer(message)) throw result;
        }
    } catch (int32_t code) {
        // Only an operation, and the user's Copy and Print of a plot that
        // gave no picture or page, report a positive code to the host, which
        // shows its text; any other message drops it, so that no idle, menu,
        // other window or experiment message makes the host show an alert.
        result = (!ReportsFailure(message) && code > 0) ? 0 : code;
    } catch (const std::bad_alloc&) {
        // Memory refused to the plug-in's own objects is the same failure as
        // a host block refused: -2, never the 0 that would report success.
        result = kOutOfMemory;
    } catch (...) {
        MessageBeep(MB_ICONWARNING);
    }
    SetRecordResult(result);
    return result;
}

}  // namespace dalvex
