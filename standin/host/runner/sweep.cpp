#include "sweep.h"

#include <signal.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace standin::sweep {

const std::vector<UserNumber>& UserNumbers() {
    static const std::vector<UserNumber> numbers = {
        {"NaN", std::nan("")},
        {"Inf", std::numeric_limits<double>::infinity()},
        {"-Inf", -std::numeric_limits<double>::infinity()},
        {"-0", -0.0},
        {"0.5", 0.5},
        {"-1", -1},
        {"0", 0},
        {"32767", 32767},
        {"32768", 32768},
        {"65535", 65535},
        {"65536", 65536},
        {"2147483647", 2147483647.0},
        {"2147483648", 2147483648.0},
        {"4294967296", 4294967296.0},
        {"4294967301", 4294967301.0},
        {"-2147483649", -2147483649.0},
        {"1e300", 1e300},
    };
    return numbers;
}

namespace {

// What a wrapping truncation gives: the value truncated into 64 bits (a value
// beyond them, or infinite, gives -2^63, whose low bits are 0), then its low
// bits read as signed.
int64_t LowBits(double value, int bits) {
    int64_t whole = (value >= -0x1p63 && value < 0x1p63) ? static_cast<int64_t>(value)
                                                           : std::numeric_limits<int64_t>::min();
    uint64_t mask = (uint64_t(1) << bits) - 1;
    uint64_t low = static_cast<uint64_t>(whole) & mask;
    uint64_t sign = uint64_t(1) << (bits - 1);
    return (low & sign) ? static_cast<int64_t>(low) - static_cast<int64_t>(mask) - 1 : static_cast<int64_t>(low);
}

}  // namespace

double HeldTo(double value, int bits) {
    if (std::isnan(value)) return 0;
    const double top = std::ldexp(1.0, bits - 1) - 1, bottom = -std::ldexp(1.0, bits - 1);
    if (value >= top) return top;
    if (value <= bottom) return bottom;
    return std::trunc(value) + 0.0;  // -0.5 truncates to 0, not -0
}

std::optional<double> WrappedTo(double value, int bits) {
    if (std::isnan(value)) return std::nullopt;
    const double wrapped = static_cast<double>(LowBits(value, bits));
    if (wrapped == HeldTo(value, bits)) return std::nullopt;
    return wrapped;
}

std::string NumberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

bool LooksWrapped(const std::string& outcome, const std::string& wrappedOutcome, const std::string& heldOutcome) {
    return outcome == wrappedOutcome && outcome != heldOutcome;
}

bool WholeSweep() {
    const char* whole = std::getenv("ORVIK_WHOLE_SWEEP");
    return whole != nullptr && *whole != '\0' && std::strcmp(whole, "0") != 0;
}

const std::vector<std::vector<const char*>>& NumberClasses() {
    // Every member of the 16-bit class lies past 16 bits, its low bits a
    // negative number, so that every entry of a sample meets a number a
    // 16-bit field cannot keep and whose wrapping shows; 65536, whose low 16
    // bits are 0 as 4294967296's low 32 are, stands with the numbers past 32
    // bits, and the largest number 16 bits keep with the numbers every
    // field keeps.
    static const std::vector<std::vector<const char*>> classes = {
        {"NaN", "Inf", "-Inf"},
        {"32768", "65535"},
        {"2147483647", "2147483648", "-2147483649"},
        {"4294967301", "1e300", "4294967296", "65536"},
        {"0.5", "-1", "-0", "0", "32767"},
    };
    return classes;
}

namespace {

const UserNumber& NumberNamed(const char* text) {
    for (const UserNumber& number : UserNumbers())
        if (std::strcmp(number.text, text) == 0) return number;
    std::fprintf(stderr, "sweep: %s is no user number\n", text);
    std::abort();
}

}  // namespace

std::vector<UserNumber> NumbersFor(size_t index, size_t extra) {
    const std::vector<UserNumber>& all = UserNumbers();
    if (WholeSweep()) return all;
    // One of each class, turning with the entry, so that entries next to
    // each other meet the class's other members.
    std::vector<UserNumber> chosen, rest;
    for (const std::vector<const char*>& members : NumberClasses())
        chosen.push_back(NumberNamed(members[index % members.size()]));
    for (const UserNumber& number : all) {
        bool taken = false;
        for (const UserNumber& c : chosen) taken = taken || std::strcmp(number.text, c.text) == 0;
        if (!taken) rest.push_back(number);
    }
    for (size_t k = 0; k < extra && k < rest.size(); ++k) chosen.push_back(rest[(index * extra + k) % rest.size()]);
    return chosen;
}

bool InSample(size_t index, size_t every, size_t salt) {
    return WholeSweep() || every <= 1 || (index + salt) % every == 0;
}

std::vector<size_t> NumberParameters(const orvik::FunctionEntry& function) {
    std::vector<size_t> positions;
    for (size_t k = 0; k < function.paramTypes.size(); ++k)
        if ((function.paramTypes[k] & (orvik::ParamText | orvik::ParamWave)) == 0) positions.push_back(k);
    return positions;
}

std::string WithArgument(const std::string& call, size_t position, const std::string& text) {
    size_t open = call.find('(');
    if (open == std::string::npos) return {};
    // The argument's bounds: top-level commas, outside brackets and strings.
    size_t start = open + 1, index = 0;
    int depth = 0;
    bool quoted = false;
    for (size_t k = start; k < call.size(); ++k) {
        char c = call[k];
        if (quoted) {
            if (c == '\\') ++k;
            else if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') quoted = true;
        else if (c == '(' || c == '[' || c == '{') ++depth;
        else if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
        else if ((c == ',' && depth == 0) || (c == ')' && depth == 0)) {
            if (index == position) {
                size_t first = call.find_first_not_of(' ', start);
                if (first == std::string::npos || first > k) first = k;
                return call.substr(0, first) + text + call.substr(k);
            }
            if (c == ')') return {};
            ++index;
            start = k + 1;
        }
    }
    return {};
}

namespace {

char gCaseName[512];
bool gCaseRunning = false;

void SayCase(const char* prefix, size_t length) {
    (void)!write(2, prefix, length);
    (void)!write(2, gCaseName, std::strlen(gCaseName));
    (void)!write(2, "\n", 1);
}

void OnAlarm(int) {
    static const char kPrefix[] = "\nsweep: this case never ended: ";
    SayCase(kPrefix, sizeof kPrefix - 1);
    _exit(124);
}

// A sanitizer's report or a crash ends the program: the case it ended in is
// named after the report.
void OnDeath() {
    if (!gCaseRunning) return;
    static const char kPrefix[] = "\nsweep: the program died in this case: ";
    SayCase(kPrefix, sizeof kPrefix - 1);
}

[[maybe_unused]] void OnCrash(int signal) {
    OnDeath();
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void WatchDeaths() {
    static bool watching = false;
    if (watching) return;
    watching = true;
#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
    __sanitizer_set_death_callback(&OnDeath);
#else
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL}) ::signal(s, &OnCrash);
#endif
}

}  // namespace

Watchdog::Watchdog(const std::string& caseName, unsigned seconds) {
    std::snprintf(gCaseName, sizeof gCaseName, "%s", caseName.c_str());
    gCaseRunning = true;
    WatchDeaths();
    struct sigaction action {};
    action.sa_handler = OnAlarm;
    sigaction(SIGALRM, &action, nullptr);
    alarm(seconds);
}

Watchdog::~Watchdog() {
    alarm(0);
    gCaseRunning = false;
}

}  // namespace standin::sweep
