// The terminal's idle step, its transfers and its typed keys.
#include "terminal.h"

#include "srx_alerts.h"
#include "srx_errors.h"
#include "srx_resource_ids.h"
#include "srx_state.h"

#include <orvik/alerts.h>
#include <orvik/file_dialogs.h>
#include <orvik/file_paths.h>
#include <orvik/file_streams.h>
#include <orvik/history.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace srx {

namespace {

// Items of the terminal's text list.
constexpr int32_t kErrorOpeningFileText = 8;
constexpr int32_t kSendingStoppedText = 9;

constexpr char kFileFilter[] = "Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";
constexpr const char* kErrorTitle = "SRX Error";

int32_t gSendFilterIndex = 1;
int32_t gReceiveFilterIndex = 1;

void CloseTransferFile(SerialPort* port) {
    if (port->transferStream != nullptr) CloseFileStream(port->transferStream);
    port->transferStream = nullptr;
}

// Ends a port's transfer: its file closed, the port purged.
void StopTransfer(SerialPort* port) {
    port->lastReceived = 0;
    port->transferWrite = 0;
    port->transferInFlight = 0;
    const int16_t state = port->transferState;
    // The file is closed even when the port is not open, so that no
    // transfer leaves its file behind.
    if (state == kTransferSendingFile || state == kTransferReceivingFile) CloseTransferFile(port);
    if (port->open && state != kTransferNone) PurgePort(port);
    port->transferState = kTransferNone;
}

void ShowErrorOpeningFile() {
    char text[256];
    GetOwnIndexedString(text, SRX_TEXT_STRINGS, kErrorOpeningFileText);
    ShowMessageBoxOk(kErrorTitle, text);
}

// The terminal port with no transfer running, opened (with alerts); none
// otherwise.
SerialPort* IdleTerminalPort() {
    SerialPort* port = nullptr;
    if (OpenTerminalPort(&port, true) != 0 || port == nullptr) return nullptr;
    return port->transferState == kTransferNone ? port : nullptr;
}

bool WindowHasSelection(TextLocation* start) {
    TextLocation end{};
    *start = {};
    TextWindowGetSelection(State().window, start, &end);
    return !SameLocation(*start, end);
}

// Characters that arrived go in at the caret; a selection is collapsed to
// its start first, so the selected text stays after them.
void ShowIncoming(SerialPort* port) {
    // A read of the line that failed shows nothing new; the next idle
    // moment reads again.
    int32_t readError = 0;
    int32_t n = CharsAvailable(port, &readError);
    if (n <= 0) return;
    n = std::min(n, kTransferBlock);
    char text[kTransferBlock];
    ReadChars(port, text, &n);
    n = FoldLineEnds(port, text, n);
    if (n == 0) return;
    TextLocation start{};
    if (WindowHasSelection(&start)) TextWindowSetSelection(State().window, &start, &start, 0);
    TextWindowInsertText(State().window, text, n);
    TextWindowRequest515(State().window);
    State().textModified = true;
}

// A send whose block did not go out whole (a purge or Ctrl+Break ended its
// write, or it failed where another call saw it end) stops there, and says
// how much went out before that block: nothing after it is sent, so what
// arrived is a prefix of what was to be sent.
void StopSendingAfterLoss(SerialPort* port) {
    const int32_t sent = port->transferState == kTransferSendingText ? port->transferPosition - port->transferStart
                                                                      : port->transferPosition;
    StopTerminalTransfer();
    char format[256];
    GetOwnIndexedString(format, SRX_TEXT_STRINGS, kSendingStoppedText);
    char text[300];
    std::snprintf(text, sizeof text, format, long(sent));
    ShowMessageBoxOk(kErrorTitle, text);
}

// Whether the write of the last block has finished with all its bytes out,
// which then count as sent; an error ends the transfer and is shown, and so
// does a block that was lost meanwhile.
bool LastBlockSent(SerialPort* port) {
    int32_t done = 0;
    if (int32_t error = CheckWriteDone(port, &done)) {
        StopTerminalTransfer();
        ShowSrxError(error);
        return false;
    }
    if (done == 0) return false;
    if (port->transferWrite != 0) {
        if (port->lostWrite == port->transferWrite) {
            StopSendingAfterLoss(port);
            return false;
        }
        port->transferPosition += port->transferInFlight;
        port->transferCount -= port->transferInFlight;
        port->transferWrite = 0;
        port->transferInFlight = 0;
    }
    return true;
}

void SendBlock(SerialPort* port, int32_t n) {
    if (int32_t error = WritePortChars(port, port->transferBuffer, n)) {
        StopTerminalTransfer();
        ShowSrxError(error);
        return;
    }
    port->transferWrite = port->writeSerial;
    port->transferInFlight = n;
}

void SendFileStep(SerialPort* port) {
    if (!LastBlockSent(port)) return;
    if (port->transferCount <= 0) {
        StopTerminalTransfer();
        return;
    }
    int32_t n = std::min(port->transferCount, kTransferBlock);
    int32_t got = 0;
    if (ReadFileStreamSome(port->transferStream, n, port->transferBuffer, &got) != 0 || got <= 0) {
        StopTerminalTransfer();
        return;
    }
    SendBlock(port, got);
}

void ReceiveFileStep(SerialPort* port) {
    int32_t readError = 0;
    int32_t n = CharsAvailable(port, &readError);
    if (n <= 0) return;
    n = std::min(n, kTransferBlock);
    ReadChars(port, port->transferBuffer, &n);
    int32_t written = 0;
    WriteFileStream(port->transferStream, n, port->transferBuffer, &written);
    if (written < n) {
        StopTerminalTransfer();
        n = written;
    }
    port->transferCount += n;
    port->transferPosition += n;
}

void SendTextStep(SerialPort* port) {
    if (!LastBlockSent(port)) return;
    if (port->transferCount <= 0) {
        port->transferState = kTransferNone;
        return;
    }
    const int32_t n = std::min(port->transferCount, kTransferBlock);
    // Text that is no longer there (the window was edited meanwhile) ends
    // the transfer, as a file that cannot be read does: nothing stale is
    // sent.
    if (TextWindowGetText(State().window, port->transferPosition, n, port->transferBuffer) != 0) {
        StopTerminalTransfer();
        return;
    }
    SendBlock(port, n);
}

}  // namespace

