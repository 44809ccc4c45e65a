// Parameters of one external-function call, placed by the host's packing rule.
#include <orvik/analysis_shell.h>

#include <cmath>
#include <cstring>

namespace orvik::analysis {

// Gives one paramTypes entry per signature character, in order, so a character's index is also its
// parameter's index. A kind that is not a wave kind counts as a number.
FunctionEntry FunctionParams::EntryOf(std::string_view name, std::string_view signature,
                                      uint16_t category) {
    FunctionEntry e;
    e.name = std::string(name);
    e.category = category;
    e.returnType = ParamNumber;
    for (char kind : signature) e.paramTypes.push_back(IsWaveKind(kind) ? ParamWave : ParamNumber);
    return e;
}

FunctionParams::FunctionParams(void* block, std::string_view signature)
    : block_(static_cast<uint8_t*>(block)),
      signature_(signature),
      layout_(ComputeParamBlockLayout(EntryOf({}, signature, 0))) {}

// An index outside 0 to Count() - 1 gives the result's offset, so Offset(Count()) is a valid way
// to ask for it.
uint32_t FunctionParams::Offset(int i) const {
    return i >= 0 && i < Count() ? layout_.paramOffsets[size_t(i)] : layout_.resultOffset;
}

Handle FunctionParams::Wave(int i) const {
    // The kind is checked as well as the range: the bytes of a number parameter must not be taken
    // for a handle.
    if (i < 0 || i >= Count() || !IsWaveKind(signature_[size_t(i)])) return nullptr;
    Handle h;
    std::memcpy(&h, block_ + layout_.paramOffsets[size_t(i)], sizeof h);
    return h;
}

void FunctionParams::SetWave(int i, Handle wave) {
    if (i < 0 || i >= Count() || !IsWaveKind(signature_[size_t(i)])) return;
    std::memcpy(block_ + layout_.paramOffsets[size_t(i)], &wave, sizeof wave);
}

// NaN answers a bad index or a parameter that is no number. The value is copied with memcpy
// because the packing may leave a double unaligned in the block.
double FunctionParams::Number(int i) const {
    if (i < 0 || i >= Count() || signature_[size_t(i)] != kSigNumber) return std::nan("");
    double v;
    std::memcpy(&v, block_ + layout_.paramOffsets[size_t(i)], sizeof v);
    return v;
}

double FunctionParams::Result() const {
    double v;
    std::memcpy(&v, block_ + layout_.resultOffset, sizeof v);
    return v;
}

void FunctionParams::SetResult(double value) {
    std::memcpy(block_ + layout_.resultOffset, &value, sizeof value);
}

}  // namespace orvik::analysis
