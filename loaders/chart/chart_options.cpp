// Tavrin's flags and the chart files' names.
#include "chart_options.h"

#include <loaders/file_numbers.h>

#include <cmath>


namespace {
constexpr char kChartFlagLetters[] = "GBSAQPOHLC";
static_assert(SameFlagLetters(kChartFlags, kChartFlagLetters));

// The "=" is optional, so "/B=cell3" and "/B cell3" read the same name. Whatever error the name
// reader gives, the caller sees -1.
int32_t NameFlag(CommandReader& reader, char* name) {
    if (reader.PeekNextSymbol() == '=') reader.TakeNextSymbol();
    return reader.GetNameArgument(name) == 0 ? 0 : -1;
}
}  // namespace

int32_t ParseChartFlags(CommandReader& reader, ChartOptions& options) {
    // Flags that are absent write nothing, so without this reset a command would inherit the
    // options of the one before it.
    options = ChartOptions{};
    for (;;) {
        int32_t letter = reader.GetNextFlag(kChartFlagLetters);
        // 0 marks the end of the flags; a negative value means a flag that cannot be parsed.
        if (letter == 0) break;
        if (letter < 0) return kFlagSyntaxError;
        switch (letter) {
        case 'G': {
            if (int32_t error = GetWholeFlagNumber(reader, &options.group)) return error;
            break;
        }
        case 'B':
            if (int32_t error = NameFlag(reader, options.baseName)) return error;
            break;
        case 'S':
            if (int32_t error = NameFlag(reader, options.suffix)) return error;
            break;
        case 'A': options.allTraces = true; break;
        case 'Q': options.quiet = true; break;
        case 'P': options.plot = true; break;
        case 'O': options.overwrite = true; break;
        case 'H': options.header = true; break;
        case 'L': options.legend = true; break;
        case 'C': options.graphControl = true; break;
        default: break;
        }
    }
    // /G=0 and negative numbers fall back to the first group, so a successful parse leaves a group
    // of 1 or more.
    if (options.group < 1) options.group = 1;
    return 0;
}
