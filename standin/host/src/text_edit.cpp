// Text editing over the Windows Edit class: each record is an edit window
// inside the current port's window, and every change goes through the
// window's own messages, so the record and the window never disagree.
// Typed keys go straight to the Edit class's procedure: a plug-in that
// subclasses the window to route typing through itself calls TEKey from
// there, and must not see the key again.
#include <orvik_host_textedit.h>

#include <standin/host.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace standin {

namespace {

// The host's font has a fixed advance; a click finds its character by it.
constexpr int kCharacterWidth = 6;
// Mac key codes that move the caret.
constexpr int16_t kLeftArrow = 28;
constexpr int16_t kRightArrow = 29;
constexpr int16_t kBackspace = 8;

TextEditRecord* RecordOf(TEHandle te) {
    auto& records = TheHost().Toolbox().textEdits;
    auto it = records.find(te);
    if (it == records.end() || !IsWindow(te)) return nullptr;
    return &it->second;
}

// The window drawing goes to: the current port's (none for an offscreen
// or picture port).
HWND PortWindow() {
    GrafPtr port = nullptr;
    GetPort(&port);
    HWND window = port ? GetHWNDFromWindowPtr(port) : nullptr;
    return IsWindow(window) ? window : nullptr;
}

std::string TextOf(TEHandle te) {
    int length = GetWindowTextLengthA(te);
    std::string text(size_t(length) + 1, '\0');
    GetWindowTextA(te, text.data(), length + 1);
    text.resize(size_t(length));
    return text;
}

void Selection(TEHandle te, size_t& start, size_t& end) {
    DWORD s = 0, e = 0;
    SendMessageA(te, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = s;
    end = e;
}

// The Edit class's own procedure, past any subclassing.
LRESULT EditClassMessage(TEHandle te, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDCLASSA edit{};
    if (!GetClassInfoA(nullptr, "Edit", &edit)) return 0;
    return CallWindowProcA(edit.lpfnWndProc, te, message, wParam, lParam);
}

void ReplaceSelection(TEHandle te, const std::string& text) {
    SendMessageA(te, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void CopySelection(TEHandle te) {
    size_t start, end;
    Selection(te, start, end);
    std::string text = TextOf(te).substr(start, end - start);
    SetScrapData(int32_t(text.size()), kScrapTypeText, text.data());
}

}  // namespace

}  // namespace standin

using standin::RecordOf;
using standin::TextEditRecord;
using standin::TheHost;

extern "C" {

TEHandle TENew(const HostRect* destRect, const HostRect* viewRect) {
    HWND parent = standin::PortWindow();
    if (parent == nullptr || destRect == nullptr || viewRect == nullptr) return nullptr;
    standin::Host& host = TheHost();
    // The record's own memory: when the host has none, there is no record.
    Handle block = host.Memory().NewHandle(64);
    if (block == nullptr) return nullptr;
    RECT view, destination;
    view = standin::WinRect(*viewRect);
    destination = standin::WinRect(*destRect);
    HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, view.left, view.top,
                                view.right - view.left, view.bottom - view.top, parent, nullptr,
                                reinterpret_cast<HINSTANCE>(GetWindowLongA(parent, GWL_HINSTANCE)), nullptr);
    if (edit == nullptr) {
        host.Memory().DisposeHandle(block);
        return nullptr;
    }
    TextEditRecord& record = host.Toolbox().textEdits[edit];
    record = {};
    record.block = block;
    record.destination = destination;
    record.view = view;
    return edit;
}

void TEDispose(TEHandle te) {
    auto& records = TheHost().Toolbox().textEdits;
    auto it = records.find(te);
    if (it == records.end()) return;
    if (TheHost().Memory().IsHandle(it->second.block)) TheHost().Memory().DisposeHandle(it->second.block);
    records.erase(it);
    if (IsWindow(te)) DestroyWindow(te);
}

void TESetText(const void* text, int32_t length, TEHandle te) {
    if (RecordOf(te) == nullptr) return;
    std::string value;
    if (text != nullptr && length > 0) {
        const char* bytes = static_cast<const char*>(text);
        value.assign(bytes, strnlen(bytes, size_t(length)));
    }
    SetWindowTextA(te, value.c_str());
}

Handle TEGetTextHandleCopy(TEHandle te) {
    if (RecordOf(te) == nullptr) return nullptr;
    std::string text = standin::TextOf(te);
    Handle copy = NewHandle(Size(text.size()));
    if (copy != nullptr && !text.empty()) std::memcpy(*copy, text.data(), text.size());
    return copy;
}

int32_t TEGetLength(TEHandle te) { return RecordOf(te) ? GetWindowTextLengthA(te) : 0; }

void TESetSelect(int32_t start, int32_t end, TEHandle te) {
    TextEditRecord* record = RecordOf(te);
    if (record == nullptr) return;
    int32_t length = GetWindowTextLengthA(te);
    start = std::clamp(start, 0, length);
    end = std::clamp(end, 0, length);
    SendMessageA(te, EM_SETSEL, WPARAM(start), LPARAM(end));
    record->anchor = size_t(std::min(start, end));
}

void TEKey(int16_t key, TEHandle te) {
    TextEditRecord* record = RecordOf(te);
    if (record == nullptr) return;
    size_t start, end;
    standin::Selection(te, start, end);
    size_t length = size_t(GetWindowTextLengthA(te));
    if (key == standin::kLeftArrow || key == standin::kRightArrow) {
        size_t caret = key == standin::kLeftArrow ? (start == end && start > 0 ? start - 1 : start)
                                                  : (start == end && end < length ? end + 1 : end);
        SendMessageA(te, EM_SETSEL, caret, caret);
        record->anchor = caret;
        return;
    }
    standin::EditClassMessage(te, WM_CHAR, WPARAM(uint8_t(key == standin::kBackspace ? '\b' : char(key))), 1);
}

void TEClick(Point where, int16_t extend, TEHandle te) {
    TextEditRecord* record = RecordOf(te);
    if (record == nullptr) return;
    int32_t length = GetWindowTextLengthA(te);
    // The text starts at the view's left edge.
    int32_t offset = (where.h - record->view.left + standin::kCharacterWidth / 2) / standin::kCharacterWidth;
    size_t at = size_t(std::clamp(offset, 0, length));
    if (!extend) record->anchor = at;
    SendMessageA(te, EM_SETSEL, std::min(record->anchor, at), std::max(record->anchor, at));
}

void TEDelete(TEHandle te) {
    if (RecordOf(te) != nullptr) standin::ReplaceSelection(te, "");
}

void TECut(TEHandle te) {
    if (RecordOf(te) == nullptr) return;
    standin::CopySelection(te);
    standin::ReplaceSelection(te, "");
}

void TECopy(TEHandle te) {
    if (RecordOf(te) != nullptr) standin::CopySelection(te);
}

void TEPaste(TEHandle te) {
    if (RecordOf(te) == nullptr) return;
    const standin::Clipboard& scrap = TheHost().Scrap();
    if (!scrap.holdsData || scrap.type != kScrapTypeText) return;
    std::string text(scrap.data.begin(), scrap.data.end());
    standin::ReplaceSelection(te, text.c_str());
}

OSErr TEToScrap(void) { return noErr; }
OSErr TEFromScrap(void) { return noErr; }

void TEActivate(TEHandle te) {
    if (TextEditRecord* record = RecordOf(te)) record->active = true;
}

void TEDeactivate(TEHandle te) {
    if (TextEditRecord* record = RecordOf(te)) record->active = false;
}

void TEIdle(TEHandle te) {
    TextEditRecord* record = RecordOf(te);
    if (record != nullptr && record->active) ++record->idleCalls;
}

void TEUpdate(const HostRect*, TEHandle te) {
    TextEditRecord* record = RecordOf(te);
    if (record == nullptr) return;
    ++record->updates;
    InvalidateRect(te, nullptr, TRUE);
}

void TEAutoView(int16_t autoView, TEHandle te) {
    if (TextEditRecord* record = RecordOf(te)) record->autoView = autoView != 0;
}

void TECalText(TEHandle) {
    // One line, nothing wraps: there is nothing to lay out again.
}

}  // extern "C"
