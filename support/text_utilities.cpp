// Text utilities, missing values, waiting and stopping, the busy cursor.
#include <orvik/text_utilities.h>

#include <windows.h>

#include <cstring>

namespace {

// The host searches multibyte text itself from this version on.
constexpr int32_t kHostSearchVersion = 313;

enum : int16_t {
    kRequestCursor = 33,
    kRequestHostAbort = 48,
    kRequestFindChar = 173,
    kRequestFindLastChar = 174,
};

enum : int32_t {
    kCursorNormal = 1,
    kCursorBusy = 2,
    kCursorKind3 = 3,
    kCursorKind4 = 4,
    kCursorNextFrame = 5,
};

// The keyboard and the host are consulted at most this often.
constexpr uint32_t kPollTicks = 6;
// GetAsyncKeyState: down now, or pressed since the last look.
constexpr SHORT kKeyDownOrPressed = SHORT(0x8001);

// The ticks of the last key look and of the last busy-cursor step.
uint32_t gLastKeyPoll = 0;
uint32_t gLastCursorStep = 0;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool KeyDown(int key) { return (GetAsyncKeyState(key) & kKeyDownOrPressed) != 0; }

}  // namespace

void MakeUpperCase(char* text) {
    for (; *text != '\0'; ++text) *text = Upper(*text);
}

int32_t CompareNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(Upper(*a));
        unsigned char y = static_cast<unsigned char>(Upper(*b));
        if (x != y) return x < y ? -1 : 1;
        if (x == '\0') return 0;
    }
}

char* FindCharInText(const char* text, int32_t character) {
    if (HostVersion >= kHostSearchVersion)
        return reinterpret_cast<char*>(uintptr_t(uint32_t(HostCall2(kRequestFindChar, text, character))));
    return const_cast<char*>(std::strchr(text, character & 0xFF));
}

char* FindLastCharInText(const char* text, int32_t character) {
    if (HostVersion >= kHostSearchVersion)
        return reinterpret_cast<char*>(uintptr_t(uint32_t(HostCall2(kRequestFindLastChar, text, character))));
    return const_cast<char*>(std::strrchr(text, character & 0xFF));
}

void* ClearMemory(void* block, int32_t count) {
    if (count > 0) std::memset(block, 0, size_t(count));
    return block;
}

SignedByte LockHandleHigh(Handle h) {
    SignedByte state = HGetState(h);
    MoveHHi(h);
    HLock(h);
    return state;
}

bool IsNanFloat32(const void* value) {
    uint32_t bits;
    std::memcpy(&bits, value, sizeof bits);
    return (bits & 0x7FFFFFFFu) > 0x7F800000u;
}

// An exponent of all ones with any mantissa bit set is a NaN, wherever in
// the mantissa the bit is: a NaN whose high word alone looks like an infinity
// has its bits in the low word.
bool IsNanFloat64(const void* value) {
    uint64_t bits;
    std::memcpy(&bits, value, sizeof bits);
    return (bits & 0x7FFFFFFFFFFFFFFFull) > 0x7FF0000000000000ull;
}

void* StoreNanFloat32(void* value) {
    std::memcpy(value, &kNanFloat32Bits, sizeof kNanFloat32Bits);
    return value;
}

void* StoreNanFloat64(void* value) {
    std::memcpy(value, &kNanFloat64Bits, sizeof kNanFloat64Bits);
    return value;
}

uint32_t TicksBetween(uint32_t since, uint32_t now) {
    since %= kTickCounterTicks;
    now %= kTickCounterTicks;
    return now >= since ? now - since : now + (kTickCounterTicks - since);
}

uint32_t TickDeadline(uint32_t ticks) {
    if (ticks == 0) return 0;
    const uint32_t wait = ticks < kLongestTickWait ? ticks : kLongestTickWait;
    const uint32_t deadline = uint32_t((uint64_t(TickCount() % kTickCounterTicks) + wait) % kTickCounterTicks);
    // 0 would mean none: the tick after it serves.
    return deadline == 0 ? 1 : deadline;
}

bool TickDeadlinePassed(uint32_t deadline, uint32_t now) {
    const uint32_t past = TicksBetween(deadline, now);
    return past != 0 && past <= kLongestTickWait;
}

int32_t PollAbortKeys(uint32_t deadline) {
    uint32_t now = TickCount();
    if (TicksBetween(gLastKeyPoll, now) < kPollTicks) return 0;
    gLastKeyPoll = now;
    if (deadline != 0 && TickDeadlinePassed(deadline, now)) return 1;
    if (KeyDown(VK_CANCEL) && !KeyDown(VK_MENU)) return -1;
    return 0;
}

int32_t PollHostAbort() { return HostCall0(kRequestHostAbort); }

void SetNormalCursor() { HostCall1(kRequestCursor, kCursorNormal); }
void SetBusyCursor() { HostCall1(kRequestCursor, kCursorBusy); }
void SetCursorKind3() { HostCall1(kRequestCursor, kCursorKind3); }
void SetCursorKind4() { HostCall1(kRequestCursor, kCursorKind4); }

void AdvanceBusyCursor() {
    uint32_t now = TickCount();
    if (TicksBetween(gLastCursorStep, now) <= kPollTicks) return;
    gLastCursorStep = now;
    HostCall1(kRequestCursor, kCursorNextFrame);
}
