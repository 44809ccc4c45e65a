#include "window_macros.h"

#include "lang/interpreter.h"

#include <orvik/host_record.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace standin {

namespace {

// Message 16 and its items: the window, the name buffer (an object name and
// its terminator), a flag that asks to skip, the cell for the text block.
constexpr int16_t kMessageRecreationMacro = 16;
constexpr size_t kWindowNameBuffer = 32;

Plugin* OwnerOf(Host& host, HWND window) {
    auto instance = reinterpret_cast<HMODULE>(uintptr_t(uint32_t(GetWindowLongA(window, GWL_HINSTANCE))));
    for (Plugin* p : host.Plugins())
        if (p->module != nullptr && p->module == instance) return p;
    return nullptr;
}

}  // namespace

std::vector<RecreationMacros::Entry>::iterator RecreationMacros::Find(const std::string& name) {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return SameName(e.first, name); });
}

void RecreationMacros::Keep(const std::string& name, std::string text) {
    auto kept = Find(name);
    if (kept == entries_.end()) {
        entries_.emplace_back(name, std::move(text));
        return;
    }
    *kept = {name, std::move(text)};
}

std::string& RecreationMacros::operator[](const std::string& name) {
    auto kept = Find(name);
    if (kept != entries_.end()) return kept->second;
    return entries_.emplace_back(name, std::string()).second;
}

const std::string& RecreationMacros::at(const std::string& name) const {
    for (const Entry& e : entries_)
        if (SameName(e.first, name)) return e.second;
    throw std::out_of_range("no recreation macro named " + name);
}

void RecreationMacros::StackLast(const std::vector<std::string>& backToFront) {
    for (const std::string& name : backToFront) {
        auto kept = Find(name);
        if (kept == entries_.end()) continue;
        Entry moved = std::move(*kept);
        entries_.erase(kept);
        entries_.push_back(std::move(moved));
    }
}

void CollectWindowMacros(Host& host) {
    std::vector<HWND> windows;
    for (HWND child = GetTopWindow(host.ClientWindow()); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_MDICHILD) windows.push_back(child);
    // Asked from the back, so that the list keeps the windows in the order
    // they were stacked.
    std::reverse(windows.begin(), windows.end());
    std::vector<std::string> stacked;
    for (HWND window : windows) {
        if (!IsWindow(window)) continue;
        Plugin* owner = OwnerOf(host, window);
        if (owner == nullptr) continue;
        // The buffer lives on the heap so that a plug-in writing past its end
        // is caught.
        std::vector<char> name(kWindowNameBuffer, '\0');
        Handle text = nullptr;
        int32_t result = host.Send(*owner, kMessageRecreationMacro,
                                   {int32_t(reinterpret_cast<uintptr_t>(window)),
                                    int32_t(reinterpret_cast<uintptr_t>(name.data())), 0,
                                    int32_t(reinterpret_cast<uintptr_t>(&text))});
        MemoryManager& memory = host.Memory();
        if (text == nullptr || !memory.IsHandle(text)) continue;
        // The block is the host's from now on.
        size_t size = size_t(memory.HandleSize(text));
        const char* bytes = *text;
        std::string macro(bytes, size_t(std::find(bytes, bytes + size, '\0') - bytes));
        memory.DisposeHandle(text);
        std::string key(name.data(), strnlen(name.data(), kWindowNameBuffer - 1));
        if (result != 0 || key.empty()) continue;
        host.Windows().recreationMacros.Keep(key, std::move(macro));
        stacked.push_back(key);
    }
    // Macros kept without a window (a window closed with its macro kept) come
    // first; the stacked windows after them, the front one last.
    host.Windows().recreationMacros.StackLast(stacked);
}

int32_t RunStoredMacro(Host& host, const std::string& macro) {
    int32_t code = host.Execute(macro).code;
    for (const std::string& name : lang::ProceduresDefinedIn(macro)) {
        int32_t called = host.Execute(name + "()").code;
        if (code == 0) code = called;
    }
    return code;
}

}  // namespace standin
