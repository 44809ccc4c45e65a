// The script runner behind orvik-standin: host commands, and directives that
// set the host up and check what happened.
#pragma once

#include <standin/host.h>

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace standin {

class ScriptRunner;

// A directive gets its words (quoted texts already unescaped) and returns an
// empty text, or the reason the script fails at this line.
using Directive = std::function<std::string(ScriptRunner&, const std::vector<std::string>&)>;

class ScriptRunner {
public:
    ScriptRunner(std::vector<std::string> pluginDirectories, std::ostream& out);

    // Runs one script; false when a line failed (the reason has been printed).
    bool RunFile(const std::string& path);
    bool RunText(const std::string& text, const std::string& scriptName);
    // RunText with what it reports on standard error (the failure) kept in
    // *failure instead, as the tests of the directives read it.
    bool RunTextCapturingFailure(const std::string& text, const std::string& scriptName, std::string* failure);
    // The line the last run failed at; 0 when it did not fail at a line.
    int FailedLine() const { return failedLine_; }

    Host& host() { return TheHost(); }
    std::ostream& out() { return out_; }
    // The first directory of the search path that holds lib<name>.so.
    std::string PluginDirectoryFor(const std::string& name) const;

    // The outcome of the last load, message, call, menu choice or command,
    // for the expectations.
    int32_t lastResult = 0;
    Plugin* lastPlugin = nullptr;

    Plugin* RequirePlugin(const std::string& name, std::string& error);
    // A directory named in a script: relative to the script's own directory.
    std::string ScriptRelative(const std::string& path) const;

    // The script's next lines go to `collect` instead of being run, until it
    // answers false (the line that ends the block).
    void CollectLines(std::function<bool(const std::string& line)> collect) { collector_ = std::move(collect); }

    // The directive line being run, without its '@', as written (for
    // directives that tell a quoted word from a bare one).
    const std::string& CurrentLine() const { return currentLine_; }

    // Where @snapshot writes its files (--snapshots); the current directory
    // when empty.
    std::string snapshotDirectory;

    // A failure of the directive's line that the next line may still expect
    // (with @expect-result or @expect-text), as a failed command's; `cause`
    // is the runner's own line naming the culprit (failure_causes.h), shown
    // under it when the script fails there.
    void DeferFailure(std::string failure, std::string cause = {}) {
        deferred_ = std::move(failure);
        deferredCause_ = std::move(cause);
    }

private:
    void RegisterDirectives();
    void RegisterCommandDirectives();
    void RegisterFileDirectives();
    void RegisterServiceDirectives();
    void RegisterDialogDirectives();
    void RegisterDaqDirectives();
    void RegisterDrawingDirectives();
    void RegisterSerialDirectives();
    void RegisterOpenLayersDirectives();
    void RegisterGpibDirectives();
    void RegisterClipboardDirectives();
    std::string RunLine(const std::string& line);
    // One line for each dialog or message box a plug-in opened that no
    // answer was queued for, since the last look; `command` is the host
    // command that ran (empty for a directive).
    void ReportUnansweredDialogs(const std::string& command);
    // Runs a command line; the reason it failed, or an empty text.
    std::string RunCommand(const std::string& line);

    std::vector<std::string> pluginDirectories_;
    std::string scriptDirectory_;
    std::ostream& out_;
    std::map<std::string, Directive> directives_;
    std::function<bool(const std::string&)> collector_;
    std::string currentLine_;
    std::string deferred_;
    std::string deferredCause_;
    // The outcome line of the failed command whose result the next line may
    // expect: printed as "expected ..." when it does.
    std::string pendingReport_;
    // The runner's line under that outcome naming the culprit (failure_causes.h),
    // printed when the script fails there.
    std::string pendingCause_;
    int failedLine_ = 0;
    size_t reportsSeen_ = 0;
    size_t fileDialogsSeen_ = 0;
    size_t popupsSeen_ = 0;
    size_t alertsSeen_ = 0;
};

// The live window a script names: the one titled exactly so (the top one
// first, children after their parent), else the window a loaded plug-in
// knows by that name (message 19). Null when there is none.
HWND ScriptWindowNamed(const std::string& name);

// Splits a directive line into words; "..." is one word with the escapes
// \\ \" \t \r \n.
std::vector<std::string> SplitWords(const std::string& line, std::string& error);

// A whole decimal, hexadecimal (0x) or octal integer that a long holds.
bool ParseInt(const std::string& text, long& value);
// A whole number as strtod reads it (NaN and infinities included).
bool ParseNumber(const std::string& text, double& value);
// The text with CR, LF and tab written as \r, \n, \t.
std::string Printable(const std::string& text);
// "expected WHAT WANT, got GOT".
std::string Expected(const std::string& what, const std::string& want, const std::string& got);
// A stand-in's call log as its directive lists it: each call after "| ",
// below a line that counts the earlier calls the log no longer keeps.
void PrintCallLog(std::ostream& out, const std::vector<std::string>& calls, uint64_t dropped);

}  // namespace standin
