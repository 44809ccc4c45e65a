// The external-function list as the code sees it, and the parameter blocks
// the host passes: the parameters in reverse order of declaration, packed at
// 4-byte alignment (a number as an 8-byte double, a text or a wave as a
// 4-byte handle), followed by the result (a double, or a handle for a text
// function). Offsets come from the one function table, so the layout of every
// block follows the function list resource.
#pragma once

#include <orvik_host.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace acqor {

constexpr int32_t kFunctionCount = 88;
constexpr int kMaxParams = 10;

enum ParamKind : uint16_t {
    kParamNumber = 4,
    kParamText = 0x2000,
    kParamWave = 0x4000,
};

// Whether a function may run before a board has been reset.
constexpr bool kGateANYTIME = true;
constexpr bool kGateRESET = false;

struct FunctionEntry {
    int32_t index;
    const char* name;
    bool beforeReset;
    uint16_t resultType;
    int paramCount;
    std::array<uint16_t, kMaxParams> params;  // in order of declaration
};

template <class... T>
constexpr int CountParams(T...) {
    return int(sizeof...(T));
}

inline constexpr FunctionEntry kFunctionTable[kFunctionCount] = {
#define ACQOR_FUNCTION(index, name, gate, result, ...) \
    {index, #name, kGate##gate, result, CountParams(__VA_ARGS__), {__VA_ARGS__}},
#include "acqor_functions.def"
#undef ACQOR_FUNCTION
};

// The functions by name, for the code that refers to one.
enum class Fn : int32_t {
#define ACQOR_FUNCTION(index, name, ...) name = index,
#include "acqor_functions.def"
#undef ACQOR_FUNCTION
};

constexpr bool TableIsInIndexOrder() {
    for (int32_t i = 0; i < kFunctionCount; ++i)
        if (kFunctionTable[i].index != i || kFunctionTable[i].paramCount > kMaxParams) return false;
    return true;
}
static_assert(TableIsInIndexOrder());

constexpr uint32_t ParamSize(uint16_t kind) { return kind == kParamNumber ? 8 : 4; }

// Byte offset of parameter i (in order of declaration) of function `index`:
// the parameters declared after it come first in the block.
constexpr uint32_t ParamOffset(int32_t index, int i) {
    const FunctionEntry& f = kFunctionTable[index];
    uint32_t offset = 0;
    for (int j = f.paramCount - 1; j > i; --j) offset += ParamSize(f.params[size_t(j)]);
    return offset;
}

constexpr uint32_t ResultOffset(int32_t index) {
    const FunctionEntry& f = kFunctionTable[index];
    uint32_t offset = 0;
    for (int j = 0; j < f.paramCount; ++j) offset += ParamSize(f.params[size_t(j)]);
    return offset;
}

constexpr int32_t Index(Fn f) { return int32_t(f); }

// fAcqor_ScanAsyncStart(num, num, text, num, text, text, text): the three
// command texts come first, the slot last, then the result.
static_assert(ParamOffset(Index(Fn::fAcqor_ScanAsyncStart), 6) == 0);
static_assert(ParamOffset(Index(Fn::fAcqor_ScanAsyncStart), 3) == 12);
static_assert(ParamOffset(Index(Fn::fAcqor_ScanAsyncStart), 2) == 20);
static_assert(ParamOffset(Index(Fn::fAcqor_ScanAsyncStart), 0) == 32);
static_assert(ResultOffset(Index(Fn::fAcqor_ScanAsyncStart)) == 40);
static_assert(ResultOffset(Index(Fn::fAcqor_ErrorString)) == 0);
static_assert(ResultOffset(Index(Fn::fAcqor_Calibrate_1200)) == 80);

// One call's parameter block, read and written by declaration order.
class FunctionParams {
public:
    FunctionParams(int32_t index, void* block) : index_(index), block_(static_cast<uint8_t*>(block)) {}

    int32_t index() const { return index_; }
    const FunctionEntry& entry() const { return kFunctionTable[index_]; }

    double Number(int i) const { return Read<double>(ParamOffset(index_, i)); }
    Handle Text(int i) const { return Read<Handle>(ParamOffset(index_, i)); }
    Handle Wave(int i) const { return Read<Handle>(ParamOffset(index_, i)); }

    void SetResult(double value) { Write(ResultOffset(index_), value); }
    double Result() const { return Read<double>(ResultOffset(index_)); }
    void SetTextResult(Handle text) { Write(ResultOffset(index_), text); }

    // The text parameters belong to the function: one that does not run
    // still disposes of them.
    void DisposeTexts() const {
        const FunctionEntry& f = entry();
        for (int i = 0; i < f.paramCount; ++i)
            if (f.params[size_t(i)] == kParamText && Text(i) != nullptr) DisposeHandle(Text(i));
    }

private:
    template <class T>
    T Read(uint32_t offset) const {
        T value;
        std::memcpy(&value, block_ + offset, sizeof value);
        return value;
    }
    template <class T>
    void Write(uint32_t offset, T value) {
        std::memcpy(block_ + offset, &value, sizeof value);
    }

    int32_t index_;
    uint8_t* block_;
};

}  // namespace acqor
