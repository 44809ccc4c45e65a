// Running an operation, and CreateVelmar.
#include "operations.h"

#include "dalvex_errors.h"
#include "keyword_parser.h"
#include "plot_window.h"
#include "plot_window_manager.h"

#include <orvik/command_line.h>
#include <orvik/text_utilities.h>
#include <orvik/variables.h>

namespace dalvex {

namespace {

// A flag's number truncated toward zero, keeping the low 32 bits of the
// 64-bit integer; NaN and numbers beyond 64 bits give 0.
int32_t TruncatedFlagNumber(double value) {
    if (!(value >= -0x1p63 && value < 0x1p63)) return 0;
    return int32_t(uint32_t(uint64_t(int64_t(value))));
}

}  // namespace

int32_t RunOperation(PlotWindowManager& manager, int32_t index) {
    GrafPtr remembered = nullptr;
    GetPort(&remembered);
    AdvanceBusyCursor();
    manager.SelectCurrent();
    if (PlotWindow* current = CurrentWindow()) SetPort(current->Port());
    int32_t result = kUnknownOperation;
    switch (index) {
    case kCreateVelmar: result = CreateVelmar(manager); break;
    case kModifyVelmar: result = ModifyVelmar(); break;
    case kGetVelmar: result = GetVelmar(); break;
    case kExportVelmar: result = ExportVelmar(); break;
    case kPrintVelmar: result = PrintVelmar(); break;
    default: break;
    }
    SetNormalCursor();
    SetPort(remembered);
    return result;
}

int32_t CreateVelmar(PlotWindowManager& manager) {
    char name[kNameBufferSize] = "";
    char title[kTitleBufferSize] = "";
    int32_t quietClose = 0;
    int32_t flagResult = 0;
    for (;;) {
        const int32_t flag = GetNextFlag("NTK");
        if (flag == 0) break;
        if (flag < 0) return kBadFlags;
        if (PeekNextSymbol() != '=') continue;
        TakeNextSymbol();
        // Every value read decides the flag result anew; a failed one does
        // not end the loop.
        switch (flag) {
        case 'N': flagResult = GetNameArgument(name); break;
        case 'T': flagResult = GetStringArgument(title); break;
        case 'K': {
            double value = 0;
            flagResult = GetFlagNumberValue(&value);
            if (flagResult == 0) quietClose = TruncatedFlagNumber(value);
            break;
        }
        default: break;
        }
    }

    int32_t result;
    if (flagResult != 0 || (name[0] == '\0' && title[0] == '\0'))
        result = manager.CreateWindow(nullptr, nullptr, 0);
    else
        result = manager.CreateWindow(name[0] ? name : nullptr, title[0] ? title : nullptr, 0);

    if (quietClose != 0)
        if (PlotWindow* window = CurrentWindow()) window->settings.closeQuietly = uint8_t(quietClose);
    return flagResult != 0 ? flagResult : result;
}

int32_t ModifyVelmar() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return kErrorNotInitialized;
    const int32_t result = window->ParseKeywords(kModifyMode);
    // QUIT may have closed the window and made another current; after
    // FRONTWINDOW none is. Whatever the keywords gave, the window is changed.
    if (PlotWindow* current = CurrentWindow()) current->modified = 1;
    return result;
}

int32_t GetVelmar() {
    PlotWindow* window = CurrentWindow();
    // Without a window S_Value is set to "", and its refusal (a wave or a
    // data folder of that name) is the command's, as with a window.
    if (window == nullptr) return SetOrMakeStringVariable("S_Value", "", 0);
    return window->ParseKeywords(kGetMode);
}

int32_t ExportVelmar() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return kErrorNotInitialized;
    return window->ParseKeywords(kExportMode);
}

int32_t PrintVelmar() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return kErrorNotInitialized;
    int32_t copies = 1;
    for (;;) {
        const int32_t flag = GetNextFlag("C");
        if (flag == 0) break;
        // A flag the host rejects prints nothing, quietly.
        if (flag < 0) return 0;
        if (PeekNextSymbol() != '=') continue;
        TakeNextSymbol();
        // The copy count is read as every integer of a command is: NaN, an
        // infinity or a number past 32 bits is refused, and nothing printed.
        int32_t n = 0;
        if (const int32_t code = GetLongArgument(&n)) return code;
        if (n > 0) copies = n;
    }
    // A page that could not be printed is the command's failure.
    window->printCopies = copies;
    const int32_t result = window->Print(1);
    window->printCopies = 0;
    return result;
}

}  // namespace dalvex