int32_t OpenTerminalPort(SerialPort** port, bool alert) {
    *port = TerminalPort();
    if (*port == nullptr) {
        if (alert) ShowSrxError(kNoTerminalPort);
        return kNoTerminalPort;
    }
    if ((*port)->open) return 0;
    int32_t error = OpenPortByName((*port)->name, port);
    if (error != 0 && alert) ShowSrxError(error);
    return error;
}

void TerminalPump() {
    SerialPort* port = TerminalPort();
    if (port == nullptr || !port->open) return;
    switch (port->transferState) {
    case kTransferNone: ShowIncoming(port); break;
    case kTransferSendingFile: SendFileStep(port); break;
    case kTransferReceivingFile: ReceiveFileStep(port); break;
    case kTransferSendingText: SendTextStep(port); break;
    default: break;
    }
}

void StopTerminalTransfer() {
    if (SerialPort* port = TerminalPort()) StopTransfer(port);
}

void StopPortTransfer(SerialPort* port) {
    if (port != nullptr) StopTransfer(port);
}

void StopEveryTransfer() {
    StopTerminalTransfer();
    for (SerialPort* port = FirstPort(); port != nullptr; port = port->next)
        if (port->transferState != kTransferNone) StopTransfer(port);
}

void StartSendFile() {
    SerialPort* port = IdleTerminalPort();
    if (port == nullptr) return;
    char path[MAX_PATH + 1] = "";
    if (QelOpenFileDialog("Choose file to send", kFileFilter, &gSendFilterIndex, "", path) != 0) return;
    port->transferPosition = 0;
    int32_t error = OpenFileStream(path, 0, &port->transferStream);
    if (error == 0) error = GetFileStreamSize(port->transferStream, &port->transferCount);
    if (error != 0) {
        CloseTransferFile(port);
        ShowErrorOpeningFile();
        return;
    }
    port->lastReceived = 0;
    port->transferState = kTransferSendingFile;
}

