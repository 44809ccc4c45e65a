// Global memory: fixed blocks, whose handle is their address, and moveable
// blocks, whose handle stays while their bytes move.
//
// Rules: an unlocked moveable block gets a new address at every resize; a
// locked one moves only when the resize allows it (GMEM_MOVEABLE), else it
// can shrink in place but not grow. A fixed block moves only with
// GMEM_MOVEABLE, and then gets a new handle. Fresh bytes are 0xA5 unless
// GMEM_ZEROINIT asks for zeros, so that reading them uninitialised shows.
// GMEM_DDESHARE is kept with the block: those are the blocks that DDE may
// hand to another process.
#include "system_services.h"

#include <standin/win32.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace standin::win32 {

namespace {

constexpr uint8_t kFreshByte = 0xA5;
// Larger requests fail as a real system's would, rather than exhausting
// this process.
constexpr SIZE_T kLargestBlock = 0x10000000;

struct Block {
    uint8_t* data = nullptr;
    SIZE_T size = 0;
    UINT flags = 0;
    unsigned locks = 0;
    void* cell = nullptr;  // the handle of a moveable block
};

struct Memory {
    std::map<HGLOBAL, Block> blocks;
    int failCountdown = 0;
};

Memory& TheMemory() {
    static Memory memory;
    return memory;
}

bool IsMoveable(const Block& block) { return (block.flags & GMEM_MOVEABLE) != 0; }

// A new data area of `size` bytes holding the first bytes of `old`.
uint8_t* NewData(SIZE_T size, const uint8_t* old, SIZE_T oldSize, bool zero) {
    auto* data = static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1));
    if (data == nullptr) return nullptr;
    SIZE_T kept = std::min(size, oldSize);
    if (kept > 0) std::memcpy(data, old, kept);
    if (size > kept) std::memset(data + kept, zero ? 0 : kFreshByte, size - kept);
    return data;
}

// Counts an allocation down to an injected failure.
bool AllocationAllowed(SIZE_T size) {
    Memory& m = TheMemory();
    if (m.failCountdown > 0 && --m.failCountdown == 0) return false;
    return size <= kLargestBlock;
}

Block* FindBlock(HGLOBAL memory) {
    auto& blocks = TheMemory().blocks;
    auto it = blocks.find(memory);
    if (it == blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &it->second;
}

void Release(Block& block) {
    std::free(block.data);
    std::free(block.cell);
}

}  // namespace

void ResetGlobalMemory() {
    Memory& m = TheMemory();
    for (auto& [handle, block] : m.blocks) Release(block);
    m.blocks.clear();
    m.failCountdown = 0;
}

size_t GlobalBlockCount() { return TheMemory().blocks.size(); }

void FailGlobalAllocation(int count) { TheMemory().failCountdown = count > 0 ? count : 0; }

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    if (!AllocationAllowed(bytes)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Block block;
    block.flags = flags & (GMEM_MOVEABLE | GMEM_DDESHARE);
    block.size = bytes;
    block.data = NewData(bytes, nullptr, 0, (flags & GMEM_ZEROINIT) != 0);
    if (block.data != nullptr && IsMoveable(block)) block.cell = std::malloc(sizeof(void*));
    if (block.data == nullptr || (IsMoveable(block) && block.cell == nullptr)) {
        Release(block);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HGLOBAL handle = IsMoveable(block) ? block.cell : block.data;
    TheMemory().blocks[handle] = block;
    return handle;
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags) {
    Block* block = FindBlock(memory);
    if (block == nullptr) return nullptr;
    if (flags & GMEM_MODIFY) {  // changing a block's kind: nothing asks for it
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool mayMove = (flags & GMEM_MOVEABLE) || (IsMoveable(*block) && block->locks == 0);
    if (!mayMove) {
        if (bytes > block->size) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        block->size = bytes;
        return memory;
    }
    if (!AllocationAllowed(bytes)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    uint8_t* data = NewData(bytes, block->data, block->size, (flags & GMEM_ZEROINIT) != 0);
    if (data == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::free(block->data);
    block->data = data;
    block->size = bytes;
    if (IsMoveable(*block)) return memory;
    // A fixed block's handle is its address, so it changes with it.
    auto& blocks = TheMemory().blocks;
    Block moved = *block;
    blocks.erase(memory);
    blocks[moved.data] = moved;
    return moved.data;
}

LPVOID WINAPI GlobalLock(HGLOBAL memory) {
    Block* block = FindBlock(memory);
    if (block == nullptr) return nullptr;
    if (IsMoveable(*block)) ++block->locks;
    return block->data;
}

BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
    Block* block = FindBlock(memory);
    if (block == nullptr) return FALSE;
    // A fixed block is never locked; unlocking it leaves it as it is.
    if (!IsMoveable(*block)) {
        SetLastError(NO_ERROR);
        return FALSE;
    }
    if (block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (--block->locks > 0) return TRUE;
    SetLastError(NO_ERROR);
    return FALSE;
}

SIZE_T WINAPI GlobalSize(HGLOBAL memory) {
    Block* block = FindBlock(memory);
    return block == nullptr ? 0 : block->size;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
    // Windows frees a block even while it is locked.
    Block* block = FindBlock(memory);
    if (block == nullptr) return memory;
    Release(*block);
    TheMemory().blocks.erase(memory);
    return nullptr;
}

HGLOBAL WINAPI GlobalHandle(LPCVOID pointer) {
    for (auto& [handle, block] : TheMemory().blocks)
        if (block.data == pointer) return handle;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

}  // extern "C"
