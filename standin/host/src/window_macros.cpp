#include "window_macros.h"

#include "lang/interpreter.h"

#include <orvik/host_record.h>

#include <algorithm>
#include <cstring>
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

void CollectWindowMacros(Host& host) {
    std::vector<HWND> windows;
    for (HWND child = GetTopWindow(host.ClientWindow()); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_MDICHILD) windows.push_back(child);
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
        auto& macros = host.Windows().recreationMacros;
        std::erase_if(macros, [&](const auto& m) { return SameName(m.first, key); });
        macros[key] = std::move(macro);
    }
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
