// The parsing requests and the local routines built on them.
#include <orvik/command_line.h>

#include <orvik/variables.h>

#include <cmath>
#include <cstring>

namespace {

// Hosts before this version have no data folders and no request 124.
constexpr int32_t kQualifiedNamesVersion = 300;
// Names are read into buffers of this size.
constexpr size_t kNameBufferSize = 32;
// GetNumVarNameArgument's answer when no name could be read.
constexpr int32_t kNoNumericVariableName = -1;

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool EqualNoCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (Upper(*a) != Upper(*b)) return false;
    // The loop stops at the shorter string's end, so a mere prefix fails: "RED" against "REDUCE"
    // compares the zero with 'U'.
    return *a == *b;
}

// Going through uint32_t keeps an answer with its top bit set from being sign-extended where
// pointers are wider than 32 bits.
Handle HandleFrom(int32_t answer) { return reinterpret_cast<Handle>(uintptr_t(uint32_t(answer))); }

}  // namespace

int32_t PeekNextSymbol() { return HostCall0(10); }
int32_t TakeNextSymbol() { return HostCall0(11); }

// The host answers with a position counted from 1: for "WLS", 2 becomes 'L'. Zero and negative
// answers pass through, and ParseBinaryFlags takes them as the end of the flags and a bad flag.
int32_t GetNextFlag(const char* allowedLetters) {
    int32_t position = HostCall1(12, allowedLetters);
    if (position <= 0) return position;
    // A position the letters do not have cannot be turned into a letter.
    if (size_t(position) > std::strlen(allowedLetters)) return -1;
    // Without the cast, a letter above 127 could come out negative and look like an error.
    return uint8_t(allowedLetters[position - 1]);
}

int32_t GetFlagNumberValue(double* value) { return HostCall1(13, value); }
int32_t GetNameArgument(char* name) { return HostCall1(14, name); }
int32_t GetNumberArgument(double* value) { return HostCall1(16, value); }
int32_t GetLongArgument(int32_t* value) { return HostCall1(17, value); }

int32_t GetStringArgument(char* text) {
    text[0] = '\0';
    return HostCall1(18, text);
}

WaveHandle GetWaveArgument() { return HandleFrom(HostCall0(19)); }
int32_t CheckEndOfCommand() { return HostCall0(21); }
int16_t GetSymbolicPathArgument() { return int16_t(HostCall0(23)); }
int32_t GetDelimitedNumber(double* value, int32_t delimiters) { return HostCall2(60, value, delimiters); }
Handle GetStringArgumentHandle() { return HandleFrom(HostCall0(73)); }

// Older hosts get a plain name read instead: the folder is null, mode is ignored, and the
// missing-name code is translated so that callers test for the same one on either host.
int32_t GetQualifiedNameArgument(DataFolderHandle* folder, char* name, int32_t mode) {
    if (HostVersion >= kQualifiedNamesVersion) return HostCall3(124, folder, name, mode);
    *folder = nullptr;
    int32_t result = GetNameArgument(name);
    return result == kParseExpectedName ? kParseExpectedQualifiedName : result;
}

int32_t StringArgumentFollows(int32_t flag) { return HostCall1(156, flag); }

// Upper-cases word in place, so the caller's buffer changes. The list must end with an empty
// string, not a null pointer; the index counts from 0.
int32_t FindKeywordIndex(const char* const* keywords, char* word) {
    for (char* c = word; *c != '\0'; ++c) *c = Upper(*c);
    for (int32_t index = 0; keywords[index][0] != '\0'; ++index)
        if (EqualNoCase(keywords[index], word)) return index;
    return -1;
}

int32_t GetKeywordArgument(const char* const* keywords, int32_t* index) {
    char word[kNameBufferSize];
    int32_t result = GetNameArgument(word);
    // Only a missing name keeps its own code; other failures become kParseNotAKeyword, and *index
    // is written only on success.
    if (result == kParseExpectedName) return result;
    if (result != 0) return kParseNotAKeyword;
    int32_t found = FindKeywordIndex(keywords, word);
    if (found < 0) return kParseNotAKeyword;
    *index = found;
    return 0;
}

int32_t GetWaveNameArgument(char* name) {
    if (GetNameArgument(name) != 0) return kParseNoSuchWave;
    return HostCall1(7, name) != 0 ? 0 : kParseNoSuchWave;
}

int32_t GetNumVarNameArgument(char* name) {
    if (GetNameArgument(name) != 0) return kNoNumericVariableName;
    double real, imaginary;
    return GetNumericVariable(name, &real, &imaginary);
}

int32_t GetExistingNameArgument(char* name) {
    // The lookup runs only once a name was read, so it never sees an unfilled buffer.
    if (GetNameArgument(name) != 0 || HostNameLookup59(name) == 0) return kParseUnknownName;
    return 0;
}

// The bit is set before any value is read, so it stays set if reading the value fails.
int32_t GetFlagValueBit(int32_t bit, int32_t* flags) {
    *flags |= bit;
    if (PeekNextSymbol() != '=') return 0;
    TakeNextSymbol();
    double value;
    if (int32_t result = GetFlagNumberValue(&value)) return result;
    // NaN equals nothing, so it needs its own test. Clearing bit 4 in flags of 5 leaves 1.
    if (value == 0 || std::isnan(value)) *flags &= ~bit;
    return 0;
}
