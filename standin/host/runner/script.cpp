/*
 * Runs test scripts against the simulated host, one line at a time, and stops at the first
 * failure. RunFile settles the script's directory and hands the text to RunText, which sends lines
 * that begin with @ through RunLine to a handler in directives_ and the rest to RunCommand.
 * Handlers and commands answer with a failure text, empty for success. A failing command, or a
 * directive that defers its failure, does not end the script at once: the next line may still
 * declare the result expected. The expectations read lastPlugin and lastResult, which directives
 * such as @load, @send and @call leave behind.
 */
#include "failure_causes.h"
#include "script.h"

#include <orvik/host_record.h>
#include <standin/win32.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <unistd.h>
#include <fstream>
#include <sstream>

namespace standin {

// A quote opens a string only at the start of a word, and the closing quote ends the word even
// with no space after it: "a"b gives a and b, while a"b c" gives a"b and c". The pair "" gives an
// empty word. On failure the list is empty and error is set; on success error is left as it was,
// so callers pass in an empty one.
std::vector<std::string> SplitWords(const std::string& line, std::string& error) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        // The cast matters for bytes above 0x7F: a negative char other than EOF is undefined input
        // for isspace.
        if (std::isspace(uint8_t(line[i]))) {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // An escaped quote or backslash comes through the default case as itself and does
                // not end the string. A backslash that is the last character of the line has
                // nothing to escape and is kept, but the string is then unterminated anyway.
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    switch (e) {
                    case 'n': c = '\n'; break;
                    case 'r': c = '\r'; break;
                    case 't': c = '\t'; break;
                    default: c = e; break;
                    }
                }
                word.push_back(c);
            }
            if (!closed) {
                error = "unterminated string";
                return {};
            }
        } else {
            while (i < line.size() && !std::isspace(uint8_t(line[i]))) word.push_back(line[i++]);
        }
        words.push_back(std::move(word));
    }
    return words;
}

// Base 0 reads 0x10 as 16 and 010 as 8. errno is cleared first because strtol sets it on overflow
// but does not reset it. value is written even when the text is refused.
bool ParseInt(const std::string& text, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 0);
    // A number past what a long holds is no number of a directive's: strtol
    // would give its largest instead.
    return !text.empty() && *end == '\0' && errno != ERANGE;
}

// Takes whatever strtod takes, so inf, nan and exponents pass. Unlike ParseInt it has no range
// check: 1e999 is accepted as infinity.
bool ParseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

// Only these three characters are escaped. Quotes and backslashes pass unchanged, so the output is
// for reading and is not always a word that SplitWords would turn back into the same text.
std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else out.push_back(c);
    }
    return out;
}

std::string Expected(const std::string& what, const std::string& want, const std::string& got) {
    return "expected " + what + " " + want + ", got " + got;
}

void PrintCallLog(std::ostream& out, const std::vector<std::string>& calls, uint64_t dropped) {
    if (dropped != 0) out << "| (" << dropped << " earlier calls not kept)\n";
    for (const std::string& call : calls) out << "| " << call << "\n";
}

// Handlers are stored by name in one table, so a name registered again by a later call replaces
// the earlier handler. The stream is not copied and must outlive the runner.
ScriptRunner::ScriptRunner(std::vector<std::string> pluginDirectories, std::ostream& out)
    : pluginDirectories_(std::move(pluginDirectories)), out_(out) {
    RegisterDirectives();
    RegisterCommandDirectives();
    RegisterFileDirectives();
    RegisterServiceDirectives();
    RegisterDialogDirectives();
    RegisterDaqDirectives();
    RegisterDrawingDirectives();
    RegisterSerialDirectives();
    RegisterOpenLayersDirectives();
    RegisterGpibDirectives();
    RegisterClipboardDirectives();
}

// With the script in /t/s, data.txt becomes /t/s/data.txt. Absolute and empty paths pass
// unchanged, and so does every path while scriptDirectory_ is empty, as RunFile is what sets it
// here.
std::string ScriptRunner::ScriptRelative(const std::string& path) const {
    if (path.empty() || path[0] == '/' || scriptDirectory_.empty()) return path;
    return scriptDirectory_ + "/" + path;
}

