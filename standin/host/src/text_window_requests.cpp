// Requests 514 to 562: the text windows plug-ins ask the host for. Making
// and disposing them, their text, selection and status area, their records
// in the experiment and the host's file dialogs for them have effects here;
// the other codes of the family are only logged (and answered with the
// scripted answer, 0 unless set).
#include "host_codes.h"
#include "request_families.h"

#include <standin/host_text_windows.h>

#include <windows.h>

#include <cstring>

namespace standin {

namespace {

using orvik::Result;

// A selection location as plug-ins pass it: a 32-bit offset and a 16-bit
// field that the host leaves 0.
#pragma pack(push, 1)
struct Location {
    int32_t offset;
    int16_t detail;
};
#pragma pack(pop)
static_assert(sizeof(Location) == 6);

constexpr OSType kAnyType = MakeResType("????");

std::string FilterFor(OSType type) {
    std::string filter;
    std::string patterns = type == kAnyType ? std::string() : PatternsForType(type);
    if (!patterns.empty()) {
        filter += TypeText(type) + " Files (" + patterns + ")";
        filter.push_back('\0');
        filter += patterns;
        filter.push_back('\0');
    }
    filter += "All Files (*.*)";
    filter.push_back('\0');
    filter += "*.*";
    filter.push_back('\0');
    filter.push_back('\0');
    return filter;
}

// The host's file dialog over its client window: the chosen Windows path,
// or -1 when the user cancelled (or the dialog failed).
Result<std::string> AskForFile(bool save, const char* prompt, OSType type) {
    std::string filter = FilterFor(type);
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = TheHost().ClientWindow();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = prompt;
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    if (!(save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn))) return orvik::Err(-1);
    return std::string(file);
}

Result<std::string> ReadWholeFile(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return orvik::Err(QZGetLastError());
    std::string text;
    char buffer[4096];
    DWORD n = 0;
    int32_t error = 0;
    for (;;) {
        if (!ReadFile(h, buffer, sizeof buffer, &n, nullptr)) {
            error = QZGetLastError();
            break;
        }
        if (n == 0) break;
        text.append(buffer, n);
    }
    CloseHandle(h);
    if (error != 0) return orvik::Err(error);
    return text;
}

int32_t WriteWholeFile(const std::string& path, const std::string& text) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return QZGetLastError();
    DWORD written = 0;
    int32_t error = 0;
    if (!WriteFile(h, text.data(), DWORD(text.size()), &written, nullptr)) error = QZGetLastError();
    else if (written != text.size()) error = dskFulErr;
    if (!CloseHandle(h) && error == 0) error = QZGetLastError();
    return error;
}

// Registers a handler that first finds the window of item 0 (2016 when it
// is not a text window of the asking plug-in).
void OnWindow(Host& host, int code, std::function<void(RequestCall&, HostTextWindow&)> act) {
    host.SetRequestHandler(code, [&host, act](RequestCall& call) {
        HostTextWindow* w = host.TextWindows().Find(call.Pointer<void>(0));
        if (w == nullptr || w->plugin != &call.plugin) {
            call.result = kHostNotATextWindow;
            return;
        }
        act(call, *w);
    });
}

}  // namespace

