// Processes: WinExec (recorded, and started only when a test or the host
// stand-in asks for it), the command line, environment variables, and Sleep
// on the virtual clock.
#include "system_services.h"

#include <standin/win32.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace standin::win32 {

namespace {

// WinExec's answer for a program that started: any value above 31 is
// success.
constexpr UINT kStartedResult = 33;

struct Process {
    std::vector<WinExecCall> calls;
    bool startPrograms = false;
    UINT result = kStartedResult;
    bool commandLineSet = false;
    std::string commandLine;
};

Process& TheProcess() {
    static Process process;
    return process;
}

// The words of a command line: blanks separate them, double quotes group
// blanks into a word and are dropped.
std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// A word of a command line as Windows programs quote it.
std::string QuoteWord(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
    return "\"" + word + "\"";
}

std::string OwnCommandLine() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string line, word;
    while (std::getline(in, word, '\0')) {
        if (!line.empty()) line += ' ';
        line += QuoteWord(word);
    }
    return line;
}

// The machine file of a program named on a command line: a Windows path
// through the drive map, else a bare name in PATH.
bool FindProgram(const std::string& name, std::string& native, UINT& error) {
    ResolvedPath path;
    DWORD resolved = ResolvePath(name.c_str(), path);
    struct stat64 info;
    if (resolved != 0)
        error = resolved;
    else if (stat64(path.native.c_str(), &info) != 0)
        error = ErrorFromErrno(errno, path.native);
    else if (!S_ISREG(info.st_mode))
        error = ERROR_ACCESS_DENIED;
    else {
        native = path.native;
        return true;
    }
    if (name.find_first_of("\\/:") != std::string::npos) return false;
    error = ERROR_FILE_NOT_FOUND;
    const char* searchPath = std::getenv("PATH");
    std::string list = searchPath != nullptr ? searchPath : "";
    for (size_t start = 0; start < list.size();) {
        size_t end = std::min(list.find(':', start), list.size());
        std::string candidate = list.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0) {
            native = candidate;
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Starts a program detached from this one: its own session, and standard
// streams on /dev/null, as a Windows program started this way inherits no
// handles (a CGI program's output pipe must not stay open in it).
UINT Start(const std::string& commandLine, int& processId) {
    std::vector<std::string> words = SplitCommandLine(commandLine);
    if (words.empty()) return ERROR_FILE_NOT_FOUND;
    std::string program;
    UINT error = 0;
    if (!FindProgram(words[0], program, error)) return error;
    std::vector<char*> argv;
    argv.push_back(program.data());
    for (size_t i = 1; i < words.size(); ++i) argv.push_back(words[i].data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd < 3; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    int status = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (status != 0) return status == ENOEXEC ? ERROR_BAD_FORMAT : ERROR_FILE_NOT_FOUND;
    processId = int(pid);
    return kStartedResult;
}

}  // namespace

void ResetProcess() { TheProcess() = Process(); }

std::vector<WinExecCall> WinExecCalls() { return TheProcess().calls; }
void ClearWinExecCalls() { TheProcess().calls.clear(); }
void SetWinExecStartsPrograms(bool start) { TheProcess().startPrograms = start; }
void SetWinExecResult(UINT result) { TheProcess().result = result; }

void SetCommandLine(const std::string& commandLine) {
    TheProcess().commandLine = commandLine;
    TheProcess().commandLineSet = true;
}

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

UINT WINAPI WinExec(LPCSTR cmdLine, UINT cmdShow) {
    Process& p = TheProcess();
    WinExecCall call;
    call.commandLine = cmdLine != nullptr ? cmdLine : "";
    call.show = cmdShow;
    call.result = p.startPrograms ? Start(call.commandLine, call.processId) : p.result;
    p.calls.push_back(call);
    return call.result;
}

LPSTR WINAPI GetCommandLineA(void) {
    Process& p = TheProcess();
    if (!p.commandLineSet) SetCommandLine(OwnCommandLine());
    return p.commandLine.data();
}

DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
    // Windows names compare without case: the exact name first, then any
    // spelling of it.
    const char* value = name != nullptr ? std::getenv(name) : nullptr;
    size_t nameLength = name != nullptr ? std::strlen(name) : 0;
    for (char** entry = environ; value == nullptr && nameLength > 0 && entry != nullptr && *entry != nullptr; ++entry)
        if (strncasecmp(*entry, name, nameLength) == 0 && (*entry)[nameLength] == '=')
            value = *entry + nameLength + 1;
    if (value == nullptr) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    size_t length = std::strlen(value);
    if (buffer == nullptr || size <= length) return DWORD(length + 1);
    std::memcpy(buffer, value, length + 1);
    SetLastError(NO_ERROR);
    return DWORD(length);
}

void WINAPI Sleep(DWORD milliseconds) {
    // Time here is the virtual clock: sleeping moves it on and returns.
    AdvanceClock(milliseconds);
}

}  // extern "C"
