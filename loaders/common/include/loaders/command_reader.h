// The command-line parsing the tree-file loaders' operations use, by the
// support library's routine names. The plug-ins read the running command
// through the host; the tests read a scripted command.
#pragma once

#include <cstdint>

class CommandReader {
public:
    virtual ~CommandReader() = default;
    // The next flag's letter (one of `letters`), 0 when no flag follows, a
    // negative value for a flag that cannot be parsed.
    virtual int32_t GetNextFlag(const char* letters) = 0;
    // The next symbol's character code without taking it, and taking it.
    virtual int32_t PeekNextSymbol() = 0;
    virtual int32_t TakeNextSymbol() = 0;
    // The number after a flag's "=".
    virtual int32_t GetFlagNumberValue(double* value) = 0;
    // The next name into a 32-byte buffer; 59 when none follows.
    virtual int32_t GetNameArgument(char* name) = 0;
    // The next string expression into the buffer (cleared first); 24 when
    // none follows.
    virtual int32_t GetStringArgument(char* text, int32_t size) = 0;
    // Non-zero when text is left after the last argument.
    virtual int32_t CheckEndOfCommand() = 0;
};

// Host errors the loaders' flag parsers report themselves.
constexpr int32_t kFlagSyntaxError = 9;     // a flag that cannot be parsed
constexpr int32_t kExpectedEqualSign = 11;  // a flag without its "="
constexpr int32_t kNotAWholeNumber = 716;   // a flag's number that is no 32-bit whole number

// "=" and the number after a flag, cut toward zero. NaN, an infinity and a
// number that is past 32 bits once cut are refused (716): held to the
// 32-bit range they would be used as another number than the one typed, and
// NaN cut to 0 would mean "all" or "none" unasked.
inline int32_t GetWholeFlagNumber(CommandReader& reader, int32_t* n) {
    if (reader.PeekNextSymbol() != '=') return kExpectedEqualSign;
    reader.TakeNextSymbol();
    double value = 0;
    if (int32_t error = reader.GetFlagNumberValue(&value)) return error;
    if (!(value > -2147483649.0 && value < 2147483648.0)) return kNotAWholeNumber;
    *n = int32_t(value);
    return 0;
}
