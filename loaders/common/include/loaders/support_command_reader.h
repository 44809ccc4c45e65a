// CommandReader's routines inside a plug-in: each is the support library's
// routine of the same name, reading the command the host is running. A
// loader whose host interface builds on CommandReader takes them by
// deriving its plug-in host from SupportCommandReader<its interface>.
#pragma once

#include <loaders/command_reader.h>

#include <orvik/command_line.h>

#include <cstdint>

// The next string expression into the buffer of `size` bytes, cut to fit;
// the buffer is left empty when the host answers an error, and a buffer of
// no bytes gets 24 without asking the host.
int32_t ReadHostStringArgument(char* text, int32_t size);

template <class Interface>
class SupportCommandReader : public Interface {
public:
    int32_t GetNextFlag(const char* letters) override { return ::GetNextFlag(letters); }
    int32_t PeekNextSymbol() override { return ::PeekNextSymbol(); }
    int32_t TakeNextSymbol() override { return ::TakeNextSymbol(); }
    int32_t GetFlagNumberValue(double* value) override { return ::GetFlagNumberValue(value); }
    int32_t GetNameArgument(char* name) override { return ::GetNameArgument(name); }
    int32_t GetStringArgument(char* text, int32_t size) override {
        return ReadHostStringArgument(text, size);
    }
    int32_t CheckEndOfCommand() override { return ::CheckEndOfCommand(); }
};
