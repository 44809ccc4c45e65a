// Window properties: handles kept on a window under a name. A name is a
// text or an atom; an atom stands for its name (so "KT_TEObject" and the
// atom of "KT_TEObject" are one property), an integer atom for "#n". Names
// compare without case, as atoms do.
#include "user32_state.h"

#include <algorithm>
#include <strings.h>

namespace standin::win32 {

namespace {

std::string PropertyName(LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return name;
    ATOM atom = ATOM(reinterpret_cast<uintptr_t>(name));
    char text[256];
    if (atom >= 0xC000 && GlobalGetAtomNameA(atom, text, sizeof text) > 0) return text;
    return "#" + std::to_string(atom);
}

auto Find(Window& w, const std::string& name) {
    return std::find_if(w.props.begin(), w.props.end(),
                        [&](const auto& p) { return strcasecmp(p.first.c_str(), name.c_str()) == 0; });
}

}  // namespace

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

BOOL WINAPI SetPropA(HWND window, LPCSTR name, HANDLE data) {
    Window* w = LiveOrError(window);
    if (w == nullptr || name == nullptr) return FALSE;
    std::string key = PropertyName(name);
    if (auto it = Find(*w, key); it != w->props.end())
        it->second = data;
    else
        w->props.emplace_back(key, data);
    return TRUE;
}

HANDLE WINAPI GetPropA(HWND window, LPCSTR name) {
    Window* w = Live(window);
    if (w == nullptr || name == nullptr) return nullptr;
    auto it = Find(*w, PropertyName(name));
    return it == w->props.end() ? nullptr : it->second;
}

HANDLE WINAPI RemovePropA(HWND window, LPCSTR name) {
    Window* w = Live(window);
    if (w == nullptr || name == nullptr) return nullptr;
    auto it = Find(*w, PropertyName(name));
    if (it == w->props.end()) return nullptr;
    HANDLE data = it->second;
    w->props.erase(it);
    return data;
}

}  // extern "C"