// The first directory with a readable library wins, so the order of the list decides between
// duplicates. The file name is in lower case whatever the script wrote: Foo is looked for as
// libfoo.so. With no match the first directory is returned all the same, so a result does not
// prove that the library exists.
std::string ScriptRunner::PluginDirectoryFor(const std::string& name) const {
    std::string lower;
    for (char c : name) lower.push_back(char(std::tolower(uint8_t(c))));
    for (const std::string& dir : pluginDirectories_)
        if (access((dir + "/lib" + lower + ".so").c_str(), R_OK) == 0) return dir;
    return pluginDirectories_.empty() ? "." : pluginDirectories_.front();
}

// error is written only when the result is null; handlers return it as the failure of their line.
Plugin* ScriptRunner::RequirePlugin(const std::string& name, std::string& error) {
    Plugin* p = host().Find(name);
    if (p == nullptr) error = "no plug-in named " + name + " is loaded";
    return p;
}

// In each handler w[0] is the directive's own name, so the size tests count one more than the
// arguments. An empty return means success and other text fails the line at once. DeferFailure is
// for a failure that the script may expect: the handler still returns empty, and RunText holds the
// failure until the next line.
void ScriptRunner::RegisterDirectives() {
    directives_["host-version"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        const char* usage = "usage: @host-version MAJOR.MINOR.THIRD (each from 0 to 65535)";
        if (w.size() != 2) return usage;
        // Each part is a 16-bit field of the version resource.
        long parts[3];
        size_t start = 0;
        for (int i = 0; i < 3; ++i) {
            size_t dot = i < 2 ? w[1].find('.', start) : w[1].size();
            if (dot == std::string::npos) return usage;
            std::string part = w[1].substr(start, dot - start);
            // The digit test refuses the sign and leading blanks that strtol would skip, which is
            // why no test for negative parts follows. Parts still follow base 0, so 010 means 8.
            if (part.empty() || !std::isdigit(uint8_t(part[0])) || !ParseInt(part, parts[i]) || parts[i] > 65535)
                return usage;
            start = dot + 1;
        }
        s.host().SetVersion(uint16_t(parts[0]), uint16_t(parts[1]), uint16_t(parts[2]));
        return {};
    };
    directives_["load"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return "usage: @load NAME";
        // One library holds one plug-in's globals: a second record for it
        // would leave the first one's entry working on the second's.
        if (s.host().Find(w[1]) != nullptr) return w[1] + " is loaded already";
        // An exception from Load becomes the failure of this line, with no chance to expect it;
        // lastPlugin and lastResult then keep their earlier values. A start-up that returns a
        // result code goes the deferred way instead.
        try {
            Plugin& p = s.host().Load(w[1], s.PluginDirectoryFor(w[1]));
            s.lastPlugin = &p;
            s.lastResult = p.startupResult;
            s.out() << "[" << p.name << "] start-up result " << p.startupResult;
            std::string text = s.host().ErrorText(&p, p.startupResult);
            if (!text.empty()) s.out() << ": " << text;
            s.out() << "\n";
            // A plug-in that did not start brings none of its operations,
            // functions or menus: the line fails unless the script expects it.
            if (p.startupResult != 0)
                s.DeferFailure("the start-up of " + p.name + " failed with result " +
                               std::to_string(p.startupResult) + (text.empty() ? "" : ": " + text));
            else if (!p.HasEntry())
                s.DeferFailure("the start-up of " + p.name + " registered no message entry");
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    };
    directives_["unload"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        std::string error;
        if (w.size() != 2) return "usage: @unload NAME";
        Plugin* p = s.RequirePlugin(w[1], error);
        if (p == nullptr) return error;
        s.host().Unload(*p);
        // @expect-text hands lastPlugin to the host to look up an error text, so it must not go on
        // pointing to a plug-in that is unloaded. lastResult stays, and its text is then looked up
        // with no plug-in.
        if (s.lastPlugin == p) s.lastPlugin = nullptr;
        return {};
    };
    directives_["send"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        std::string error;
        if (w.size() < 3) return "usage: @send NAME MESSAGE [ITEM...] (an ITEM is a number or window:WINDOW)";
        Plugin* p = s.RequirePlugin(w[1], error);
        if (p == nullptr) return error;
        long message;
        std::vector<int32_t> items;
        // The record's message field holds 16 bits.
        if (!ParseInt(w[2], message) || message < INT16_MIN || message > INT16_MAX) return "bad message code " + w[2];
        for (size_t i = 3; i < w.size(); ++i) {
            // window:NAME is the handle of that window, as the host gives
            // it in window messages.
            static const std::string kWindowItem = "window:";
            if (w[i].compare(0, kWindowItem.size(), kWindowItem) == 0) {
                const std::string name = w[i].substr(kWindowItem.size());
                HWND window = ScriptWindowNamed(name);
                if (window == nullptr) return "bad item " + w[i] + ": no window titled or named \"" + name + "\"";
                // Items are 32 bits wide, so only the low 32 bits of the handle are passed.
                items.push_back(int32_t(reinterpret_cast<uintptr_t>(window)));
                continue;
            }
            long v;
            if (!ParseInt(w[i], v)) return "bad item " + w[i];
            items.push_back(int32_t(v));
        }
        s.lastPlugin = p;
        s.lastResult = s.host().Send(*p, int16_t(message), items);
        // A result other than 0 is shown but defers no failure, unlike in @load and @call. A
        // script that cares about it must follow with @expect-result.
        s.out() << "[" << p->name << "] message " << message << " result " << s.lastResult << "\n";
        return {};
    };
    directives_["call"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        std::string error;
        if (w.size() < 3) return "usage: @call NAME FUNCTION [ARG...]";
        Plugin* p = s.RequirePlugin(w[1], error);
        if (p == nullptr) return error;
        int index = -1;
        // The search does not stop at a match, so of two functions with the same name the last one
        // is called.
        for (size_t i = 0; i < p->functions.size(); ++i)
            if (p->functions[i].name == w[2]) index = int(i);
        if (index < 0) return "no function " + w[2] + " in " + w[1];
        const auto& f = p->functions[size_t(index)];
        // Three words come before the arguments. The size test at the top keeps this subtraction
        // from going below zero, which would wrap in an unsigned type.
        if (w.size() - 3 != f.paramTypes.size()) return "wrong number of arguments for " + w[2];
        std::vector<FunctionArg> args;
        for (size_t i = 0; i < f.paramTypes.size(); ++i) {
            const std::string& a = w[3 + i];
            double number;
            if (f.paramTypes[i] == orvik::ParamNumber) {
                if (!ParseNumber(a, number)) return "argument " + std::to_string(i + 1) + " is not a number: " + a;
                args.push_back(FunctionArg::Num(number));
            } else if (f.paramTypes[i] == orvik::ParamText) {
                args.push_back(FunctionArg::Str(a));
            } else {
                return "wave arguments need the command language";
            }
        }
        FunctionResult r = s.host().CallFunction(*p, index, args);
        s.lastPlugin = p;
        s.lastResult = r.error;
        s.out() << "[" << p->name << "] " << w[2] << " -> error " << r.error << ", result ";
        if (r.isText) s.out() << '"' << Printable(r.text) << "\"\n";
        else s.out() << r.number << "\n";
        // An error fails the line, as a command's does, unless the next line
        // expects it.
        if (r.error != 0) {
            // An error of -1 is shown as cancelled without asking the host for a text. Like other
            // errors it is deferred, so @expect-result -1 on the next line accepts it.
            std::string text = r.error == -1 ? "cancelled" : s.host().ErrorText(p, r.error);
            s.DeferFailure("the call failed with error " + std::to_string(r.error) + (text.empty() ? "" : ": " + text));
        }
        return {};
    };
    directives_["advance"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        long ticks;
        if (w.size() != 2 || !ParseInt(w[1], ticks) || ticks < 0) return "usage: @advance TICKS";
        s.host().AdvanceTicks(uint32_t(ticks));
        return {};
    };
    // @stop-at-abort-poll N: the user asks to stop, as with Ctrl-Break, when
    // a plug-in asks the host the Nth time from now on (request 48).
    directives_["stop-at-abort-poll"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        long n;
        if (w.size() != 2 || !ParseInt(w[1], n) || n < 1)
            return "usage: @stop-at-abort-poll N (the poll that finds the stop, from 1)";
        s.host().StopAtAbortPoll(uint64_t(n));
        return {};
    };
    // Compares numbers, not spellings, so 0x10 accepts a result of 16. The message shows the code
    // as the script wrote it.
    directives_["expect-result"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        long want;
        if (w.size() != 2 || !ParseInt(w[1], want)) return "usage: @expect-result CODE";
        if (s.lastResult != want) return Expected("result", w[1], std::to_string(s.lastResult));
        return {};
    };
    directives_["expect-text"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return "usage: @expect-text \"TEXT\"";
        // The text is looked up anew from the last plug-in and result, not taken from what was
        // printed, and must match in full.
        std::string got = s.host().ErrorText(s.lastPlugin, s.lastResult);
        if (got != w[1]) return Expected("error text", '"' + w[1] + '"', '"' + got + '"');
        return {};
    };
    // @dump-error-texts [PLUGIN] CODE...: the text the host shows for each
    // code (a plug-in's own codes from the plug-in named first).
    directives_["dump-error-texts"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        const char* usage = "usage: @dump-error-texts [PLUGIN] CODE...";
        size_t first = 1;
        Plugin* plugin = nullptr;
        long code;
        // The first word is taken as a plug-in only when it does not parse as a number, so a
        // plug-in whose name reads as a number cannot be chosen here.
        if (w.size() > 1 && !ParseInt(w[1], code)) {
            std::string error;
            plugin = s.RequirePlugin(w[1], error);
            if (plugin == nullptr) return error;
            first = 2;
        }
        if (w.size() <= first) return usage;
        // All codes are checked before the first is printed, so a bad one leaves no partial list
        // in the output.
        for (size_t i = first; i < w.size(); ++i)
            if (!ParseInt(w[i], code)) return "not a code: " + w[i];
        for (size_t i = first; i < w.size(); ++i) {
            ParseInt(w[i], code);
            s.out() << "| " << code << ": " << s.host().ErrorText(plugin, int32_t(code)) << "\n";
        }
        return {};
    };
    directives_["expect-mode"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        std::string error;
        long want;
        if (w.size() != 3 || !ParseInt(w[2], want)) return "usage: @expect-mode NAME FLAGS";
        Plugin* p = s.RequirePlugin(w[1], error);
        if (p == nullptr) return error;
        if (p->ModeFlags() != want) return Expected("mode flags", w[2], std::to_string(p->ModeFlags()));
        return {};
    };
    directives_["expect-history"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return "usage: @expect-history \"LINE\"";
        // Looks through the whole history the host gives, not just the latest line, for an exact
        // match. Use @clear-history first when an older equal line would satisfy the test.
        for (const std::string& line : s.host().HistoryLines())
            if (line == w[1]) return {};
        return "the history has no line \"" + Printable(w[1]) + "\"";
    };
    directives_["say"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return "usage: @say \"TEXT\"";
        s.out() << w[1] << "\n";
        return {};
    };
    directives_["clear-history"] = [](ScriptRunner& s, const std::vector<std::string>&) -> std::string {
        s.host().ClearHistory();
        return {};
    };
}

// The caller has made sure that the line starts with @, which is cut off without a look. The rest
// is kept unsplit in currentLine_ besides being split into words. Directive names are matched
// exactly, case included.
std::string ScriptRunner::RunLine(const std::string& line) {
    std::string error;
    currentLine_ = line.substr(1);
    std::vector<std::string> words = SplitWords(currentLine_, error);
    // Must come before the test for no words: SplitWords also returns an empty list for an
    // unterminated string, which would then be reported as an empty directive.
    if (!error.empty()) return error;
    if (words.empty()) return "empty directive";
    auto it = directives_.find(words[0]);
    if (it == directives_.end()) return "unknown directive @" + words[0];
    // A call is shown as a command is, so that its result line has its cause.
    if (words[0] == "call") out_ << "> " << line << "\n";
    return it->second(*this, words);
}

namespace {

// end receives the length of the word, which is where the rest of the line starts. If the line
// begins with any character but a letter, digit or underscore, the word is empty and end is 0.
std::string FirstWordLower(const std::string& line, size_t& end) {
    size_t i = 0;
    while (i < line.size() && (std::isalnum(uint8_t(line[i])) || line[i] == '_')) ++i;
    end = i;
    std::string word = line.substr(0, i);
    for (char& c : word) c = char(std::tolower(uint8_t(c)));
    return word;
}

// How a command line changes the depth of the block being collected: a
// procedure (`Window NAME(`) or an `if` opens one, `End` and `endif` close
// one. The block is run as one command text once its depth is back at 0.
int BlockStep(const std::string& line) {
    size_t end = 0;
    std::string word = FirstWordLower(line, end);
    std::string rest = line.substr(end);
    size_t after = rest.find_first_not_of(" \t");
    bool alone = after == std::string::npos || rest.compare(after, 2, "//") == 0;
    // The keyword must be followed by a blank or a parenthesis, so an if that ends the line opens
    // nothing. What follows the condition is not looked at.
    if (word == "if" && end < line.size() && (line[end] == ' ' || line[end] == '\t' || line[end] == '(')) return 1;
    // Either word closes the innermost block, whichever kind opened it; only the depth is tracked.
    // A trailing // comment is allowed, but any other text after the word makes it an ordinary
    // line.
    if ((word == "endif" || word == "end") && alone) return -1;
    // For Window Foo() the rest is " Foo()": after is 1, nameEnd is 3 and open is 4, where the
    // parenthesis stands, so a block opens. With no name, or with something else after the name,
    // the line counts as a plain command.
    if (word == "window" && after != std::string::npos) {
        size_t nameEnd = 0;
        FirstWordLower(rest.substr(after), nameEnd);
        size_t open = rest.find_first_not_of(" \t", after + nameEnd);
        if (nameEnd > 0 && open != std::string::npos && rest[open] == '(') return 1;
    }
    return 0;
}

}  // namespace

// Prints what happened since the last call, under the line that caused it. Each host list has a
// counter of the entries already dealt with, moved to the end of the list once it has been walked.
// RunText passes an empty command after a directive, which skips the search for a missing file.
void ScriptRunner::ReportUnansweredDialogs(const std::string& command) {
    std::vector<win32::FileDialogRecord> dialogs = win32::FileDialogs();
    for (size_t i = fileDialogsSeen_; i < dialogs.size(); ++i) {
        const win32::FileDialogRecord& d = dialogs[i];
        // A dialog the script answered needs no note, but it still counts as seen when the counter
        // moves on below.
        if (d.scripted) continue;
        // A file the command named that is not there comes first: it is why
        // a loader asks for one.
        if (!d.save && !command.empty())
            if (std::string missing = MissingFileCause(host(), command); !missing.empty())
                out_ << "  " << missing << "\n";
        // The file the command offered (which the plug-in did not take), else
        // the name the dialog proposed, else the folder it opened in.
        std::string offered = OfferedPath(command);
        if (offered.empty()) offered = d.initialFile;
        out_ << "  " << (d.save ? "save" : "open") << "-file dialog \"" << d.title << "\"";
        if (!offered.empty()) out_ << " for \"" << offered << "\"";
        else if (!d.initialDir.empty()) out_ << " in \"" << d.initialDir << "\"";
        out_ << ": no answer queued, cancelled\n";
    }
    fileDialogsSeen_ = dialogs.size();
    std::vector<win32::Report> reports = win32::Reports();
    for (size_t i = reportsSeen_; i < reports.size(); ++i) {
        switch (reports[i].kind) {
        case win32::ReportKind::UnscriptedMessageBox:
        case win32::ReportKind::UnscriptedFontDialog:
        case win32::ReportKind::UnscriptedDialog:
        case win32::ReportKind::ScriptMismatch:
        case win32::ReportKind::ScriptFailed:
        case win32::ReportKind::DialogLeftOpen:
            out_ << "  " << reports[i].text << "\n";
            break;
        default:
            // File dialogs are told above; the rest are the layer's own.
            break;
        }
    }
    reportsSeen_ = reports.size();
    // A popup that chose nothing because no answer was queued or the answer
    // named no item it could choose.
    const std::vector<PopupRecord>& popups = host().Toolbox().popups.shown;
    // If the list has become shorter than the counter, nothing is printed and the counter drops to
    // the new size below. The alerts are handled the same way.
    for (size_t i = std::min(popupsSeen_, popups.size()); i < popups.size(); ++i)
        if (!popups[i].note.empty())
            out_ << "  popup menu " << popups[i].menuID << ": " << popups[i].note << ", nothing chosen\n";
    popupsSeen_ = popups.size();
    // The host's alerts: a recreation macro that failed, a command a
    // dialog's Do It ran that failed, a plug-in's request 46.
    const std::vector<HostAlert>& alerts = host().Alerts();
    for (size_t i = std::min(alertsSeen_, alerts.size()); i < alerts.size(); ++i)
        out_ << "  alert \"" << alerts[i].title << "\": error " << alerts[i].code << ": " << alerts[i].text << "\n";
    alertsSeen_ = alerts.size();
}

bool ScriptRunner::RunTextCapturingFailure(const std::string& text, const std::string& scriptName,
                                           std::string* failure) {
    std::ostringstream errors;
    // RunText reports its failure on std::cerr, so the stream's buffer is swapped for the length
    // of the run. The old one must be put back before errors goes out of scope, or std::cerr would
    // write to a destroyed buffer. Anything else written to std::cerr meanwhile lands in the
    // failure text too.
    std::streambuf* saved = std::cerr.rdbuf(errors.rdbuf());
    const bool ok = RunText(text, scriptName);
    std::cerr.rdbuf(saved);
    *failure = errors.str();
    return ok;
}

// Each line is offered in a fixed order: to an active collector, to a pending failure, to an open
// block, and only then run as a directive or command. Returns false at the first failure, with its
// line in failedLine_ and its text on std::cerr.
bool ScriptRunner::RunText(const std::string& text, const std::string& scriptName) {
    // Printed pages go where the snapshots go, by an absolute path: the
    // Windows layer's C runtime takes a relative one for a Windows name.
    std::error_code error;
    if (!snapshotDirectory.empty())
        host().Toolbox().printing.pageDirectory = std::filesystem::absolute(snapshotDirectory, error).string();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // A command that failed leaves its failure pending: the script fails at
    // the command unless the next line expects the result (or its text).
    std::string pending;
    int pendingLine = 0;
    std::string pendingText;
    // The lines of a procedure or if block, collected to run as one text.
    std::string block;
    int blockDepth = 0;
    int blockLine = 0;
    failedLine_ = 0;
    pendingReport_.clear();
    pendingCause_.clear();
    // The lists may already hold entries from before this text. Starting the counters at the
    // present sizes keeps those from being reported under its first line.
    fileDialogsSeen_ = win32::FileDialogs().size();
    reportsSeen_ = win32::Reports().size();
    popupsSeen_ = host().Toolbox().popups.shown.size();
    alertsSeen_ = host().Alerts().size();
    // Flushes the normal output first so that the error appears after the lines that led to it. It
    // always returns false, so callers can return its result directly.
    auto fail = [&](int at, const std::string& failure, const std::string& what) {
        out_.flush();
        failedLine_ = at;
        std::cerr << scriptName << ":" << at << ": " << failure << "\n  in: " << what << "\n";
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // Scripts with Windows line ends leave a carriage return here, which would otherwise
        // become part of a command or block. Blank lines and # lines are then skipped but still
        // counted, so they may stand between a failing command and its expectation, and inside a
        // block.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        line = line.substr(first);
        // While a collector is set it takes every line that is not blank or a # line, even one
        // that begins with @, and ends by returning false. That last line is consumed as well.
        if (collector_) {
            if (!collector_(line)) collector_ = nullptr;
            continue;
        }
        std::string failure;
        if (!pending.empty()) {
            bool expecting = line.rfind("@expect-result", 0) == 0 || line.rfind("@expect-text", 0) == 0;
            // The outcome shows as expected only when the expectation holds.
            if (expecting) failure = RunLine(line);
            if (!pendingReport_.empty())
                out_ << (expecting && failure.empty() ? "  expected " : "  ") << pendingReport_ << "\n";
            if (!expecting && !pendingCause_.empty()) out_ << "  " << pendingCause_ << "\n";
            pendingReport_.clear();
            pendingCause_.clear();
            if (!expecting) return fail(pendingLine, pending, pendingText);
            // The expectation has used up the failure, and the line is not run a second time.
            // Another expectation after it goes through as a normal directive, and still sees the
            // same lastResult.
            pending.clear();
            if (!failure.empty()) return fail(number, failure, line);
            continue;
        }
        if (blockDepth > 0) {
            if (line[0] == '@') return fail(number, "a directive inside a block of command lines", line);
            block += "\n" + line;
            // Nested blocks add to the depth: Window, if, endif, End gives 1, 2, 1, 0, and the
            // text runs at 0. The failure is then set to the opening line, not the closing one.
            blockDepth += BlockStep(line);
            if (blockDepth == 0) {
                pending = RunCommand(block);
                pendingLine = blockLine;
                pendingText = block;
            }
            continue;
        }
        // Only a step up starts a block. An End or endif with nothing open is passed to RunCommand
        // as it is.
        if (line[0] != '@' && BlockStep(line) > 0) {
            block = line;
            blockDepth = 1;
            blockLine = number;
            continue;
        }
        if (line[0] == '@') {
            failure = RunLine(line);
            // A deferred failure counts only if the handler itself succeeded; otherwise the direct
            // failure is reported below. Both deferred fields are cleared in either case, so that
            // nothing is left over to be blamed on a later directive.
            if (!deferred_.empty() && failure.empty()) {
                pending = std::move(deferred_);
                pendingCause_ = std::move(deferredCause_);
                if (!pendingCause_.empty()) pending += "\n  " + pendingCause_;
                pendingLine = number;
                pendingText = line;
            }
            deferred_.clear();
            deferredCause_.clear();
            ReportUnansweredDialogs({});
        } else {
            pending = RunCommand(line);
            pendingLine = number;
            pendingText = line;
        }
        if (!failure.empty()) return fail(number, failure, line);
    }
    // A failure on the last line has no line after it that could expect it, so it is settled here.
    // Without this the script would pass.
    if (!pending.empty()) {
        if (!pendingReport_.empty()) out_ << "  " << pendingReport_ << "\n";
        if (!pendingCause_.empty()) out_ << "  " << pendingCause_ << "\n";
        pendingReport_.clear();
        pendingCause_.clear();
        return fail(pendingLine, pending, pendingText);
    }
    if (blockDepth > 0) return fail(blockLine, "the block has no End or endif", block.substr(0, block.find('\n')));
    // The collector is a member and outlives this call, so it is dropped here; left in place, it
    // would swallow the first lines of the next text.
    if (collector_) {
        collector_ = nullptr;
        return fail(number, "the block has no @end", "end of script");
    }
    return true;
}

// Returns false both for a script that cannot be read and for one that fails. failedLine_ tells
// them apart: it stays 0 when no line was reached.
bool ScriptRunner::RunFile(const std::string& path) {
    // Names relative to the script are made absolute at once: the Windows
    // layer's C runtime takes a relative name for a Windows one.
    std::error_code error;
    size_t slash = path.rfind('/');
    scriptDirectory_ = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::filesystem::path absolute = std::filesystem::absolute(scriptDirectory_, error);
    if (!error) scriptDirectory_ = absolute.lexically_normal().string();
    // Normalising can leave a slash at the end: for a.txt in /t the directory goes from . to /t/.
    // to /t/ and then to /t. The size test keeps the root directory as it is.
    if (scriptDirectory_.size() > 1 && scriptDirectory_.back() == '/') scriptDirectory_.pop_back();
    failedLine_ = 0;
    // Tested apart because on Linux a directory can often be opened like a file and fails only
    // when read, which would give a less clear message.
    if (std::filesystem::is_directory(path, error)) {
        std::cerr << path << ": is a directory, not a script\n";
        return false;
    }
    // Read by its absolute path: the Windows layer's C runtime takes a
    // relative one for a Windows name.
    std::ifstream in(std::filesystem::absolute(path, error), std::ios::binary);
    std::stringstream text;
    // An empty file sets the fail state on text, not on in, so it passes the next test and runs as
    // a script with no lines.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        std::cerr << path << ": cannot read the script: " << std::strerror(errno) << "\n";
        return false;
    }
    return RunText(text.str(), path);
}

}  // namespace standin
