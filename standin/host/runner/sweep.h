// What the sweeps share. A sweep runs one case per entry of a table the code
// already holds (a keyword, a function's parameter, a driver routine, a plot
// type) through the runner in this process, so that an entry added later is
// swept without a test of its own.
//
// - The numbers a user may type in place of any number, and the numbers a
//   wrapping truncation would make of them: a case whose outcome for
//   4294967301 is the outcome for 5, and not the outcome for the held
//   2147483647, has kept the low bits of what the user gave.
// - A watchdog, so that a case that never ends fails with its name instead
//   of holding the test until ctest kills it.
// - The sample CI runs: every entry, each with one number of each class of
//   numbers (NaN and the infinities, past 16 bits, the 32-bit edges, past
//   32 bits, fractions and signs), turning so that every number meets many
//   entries; ORVIK_WHOLE_SWEEP=1 runs every number for every entry.
#pragma once

#include <orvik/resource_formats.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace standin::sweep {

struct UserNumber {
    const char* text;  // as a script writes it
    double value;
};

// NaN, Inf, -Inf, -0, 0.5, -1, 0, 32767, 32768, 65535, 65536, 2147483647,
// 2147483648, 4294967296, 4294967301, -2147483649, 1e300.
const std::vector<UserNumber>& UserNumbers();

// The number a truncation that keeps the low `bits` (16 or 32) of a value
// makes of it (an infinity or a value past 64 bits gives 0), when that
// differs from the value truncated and held to the signed range of those
// bits; nothing when the two agree (the value is in range, or NaN).
std::optional<double> WrappedTo(double value, int bits);
// The value truncated toward zero and held to the signed range of `bits`
// (NaN gives 0).
double HeldTo(double value, int bits);
// The texts a script writes for those numbers ("%.17g").
std::string NumberText(double value);

// True when a case's outcome for a number is the outcome for the number its
// low bits make, but not the outcome for the held number: the number was
// wrapped. Outcomes are whatever texts the sweep reads back (a result, a
// picture's digest, the settings a window reports); a number refused the
// same way both ways does not count.
bool LooksWrapped(const std::string& outcome, const std::string& wrappedOutcome, const std::string& heldOutcome);

// ORVIK_WHOLE_SWEEP is set (to anything but "0"): every number for every
// entry.
bool WholeSweep();
// The classes of user numbers, each a kind of fault of its own: NaN and the
// infinities; past 16 bits, with low bits that are a negative number (so
// that every entry of the sample meets one); the 32-bit edges; past 32 bits
// (and 65536, whose low 16 bits are 0); fractions, signs, zero and the
// largest number 16 bits keep. Together they hold every user number once.
const std::vector<std::vector<const char*>>& NumberClasses();
// The numbers entry `index` of a table is swept with: all of them for the
// whole sweep; in the sample one of each class (in the order of
// NumberClasses), turning with the index so that as many entries as a class
// has members meet all of them, and `extra` more of the rest, turning too.
std::vector<UserNumber> NumbersFor(size_t index, size_t extra = 0);
// For tables whose cases cost more than a number: whether entry `index` of a
// list of `count` runs in the sample (every `every`th, turning with `salt`);
// always true for the whole sweep.
bool InSample(size_t index, size_t every, size_t salt = 0);

// The positions (from 0) of a function's number parameters, in the order its
// function list declares them.
std::vector<size_t> NumberParameters(const orvik::FunctionEntry& function);
// A call written as `name(a, b, c)` with its argument at `position` (from 0,
// counting top-level commas) replaced by `text`; empty when the call has no
// such argument.
std::string WithArgument(const std::string& call, size_t position, const std::string& text);

// While it lives, a case that runs longer than `seconds` ends the program
// with a line naming it (SIGALRM): a case that never ends is a failure. A
// sanitizer's report or a crash while it lives names the case too.
class Watchdog {
public:
    explicit Watchdog(const std::string& caseName, unsigned seconds = 600);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

}  // namespace standin::sweep
