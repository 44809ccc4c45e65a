// A host for Marvo's core in the tests and the benchmark.
#include "fake_host.h"

#include <orvik/numeric_conversion.h>
#include <standin/host.h>
#include <standin/win32.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace marvo::testing {
namespace {

// A name has at most 31 characters, so the 32-byte name buffers below hold the longest one and its
// terminating zero.
constexpr int32_t kMaxName = 31;
constexpr int32_t kErrNameInUse = 730;
constexpr int32_t kErrBadName = 2011;
constexpr int32_t kErrExpectedNumber = 702;
constexpr int32_t kErrExpectedName = 59;
constexpr int32_t kErrExpectedString = 24;
constexpr int32_t kErrTextLeft = 713;
constexpr int32_t kErrNoSuchPath = 734;
constexpr int32_t kErrFileNotFound = -43;
constexpr int32_t kErrEndOfFile = -39;
constexpr int32_t kErrPosition = -40;
constexpr int32_t kErrBadFileRef = -51;

// A legal name has 1 to 31 characters, starts with a letter and goes on with letters, digits or
// '_'. The casts to uint8_t matter because isalpha and isalnum are undefined for negative char
// values.
bool LegalName(const std::string& name) {
    if (name.empty() || name.size() > size_t(kMaxName) || !std::isalpha(uint8_t(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(uint8_t(c)) || c == '_'; });
}

// A legal name from any text: a letter first, other characters '_'.
std::string Cleaned(const std::string& text, size_t maximum) {
    // The 'X' goes in before the cut to maximum, so the result stays within the limit even when a
    // letter had to be added. "2nd-run" becomes "X2nd_run", and an empty text becomes "X".
    std::string name = text;
    if (name.empty() || !std::isalpha(uint8_t(name[0]))) name.insert(name.begin(), 'X');
    for (char& c : name)
        if (!std::isalnum(uint8_t(c)) && c != '_') c = '_';
    if (name.size() > maximum) name.resize(maximum);
    return name;
}

// Gives the bytes of one real component. The complex bit is masked off, so callers double the size
// themselves for complex waves; 0 marks a type with no fixed element size here.
int32_t ElementSize(int32_t numType) {
    switch (numType & ~kNumTypeComplexBit) {
    case kNumTypeFloat32: return 4;
    case kNumTypeFloat64: return 8;
    case kNumTypeInt8: case kNumTypeUInt8: return 1;
    case kNumTypeInt16: case kNumTypeUInt16: return 2;
    case kNumTypeInt32: case kNumTypeUInt32: return 4;
    default: return 0;
    }
}

// size is the whole buffer with its terminator and must be at least 1, since size - 1 would wrap
// at 0. Longer text is cut without an error: 40 characters into 32 bytes leave 31 and the zero.
void CopyOut(char* out, const std::string& text, size_t size) {
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

bool NameLess::operator()(const std::string& a, const std::string& b) const {
    // The names' lower-case forms compared, without making them.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = std::tolower(uint8_t(a[i])), y = std::tolower(uint8_t(b[i]));
        if (x != y) return uint8_t(x) < uint8_t(y);
    }
    // With equal common parts the shorter name comes first, so "ab" sorts before "ABC", while "ab"
    // and "AB" are equivalent and share one key in the maps.
    return a.size() < b.size();
}

int64_t FakeWave::Points() const {
    // A wave without sizes has no points, so the product starts from 1 only when there is a
    // dimension. Sizes 3 and 4 give 12.
    int64_t n = sizes.empty() ? 0 : 1;
    for (int32_t s : sizes) n *= s;
    return n;
}

std::vector<double> FakeWave::Values() const {
    std::vector<double> out;
    if (numType == kNumTypeText) return out;
    // A complex point yields two doubles, so 12 complex points need 24 places. Text waves have
    // left already with an empty result.
    int64_t count = Points() * ((numType & kNumTypeComplexBit) ? 2 : 1);
    out.resize(size_t(count));
    int32_t real = numType & ~kNumTypeComplexBit;
    if (count > 0) ConvertNumbersByType(*handle, out.data(), int32_t(count), real, kNumTypeFloat64);
    return out;
}

FakeHost::FakeHost() = default;

FakeHost::~FakeHost() { Clear(); }

// Resets what a run produces: waves, variables, records, open files and counters. The command
// text, symbolic paths, chosen file, dialog callback, scramble setting and injected failures stay
// in force.
void FakeHost::Clear() {
    // A FakeWave does not free its block itself, so the handles must be disposed of while the list
    // still holds them.
    for (FakeWave& w : waves) DisposeHandle(w.handle);
    waves.clear();
    IndexWaves();
    variables.clear();
    history.clear();
    commands.clear();
    positionMoves.clear();
    dialogMatrices.clear();
    files_.clear();
    // With the call counts gone, a failure that remains set counts its fromCall from 1 again.
    calls_.clear();
    busyCursors = normalCursors = sequencesBegun = sequencesEnded = openFiles = 0;
}

void FakeHost::SetCommand(const std::string& text) {
    command_ = text;
    cursor_ = 0;
}

void FakeHost::AddSymbolicPath(const std::string& name, int16_t ref,
                               const std::string& colonFolder) {
    paths_[name] = {ref, colonFolder};
}

void FakeHost::ScriptChosenFile(const std::string& name, int16_t folderRef) {
    chosenFile_ = std::make_pair(name, folderRef);
}

// A second failure for the same request replaces the first. Calls made before this one count too:
// after two calls, fromCall 3 hits the very next.
void FakeHost::FailRequest(const std::string& request, int32_t code, int32_t fromCall) {
    failures_[request] = {code, fromCall};
}

// The order matters: the call is counted first, so the first call is number 1, and memory is
// scrambled before the failure is looked up, so a failing request moves blocks too. Some callers
// ignore the result, and an injected failure then has no effect on them.
int32_t FakeHost::Request(const char* name) {
    int32_t call = ++calls_[name];
    if (scramble) standin::TheHost().Memory().Scramble();
    if (failures_.empty()) return 0;
    auto it = failures_.find(name);
    if (it != failures_.end() && call >= it->second.fromCall) return it->second.code;
    return 0;
}

// Both maps hold positions in the waves vector. An erase shifts the later waves down, so the maps
// are rebuilt as a whole after one.
void FakeHost::IndexWaves() {
    waveByName_.clear();
    waveByHandle_.clear();
    for (size_t i = 0; i < waves.size(); ++i) {
        waveByName_[waves[i].name] = i;
        waveByHandle_[waves[i].handle] = i;
    }
}

// The pointer leads into the waves vector and may dangle once a wave is made or deleted.
const FakeWave* FakeHost::Wave(const std::string& name) const {
    auto it = waveByName_.find(name);
    return it != waveByName_.end() ? &waves[it->second] : nullptr;
}

std::vector<std::string> FakeHost::WaveNames() const {
    std::vector<std::string> names;
    for (const FakeWave& w : waves) names.push_back(w.name);
    return names;
}

std::string FakeHost::HistoryText() const {
    std::string all;
    for (const std::string& t : history) all += t;
    return all;
}

FakeWave* FakeHost::WaveOf(WaveHandle handle) {
    auto it = waveByHandle_.find(handle);
    return it != waveByHandle_.end() ? &waves[it->second] : nullptr;
}

// Waves and variables share one set of names, whatever the case of the letters.
bool FakeHost::NameInUse(const std::string& name) const {
    return Wave(name) != nullptr || variables.count(name) != 0;
}

// ---- the command line ----

void FakeHost::SkipBlanks() {
    while (cursor_ < command_.size() && command_[cursor_] == ' ') ++cursor_;
}

// Returns 0 when no flag follows, -2 for a malformed one, -1 for a letter not in letters, and
// otherwise the letter's code. The cursor passes the flag only on success. The command's letter is
// raised to upper case before the search, so letters must hold capitals.
int32_t FakeHost::GetNextFlag(const char* letters) {
    Request("GetNextFlag");
    SkipBlanks();
    if (cursor_ >= command_.size() || command_[cursor_] != '/') return 0;
    if (cursor_ + 1 >= command_.size() || !std::isalpha(uint8_t(command_[cursor_ + 1])))
        return -2;
    // A flag is a single letter: "/Tx" is refused, while "/N=3" is accepted and leaves the cursor
    // at '=' for GetFlagNumberValue.
    if (cursor_ + 2 < command_.size() && std::isalnum(uint8_t(command_[cursor_ + 2]))) return -2;
    const char* at = std::strchr(letters, std::toupper(uint8_t(command_[cursor_ + 1])));
    if (at == nullptr) return -1;
    cursor_ += 2;
    return uint8_t(*at);
}

// Skips blanks but leaves the symbol in place. 0 means the end of the command, -1 means that a
// name, number or string seems to start here, and a positive result is the character's code.
int32_t FakeHost::PeekNextSymbol() {
    Request("PeekNextSymbol");
    SkipBlanks();
    if (cursor_ >= command_.size()) return 0;
    char c = command_[cursor_];
    if (std::isalnum(uint8_t(c)) || c == '"' || c == '.' || c == '-' || c == '+') return -1;
    return uint8_t(c);
}

int32_t FakeHost::TakeNextSymbol() {
    int32_t symbol = PeekNextSymbol();
    // Only a real symbol is consumed; at the end or before a name, number or string the cursor
    // stays. The call is counted under PeekNextSymbol, so a failure set for TakeNextSymbol is
    // never looked up.
    if (symbol > 0) ++cursor_;
    return symbol;
}

int32_t FakeHost::GetFlagNumberValue(double* value) {
    if (int32_t e = Request("GetFlagNumberValue")) return e;
    SkipBlanks();
    // The '=' is optional and stays consumed even if no number follows.
    if (cursor_ < command_.size() && command_[cursor_] == '=') ++cursor_;
    SkipBlanks();
    const char* start = command_.c_str() + cursor_;
    char* end = nullptr;
    double number = std::strtod(start, &end);
    // strtod leaves end at start when it converts nothing. Libraries following C99 read "NaN"
    // themselves; this branch covers one that does not.
    if (end == start) {
        if (std::strncmp(start, "NaN", 3) == 0) {
            cursor_ += 3;
            *value = std::numeric_limits<double>::quiet_NaN();
            return 0;
        }
        return kErrExpectedNumber;
    }
    // Moves on by just the characters strtod used: from "2.5/T" it takes 3, which leaves the
    // cursor at '/' for the next flag.
    cursor_ += size_t(end - start);
    *value = number;
    return 0;
}

// name must have room for 32 bytes. The cursor moves past the name only on success, so after an
// error it stands at the offending text.
int32_t FakeHost::GetNameArgument(char* name) {
    if (int32_t e = Request("GetNameArgument")) return e;
    SkipBlanks();
    size_t start = cursor_;
    if (start >= command_.size() || !std::isalpha(uint8_t(command_[start]))) return kErrExpectedName;
    size_t end = start;
    while (end < command_.size() && (std::isalnum(uint8_t(command_[end])) || command_[end] == '_'))
        ++end;
    if (end - start > size_t(kMaxName)) return 707;
    CopyOut(name, command_.substr(start, end - start), 32);
    cursor_ = end;
    return 0;
}

int32_t FakeHost::GetStringArgument(char* buffer, int32_t size) {
    // The buffer is zeroed before anything can fail, so the caller finds an empty string there
    // after any error.
    std::memset(buffer, 0, size_t(size));
    if (int32_t e = Request("GetStringArgument")) return e;
    SkipBlanks();
    if (cursor_ < command_.size() && command_[cursor_] == ',') ++cursor_;
    SkipBlanks();
    if (cursor_ >= command_.size() || command_[cursor_] != '"') return kErrExpectedString;
    std::string text;
    size_t i = cursor_ + 1;
    for (; i < command_.size() && command_[i] != '"'; ++i) {
        // A backslash is dropped only before a quote or another backslash. Before other characters
        // it is kept, so a Windows path such as "F:\sub\a.mat" comes through unchanged with single
        // backslashes.
        if (command_[i] == '\\' && i + 1 < command_.size() &&
            (command_[i + 1] == '"' || command_[i + 1] == '\\'))
            ++i;
        text.push_back(command_[i]);
    }
    // The loop reached the end of the command without a closing quote.
    if (i >= command_.size()) return 708;
    // The limit applies to the text after the escapes are resolved. A text within it can still be
    // cut by CopyOut if the caller's buffer is smaller.
    if (text.size() > 255) return 717;
    cursor_ = i + 1;
    CopyOut(buffer, text, size_t(size));
    return 0;
}

int32_t FakeHost::CheckEndOfCommand() {
    if (int32_t e = Request("CheckEndOfCommand")) return e;
    SkipBlanks();
    return cursor_ >= command_.size() ? 0 : kErrTextLeft;
}

int32_t FakeHost::GetSymbolicPathArgument() {
    // One result carries both outcomes: the path's reference, which is negative, or an error code,
    // positive unless an injected one is not. GetNameArgument below counts as a request of its own
    // and can fail by its own setting.
    if (int32_t e = Request("GetSymbolicPathArgument")) return e;
    SkipBlanks();
    if (cursor_ < command_.size() && command_[cursor_] == '=') ++cursor_;
    char name[32];
    if (int32_t e = GetNameArgument(name)) return e;
    auto it = paths_.find(name);
    return it == paths_.end() ? kErrNoSuchPath : it->second.ref;
}

// ---- history, commands, cursor, load sequence ----

void FakeHost::HistoryPrint(const char* text) {
    Request("HistoryPrint");
    history.emplace_back(text);
}

int32_t FakeHost::ExecuteCommandText(const char* command) {
    if (int32_t e = Request("ExecuteCommandText")) return e;
    // The command is recorded and not run, so tests see its text but none of its effects.
    commands.emplace_back(command);
    return 0;
}

void FakeHost::SetBusyCursor() { Request("SetBusyCursor"), ++busyCursors; }
void FakeHost::SetNormalCursor() { Request("SetNormalCursor"), ++normalCursors; }

int32_t FakeHost::BeginLoadSequence(int32_t* state) {
    if (int32_t e = Request("BeginLoadSequence")) return e;
    *state = 1;
    // A failed begin or end is not counted, so equal totals show that each sequence begun was also
    // ended.
    ++sequencesBegun;
    return 0;
}

int32_t FakeHost::EndLoadSequence(int32_t* state) {
    if (int32_t e = Request("EndLoadSequence")) return e;
    *state = 0;
    ++sequencesEnded;
    return 0;
}

// ---- variables ----

int32_t FakeHost::MakeVariable(const char* name, int32_t type) {
    // The type is a kind (0 string, 4 numeric, 5 complex) with 0x4000 added for a global: 0x4004
    // asks for a global numeric variable.
    if (int32_t e = Request("MakeVariable")) return e;
    bool global = (type & 0x4000) != 0;
    FakeVariable::Kind kind;
    switch (type & ~0x4000) {
    case 0: kind = FakeVariable::String; break;
    case 4: kind = FakeVariable::Numeric; break;
    case 5: kind = FakeVariable::Complex; break;
    default: return 17;
    }
    if (!LegalName(name)) return kErrBadName;
    auto it = variables.find(name);
    // Making a variable that exists with the same kind succeeds and leaves its value and its
    // global mark as they were. A different kind is a conflict, so a numeric variable is not
    // turned into a complex one.
    if (it != variables.end()) return it->second.kind == kind ? 0 : kErrNameInUse;
    if (Wave(name) != nullptr) return kErrNameInUse;
    FakeVariable v;
    v.kind = kind;
    v.global = global;
    variables[name] = v;
    return 0;
}

int32_t FakeHost::SetNumericVariableValue(const char* name, const double* real,
                                          const double* imaginary) {
    if (int32_t e = Request("SetNumericVariableValue")) return e;
    auto it = variables.find(name);
    if (it == variables.end() || it->second.kind == FakeVariable::String) return -1;
    it->second.real = *real;
    // The imaginary part is read for complex variables only.
    if (it->second.kind == FakeVariable::Complex) it->second.imaginary = *imaginary;
    return 0;
}

int32_t FakeHost::SetStringVariableValue(const char* name, const char* text) {
    if (int32_t e = Request("SetStringVariableValue")) return e;
    auto it = variables.find(name);
    if (it == variables.end() || it->second.kind != FakeVariable::String) return -1;
    it->second.text = text;
    return 0;
}

// Works through two other requests, so failures are injected under MakeVariable and
// SetNumericVariableValue. If the second fails, a newly made variable remains with the value 0.
int32_t FakeHost::SetOrMakeNumericVariable(const char* name, int32_t value, int32_t global) {
    if (int32_t e = MakeVariable(name, 4 | (global ? 0x4000 : 0))) return e;
    double real = value, imaginary = 0;
    return SetNumericVariableValue(name, &real, &imaginary);
}

int32_t FakeHost::SetOrMakeStringVariable(const char* name, const char* text, int32_t global) {
    if (int32_t e = MakeVariable(name, global ? 0x4000 : 0)) return e;
    return SetStringVariableValue(name, text);
}

// ---- names ----

int32_t FakeHost::CleanupNameByHost(int32_t, char* name, int32_t maximum) {
    if (int32_t e = Request("CleanupNameByHost")) return e;
    // Cleaned builds a separate string before CopyOut writes, so name can be both source and
    // target. Its buffer needs maximum + 1 bytes.
    CopyOut(name, Cleaned(name, size_t(maximum)), size_t(maximum) + 1);
    return 0;
}

int32_t FakeHost::TextToLegalName(const char* base, char* name) {
    if (int32_t e = Request("TextToLegalName")) return e;
    std::string legal = Cleaned(base, kMaxName);
    // Only waves are checked here, not variables. With waves "data" and "data0" present, the base
    // "data" gives "data1".
    for (int32_t n = 0; Wave(legal) != nullptr; ++n) {
        std::string digits = std::to_string(n);
        // Each try starts again from base, so the numbers replace one another instead of piling
        // up. The base is shortened by the number of digits to keep the whole within 31
        // characters.
        legal = Cleaned(base, kMaxName - digits.size()) + digits;
    }
    CopyOut(name, legal, 32);
    return 0;
}

int32_t FakeHost::CreateValidDataObjectName(DataFolderHandle, char* name, int32_t*, int32_t kind,
                                            int32_t, int32_t overwriteAllowed, int32_t,
                                            int32_t report, int32_t* changed,
                                            int32_t* overwrite) {
    if (int32_t e = Request("CreateValidDataObjectName")) return e;
    *changed = 0;
    *overwrite = 0;
    std::string legal = Cleaned(name, kMaxName);
    // Cleaning alone already counts as a change, even when there is no conflict afterwards.
    if (legal != name) *changed = 1;
    bool sameKind = false;
    if (kind == kObjectWave) {
        sameKind = Wave(legal) != nullptr;
    } else {
        auto it = variables.find(legal);
        // Only string against non-string is compared, so a complex variable counts as the same
        // kind as a numeric one.
        sameKind = it != variables.end() &&
                   (kind == kObjectStringVariable) == (it->second.kind == FakeVariable::String);
    }
    // Overwriting needs both permission and an object of the same kind. A wave asked for as "x"
    // while a variable "x" exists becomes "x0", even with overwriting allowed.
    if (sameKind && overwriteAllowed) {
        *overwrite = 1;
    } else if (NameInUse(legal)) {
        std::string unique;
        for (int32_t n = 0;; ++n) {
            std::string digits = std::to_string(n);
            unique = Cleaned(legal, kMaxName - digits.size()) + digits;
            if (!NameInUse(unique)) break;
        }
        if (report) {
            const char* word = kind == kObjectWave ? "Wave" : "Variable";
            history.push_back(std::string(word) + " '" + legal + "' changed to '" + unique +
                              "' because of a conflict.\r");
        }
        legal = unique;
        *changed = 1;
    }
    CopyOut(name, legal, 32);
    return 0;
}

// ---- waves ----

WaveHandle FakeHost::FindWave(const char* name) {
    Request("FindWave");
    const FakeWave* w = Wave(name);
    return w != nullptr ? w->handle : nullptr;
}

int32_t FakeHost::CreateWaveWithDimensions(WaveHandle* wave, const char* name,
                                           DataFolderHandle, const int32_t* sizes,
                                           int32_t numType, int32_t overwrite) {
    if (int32_t e = Request("CreateWaveWithDimensions")) return e;
    if (!LegalName(name)) return kErrBadName;
    if (variables.count(name) != 0) return kErrNameInUse;
    // Text waves keep their elements in texts, so they take 0 bytes here and get an empty block
    // that serves only as their handle.
    int32_t elementSize = numType == kNumTypeText ? 0 : ElementSize(numType);
    if (numType != kNumTypeText && elementSize == 0) return 17;
    FakeWave made;
    made.name = name;
    made.numType = numType;
    // The first zero ends the dimensions: {3, 4, 0, 0} makes 12 points, and a leading zero makes a
    // wave without points.
    for (int32_t i = 0; i < 4 && sizes[i] != 0; ++i) {
        if (sizes[i] < 0) return 17;
        made.sizes.push_back(sizes[i]);
    }
    // For 100 by 100 complex 64-bit floats this is 10000 * 8 * 2 = 160000 bytes. The sum is kept
    // in 64 bits so that the limit below can be tested before the size is narrowed.
    int64_t bytes = made.Points() * elementSize * ((numType & kNumTypeComplexBit) ? 2 : 1);
    if (bytes > int64_t(INT32_MAX)) return 1;
    if (numType == kNumTypeText) made.texts.resize(size_t(made.Points()));

    // Wave gives a const pointer, but the element belongs to this non-const host, so writing
    // through it is allowed.
    FakeWave* existing = const_cast<FakeWave*>(Wave(name));
    if (existing != nullptr && !overwrite) return kErrNameInUse;
    Handle block = existing != nullptr ? existing->handle : NewHandle(Size(bytes));
    if (block == nullptr) return 1;
    if (existing != nullptr) {
        // An overwritten wave keeps its handle, so callers holding it and the index by handle stay
        // valid; only the block's size changes.
        SetHandleSize(block, Size(bytes));
        if (MemError() != 0) return 1;
    }
    // A reused block still holds the old wave's data, so it is cleared just like a new one.
    if (bytes > 0) std::memset(*block, 0, size_t(bytes));
    made.handle = block;
    if (existing != nullptr) {
        // The first spelling survives: overwriting "Data" as "DATA" leaves the wave named "Data".
        // Its position is unchanged too, so the indexes need no update.
        made.name = existing->name;
        *existing = made;
    } else {
        waves.push_back(made);
        // Appending moves no earlier wave to another position, so only the new entries are added
        // instead of a full rebuild.
        waveByName_[made.name] = waves.size() - 1;
        waveByHandle_[block] = waves.size() - 1;
    }
    *wave = block;
    return 0;
}

int32_t FakeHost::DeleteWave(WaveHandle wave) {
    if (int32_t e = Request("DeleteWave")) return e;
    for (auto it = waves.begin(); it != waves.end(); ++it) {
        if (it->handle == wave) {
            // The block is freed before its entry is erased, since the entry holds the handle. The
            // indexes are then rebuilt for the shifted positions.
            DisposeHandle(it->handle);
            waves.erase(it);
            IndexWaves();
            return 0;
        }
    }
    return 1;
}

int32_t FakeHost::GetWaveNumType(WaveHandle wave) {
    Request("GetWaveNumType");
    FakeWave* w = WaveOf(wave);
    return w != nullptr ? w->numType : 0;
}

void* FakeHost::GetWaveDataPointer(WaveHandle wave) {
    Request("GetWaveDataPointer");
    // The pointer is taken after Request has had its chance to move blocks. It goes stale when the
    // block moves again, which with scramble on can happen at the next request.
    return *wave;
}

int32_t FakeHost::WriteWavePoint(WaveHandle wave, const int32_t* indices, const double* value) {
    if (int32_t e = Request("WriteWavePoint")) return e;
    FakeWave* w = WaveOf(wave);
    if (w == nullptr || w->numType == kNumTypeText) return 1;
    // The first dimension varies fastest. In a 3 by 4 wave the indices {2, 1} give 2 * 1 + 1 * 3 =
    // 5. Only as many indices are read as the wave has dimensions.
    int64_t index = 0, stride = 1;
    for (size_t d = 0; d < w->sizes.size(); ++d) {
        if (indices[d] < 0 || indices[d] >= w->sizes[d]) return 414;
        index += indices[d] * stride;
        stride *= w->sizes[d];
    }
    int32_t real = w->numType & ~kNumTypeComplexBit;
    int32_t size = ElementSize(real);
    bool complex = (w->numType & kNumTypeComplexBit) != 0;
    // A complex point is a real and an imaginary part side by side: point 5 of a complex 64-bit
    // wave starts at byte 5 * 8 * 2 = 80, with the imaginary part at 88.
    char* at = *wave + index * size * (complex ? 2 : 1);
    ConvertNumbersByType(&value[0], at, 1, kNumTypeFloat64, real);
    if (complex) ConvertNumbersByType(&value[1], at + size, 1, kNumTypeFloat64, real);
    return 0;
}

int32_t FakeHost::WriteTextWaveElement(WaveHandle wave, const int32_t* indices, Handle text) {
    if (int32_t e = Request("WriteTextWaveElement")) return e;
    FakeWave* w = WaveOf(wave);
    if (w == nullptr || w->numType != kNumTypeText) return 1;
    int64_t index = 0, stride = 1;
    for (size_t d = 0; d < w->sizes.size(); ++d) {
        if (indices[d] < 0 || indices[d] >= w->sizes[d]) return 414;
        index += indices[d] * stride;
        stride *= w->sizes[d];
    }
    // The length comes from the handle's size, not from a terminating zero, so zero bytes inside
    // the text are kept. The string is a copy, and the handle stays with the caller.
    w->texts[size_t(index)] = std::string(*text, size_t(GetHandleSize(text)));
    return 0;
}

// ---- files ----

int32_t FakeHost::WinFSOpen(const char* windowsPath, int16_t folderRef, uint32_t,
                            int16_t* fileRef) {
    if (int32_t e = Request("WinFSOpen")) return e;
    std::string path = windowsPath;
    bool full = path.size() >= 3 && path[1] == ':' && path[2] == '\\';
    // Only a path without a drive and root is joined to the symbolic folder; with folderRef 0 it
    // is used as it stands.
    if (!full && folderRef != 0) {
        for (auto& [name, p] : paths_) {
            if (p.ref != folderRef) continue;
            std::string folder = p.colonFolder;
            // "F:sub:" is "F:\sub\" in Windows form.
            std::string windowsFolder = folder.substr(0, 2) + "\\";
            for (char c : folder.substr(2)) windowsFolder.push_back(c == ':' ? '\\' : c);
            // One leading backslash is dropped because the folder already ends in one: "\a.mat" in
            // "F:sub:" becomes "F:\sub\a.mat".
            path = windowsFolder + (path.size() && path[0] == '\\' ? path.substr(1) : path);
        }
    }
    std::string native = standin::win32::NativePath(path);
    // Opening at the end makes tellg give the file's length. The whole file is then read into
    // memory, so later requests work on that copy and not on the disk.
    std::ifstream in(native, std::ios::binary | std::ios::ate);
    if (native.empty() || !in) return kErrFileNotFound;
    OpenFile file;
    file.bytes.resize(size_t(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
    *fileRef = nextFile_++;
    files_[*fileRef] = std::move(file);
    ++openFiles;
    return 0;
}

int32_t FakeHost::FSRead(int16_t fileRef, int32_t* count, void* buffer) {
    if (int32_t e = Request("FSRead")) return e;
    auto it = files_.find(fileRef);
    if (it == files_.end()) return kErrBadFileRef;
    OpenFile& f = it->second;
    // With 10 bytes, position 8 and a count of 4, 2 bytes are available: they are copied, count
    // becomes 2 and the result is kErrEndOfFile. A read that ends exactly at the end succeeds.
    int32_t available = int32_t(f.bytes.size()) - f.position;
    int32_t n = std::min(*count, available);
    if (n > 0) std::memcpy(buffer, f.bytes.data() + f.position, size_t(n));
    // A negative count copies nothing, and the clamp keeps it from moving the position back.
    f.position += std::max(n, 0);
    bool shortRead = n < *count;
    *count = std::max(n, 0);
    return shortRead ? kErrEndOfFile : 0;
}

int32_t FakeHost::GetFPos(int16_t fileRef, int32_t* position) {
    if (int32_t e = Request("GetFPos")) return e;
    auto it = files_.find(fileRef);
    if (it == files_.end()) return kErrBadFileRef;
    *position = it->second.position;
    return 0;
}

int32_t FakeHost::SetFPos(int16_t fileRef, int16_t mode, int32_t offset) {
    if (int32_t e = Request("SetFPos")) return e;
    auto it = files_.find(fileRef);
    if (it == files_.end()) return kErrBadFileRef;
    // Recorded before the range check, so refused moves appear in the list too.
    positionMoves.push_back(offset);
    // Mode 1 counts from the current position and every other mode from the start. The sum is made
    // in 64 bits, so it cannot overflow before the check; a target right at the end is allowed.
    int64_t base = mode == 1 ? it->second.position : 0;
    int64_t target = base + offset;
    if (target < 0 || target > int64_t(it->second.bytes.size())) return kErrPosition;
    it->second.position = int32_t(target);
    return 0;
}

int32_t FakeHost::GetEOF(int16_t fileRef, int32_t* length) {
    if (int32_t e = Request("GetEOF")) return e;
    auto it = files_.find(fileRef);
    if (it == files_.end()) return kErrBadFileRef;
    *length = int32_t(it->second.bytes.size());
    return 0;
}

int32_t FakeHost::FSClose(int16_t fileRef) {
    if (int32_t e = Request("FSClose")) return e;
    // Erasing drops the file's bytes. Closing the same reference again gives an error and leaves
    // openFiles unchanged.
    if (files_.erase(fileRef) == 0) return kErrBadFileRef;
    --openFiles;
    return 0;
}

bool FakeHost::FileExists(const char* windowsPath) {
    // Counted directly instead of through Request, so this check neither scrambles memory nor
    // takes an injected failure.
    ++calls_["FileExists"];
    const std::string native = standin::win32::NativePath(windowsPath);
    std::error_code error;
    // The form taking an error code returns false on a file system error instead of throwing.
    return !native.empty() && std::filesystem::is_regular_file(native, error);
}

int32_t FakeHost::GetFullMacPathToDirectory(int16_t folderRef, int32_t, char* path,
                                            int32_t maximum) {
    if (int32_t e = Request("GetFullMacPathToDirectory")) return e;
    for (auto& [name, p] : paths_) {
        if (p.ref != folderRef) continue;
        // maximum does not include the terminator, so the caller's buffer needs maximum + 1 bytes.
        // A longer path is refused rather than cut.
        if (int32_t(p.colonFolder.size()) > maximum) return 248;
        CopyOut(path, p.colonFolder, p.colonFolder.size() + 1);
        return 0;
    }
    return -120;  // no such folder
}

// ---- dialogs ----

int32_t FakeHost::ChooseMatFile(char* fileName, int16_t* folderRef) {
    Request("ChooseMatFile");
    // -1 stands for a cancelled dialog. An answer is used once, so a second call without a new
    // ScriptChosenFile is cancelled.
    if (!chosenFile_) return -1;
    CopyOut(fileName, chosenFile_->first, 260);
    *folderRef = chosenFile_->second;
    chosenFile_.reset();
    return 0;
}

int32_t FakeHost::RunPerMatrixDialog(const char* matrixName, char* baseName,
                                     int32_t* operationFlags, int32_t* matrixFlags,
                                     const int32_t* sizes, const char* kind) {
    Request("RunPerMatrixDialog");
    // The matrix is recorded even when no callback is set, so tests can check which ones were
    // asked about. Returning 0 then leaves the name and the flags as the caller passed them.
    dialogMatrices.emplace_back(matrixName);
    if (!perMatrixDialog) return 0;
    return perMatrixDialog(matrixName, baseName, operationFlags, matrixFlags, sizes, kind);
}

}  // namespace marvo::testing
