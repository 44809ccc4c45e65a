/*
 * Finds the numbers written in a script's commands, puts other numbers in their place and checks
 * how the commands answer. SweepEveryNumber runs the script once as written, then takes the cases
 * from Cases and hands each to Check. Check runs the changed command through Outcome, which plays
 * the script up to that line on a fresh runner and keeps the result by line and text. A case holds
 * only positions, so the script's lines must stay as they are between Cases and Check. The runs
 * share the one host, which is reset after each. The remaining functions read codes from a page
 * and look for flags a script does not write.
 */
#include "number_sweep.h"

#include <orvik/binary_items.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace standin::sweep {

namespace {

// The cast keeps a byte above 127 from reaching isalnum as a negative value, which it does not
// accept.
bool NameCharacter(char c) { return std::isalnum(uint8_t(c)) || c == '_'; }

// The end of the number that starts at `at` (a digit, or a sign or point
// before one), or `at` when none does.
size_t NumberEnd(const std::string& line, size_t at) {
    size_t i = at;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) ++i;
    // A hexadecimal literal needs a digit after its prefix. For "0x" alone the answer is `at`, no
    // number; the caller then steps past the 0 and reads the x as a name.
    if (i + 1 < line.size() && line[i] == '0' && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
        size_t end = i + 2;
        while (end < line.size() && std::isxdigit(uint8_t(line[end]))) ++end;
        return end > i + 2 ? end : at;
    }
    // Digits on both sides of the point count together, so "5." and ".5" are numbers and a lone
    // "." or "-" is not.
    size_t end = i, digits = 0;
    while (end < line.size() && std::isdigit(uint8_t(line[end]))) ++end, ++digits;
    if (end < line.size() && line[end] == '.') {
        ++end;
        while (end < line.size() && std::isdigit(uint8_t(line[end]))) ++end, ++digits;
    }
    if (digits == 0) return at;
    // The exponent is taken only when a digit follows: "2e-3" is one number, while in "2e" the
    // number ends after the 2.
    if (end < line.size() && (line[end] == 'e' || line[end] == 'E')) {
        size_t exponent = end + 1;
        if (exponent < line.size() && (line[exponent] == '-' || line[exponent] == '+')) ++exponent;
        if (exponent < line.size() && std::isdigit(uint8_t(line[exponent]))) {
            end = exponent;
            while (end < line.size() && std::isdigit(uint8_t(line[end]))) ++end;
        }
    }
    return end;
}

}  // namespace

