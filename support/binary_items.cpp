#include <orvik/binary_items.h>

#include <orvik/command_line.h>

#include <cstring>

bool IsTerminatorChar(const BinaryFlags& flags, uint8_t byte) {
    const char* set = flags.terminators;
    if (set[0] == '^') {
        if (byte == 0) return true;
        return std::memchr(set + 1, byte, std::strlen(set + 1)) == nullptr;
    }
    if (byte == 0) return false;
    return std::memchr(set, byte, std::strlen(set)) != nullptr;
}

bool AtItemListEnd() {
    const int32_t symbol = PeekNextSymbol();
    return symbol == 0 || symbol == ';' || symbol == '|';
}

bool NeedsByteSwap(const BinaryFlags& flags) {
    // The line's order is high byte first; this machine keeps the low byte
    // first, so every multi-byte number is reversed unless /B said the line
    // carries it that way too.
    return flags.stringMode == 0 && flags.itemBytes != 1 && flags.lowByteFirst == 0;
}