void StartReceiveFile() {
    SerialPort* port = IdleTerminalPort();
    if (port == nullptr) return;
    char path[MAX_PATH + 1] = "";
    if (QelSaveFileDialog("Name of file to create", kFileFilter, &gReceiveFilterIndex, "", "txt", path) != 0)
        return;
    int32_t error = CreateEmptyFile(path, 1, MakeResType("ORV0"), MakeResType("TEXT"));
    port->transferPosition = 0;
    port->transferCount = 0;
    if (error == 0) error = OpenFileStream(path, 1, &port->transferStream);
    if (error != 0) {
        CloseTransferFile(port);
        ShowErrorOpeningFile();
        return;
    }
    port->lastReceived = 0;
    port->transferState = kTransferReceivingFile;
}

void StartSendText() {
    SerialPort* port = IdleTerminalPort();
    if (port == nullptr) return;
    TextLocation start{};
    if (WindowHasSelection(&start)) {
        port->transferPosition = TextWindowSelectionStart(State().window);
        port->transferCount = TextWindowSelectionLength(State().window);
    } else {
        port->transferPosition = 0;
        port->transferCount = TextWindowTextLength(State().window);
    }
    if (port->transferCount <= 0) return;
    port->transferStart = port->transferPosition;
    port->lastReceived = 0;
    port->transferState = kTransferSendingText;
}

int32_t FoldLineEnds(SerialPort* port, char* text, int32_t length) {
    int32_t kept = 0;
    for (int32_t i = 0; i < length; ++i) {
        const char c = text[i];
        const char before = port->lastReceived;
        port->lastReceived = c;
        if (c != '\n') text[kept++] = c;
        else if (before != '\r') text[kept++] = '\r';
    }
    return kept;
}

void SubclassTerminalWindow() {
    HWND window = State().windowHandle;
    if (window == nullptr || State().previousWindowProc != nullptr) return;
    State().previousWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongA(window, GWL_WNDPROC, LONG(reinterpret_cast<LONG_PTR>(&TerminalKeyProc))));
}

void RestoreTerminalWindow() {
    if (State().previousWindowProc == nullptr) return;
    SetWindowLongA(State().windowHandle, GWL_WNDPROC, LONG(reinterpret_cast<LONG_PTR>(State().previousWindowProc)));
    State().previousWindowProc = nullptr;
}

LRESULT CALLBACK TerminalKeyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CHAR) return CallWindowProcA(State().previousWindowProc, window, message, wParam, lParam);
    SerialPort* port = TerminalPort();
    // A port that cannot be had swallows the key, and says why, as sending
    // a file through it does.
    if (port != nullptr && OpenTerminalPort(&port, true) != 0) return 0;
    if (port == nullptr || port->echo == 1) {
        CallWindowProcA(State().previousWindowProc, window, message, wParam, lParam);
        State().textModified = true;
    }
    if (port != nullptr) {
        char keys[2] = {char(wParam), 0};
        int32_t count = 1;
        if (keys[0] == '\r') {
            if (port->terminalEol == kEolLf) keys[0] = '\n';
            else if (port->terminalEol == kEolCrLf) keys[1] = '\n', count = 2;
        }
        if (int32_t error = WriteWithTimeout(port, keys, &count, 0)) ShowSrxError(error);
    }
    return 0;
}

}  // namespace srx
