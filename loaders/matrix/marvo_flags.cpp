// The operation's flags.
#include "marvo_flags.h"

#include "marvo_errors.h"
#include "marvo_numbers.h"
#include "marvo_state.h"

namespace marvo {
namespace {

// Turns the command's flags into a flag word, a base name, a path reference, an output type and a
// reader choice. ParseMarvoFlags sets the defaults, then takes letters from the host until none is
// left; its helpers read what follows "=" from the same host, so each must consume exactly its own
// text before the next letter is asked for. The first error ends the parse with the outputs partly
// written. /B goes to the state instead of the flag word.
struct OutputType {
    int32_t numType;
    int32_t size;
    int32_t kind;
};
// The number types /Y offers.
constexpr OutputType kOutputTypes[] = {
    {2, 4, kKindFloat},     {4, 8, kKindFloat},     {8, 1, kKindSigned},
    {16, 2, kKindSigned},   {32, 4, kKindSigned},   {72, 1, kKindUnsigned},
    {80, 2, kKindUnsigned}, {96, 4, kKindUnsigned},
};

// Clears all five orientation bits before setting one, so the last orientation flag wins: the
// default 0x20040 with /M=2 becomes 0x20200.
void SetOrientation(MarvoFlags* flags, MarvoFlags orientation) {
    *flags = (*flags & ~kOrientationFlags) | orientation;
}

// "=name" after /A or /N, when an "=" follows.
int32_t ReadOptionalBaseName(MarvoHost& host, char* baseName) {
    baseName[0] = '\0';
    // A missing "=" is no error: /A alone still sets kFlagBaseName, with an empty name. The name
    // was cleared first, so /A=x followed by a bare /N also ends with an empty one.
    if (host.PeekNextSymbol() != '=') return 0;
    host.TakeNextSymbol();
    // Whatever code the host gives for a bad name, the caller sees kExpectedBaseName and an empty
    // buffer.
    if (host.GetNameArgument(baseName) != 0) {
        baseName[0] = '\0';
        return kExpectedBaseName;
    }
    return 0;
}

// The number after "=", when one follows; `value` keeps its default
// otherwise. A number that is no 32-bit integer reads as one that no flag
// accepts.
int32_t ReadOptionalNumber(MarvoHost& host, int32_t* value) {
    if (host.PeekNextSymbol() != '=') return 0;
    host.TakeNextSymbol();
    double number = 0;
    if (int32_t error = host.GetFlagNumberValue(&number)) return error;
    *value = TruncateToInt32(number);
    return 0;
}

// The number after a required "=".
int32_t ReadRequiredNumber(MarvoHost& host, int32_t* value) {
    if (host.PeekNextSymbol() != '=') return kExpectedEquals;
    // The "=" was only peeked at, so ReadOptionalNumber finds it again and takes it.
    return ReadOptionalNumber(host, value);
}

}  // namespace

int32_t OutputTypeInfo(int32_t numType, int32_t* size, int32_t* kind) {
    for (const OutputType& t : kOutputTypes) {
        if (t.numType == numType) {
            *size = t.size;
            *kind = t.kind;
            return 0;
        }
    }
    // The size and kind are left unwritten here, so callers must test the result before using
    // them.
    return kBadDataType;
}

int32_t ParseMarvoFlags(MarvoState& state, MarvoFlags* flags, char* baseName, int16_t* pathRef,
                        int32_t* outputType, int32_t* reader) {
    MarvoHost& host = state.host;
    baseName[0] = '\0';
    *pathRef = 0;
    *outputType = kNumTypeFloat64;
    *reader = kLevel5Reader;
    *flags = kDefaultMarvoFlags;

    for (;;) {
        int32_t letter = host.GetNextFlag(kMarvoFlagLetters);
        if (letter < 0) return kFlagSyntax;
        if (letter == 0) return 0;
        int32_t error = 0;
        // The value of /M and /S when no "=" follows, so a bare /M means /M=1 and a bare /S means
        // /S=1.
        int32_t n = 1;
        switch (letter) {
        case 'A':
            *flags |= kFlagBaseName;
            error = ReadOptionalBaseName(host, baseName);
            break;
        case 'N':
            *flags |= kFlagBaseName | kFlagOverwrite;
            error = ReadOptionalBaseName(host, baseName);
            break;
        case 'O': *flags |= kFlagOverwrite; break;
        case 'I': *flags |= kFlagDialog; break;
        case 'P': {
            *flags |= kFlagSymbolicPath;
            int32_t answer = host.GetSymbolicPathArgument();
            // Only the low 16 bits decide: an answer of 0xFFFE reads as -2, a valid reference.
            // Otherwise the full answer is returned at once as the result.
            if (int16_t(answer) >= 0) return answer;
            *pathRef = int16_t(answer);
            break;
        }
        case 'Q': *flags |= kFlagQuiet; break;
        case 'B': state.machineByteOrder = true; break;
        case 'C': SetOrientation(flags, kFlagColumns); break;
        case 'R': SetOrientation(flags, kFlagRows); break;
        case 'M':
            error = ReadOptionalNumber(host, &n);
            // This break leaves only the switch; the test after it returns the error.
            if (error != 0) break;
            if (n == 1) SetOrientation(flags, kFlagWholeMatrix);
            else if (n == 2) SetOrientation(flags, kFlagMatrixWave);
            else if (n == 3) SetOrientation(flags, kFlagTransposedWave);
            else error = kBadOrientation;
            break;
        case 'T': *flags |= kFlagTable; break;
        case 'E': *flags |= kFlagSkipEmpty; break;
        case 'V': *flags |= kFlagSkipVariables; break;
        // Modes 2 and 3 clear the skip bit and each other's bit, so the later of the two wins:
        // from the default 0x20040, /S=3 gives 0x40040.
        case 'S':
            error = ReadOptionalNumber(host, &n);
            if (error != 0) break;
            // /S=1 leaves the string mode as it is: skipping is tested first.
            if (n == 1) *flags |= kFlagSkipStrings;
            else if (n == 2) *flags = (*flags & ~(kFlagSkipStrings | kFlagTextWaves)) | kFlagStringVariables;
            else if (n == 3) *flags = (*flags & ~(kFlagSkipStrings | kFlagStringVariables)) | kFlagTextWaves;
            else error = kBadStringMode;
            break;
        case 'Y': {
            // The size and kind are looked up only to check the type; *outputType changes only
            // once the type is found in the table.
            int32_t type = 0, size, kind;
            error = ReadRequiredNumber(host, &type);
            if (error == 0) error = OutputTypeInfo(type, &size, &kind);
            if (error == 0) *outputType = type;
            break;
        }
        case 'Z': *flags |= kFlagInteractive; break;
        case 'G': *flags |= kFlagGlobal; break;
        case 'D': {
            int32_t code = 0;
            error = ReadRequiredNumber(host, &code);
            if (error != 0) break;
            if (code == 0) *reader = kLevel4Reader;
            else if (code == 1) *reader = kLevel5Reader;
            else error = kUnknownDebugCode;
            break;
        }
        default: return kFlagSyntax;
        }
        if (error != 0) return error;
    }
}

}  // namespace marvo
