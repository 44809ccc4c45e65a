// The host's memory manager: relocatable blocks reached through master
// pointers, fixed blocks, and the toolbox routines over them.
//
// Every block lives in its own heap allocation, so the sanitizer sees any
// access past its end. An unlocked block gets a new address whenever it is
// resized (and, in scramble mode, at every request): a pointer kept across
// such an event reads freed memory and is reported.
#include <standin/host.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORVIK_HIDE_BLOCK(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ORVIK_SHOW_BLOCK(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ORVIK_HIDE_BLOCK(p, n) ((void)(p), (void)(n))
#define ORVIK_SHOW_BLOCK(p, n) ((void)(p), (void)(n))
#endif

namespace standin {

struct MemoryManager::Master {
    char* data = nullptr;  // the master pointer: a Handle points here
    int32_t size = 0;
    int8_t state = 0;
};

namespace {
constexpr int8_t kLocked = int8_t(0x80);
constexpr size_t kChunk = 512;
// What the host's non-relocatable blocks hold together at most: a 32-bit
// host has no more to give. A request beyond it (a plug-in's work storage
// for a problem far too large) is refused with memFullErr, as the host
// refuses it, instead of ending the process that stands in for the host.
constexpr int64_t kPtrMemory = int64_t(1) << 30;

// Large fixed blocks disposed of, kept for the next request of the same
// size: a plot window's work storage is asked for anew with every window.
// Blocks this large the allocator maps afresh from the system each time,
// and where a 32-bit process's mappings are placed by a cursor that does
// not come back to freed space (a user-mode emulator), a new mapping per
// window walks through the address space until none is left. A kept block
// is hidden from the sanitizer until it is handed out again, so that a
// pointer kept past DisposePtr is still caught.
class KeptBlocks {
public:
    static constexpr size_t kSmallest = 64 * 1024;
    static constexpr size_t kMostKept = 64u * 1024 * 1024;

