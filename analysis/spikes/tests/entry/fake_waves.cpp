/*
 * Keeps a table of named waves in relocatable blocks and answers lookup, creation, resizing,
 * scaling, units and marks from it. The free functions in trenel work on the one shared FakeWaves,
 * so a wave put in with Make can be found by name or handle, and data written to its block comes
 * back through Values. Routines that call Request move the unlocked blocks in scramble mode, which
 * exposes a data pointer kept across such a call. Waves, injected failures and logged calls last
 * until Reset, so without it they carry over from one use to the next.
 */
#include "fake_waves.h"

#include "pending_support.h"

#include <standin/host.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace trenel_test {

int32_t ElementSize(int32_t numType) {
    switch (numType) {
    case 8: return 1;
    case 16: return 2;
    case 4: return 8;
    default: return 4;
    }
}

namespace {

// The int8_t cast keeps negative values negative where plain char is unsigned; memcpy reads the
// wider types without needing an aligned address.
double ReadValue(int32_t numType, const char* p) {
    switch (numType) {
    case 8: return double(int8_t(*p));
    case 16: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case 4: {
        double v;
        std::memcpy(&v, p, 8);
        return v;
    }
    default: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// Integer types drop the fraction: 1.9 is stored as 1. The value must fit the type.
void WriteValue(int32_t numType, char* p, double value) {
    switch (numType) {
    case 8: *p = char(int8_t(value)); break;
    case 16: {
        const int16_t v = int16_t(value);
        std::memcpy(p, &v, 2);
        break;
    }
    case 4: std::memcpy(p, &value, 8); break;
    default: {
        const float v = float(value);
        std::memcpy(p, &v, 4);
        break;
    }
    }
}

}  // namespace

FakeWaves& FakeWaves::Instance() {
    static FakeWaves waves;
    return waves;
}

void FakeWaves::Reset() {
    // The blocks go before the table is cleared, because the table's handles are needed to dispose
    // of them.
    for (FakeWave& w : waves_) DisposeHandle(w.block);
    waves_.clear();
    refuseCreate.clear();
    refuseResize = nullptr;
    refusalCode = -108;
    scramble = false;
    calls.clear();
}

// A wave that exists keeps its handle, scaling, units and mark count; only its type and data are
// replaced. A caller's handle therefore stays good across a resize.
Handle FakeWaves::Make(const std::string& name, int32_t numType, const std::vector<double>& values,
                       const std::string& folder) {
    const int32_t size = ElementSize(numType);
    FakeWave* w = ByName(name, folder);
    if (w == nullptr) {
        FakeWave wave;
        wave.name = name;
        wave.folder = folder;
        wave.block = NewHandle(0);
        waves_.push_back(wave);
        w = &waves_.back();
    }
    w->numType = numType;
    SetHandleSize(w->block, Size(values.size()) * size);
    // The block is dereferenced after SetHandleSize, which may have moved it.
    for (size_t i = 0; i < values.size(); ++i) WriteValue(numType, *w->block + i * size_t(size), values[i]);
    return w->block;
}

// Compares handles, not data addresses, so a wave is still found after its block has moved.
FakeWave* FakeWaves::ByHandle(Handle wave) {
    for (FakeWave& w : waves_)
        if (w.block == wave) return &w;
    return nullptr;
}

FakeWave* FakeWaves::ByName(const std::string& name, const std::string& folder) {
    for (FakeWave& w : waves_)
        if (w.name == name && w.folder == folder) return &w;
    return nullptr;
}

// The length is not stored but follows from the block: 12 bytes of type 2 are 3 points.
int32_t FakeWaves::PointCount(const FakeWave& w) const { return GetHandleSize(w.block) / ElementSize(w.numType); }

// An unknown wave gives an empty vector, just as a wave of no points does.
std::vector<double> FakeWaves::Values(const std::string& name, const std::string& folder) {
    std::vector<double> values;
    FakeWave* w = ByName(name, folder);
    if (w == nullptr) return values;
    const int32_t size = ElementSize(w->numType);
    for (int32_t i = 0; i < PointCount(*w); ++i) values.push_back(ReadValue(w->numType, *w->block + i * size));
    return values;
}

std::vector<float> FakeWaves::Floats(const std::string& name, const std::string& folder) {
    std::vector<float> values;
    for (double v : Values(name, folder)) values.push_back(float(v));
    return values;
}

void FakeWaves::Request() {
    if (scramble) standin::TheHost().Memory().Scramble();
}

}  // namespace trenel_test

// The support routines the entries call, over the table.
namespace trenel {

using trenel_test::FakeWave;
using trenel_test::FakeWaves;

namespace {
FakeWaves& Table() { return FakeWaves::Instance(); }
}  // namespace

Handle FindWave(const char* name) {
    Table().Request();
    FakeWave* w = Table().ByName(name);
    return w != nullptr ? w->block : nullptr;
}

int32_t GetWaveName(Handle wave, char name[32]) {
    Table().Request();
    FakeWave* w = Table().ByHandle(wave);
    if (w == nullptr) return 2;
    // Writes at most 31 characters and the terminator.
    std::snprintf(name, 32, "%s", w->name.c_str());
    return 0;
}

// Makes no Request, so asking for the type moves no block; the same holds for GetWavePointCount
// and GetWaveDataPointer.
int32_t GetWaveNumType(Handle wave) {
    FakeWave* w = Table().ByHandle(wave);
    return w != nullptr ? w->numType : -1;
}

int32_t GetWavePointCount(Handle wave) {
    FakeWave* w = Table().ByHandle(wave);
    return w != nullptr ? Table().PointCount(*w) : 0;
}

void* GetWaveDataPointer(Handle wave) { return *wave; }

int32_t ReadWaveXScaling(Handle wave, double* xDelta, double* xOffset, double* top, double* bottom) {
    Table().Request();
    FakeWave* w = Table().ByHandle(wave);
    *xDelta = w->xDelta;
    *xOffset = w->xOffset;
    *top = *bottom = 0;
    return 0;
}

// A null pointer leaves that setting as it is; the last two arguments are ignored.
int32_t WriteWaveXScaling(Handle wave, const double* xDelta, const double* xOffset, const double*,
                          const double*) {
    Table().Request();
    FakeWave* w = Table().ByHandle(wave);
    if (xDelta != nullptr) w->xDelta = *xDelta;
    if (xOffset != nullptr) w->xOffset = *xOffset;
    return 0;
}

int32_t ReadWaveUnits(Handle wave, char* xUnits, char* dataUnits) {
    Table().Request();
    FakeWave* w = Table().ByHandle(wave);
    std::snprintf(xUnits, 256, "%s", w->xUnits.c_str());
    std::snprintf(dataUnits, 256, "%s", w->dataUnits.c_str());
    return 0;
}

int32_t WriteWaveUnits(Handle wave, const char* xUnits, const char* dataUnits) {
    Table().Request();
    FakeWave* w = Table().ByHandle(wave);
    if (xUnits != nullptr) w->xUnits = xUnits;
    if (dataUnits != nullptr) w->dataUnits = dataUnits;
    return 0;
}

int32_t CreateWave(Handle* wave, const char* name, int32_t points, int32_t numType, int32_t overwrite) {
    *wave = nullptr;
    Table().Request();
    // Logged before the checks, so refused creations appear in calls too.
    Table().calls.push_back("create " + std::string(name) + " " + std::to_string(points));
    if (std::strlen(name) > 31) return 2011;
    if (Table().refuseCreate.count(name) != 0) return Table().refusalCode;
    if (!overwrite && Table().Exists(name)) return 27;
    FakeWave* old = Table().ByName(name);
    // Make would resize the old block, which a lock forbids.
    if (old != nullptr && standin::TheHost().Memory().IsLocked(old->block)) return -108;
    *wave = Table().Make(name, numType, std::vector<double>(size_t(points), 0.0));
    return 0;
}

int32_t ResizeWave(Handle wave, int32_t points, int32_t numType) {
    Table().Request();
    FakeWave* w = Table().ByHandle(wave);
    Table().calls.push_back("resize " + w->name + " " + std::to_string(points));
    if (Table().refuseResize && Table().refuseResize(w->name, points)) return Table().refusalCode;
    // The host cannot move a locked block.
    if (standin::TheHost().Memory().IsLocked(wave)) return -108;
    // The values are copied out first because Make rewrites the block in the new type. Growing {1,
    // 2} to 3 points gives {1, 2, 0}; shrinking drops the tail.
    std::vector<double> kept = Table().Values(w->name, w->folder);
    kept.resize(size_t(points), 0.0);
    Table().Make(w->name, numType, kept, w->folder);
    return MemError();
}

int32_t MarkWaveModified(Handle wave) {
    Table().Request();
    FakeWave* w = Table().ByHandle(wave);
    if (w == nullptr) return 2;
    ++w->modifications;
    Table().calls.push_back("mark " + w->name);
    return 0;
}

int32_t MarkWaveModifiedByName(const char* name) {
    Handle wave = FindWave(name);
    return wave != nullptr ? MarkWaveModified(wave) : 2;
}

// The state is read before locking, so the caller can restore it later. MoveHHi must precede
// HLock, since a locked block cannot move.
SignedByte LockHandleHigh(Handle block) {
    const SignedByte state = HGetState(block);
    MoveHHi(block);
    HLock(block);
    return state;
}

void* StoreNanFloat32(void* value) {
    // All bits set is a NaN: the exponent is all ones and the fraction is not zero.
    const uint32_t bits = 0xFFFFFFFFu;
    std::memcpy(value, &bits, 4);
    return value;
}

}  // namespace trenel
