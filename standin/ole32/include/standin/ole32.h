// Control surface of the structured-storage stand-in, for tests and the host
// stand-in. System code never includes this header.
#pragma once

namespace standin::ole32 {

// OleInitialize answers E_OUTOFMEMORY while this is set.
void FailOleInitialize(bool fail);
// How many OleInitialize calls on this thread await their OleUninitialize.
int OleInitializeDepth();
// Storages and streams not yet released.
int OpenStorageCount();
int OpenStreamCount();

// Back to a fresh process: no failure set; every object still open is left
// to its owner.
void ResetAll();

}  // namespace standin::ole32
