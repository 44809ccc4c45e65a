// Kedra's flags and the sibling files' names.
#include "kedra_options.h"

#include <loaders/file_numbers.h>

#include <cmath>
#include <cstring>

double gPhaseOffset = 0;

namespace {

constexpr char kKedraFlagLetters[] = "ABCFGHILNOSPRT";
static_assert(SameFlagLetters(kKedraFlags, kKedraFlagLetters));
constexpr char kDefaultBaseName[] = "Pulse";

// "=" and a number after a flag, cut toward zero.
int32_t FlagNumber(CommandReader& reader, double& value) {
    if (reader.PeekNextSymbol() != '=') return kExpectedEqualSign;
    reader.TakeNextSymbol();
    if (int32_t error = reader.GetFlagNumberValue(&value)) return error;
    // NaN is no group, series, sweep, count or phase: cut to 0 it would
    // mean "all" or "none" unasked.
    return std::isnan(value) ? kNotAWholeNumber : 0;
}

uint16_t SwitchBit(int32_t letter) {
    switch (letter) {
    case 'F': return kLoadFura;
    case 'G': return kLockIn;
    case 'I': return kStimTemplate;
    case 'L': return kLoadLeak;
    case 'O': return kOverwrite;
    case 'P': return kDisplayGraph;
    case 'S': return kLoadSecond;
    case 'T': return kRecordingTime;
    default: return 0;
    }
}

}  // namespace

int32_t ParseKedraFlags(CommandReader& reader, KedraOptions& options) {
    options = KedraOptions{};
    options.baseName[0] = '\0';
    gPhaseOffset = 0;
    for (;;) {
        int32_t letter = reader.GetNextFlag(kKedraFlagLetters);
        if (letter == 0) break;
        if (letter < 0) return kFlagSyntaxError;
        double value = 0;
        switch (letter) {
        case 'A':
        case 'B':
        case 'C':
        case 'R':
        case 'H': {
            if (int32_t error = FlagNumber(reader, value)) return error;
            int32_t n = TruncToInt32(value);
            if (letter == 'A') options.group = n;
            else if (letter == 'B') options.series = n;
            else if (letter == 'C') options.sweep = n;
            else if (letter == 'R') options.count = n;
            else gPhaseOffset = n;
            break;
        }
        case 'N':
            if (reader.PeekNextSymbol() == '=') {
                reader.TakeNextSymbol();
                if (reader.GetNameArgument(options.baseName) != 0) return -1;
            }
            break;
        default: options.flags |= SwitchBit(letter); break;
        }
    }
    if (options.count < 1) options.count = 1;
    if (options.group < 1) options.group = options.series = options.sweep = 0;
    if (options.series < 1) options.series = options.sweep = 0;
    if (options.sweep < 1) options.sweep = 0;
    if (options.baseName[0] == '\0') std::strcpy(options.baseName, kDefaultBaseName);
    return 0;
}
