// The host services of the native benchmark build (see include/orvik_host.h).
#include <orvik/history.h>
#include <orvik/text_utilities.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>

namespace {

OSErr gMemError = 0;

// Fixed blocks carry their size (and the size they were made with) in front.
struct BlockHeader {
    Size size;
    Size padding;
    size_t capacity;
};

// Large blocks given back are kept for the next ones, as a host's heap keeps
// its memory: a benchmark measures the work, not the first touch of fresh
// pages, which on some machines costs more than the work itself.
constexpr size_t kKeptBlockBytes = 1 << 20;
constexpr int kKeptBlocks = 8;
BlockHeader* gKept[kKeptBlocks] = {};

BlockHeader* TakeKept(size_t bytes) {
    int best = -1;
    for (int i = 0; i < kKeptBlocks; ++i)
        if (gKept[i] != nullptr && gKept[i]->capacity >= bytes &&
            (best < 0 || gKept[i]->capacity < gKept[best]->capacity))
            best = i;
    if (best < 0) return nullptr;
    BlockHeader* header = gKept[best];
    gKept[best] = nullptr;
    return header;
}

bool Keep(BlockHeader* header) {
    if (header->capacity < kKeptBlockBytes) return false;
    for (BlockHeader*& slot : gKept)
        if (slot == nullptr) {
            slot = header;
            return true;
        }
    return false;
}

}  // namespace

extern "C" {

Ptr NewPtr(Size size) {
    if (size < 0) {
        gMemError = -108;
        return nullptr;
    }
    BlockHeader* header = TakeKept(size_t(size));
    if (header != nullptr) {
        std::memset(header + 1, 0, size_t(size));
    } else {
        header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + size_t(size)));
        if (header == nullptr) {
            gMemError = -108;
            return nullptr;
        }
        header->capacity = size_t(size);
    }
    header->size = size;
    gMemError = 0;
    return reinterpret_cast<Ptr>(header + 1);
}

void DisposePtr(Ptr p) {
    if (p == nullptr) return;
    BlockHeader* header = reinterpret_cast<BlockHeader*>(p) - 1;
    if (!Keep(header)) std::free(header);
}

Size GetPtrSize(Ptr p) { return p == nullptr ? 0 : (reinterpret_cast<BlockHeader*>(p) - 1)->size; }

OSErr MemError(void) { return gMemError; }

// Relocatable blocks: a master pointer to a fixed block; nothing ever moves.
Handle NewHandle(Size size) {
    auto* master = static_cast<Ptr*>(std::malloc(sizeof(Ptr)));
    if (master == nullptr) {
        gMemError = -108;
        return nullptr;
    }
    *master = NewPtr(size);
    if (*master == nullptr) {
        std::free(master);
        return nullptr;
    }
    return master;
}

void DisposeHandle(Handle h) {
    if (h == nullptr) return;
    DisposePtr(*h);
    std::free(h);
}

Size GetHandleSize(Handle h) { return h == nullptr ? 0 : GetPtrSize(*h); }

void SetHandleSize(Handle h, Size size) {
    if (h == nullptr || size < 0) {
        gMemError = h == nullptr ? -109 : -108;
        return;
    }
    const Size old = GetPtrSize(*h);
    Ptr moved = NewPtr(size);
    if (moved == nullptr) return;
    std::memcpy(moved, *h, size_t(std::min(old, size)));
    DisposePtr(*h);
    *h = moved;
}

void HLock(Handle) {}
void HUnlock(Handle) {}
SignedByte HGetState(Handle) { return 0; }
void HSetState(Handle, SignedByte) {}
void MoveHHi(Handle) {}

}  // extern "C"

void HistoryPrint(const char* text) {
    // A notice in a benchmark means its input is wrong: show it.
    if (std::getenv("ORVIK_BENCH_QUIET") == nullptr) std::fprintf(stderr, "history: %s\n", text);
}

int32_t PollHostAbort() { return 0; }
