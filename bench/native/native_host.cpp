// The host services of the native benchmark build (see include/orvik_host.h).
// Blocks come from the C library, which every benchmark program tells to keep
// the memory it frees for the next blocks whatever their size (see
// KeepFreedMemory in bench_harness.h): a benchmark measures the work, not the
// first touch of fresh pages.
#include <orvik/analysis_shell.h>
#include <orvik/history.h>
#include <orvik/text_utilities.h>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

OSErr gMemError = 0;

// Fixed blocks carry their size in front, in a header that keeps the block
// aligned for any type.
struct alignas(std::max_align_t) BlockHeader {
    Size size;
};

}  // namespace

extern "C" {

Ptr NewPtr(Size size) {
    if (size < 0) {
        gMemError = memFullErr;
        return nullptr;
    }
    auto* header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + size_t(size)));
    if (header == nullptr) {
        gMemError = memFullErr;
        return nullptr;
    }
    header->size = size;
    gMemError = noErr;
    return reinterpret_cast<Ptr>(header + 1);
}

void DisposePtr(Ptr p) {
    if (p != nullptr) std::free(reinterpret_cast<BlockHeader*>(p) - 1);
}

Size GetPtrSize(Ptr p) { return p == nullptr ? 0 : (reinterpret_cast<BlockHeader*>(p) - 1)->size; }

OSErr MemError(void) { return gMemError; }

// Relocatable blocks: a master pointer to a fixed block. A block moves when
// it is resized, as an unlocked block of the host's may.
Handle NewHandle(Size size) {
    auto* master = static_cast<Ptr*>(std::malloc(sizeof(Ptr)));
    if (master == nullptr) {
        gMemError = memFullErr;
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
        gMemError = h == nullptr ? nilHandleErr : memFullErr;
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

namespace orvik::analysis {

void PrintNotice(const char* format, ...) {
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    HistoryPrint(text);
}

const char* RunningFunctionName() { return "a benchmark"; }

}  // namespace orvik::analysis

void AdvanceBusyCursor() {}
void SetNormalCursor() {}