void RegisterTextWindowRequests(Host& host) {
    // 562: title, HostRect pointer, reference out, window handle out.
    host.SetRequestHandler(562, [&host](RequestCall& call) {
        auto* reference = call.Pointer<void*>(2);
        auto* window = call.Pointer<HWND>(3);
        const auto* rect = call.Pointer<const HostRect>(1);
        if (reference != nullptr) *reference = nullptr;
        if (window != nullptr) *window = nullptr;
        if (reference == nullptr || window == nullptr || rect == nullptr) {
            call.result = kHostBadArgument;
            return;
        }
        HostTextWindow* made = host.TextWindows().Create(call.plugin, call.Text(0) ? call.Text(0) : "", *rect);
        if (made == nullptr) {
            call.result = kHostOutOfMemory;
            return;
        }
        *reference = made->Reference();
        *window = made->window;
    });
    OnWindow(host, 514, [&host](RequestCall&, HostTextWindow& w) { host.TextWindows().Dispose(&w); });
    OnWindow(host, 526, [](RequestCall&, HostTextWindow& w) { ++w.idles; });
    // 533: text, length: in at the caret, as typed.
    OnWindow(host, 533, [](RequestCall& call, HostTextWindow& w) {
        const int32_t length = call.Int(2);
        if (length < 0 || (length > 0 && call.Text(1) == nullptr)) {
            call.result = kHostBadArgument;
            return;
        }
        HostTextWindows::Type(w, std::string_view(call.Text(1), size_t(length)));
    });
    OnWindow(host, 540, [](RequestCall& call, HostTextWindow& w) { call.result = int32_t(w.text.size()); });
    OnWindow(host, 542, [](RequestCall& call, HostTextWindow& w) {
        call.result = std::min(w.selectionStart, w.selectionEnd);
    });
    OnWindow(host, 544, [](RequestCall& call, HostTextWindow& w) {
        call.result = std::abs(w.selectionEnd - w.selectionStart);
    });
    // 546: start, count, buffer; the range must lie inside the text.
    OnWindow(host, 546, [](RequestCall& call, HostTextWindow& w) {
        const int32_t start = call.Int(1);
        const int32_t count = call.Int(2);
        char* buffer = call.Pointer<char>(3);
        if (start < 0 || count < 0 || int64_t(start) + count > int64_t(w.text.size())) {
            call.result = kHostIndexOutOfRange;
            return;
        }
        if (count > 0 && buffer == nullptr) {
            call.result = kHostBadArgument;
            return;
        }
        if (count > 0) std::memcpy(buffer, w.text.data() + start, size_t(count));
    });
    // 547: record name, experiment: the stored text replaces the window's;
    // without a record the text stays.
    OnWindow(host, 547, [&host](RequestCall& call, HostTextWindow& w) {
        const char* name = call.Text(1);
        if (name == nullptr) {
            call.result = kHostBadArgument;
            return;
        }
        auto& records = host.Experiment().textWindows;
        auto plugin = records.find(call.plugin.name);
        if (plugin == records.end()) return;
        auto record = plugin->second.find(name);
        if (record == plugin->second.end()) return;
        w.text = record->second;
        w.selectionStart = w.selectionEnd = 0;
    });
    // 548: record name, experiment, 1: the text goes into the experiment.
    OnWindow(host, 548, [&host](RequestCall& call, HostTextWindow& w) {
        const char* name = call.Text(1);
        if (name == nullptr) {
            call.result = kHostBadArgument;
            return;
        }
        host.Experiment().textWindows[call.plugin.name][name] = w.text;
    });
    // 549: prompt, pointer to the file type, 1: the chosen file's text goes
    // in at the caret.
    OnWindow(host, 549, [](RequestCall& call, HostTextWindow& w) {
        const auto* type = call.Pointer<const OSType>(2);
        Result<std::string> path = AskForFile(false, call.Text(1), type != nullptr ? *type : kAnyType);
        if (!path) {
            call.result = path.error();
            return;
        }
        Result<std::string> text = ReadWholeFile(*path);
        if (!text) {
            call.result = text.error();
            return;
        }
        HostTextWindows::Type(w, *text);
    });
    // 550: prompt, file type, 1: the whole text is written to the file.
    OnWindow(host, 550, [](RequestCall& call, HostTextWindow& w) {
        Result<std::string> path = AskForFile(true, call.Text(1), OSType(call.Item(2)));
        if (!path) {
            call.result = path.error();
            return;
        }
        call.result = WriteWholeFile(*path, w.text);
    });
    // 554: start and end locations out.
    OnWindow(host, 554, [](RequestCall& call, HostTextWindow& w) {
        auto* start = call.Pointer<Location>(1);
        auto* end = call.Pointer<Location>(2);
        if (start == nullptr || end == nullptr) {
            call.result = kHostBadArgument;
            return;
        }
        *start = {std::min(w.selectionStart, w.selectionEnd), 0};
        *end = {std::max(w.selectionStart, w.selectionEnd), 0};
    });
    // 555: start and end locations, 0: the new selection (offsets only).
    OnWindow(host, 555, [](RequestCall& call, HostTextWindow& w) {
        const auto* start = call.Pointer<const Location>(1);
        const auto* end = call.Pointer<const Location>(2);
        if (start == nullptr || end == nullptr) {
            call.result = kHostBadArgument;
            return;
        }
        const int32_t size = int32_t(w.text.size());
        if (start->offset < 0 || end->offset < start->offset || end->offset > size) {
            call.result = kHostIndexOutOfRange;
            return;
        }
        w.selectionStart = start->offset;
        w.selectionEnd = end->offset;
    });
    // 558: text, none, width (-1 keeps it).
    OnWindow(host, 558, [](RequestCall& call, HostTextWindow& w) {
        w.status = call.Text(1) != nullptr ? call.Text(1) : "";
        if (call.Int(3) != -1) w.statusWidth = call.Int(3);
    });
}

}  // namespace standin
