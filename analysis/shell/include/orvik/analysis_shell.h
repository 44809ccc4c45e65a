// The shell that Quenlo, Relaxation and Bidim share: the exported start-up,
// the message entry that answers the two function messages, each plug-in's
// table of external functions, the parameter blocks those functions receive,
// the wave-type check, the history notices and the abort switch.
//
// A plug-in supplies one table, in the order of its QelF 1100 list, and
// declares its entry with ORVIK_ANALYSIS_PLUGIN:
//
//     constexpr orvik::analysis::FunctionTableEntry kRelaxationFunctions[] = {
//         {"qel_t2_l1", "RRRRWWNNW", &qel_t2_l1},
//         ...
//         {"qel_t2_sprd", "RRRRNWNNNWWWW", nullptr},  // not built yet
//     };
//     ORVIK_ANALYSIS_PLUGIN(kRelaxationFunctions);
//
// A function body receives its parameters through FunctionParams, whose
// offsets come from the signature text by the host's packing rule, never
// from numbers typed in by hand:
//
//     int32_t qel_nnls(orvik::analysis::FunctionParams& p) {
//         Handle matrix = p.Wave(0), xOut = p.Wave(1), vecb = p.Wave(2);
//         ...
//     }
//
// Declared parameters are counted from 0 in the order of the QelF entry.
//
// The signature also says which waves a function writes: the caller may pass
// one wave for several wave parameters (an output that is also an input), and
// the dispatch then gives every parameter but one a copy of that wave made
// for the call, so that each reads and writes a wave of its own, as with
// separate waves.
#pragma once

#include <orvik_host.h>
#include <orvik/host_record.h>
#include <orvik/resource_formats.h>

#include <cstdint>
#include <span>
#include <string_view>

namespace orvik::analysis {

// ---- codes ------------------------------------------------------------------

// The oldest host the three plug-ins run on.
constexpr int32_t kMinimumHostVersion = 300;
// Plug-in errors (items of STR# 1100, the same list in all three plug-ins).
constexpr int32_t kErrHostTooOld = 10001;        // "Samplex requires Orvik 3.0 or later."
constexpr int32_t kErrWaveDoesNotExist = 10002;  // listed, never returned
constexpr int32_t kErrWrongDimensions = 10003;   // "This function requires a 3D wave."
// "One wave cannot be passed for two parameters that the function changes.":
// one wave for two written parameters, whose two results it cannot hold,
// refused before anything changes.
constexpr int32_t kErrSharedWrittenWave = 10005;
// "Nothing was computed: the notice in the history says why.": a call that
// stops at a notice (a wave of another number type, units, lengths, a number
// outside the range its page gives, a failure of the shared numerics) before
// any wave it was given has changed. A procedure that goes on after it would
// read outputs that were never made.
constexpr int32_t kErrNotComputed = 10006;
// Host errors the functions return.
constexpr int32_t kHostErrMissingWave = 2;
constexpr int32_t kHostErrComplexWave = 101;
constexpr int32_t kHostErrOutOfMemory = 1;

// Parameter kinds in a signature text: a wave the function writes (its data,
// size, scaling or units; it may read the wave as well), a wave it only
// reads, a number.
constexpr char kSigWave = 'W';
constexpr char kSigReadWave = 'R';
constexpr char kSigNumber = 'N';

constexpr bool IsWaveKind(char kind) { return kind == kSigWave || kind == kSigReadWave; }

// ---- parameter blocks ---------------------------------------------------------

// One call's FunctionParamBlock seen through the function's signature. The
// block holds the parameters in reverse order of declaration, each at the
// next 4-byte boundary (a wave 4 bytes, a number 8), then the 8-byte result.
// Values are copied in and out, so no access depends on the block's
// alignment.
class FunctionParams {
public:
    // `signature`: one letter per declared parameter, 'W' the handle of a
    // wave the function writes, 'R' of a wave it only reads, 'N' a number (a
    // double); the result is a number.
    FunctionParams(void* block, std::string_view signature);

    int Count() const { return int(signature_.size()); }
    std::string_view Signature() const { return signature_; }
    void* Block() const { return block_; }

    // Declared parameter i (from 0). Asking for the wrong kind is a fault of
    // the caller: it answers a null handle or NaN.
    Handle Wave(int i) const;
    double Number(int i) const;
    // Puts another wave in the slot of wave parameter i.
    void SetWave(int i, Handle wave);
    // Whether parameter i is a wave the function writes.
    bool Writes(int i) const { return i >= 0 && i < Count() && signature_[size_t(i)] == kSigWave; }
    // The result slot after the parameters.
    double Result() const;
    void SetResult(double value);

