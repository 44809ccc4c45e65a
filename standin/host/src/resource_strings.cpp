// A module's own string lists ('STR#' resources).
#include <standin/host.h>

#include "request_families.h"

namespace {

// A string-list item is at most 255 characters.
constexpr size_t kIndexedStringBuffer = 256;

}  // namespace

extern "C" void GetWinIndString(HMODULE module, char* buffer, int32_t listID, int32_t index) {
    if (buffer == nullptr || index < 1) return;
    HRSRC r = FindResourceA(module, MAKEINTRESOURCE(listID), "STR#");
    if (r == nullptr) return;
    auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, r)));
    if (data == nullptr) return;
    std::vector<std::string> items = orvik::ReadStringList({data, SizeofResource(module, r)});
    if (size_t(index) > items.size()) return;
    standin::CopyText(buffer, items[size_t(index) - 1], kIndexedStringBuffer);
}
