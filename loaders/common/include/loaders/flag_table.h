// An operation's flags as a table: each letter and what it takes after it.
// The parser hands GetNextFlag the table's letters (SameFlagLetters keeps
// the two together), and the number sweeps of the tests give every flag
// that takes a number each number a user may type.
#pragma once

#include <cstdint>
#include <span>

enum class FlagTakes : uint8_t {
    Nothing,        // the letter alone
    Switch,         // the letter, or "=number": 0 (or NaN) turns it off again
    Integer,        // "=number", cut to a whole number
    OptionalInteger,  // the letter alone, or "=number" cut to a whole number
    Real,           // "=number" used as it is
    Name,           // "=name" (with some flags the name alone, or nothing)
    Text,           // "=" and a string (or, with /C of Tabrin, a number)
    Path,           // "=name" of a symbolic path
    Range,          // "=(...)" or "=[...]"
};

struct FlagSpec {
    char letter;
    FlagTakes takes;
};

// True when `letters` holds exactly the table's letters, in any order.
constexpr bool SameFlagLetters(std::span<const FlagSpec> table, const char* letters) {
    size_t count = 0;
    for (const char* p = letters; *p != '\0'; ++p) {
        bool found = false;
        for (const FlagSpec& flag : table) found = found || flag.letter == *p;
        if (!found) return false;
        ++count;
    }
    return count == table.size();
}

// Whether the flag takes a number a user types.
constexpr bool TakesNumber(FlagTakes takes) {
    return takes == FlagTakes::Switch || takes == FlagTakes::Integer || takes == FlagTakes::OptionalInteger ||
           takes == FlagTakes::Real;
}
