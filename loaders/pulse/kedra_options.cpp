// Kedra's flags and the sibling files' names.
#include "kedra_options.h"

#include <loaders/file_numbers.h>

#include <cmath>
#include <cstring>

// Holds the number given with the H flag. Each parse first sets it back to 0, so one command's
// value does not carry over to the next.
double gPhaseOffset = 0;

namespace {

constexpr char kKedraFlagLetters[] = "ABCFGHILNOSPRT";
static_assert(SameFlagLetters(kKedraFlags, kKedraFlagLetters));
constexpr char kDefaultBaseName[] = "Pulse";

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
        switch (letter) {
        case 'A':
        case 'B':
        case 'C':
        case 'R':
        case 'H': {
            int32_t n = 0;
            if (int32_t error = GetWholeFlagNumber(reader, &n)) return error;
            if (letter == 'A') options.group = n;
            else if (letter == 'B') options.series = n;
            else if (letter == 'C') options.sweep = n;
            else if (letter == 'R') options.count = n;
            else gPhaseOffset = n;
            break;
        }
        case 'N':
            // N without an equals sign is accepted and leaves the name empty, which the default
            // below then fills.
            if (reader.PeekNextSymbol() == '=') {
                reader.TakeNextSymbol();
                if (reader.GetNameArgument(options.baseName) != 0) return -1;
            }
            break;
        default: options.flags |= SwitchBit(letter); break;
        }
    }
    // Keeps a selected range from ending before it starts, since it runs from first to first +
    // count - 1.
    if (options.count < 1) options.count = 1;
    // Zero selects every item, and the levels below a zero are cleared too. With a count of 1,
    // group 2, series 0, sweep 5 becomes 2, 0, 0, which selects all sweeps of group 2; without a
    // group, everything is selected.
    if (options.group < 1) options.group = options.series = options.sweep = 0;
    if (options.series < 1) options.series = options.sweep = 0;
    if (options.sweep < 1) options.sweep = 0;
    if (options.baseName[0] == '\0') std::strcpy(options.baseName, kDefaultBaseName);
    return 0;
}