// Walks the line once from left to right, so the numbers come in the order written;
// NumberCase::literal is an index into this list.
std::vector<NumberAt> LiteralNumbers(const std::string& line) {
    std::vector<NumberAt> numbers;
    bool quoted = false;
    for (size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (quoted) {
            // The escaped character is skipped along with its backslash, so that \" does not end
            // the string. A backslash at the end of the line moves `i` past the end, which the
            // loop's test allows for.
            if (c == '\\') i += 2;
            else {
                if (c == '"') quoted = false;
                ++i;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            ++i;
            continue;
        }
        // Taking the name whole keeps the 1 of "wave1" from being read as a number.
        if (NameCharacter(c) && !std::isdigit(uint8_t(c))) {
            // A name (or a keyword, a flag letter) with its digits.
            while (i < line.size() && NameCharacter(line[i])) ++i;
            continue;
        }
        // A sign belongs to the number unless an operand ends right before
        // it ("-1", "=-1", "/W -1", not "a-1").
        size_t start = i;
        // In "a-1" the minus is stepped over as an operator and the 1 is then found as a number
        // without a sign.
        if ((c == '-' || c == '+') && i > 0 && (NameCharacter(line[i - 1]) || line[i - 1] == ')')) {
            ++i;
            continue;
        }
        const size_t end = NumberEnd(line, start);
        if (end == start) {
            ++i;
            continue;
        }
        // The length includes the sign: "/W -1" gives start 3 and length 2, so a replacement takes
        // the place of the minus as well.
        numbers.push_back({start, end - start});
        i = end;
    }
    return numbers;
}

NumberSweep::NumberSweep(SweptDriver driver, SweptScript script) : runs_(std::move(driver), std::move(script)) {}

std::vector<NumberCase> NumberSweep::Cases(const std::vector<std::string>& operations) {
    std::vector<NumberCase> cases;
    // Counts the literals of the chosen operations through the whole script, not per line, and
    // tells NumbersFor which one is meant. Skipped lines do not advance it.
    size_t entry = 0;
    for (size_t line = 0; line < script().lines.size(); ++line) {
        if (!runs_.IsCommand(line)) continue;
        const std::string& text = script().lines[line];
        // The operation's name ends at the first slash or space: "GPIBReadBinary/W/L=16 v" gives
        // "GPIBReadBinary". A line with neither is taken whole, and the comparison minds upper and
        // lower case.
        const std::string word = text.substr(0, text.find_first_of("/ "));
        if (std::find(operations.begin(), operations.end(), word) == operations.end()) continue;
        const size_t count = LiteralNumbers(script().lines[line]).size();
        for (size_t literal = 0; literal < count; ++literal, ++entry)
            for (const UserNumber& number : NumbersFor(entry)) cases.push_back({line, literal, number});
    }
    return cases;
}

std::string NumberSweep::WithNumber(const NumberCase& c, const std::string& text) const {
    const std::string& line = script().lines[c.line];
    // Positions are found anew in the script's own line, so replacements never build on each
    // other. An index the line does not have makes at() throw.
    const NumberAt at = LiteralNumbers(line).at(c.literal);
    return line.substr(0, at.start) + text + line.substr(at.start + at.length);
}

std::string NumberSweep::CaseName(const NumberCase& c) const {
    return script().name + " line " + std::to_string(c.line + 1) + " \"" + WithNumber(c, c.number.text) + "\"";
}

// The returned reference stays good while further outcomes are added, as a map does not move its
// entries. The runner is gone before the host is reset, and the reset keeps this run's state out
// of the next.
const LineOutcome& NumberSweep::Outcome(size_t line, const std::string& text) {
    auto key = std::make_pair(line, text);
    auto found = outcomes_.find(key);
    if (found != outcomes_.end()) return found->second;
    std::unique_ptr<ScriptRunner> runner = runs_.Start(line);
    LineOutcome outcome = runs_.RunText(*runner, text);
    runner.reset();
    TheHost().Reset();
    return outcomes_.emplace(key, std::move(outcome)).first->second;
}

std::vector<std::string> NumberSweep::Check(const NumberCase& c,
                                            const std::function<bool(const std::string& line, int32_t code)>& pageCode,
                                            const std::vector<AllowedDifference>& allowed, std::vector<size_t>* used) {
    std::vector<std::string> found;
    const std::string text = WithNumber(c, c.number.text);
    // Records a broken rule unless the page allows it. An allowance fits when its rule is the
    // same, its text occurs in the command with the new number in it, and its routine is that
    // number or "*". The first that fits is the one marked as used.
    auto report = [&](const std::string& rule, const std::string& what) {
        for (size_t i = 0; i < allowed.size(); ++i) {
            const AllowedDifference& a = allowed[i];
            if (a.rule != rule || text.find(a.line) == std::string::npos) continue;
            // `routine` names the number given, or "*" for any.
            if (a.routine != "*" && a.routine != c.number.text) continue;
            if (used != nullptr) used->push_back(i);
            return;
        }
        found.push_back(CaseName(c) + ": " + rule + ": " + what);
    };
    const LineOutcome outcome = Outcome(c.line, text);
    // A script may bring its own way to read the code from an outcome; without one the command's
    // result is the code.
    const int32_t code = script().code ? script().code(outcome) : outcome.result;
    if (code != 0 && !pageCode(text, code))
        report("code", "refused with " + std::to_string(code) + ", a code its page does not give");
    // NaN and the infinities are no number to count with: a command that
    // takes one does what its page says it does with it.
    if (!std::isfinite(c.number.value) && code == 0)
        report("taken", "took " + std::string(c.number.text) + " without a refusal: " + Describe(outcome));
    // A number refused before the driver was called was not used: what its
    // low bits would make of it does not matter.
    const bool refused = code != 0 && outcome.calls.empty();
    // Tries both widths, as a number may pass through a 16-bit or a 32-bit field. For 65537 the
    // low 16 bits make 1, so the command is also run with 1 and with the number held to the width,
    // and the three descriptions are compared.
    for (int bits : {16, 32}) {
        if (refused) break;
        std::optional<double> wrapped = WrappedTo(c.number.value, bits);
        // No wrapped value means there is nothing to compare at this width.
        if (!wrapped) continue;
        const std::string low = Describe(Outcome(c.line, WithNumber(c, NumberText(*wrapped))));
        const std::string held = Describe(Outcome(c.line, WithNumber(c, NumberText(HeldTo(c.number.value, bits)))));
        if (LooksWrapped(Describe(outcome), low, held))
            report("wrapped", "did what " + NumberText(*wrapped) + " does (" + Describe(outcome) + "), not what " +
                                  NumberText(HeldTo(c.number.value, bits)) + " does (" + held + ")");
    }
    return found;
}

std::set<int32_t> CodesOnPage(const std::string& page) {
    // Each word of the page (a run of ASCII letters, digits and '_') that is
    // one to five digits.
    auto isWord = [](char c) {
        // Plain ASCII ranges keep the locale out of it, and the bytes of other characters separate
        // words.
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    std::set<int32_t> codes;
    for (size_t i = 0; i < page.size();) {
        if (!isWord(page[i])) {
            ++i;
            continue;
        }
        size_t end = i, digits = 0;
        for (; end < page.size() && isWord(page[end]); ++end) digits += page[end] >= '0' && page[end] <= '9' ? 1 : 0;
        // Only words made wholly of digits count: "5A" gives nothing, "1.5" gives 1 and 5. Five
        // digits at most also keep stoi within its range.
        if (digits == end - i && digits <= 5) codes.insert(std::stoi(page.substr(i, digits)));
        i = end;
    }
    return codes;
}

namespace {

// Whether the text writes `operation` with flag `letter` given a number
// ("GPIBReadBinary/W/L=16 v", "/Y={-1, 2}"): the flags run on from the
// operation in capitals, digits and "/=.{}, -".
bool WritesNumberFlag(const std::string& text, const std::string& operation, char letter) {
    static const std::string kFlagCharacters = "/=0123456789.{}, -";
    auto isFlagCharacter = [](char c) {
        return (c >= 'A' && c <= 'Z') || kFlagCharacters.find(c) != std::string::npos;
    };
    // Tries each place the operation is written, since one line may leave out a flag that another
    // has.
    for (size_t at = text.find(operation); at != std::string::npos; at = text.find(operation, at + 1)) {
        // The walk ends at the first character no flag uses, such as a lower-case letter or a line
        // end, so it does not run into the next line. In "GPIBReadBinary/W/L=16 v" it stops at the
        // v.
        for (size_t k = at + operation.size(); k + 1 < text.size() && isFlagCharacter(text[k]); ++k) {
            if (text[k] != letter || text[k + 1] != '=') continue;
            size_t value = k + 2;
            if (value < text.size() && text[value] == '{') ++value;
            if (value < text.size() && text[value] == '-') ++value;
            // Only a literal counts: "/L=16" and "/Y={-1, 2}" do, a variable as in "/L=n" does
            // not, because the sweep has no number to replace there.
            if (value < text.size() && std::isdigit(uint8_t(text[value]))) return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::string> UnwrittenBinaryFlags(const std::string& scriptText, const std::string& prefix,
                                              const std::function<std::string(int32_t transfer)>& letters) {
    // The slash at the end of each name keeps "ReadBinary/" from matching inside
    // "ReadBinaryWave/".
    const struct {
        const char* operation;
        int32_t transfer;
    } binary[] = {{"ReadBinary/", kBinaryReadItems},
                  {"WriteBinary/", kBinaryWriteItems},
                  {"ReadBinaryWave/", kBinaryReadWaves},
                  {"WriteBinaryWave/", kBinaryWriteWaves}};
    std::vector<std::string> unwritten;
    for (const auto& b : binary)
        for (char letter : letters(b.transfer)) {
            // L, F, O and Y take numbers in all four operations, S only in the read of items;
            // other letters are passed over.
            if (std::string("LFOY").find(letter) == std::string::npos &&
                !(letter == 'S' && b.transfer == kBinaryReadItems))
                continue;
            const std::string operation = prefix + b.operation;
            if (!WritesNumberFlag(scriptText, operation, letter))
                unwritten.push_back(operation + " /" + letter + "= is written by no line");
        }
    return unwritten;
}

std::vector<std::string> SweepEveryNumber(NumberSweep& sweep, const std::string& plugin, const PluginPage& page,
                                          const std::set<int32_t>& codes) {
    std::vector<std::string> found;
    std::string directory;
    {
        // The inner block ends this watchdog before the cases start, each of which gets its own.
        Watchdog watchdog("the script without other numbers", 120);
        std::unique_ptr<ScriptRunner> runner = sweep.runs().Start(0);
        for (size_t i = 0; i < sweep.script().lines.size(); ++i) {
            const std::string& line = sweep.script().lines[i];
            const LineOutcome outcome = sweep.runs().RunText(*runner, line);
            // A line that fails as written is reported and the run goes on, so one call can name
            // several such lines.
            if (outcome.result != 0 || !outcome.failure.empty())
                found.push_back("as written: line " + std::to_string(i + 1) + " \"" + line + "\" " + Describe(outcome));
        }
        // The folder is asked for while the runner still exists; the plug-in is loaded from it
        // again below.
        directory = runner->PluginDirectoryFor(plugin);
        runner.reset();
        TheHost().Reset();
    }
    for (std::string& f : SentencesMissing(page)) found.push_back(std::move(f));
    // The same set of codes serves for all commands, so the line itself is ignored.
    auto pageCode = [&](const std::string&, int32_t code) { return codes.count(code) != 0; };

    std::vector<std::string> operations;
    // The plug-in is loaded here just to learn its operations' names. They are copied out before
    // the host is reset for the cases.
    for (const auto& operation : TheHost().Load(plugin, directory).operations) operations.push_back(operation.name);
    TheHost().Reset();
    const std::vector<NumberCase> cases = sweep.Cases(operations);
    for (const NumberCase& c : cases) {
        Watchdog watchdog(sweep.CaseName(c), 120);
        // With null for `used`, allowances that no case needed are not noted here.
        for (std::string& f : sweep.Check(c, pageCode, page.allowed, nullptr)) found.push_back(std::move(f));
    }
    std::printf("%s: %zu cases\n", sweep.script().name.c_str(), cases.size());
    TheHost().Reset();
    return found;
}

}  // namespace standin::sweep