    // A zeroed block of that size, or null.
    char* Take(size_t bytes) {
        if (bytes < kSmallest) return nullptr;
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
            if (it->bytes != bytes) continue;
            char* block = it->block;
            blocks_.erase(std::next(it).base());
            kept_ -= bytes;
            ORVIK_SHOW_BLOCK(block, bytes);
            std::memset(block, 0, bytes);
            return block;
        }
        return nullptr;
    }
    // Takes a block from calloc or malloc.
    void GiveBack(char* block, size_t bytes) {
        if (bytes < kSmallest || bytes > kMostKept) {
            std::free(block);
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        ORVIK_HIDE_BLOCK(block, bytes);
        blocks_.push_back({block, bytes});
        kept_ += bytes;
        while (kept_ > kMostKept) {
            ORVIK_SHOW_BLOCK(blocks_.front().block, blocks_.front().bytes);
            std::free(blocks_.front().block);
            kept_ -= blocks_.front().bytes;
            blocks_.pop_front();
        }
    }

private:
    struct Block {
        char* block;
        size_t bytes;
    };
    std::mutex mutex_;
    std::deque<Block> blocks_;
    size_t kept_ = 0;
};

// Never destroyed: a memory manager that outlives the program's statics
// still gives its blocks back.
KeptBlocks& TheKeptBlocks() {
    static KeptBlocks* blocks = new KeptBlocks;
    return *blocks;
}

}  // namespace

MemoryManager::MemoryManager() = default;
MemoryManager::~MemoryManager() { Reset(); }

void MemoryManager::Reset() {
    for (Handle h : live_) std::free(Entry(h)->data);
    for (auto& [p, size] : ptrs_) TheKeptBlocks().GiveBack(p, size_t(size));
    live_.clear();
    ptrs_.clear();
    ptrBytes_ = 0;
    chunks_.clear();
    usedInChunk_ = 0;
    lastError_ = 0;
    scramble_ = false;
    policy_ = nullptr;
    failSkip_ = failCount_ = 0;
}

MemoryManager::Master* MemoryManager::Entry(Handle h) const {
    static_assert(offsetof(Master, data) == 0);
    return reinterpret_cast<Master*>(h);
}

bool MemoryManager::IsHandle(Handle h) const { return h != nullptr && live_.count(h) != 0; }

void MemoryManager::FailAllocations(int skip, int count) {
    failSkip_ = skip;
    failCount_ = count;
}

bool MemoryManager::Refuse(AllocationRequest::Kind kind, int32_t size, bool injectable) {
    if (size < 0) return true;
    if (!injectable) return false;
    if (failCount_ > 0) {
        if (failSkip_ > 0) {
            --failSkip_;
        } else {
            --failCount_;
            return true;
        }
    }
    return policy_ && policy_({kind, size});
}

Handle MemoryManager::NewHandle(int32_t size, bool injectable) {
    if (Refuse(AllocationRequest::NewHandle, size, injectable)) {
        lastError_ = memFullErr;
        return nullptr;
    }
    if (chunks_.empty() || usedInChunk_ == kChunk) {
        // Master pointers never move: they are allocated in fixed chunks and
        // a disposed one is not reused, so a stale handle stays detectable.
        chunks_.push_back(std::make_unique<Master[]>(kChunk));
        usedInChunk_ = 0;
    }
    Master* m = &chunks_.back()[usedInChunk_++];
    m->data = static_cast<char*>(std::calloc(size_t(size) + (size == 0), 1));
    m->size = size;
    m->state = 0;
    Handle h = reinterpret_cast<Handle>(&m->data);
    live_.insert(h);
    lastError_ = noErr;
    return h;
}

void MemoryManager::DisposeHandle(Handle h) {
    if (!IsHandle(h)) {
        lastError_ = nilHandleErr;
        return;
    }
    Master* m = Entry(h);
    std::free(m->data);
    m->data = nullptr;
    m->size = 0;
    live_.erase(h);
    lastError_ = noErr;
}

int32_t MemoryManager::HandleSize(Handle h) {
    if (!IsHandle(h)) {
        lastError_ = nilHandleErr;
        return 0;
    }
    lastError_ = noErr;
    return Entry(h)->size;
}

void MemoryManager::Move(Master* m) {
    char* moved = static_cast<char*>(std::malloc(size_t(m->size) + (m->size == 0)));
    std::memcpy(moved, m->data, size_t(m->size));
    std::free(m->data);
    m->data = moved;
}

bool MemoryManager::ResizeHandle(Handle h, int32_t size, bool injectable) {
    if (!IsHandle(h)) {
        lastError_ = nilHandleErr;
        return false;
    }
    Master* m = Entry(h);
    bool locked = (m->state & kLocked) != 0;
    // A locked block cannot move, so it cannot grow.
    if (Refuse(AllocationRequest::ResizeHandle, size, injectable) || (locked && size > m->size)) {
        lastError_ = memFullErr;
        return false;
    }
    if (locked) {
        m->size = size;
    } else {
        char* moved = static_cast<char*>(std::calloc(size_t(size) + (size == 0), 1));
        std::memcpy(moved, m->data, size_t(std::min(size, m->size)));
        std::free(m->data);
        m->data = moved;
        m->size = size;
    }
    lastError_ = noErr;
    return true;
}

void MemoryManager::Lock(Handle h) { SetState(h, int8_t(State(h) | kLocked)); }
void MemoryManager::Unlock(Handle h) { SetState(h, int8_t(State(h) & ~kLocked)); }
bool MemoryManager::IsLocked(Handle h) { return (State(h) & kLocked) != 0; }

int8_t MemoryManager::State(Handle h) {
    if (!IsHandle(h)) {
        lastError_ = nilHandleErr;
        return 0;
    }
    lastError_ = noErr;
    return Entry(h)->state;
}

void MemoryManager::SetState(Handle h, int8_t state) {
    if (!IsHandle(h)) {
        lastError_ = nilHandleErr;
        return;
    }
    Entry(h)->state = state;
    lastError_ = noErr;
}

void MemoryManager::MoveHigh(Handle h) {
    if (!IsHandle(h)) {
        lastError_ = nilHandleErr;
        return;
    }
    if (!IsLocked(h)) Move(Entry(h));
    lastError_ = noErr;
}

void MemoryManager::Scramble() {
    for (Handle h : live_) {
        Master* m = Entry(h);
        if ((m->state & kLocked) == 0) Move(m);
    }
}

Ptr MemoryManager::NewPtr(int32_t size, bool injectable) {
    if (Refuse(AllocationRequest::NewPtr, size, injectable)) {
        lastError_ = memFullErr;
        return nullptr;
    }
    Ptr p = nullptr;
    if (size <= kPtrMemory - ptrBytes_) {
        p = TheKeptBlocks().Take(size_t(size));
        if (p == nullptr) p = static_cast<Ptr>(std::calloc(size_t(size) + (size == 0), 1));
    }
    if (p == nullptr) {
        lastError_ = memFullErr;
        return nullptr;
    }
    ptrs_[p] = size;
    ptrBytes_ += size;
    lastError_ = noErr;
    return p;
}

void MemoryManager::DisposePtr(Ptr p) {
    auto it = ptrs_.find(p);
    if (it == ptrs_.end()) {
        lastError_ = p == nullptr ? noErr : memWZErr;
        return;
    }
    TheKeptBlocks().GiveBack(p, size_t(it->second));
    ptrBytes_ -= it->second;
    ptrs_.erase(it);
    lastError_ = noErr;
}

int32_t MemoryManager::PtrSize(Ptr p) {
    auto it = ptrs_.find(p);
    if (it == ptrs_.end()) {
        lastError_ = memWZErr;
        return 0;
    }
    lastError_ = noErr;
    return it->second;
}

}  // namespace standin

using standin::TheHost;

extern "C" {

Handle NewHandle(Size size) { return TheHost().Memory().NewHandle(size); }
void DisposeHandle(Handle h) { TheHost().Memory().DisposeHandle(h); }
Size GetHandleSize(Handle h) { return TheHost().Memory().HandleSize(h); }
void SetHandleSize(Handle h, Size size) { TheHost().Memory().ResizeHandle(h, size); }
void HLock(Handle h) { TheHost().Memory().Lock(h); }
void HUnlock(Handle h) { TheHost().Memory().Unlock(h); }
SignedByte HGetState(Handle h) { return TheHost().Memory().State(h); }
void HSetState(Handle h, SignedByte state) { TheHost().Memory().SetState(h, state); }
void MoveHHi(Handle h) { TheHost().Memory().MoveHigh(h); }
Ptr NewPtr(Size size) { return TheHost().Memory().NewPtr(size); }
void DisposePtr(Ptr p) { TheHost().Memory().DisposePtr(p); }
Size GetPtrSize(Ptr p) { return TheHost().Memory().PtrSize(p); }
OSErr MemError(void) { return TheHost().Memory().LastError(); }

OSErr PtrAndHand(const void* source, Handle h, Size size) {
    auto& memory = TheHost().Memory();
    int32_t old = memory.HandleSize(h);
    if (memory.LastError() != noErr) return memory.LastError();
    if (size < 0 || !memory.ResizeHandle(h, old + size)) return memory.LastError();
    std::memmove(*h + old, source, size_t(size));
    return noErr;
}

void BlockMove(const void* source, void* destination, Size count) {
    if (count > 0) std::memmove(destination, source, size_t(count));
}

}  // extern "C"
