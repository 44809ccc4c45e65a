// Stand-in bodies of the support routines sonel_support.h declares until the
// support library offers them. Those that are a single host request or
// toolbox call do their work; the others answer 2003 (not served) or
// nothing, so that an operation that needs them ends with that code.
#include "sonel_support.h"

#include "sonel_errors.h"

namespace sonel {

namespace {

constexpr int16_t kCursorRequest = 33;
constexpr int32_t kCursorArrow = 1;
constexpr int32_t kCursorBusy = 2;
constexpr int32_t kCursorNextFrame = 5;
constexpr uint32_t kBusyCursorTicks = 6;

// Tick of the last cursor change, shared by SetBusyCursor and AdvanceBusyCursor so that both
// measure the wait from the same moment.
uint32_t gLastCursorTick = 0;

}  // namespace

// Zero is what ParseSonelsaveFlags takes as the end of the flags, so its loop stops at once with
// none set.
int32_t GetNextFlag(const char*) { return 0; }
// The bit is added with OR, so flags gathered earlier stay set and a repeated flag changes
// nothing.
int32_t GetFlagValueBit(int32_t bit, int32_t* flags) {
    *flags |= bit;
    return 0;
}
int32_t GetFlagNumberValue(double*) { return kNotServed; }
// The empty string is stored before the failure is returned, so a caller's uninitialised buffer
// still holds terminated text.
int32_t GetNameArgument(char name[32]) {
    name[0] = '\0';
    return kNotServed;
}
int32_t GetDelimitedNumber(double*, int32_t) { return kNotServed; }
// -1 equals no character, so a caller looking for '=' takes its kEqualsExpected exit.
int32_t PeekNextSymbol() { return -1; }
int32_t TakeNextSymbol() { return -1; }
int32_t StringArgumentFollows(int32_t) { return 0; }
int32_t GetStringArgument(char* text, int32_t) {
    text[0] = '\0';
    return kNotServed;
}
int32_t CheckEndOfCommand() { return kNotServed; }
Handle GetWaveArgument() { return nullptr; }

// With a non-zero answer BuildSonelsaveCommand leaves a bare file name and its path name as they
// are, instead of joining them into a whole path.
int32_t GetSymbolicPathDirectory(const char*, char* directory) {
    directory[0] = '\0';
    return kNotServed;
}
int32_t CopyAsNativePath(const char*, char* nativePath) {
    nativePath[0] = '\0';
    return kNotServed;
}
int32_t ResolveFileInSymbolicPath(const char*, const char*, char* fullPath) {
    fullPath[0] = '\0';
    return kNotServed;
}
bool FileExists(const char*) { return false; }
bool FolderExists(const char*) { return false; }
int32_t SplitFullPath(const char*, char* directory, char* fileName) {
    directory[0] = fileName[0] = '\0';
    return kNotServed;
}
int32_t QelOpenFileDialog(const char*, const char*, int32_t*, const char*, char* fullPath) {
    fullPath[0] = '\0';
    return kNotServed;
}
int32_t QelSaveFileDialog(const char*, const char*, int32_t*, const char*, const char*, char*) {
    return kNotServed;
}

int32_t SetLoadVariables(const char*, int32_t, const char*) { return kNotServed; }
int32_t SetOrMakeStringVariable(const char*, const char*, int32_t) { return kNotServed; }
int32_t SetOrMakeNumericVariable(const char*, int32_t, int32_t) { return kNotServed; }

int32_t CreateValidDataObjectName(Handle, const char*, char* nameOut, int32_t*, int32_t, int32_t, int32_t,
                                  int32_t, int32_t, int32_t*, int32_t*) {
    nameOut[0] = '\0';
    return kNotServed;
}
// Null makes CheckSoundWave answer false, and the save dialog then forgets its remembered wave and
// shows "n/a" as the type.
Handle FindWave(const char*) { return nullptr; }
int32_t CreateWaveWithDimensions(Handle* wave, const char*, Handle, const int32_t[4], int32_t, int32_t) {
    *wave = nullptr;
    return kNotServed;
}
int32_t DeleteWave(Handle) { return kNotServed; }
void MarkWaveModified(Handle) {}
int32_t GetWavePointCount(Handle) { return 0; }
int32_t GetWaveNumType(Handle) { return 0; }
int32_t ReadWaveDimensions(Handle, int32_t* count, int32_t sizes[4]) {
    *count = 0;
    for (int i = 0; i < 4; ++i) sizes[i] = 0;
    return kNotServed;
}
void* GetWaveDataPointer(Handle) { return nullptr; }
int32_t ReadWaveXScaling(Handle, double*, double*, double*, double*) { return kNotServed; }
int32_t WriteDimensionScaling(Handle, int32_t, double, double) { return kNotServed; }

// The state is read before the lock is set, so a caller that hands it to HSetState gets back the
// handle's earlier lock state. MoveHHi comes before HLock because a locked block cannot be moved.
SignedByte LockHandleHigh(Handle h) {
    SignedByte state = HGetState(h);
    MoveHHi(h);
    HLock(h);
    return state;
}

// Recording the tick here makes the first AdvanceBusyCursor wait a full interval before it changes
// the frame.
void SetBusyCursor() {
    HostCall1(kCursorRequest, kCursorBusy);
    gLastCursorTick = TickCount();
}

void SetNormalCursor() { HostCall1(kCursorRequest, kCursorArrow); }

void AdvanceBusyCursor() {
    uint32_t now = TickCount();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFFE to 5 is 7
    // ticks, which advances the frame, while a difference of 6 still returns.
    if (now - gLastCursorTick <= kBusyCursorTicks) return;
    gLastCursorTick = now;
    HostCall1(kCursorRequest, kCursorNextFrame);
}

HMODULE GetOwnModuleHandle() { return GetQelModule(GetRecordHandle()); }

}  // namespace sonel

namespace sonel {

// Until the Windows layer shows message boxes, a question is answered No.
int MessageBoxA(HWND, const char*, const char*, UINT) { return 7; }

}  // namespace sonel