    // Byte offsets, derived from the signature (for tests and diagnostics).
    uint32_t Offset(int i) const;
    uint32_t ResultOffset() const { return layout_.resultOffset; }
    uint32_t Size() const { return layout_.size; }

    // The QelF entry the signature stands for (numeric result).
    static FunctionEntry EntryOf(std::string_view name, std::string_view signature,
                                 uint16_t category);

private:
    uint8_t* block_;
    std::string_view signature_;
    ParamBlockLayout layout_;
};

// ---- function tables ----------------------------------------------------------

// A function's body; its answer is the call's PluginErrorCode.
using FunctionBody = int32_t (*)(FunctionParams& params);

struct FunctionTableEntry {
    const char* name;       // as in the plug-in's QelF list
    const char* signature;  // 'W', 'R' and 'N' per declared parameter, in order
    FunctionBody body;      // null: not built yet; the call prints a notice and gives 10006
};

// The plug-in's start-up (its main): binds the record, registers
// FunctionPluginEntry as the message entry, keeps the table (a static array
// that lives as long as the plug-in), and sets the result to 10001 for hosts
// older than 300, else 0.
void StartFunctionPlugin(Handle recordHandle, std::span<const FunctionTableEntry> table);

// The message entry: message 14 answers CallFunctionByIndex, message 15
// FunctionAddressByIndex, every other message 0.
void FunctionPluginEntry();

// Always 0: the host then calls through message 14, so every call passes the
// shell's dispatch, which gives the body its parameters by signature and
// keeps exceptions from reaching the host.
int32_t FunctionAddressByIndex(int32_t index);

// Runs function `index` of the table on the block. An index outside the
// table answers 0 without a call. A wave passed for several wave parameters
// is given to all but one of them as a copy (SharedWaveCopies); a wave passed
// for two written parameters answers 10005 without a call. A body that
// throws std::bad_alloc answers host error 1; any other exception prints a
// "BUG: " line and answers 1.
int32_t CallFunctionByIndex(int32_t index, void* block);

// ---- notices --------------------------------------------------------------------

// Formats into a 256-byte buffer (cut at 255 characters) and prints it to the
// history as one call of HistoryPrint. The caller's format carries the leading
// "\t" and the trailing "\r" where its notice has them.
void PrintNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));
// PrintNotice, then the code of a call that stops there: kErrNotComputed.
int32_t Refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- user breaks ------------------------------------------------------------------
//
// A user break (Ctrl-Break: the host's answer to PollHostAbort) ends a long
// loop. What the loop had made so far is no result, yet would read as one:
// a function stopped so writes NaN where its results would be, says so in
// the history and answers 0. Two kinds of work are whole at a poll and keep
// it: a refinement or search stopped between its passes or steps keeps the
// fit of the last one made (and says which), and an operation on the lines
// of a matrix in place keeps the lines it has finished (and says how many).

// The name of the function the shell is running ("" between calls).
const char* RunningFunctionName();
// "\tUser break in NAME!!!  The outputs hold NaN.\r", NAME the running
// function's.
void PrintUserBreak();
// "\tUser break before the first fit!!!\r": a refinement or search stopped
// before it made any fit, its outputs NaN.
void PrintBreakBeforeAnyFit();
// "\tUser break before STEP N: the fit of STEP N-1 kept!!!\r", STEP "pass"
// or "step".
void PrintBreakKeepingFit(const char* step, int64_t stopped);

}  // namespace orvik::analysis

// ---- what every function of the three plug-ins does alike -------------------------

// The wave-type check: true when the caller must stop and return *error.
// Complex: *error = 101. Any other type that is not a 64-bit float (text and
// integers included): the notice "\tqel_t2_l2 works only with double
// precisions waves!!!\r" and *error = 10006 (nothing computed). A 64-bit
// float: false, *error not written.
bool check_double_wave(int32_t numType, int32_t* error);

// The abort switch of each source module that includes this header: non-zero,
// so long loops ask the host (PollHostAbort) whether the user wants to stop.
constexpr int32_t abort_polling = 1;

// The exported entry of an analysis plug-in, given its function table.
#define ORVIK_ANALYSIS_PLUGIN(table)                                    \
    ORVIK_PLUGIN_MAIN(OrvikAnalysisPluginMain);                         \
    void OrvikAnalysisPluginMain(Handle recordHandle) {                 \
        ::orvik::analysis::StartFunctionPlugin(recordHandle, (table));  \
    }
