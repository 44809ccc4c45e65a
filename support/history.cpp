// History, command text and the plug-in's own indexed strings.
#include <orvik/history.h>
#include <orvik/module_window.h>

#include <cstring>

namespace {

// The buffer's size is not passed on to the lookup, so a string and its zero byte must fit in
// this.
constexpr int32_t kOwnStringBufferSize = 256;

}  // namespace

int32_t HistoryPrint(const char* text) { return HostCall1(8, text); }

void HistoryPrintResString(int32_t listID, int32_t index) {
    char text[kOwnStringBufferSize];
    GetOwnIndexedString(text, listID, index);
    HistoryPrint(text);
}

void GetOwnIndexedString(char* buffer, int32_t listID, int32_t index) {
    // Emptied first, so a lookup that writes nothing leaves a valid string.
    buffer[0] = '\0';
    GetWinIndString(GetOwnModuleHandle(), buffer, listID, index);
}

int32_t ExecuteCommandText9(const char* command) { return HostCall1(9, command); }
int32_t ExecuteCommandText(const char* command) { return HostCall1(70, command); }

int32_t SendToCommandLine(const char* command, int32_t mode) { return HostCall2(49, command, mode); }

int32_t HostRequest71() {
    // HostVersion is also 0 when the version could not be read, so an unknown host takes this
    // older route too.
    if (HostVersion < 200) return ExecuteCommandText9("");
    return HostCall0(71);
}

// Returns the code of the chosen route. A destination outside the three cases sends nothing and
// still returns 0.
int32_t DeliverDialogCommand(const char* command, int32_t destination) {
    switch (destination) {
    case kDeliverDoIt:
        return SendToCommandLine(command, kCommandLineRun);
    case kDeliverToCmdLine:
        return SendToCommandLine(command, kCommandLinePlace);
    case kDeliverToClip:
        // The clipboard gets the characters only, not the terminator.
        return SetScrapData(int32_t(std::strlen(command)), kScrapTypeText, command);
    default:
        return 0;
    }
}
