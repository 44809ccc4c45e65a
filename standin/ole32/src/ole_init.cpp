// OLE start-up and shut-down: a per-thread count of initialisations, so that
// each caller's OleInitialize is paired with its OleUninitialize.
#include "ole_state.h"

#include <ole2.h>
#include <standin/ole32.h>

namespace standin::ole32 {

namespace {
thread_local int tDepth = 0;
}  // namespace

OleState& TheOleState() {
    static OleState state;
    return state;
}

void FailOleInitialize(bool fail) { TheOleState().failInitialize = fail; }
int OleInitializeDepth() { return tDepth; }
int OpenStorageCount() { return TheOleState().openStorages.load(); }
int OpenStreamCount() { return TheOleState().openStreams.load(); }
void ResetAll() { TheOleState().failInitialize = false; }

}  // namespace standin::ole32

using standin::ole32::TheOleState;

extern "C" HRESULT WINAPI OleInitialize(LPVOID) {
    using namespace standin::ole32;
    if (TheOleState().failInitialize) return E_OUTOFMEMORY;
    return tDepth++ == 0 ? S_OK : S_FALSE;
}

extern "C" void WINAPI OleUninitialize(void) {
    using namespace standin::ole32;
    if (tDepth > 0) --tDepth;
}
