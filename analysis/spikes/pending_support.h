// ADAPTER, to be deleted when the support library offers these routines.
//
// The support-library routines the Trenel function entries call that
// support/ does not offer yet, declared inside namespace trenel with the
// arguments and results the host-interface library gives them. Unqualified
// calls from the entries (all inside namespace trenel) reach these now and
// the library's own routines once this header and pending_support.cpp are
// deleted and the library's wave header is included in their place
// (trenel_host.h is the one place that includes this header).
//
// The temporary bodies: the wave routines answer kSupportPending (or no
// wave, type or data), so a function that reaches them ends with an error
// instead of touching memory; the NaN store and the locking routine, which
// need no wave, do their work.
#pragma once

#include <orvik_host.h>

#include <cstdint>

namespace trenel {

// What a pending wave routine answers.
constexpr int32_t kSupportPending = 2003;

// ---- waves (host requests 1, 7, 34 to 37, 42, 43, 50 to 53) ----------------
// The wave of that name in the current data folder, or null.
Handle FindWave(const char* name);
// The wave's name into a 32-byte buffer; 0 or a host error.
int32_t GetWaveName(Handle wave, char name[32]);
// The wave's NumType.
int32_t GetWaveNumType(Handle wave);
// The wave's total number of points.
int32_t GetWavePointCount(Handle wave);
// The address of the wave's data, valid while its block is locked.
void* GetWaveDataPointer(Handle wave);
// x delta, x offset, data full-scale top and bottom; 0 or a host error.
int32_t ReadWaveXScaling(Handle wave, double* xDelta, double* xOffset, double* top, double* bottom);
// Null leaves that value as it is; 0 or a host error.
int32_t WriteWaveXScaling(Handle wave, const double* xDelta, const double* xOffset, const double* top,
                          const double* bottom);
// x units and data units into buffers of kUnitsBuffer bytes; 0 or a host error.
int32_t ReadWaveUnits(Handle wave, char* xUnits, char* dataUnits);
// Null leaves that unit as it is; 0 or a host error.
int32_t WriteWaveUnits(Handle wave, const char* xUnits, const char* dataUnits);
// Makes a one-dimensional wave (replacing one of that name with
// `overwrite`); *wave is cleared first; 0, the request's code or 163.
int32_t CreateWave(Handle* wave, const char* name, int32_t points, int32_t numType, int32_t overwrite);
// 0, the request's code or 163.
int32_t ResizeWave(Handle wave, int32_t points, int32_t numType);
// Tells the host that the wave's data changed; callers ignore the answer.
int32_t MarkWaveModified(Handle wave);
// FindWave, then MarkWaveModified with the handle found.
int32_t MarkWaveModifiedByName(const char* name);

// ---- memory and missing values ----------------------------------------------
// Saves the block's state, moves it high and locks it; returns the state.
SignedByte LockHandleHigh(Handle block);
// Stores the NaN with every bit set; returns the address.
void* StoreNanFloat32(void* value);

}  // namespace trenel
