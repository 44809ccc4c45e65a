// DDE lParam values. ACK, ADVISE, DATA and POKE carry two full values (a
// status or handle and an item atom), packed into a small shareable global
// block whose handle is the lParam; the other messages put two 16-bit
// values in the lParam's halves, and EXECUTE its command handle whole.
//
// Because a packed lParam is a global block, whatever carries DDE messages
// to another process can unpack it, carry the two values (and the block a
// handle among them names) and pack them again on the other side.
#include "system_services.h"

#include <standin/win32.h>

#include <cstring>

namespace {

constexpr UINT kPackedBlockFlags = GMEM_MOVEABLE | GMEM_DDESHARE;
constexpr SIZE_T kPackedSize = 2 * sizeof(UINT_PTR);

bool IsPacked(UINT message) {
    return message == WM_DDE_ACK || message == WM_DDE_ADVISE || message == WM_DDE_DATA ||
           message == WM_DDE_POKE;
}

LPARAM MakeLParam(UINT_PTR low, UINT_PTR high) {
    return LPARAM((ULONG_PTR(WORD(high)) << 16) | WORD(low));
}

bool WritePair(HGLOBAL block, UINT_PTR low, UINT_PTR high) {
    auto* pair = static_cast<UINT_PTR*>(GlobalLock(block));
    if (pair == nullptr) return false;
    pair[0] = low;
    pair[1] = high;
    GlobalUnlock(block);
    return true;
}

}  // namespace

extern "C" {

LPARAM WINAPI PackDDElParam(UINT message, UINT_PTR low, UINT_PTR high) {
    if (message == WM_DDE_EXECUTE) return LPARAM(high);
    if (!IsPacked(message)) return MakeLParam(low, high);
    HGLOBAL block = GlobalAlloc(kPackedBlockFlags, kPackedSize);
    if (block == nullptr) return 0;
    WritePair(block, low, high);
    return reinterpret_cast<LPARAM>(block);
}

BOOL WINAPI UnpackDDElParam(UINT message, LPARAM lParam, PUINT_PTR low, PUINT_PTR high) {
    UINT_PTR values[2] = {0, 0};
    if (message == WM_DDE_EXECUTE) {
        values[1] = UINT_PTR(lParam);
    } else if (!IsPacked(message)) {
        values[0] = LOWORD(lParam);
        values[1] = HIWORD(lParam);
    } else {
        HGLOBAL block = reinterpret_cast<HGLOBAL>(lParam);
        if (GlobalSize(block) < kPackedSize) return FALSE;
        auto* pair = static_cast<const UINT_PTR*>(GlobalLock(block));
        if (pair == nullptr) return FALSE;
        std::memcpy(values, pair, sizeof values);
        GlobalUnlock(block);
    }
    if (low != nullptr) *low = values[0];
    if (high != nullptr) *high = values[1];
    return TRUE;
}

BOOL WINAPI FreeDDElParam(UINT message, LPARAM lParam) {
    if (!IsPacked(message)) return TRUE;
    return GlobalFree(reinterpret_cast<HGLOBAL>(lParam)) == nullptr;
}

LPARAM WINAPI ReuseDDElParam(LPARAM lParam, UINT messageIn, UINT messageOut, UINT_PTR low,
                             UINT_PTR high) {
    if (IsPacked(messageIn) && IsPacked(messageOut)) {
        HGLOBAL block = reinterpret_cast<HGLOBAL>(lParam);
        if (GlobalSize(block) < kPackedSize || !WritePair(block, low, high)) return 0;
        return lParam;
    }
    if (IsPacked(messageIn)) FreeDDElParam(messageIn, lParam);
    return PackDDElParam(messageOut, low, high);
}

}  // extern "C"
