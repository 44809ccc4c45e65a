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
constexpr int32_t kNotAWholeNumber = 716;   // a flag's number that is NaN: no count or index
