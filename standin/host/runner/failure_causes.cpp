#include "failure_causes.h"

#include <orvik/resource_formats.h>
#include <standin/win32.h>

#include <windows.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

namespace standin {

namespace {

// Request 14: a name read from the command line (the log's note holds it).
constexpr int kNameRequest = 14;
// Requests 13, 16 and 60: a flag's number, a numeric expression, a number
// before its delimiter (the log's note holds the number read).
constexpr int kNumberRequests[] = {13, 16, 60};
// The host's codes this file explains: 'Expected "=" after the keyword.',
// "Not a keyword of this operation.", "Expected a numeric expression.",
// "Unknown operation.", "Unknown function.".
constexpr int32_t kExpectedEquals = 3;
constexpr int32_t kNotAKeyword = 83;
constexpr int32_t kExpectedNumber = 702;
constexpr int32_t kUnknownOperation = 704;
constexpr int32_t kUnknownFunction = 705;
// A plug-in's cancel, after a dialog.
constexpr int32_t kCancelled = -1;

bool IsNameStart(char c) { return std::isalpha(uint8_t(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(uint8_t(c)) || c == '_'; }

// A name in a statement, outside string literals, with what stands around it.
struct Word {
    std::string name;
    char before = 0;  // the last character before it that is not a blank
    size_t end = 0;   // just after it
};

char NextNonBlank(const std::string& text, size_t at) {
    size_t i = text.find_first_not_of(" \t", at);
    return i == std::string::npos ? 0 : text[i];
}

// The names (standard or liberal in single quotes) and the string literals
// of a statement, in order.
void Scan(const std::string& text, std::vector<Word>* words, std::vector<std::string>* strings) {
    char before = 0;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '"' || c == '\'') {
            std::string literal;
            size_t j = i + 1;
            while (j < text.size() && text[j] != c) {
                if (c == '"' && text[j] == '\\' && j + 1 < text.size()) ++j;
                literal.push_back(text[j++]);
            }
            if (c == '"' && strings != nullptr) strings->push_back(literal);
            if (c == '\'' && words != nullptr) words->push_back({literal, before, std::min(j + 1, text.size())});
            i = std::min(j + 1, text.size());
            before = c;
        } else if (IsNameStart(c)) {
            size_t j = i;
            while (j < text.size() && IsNameChar(text[j])) ++j;
            if (words != nullptr) words->push_back({text.substr(i, j - i), before, j});
            i = j;
            before = 'a';
        } else {
            if (c != ' ' && c != '\t') before = c;
            ++i;
        }
    }
}

// ---- the plug-ins of the --plugins folders ------------------------------------------

struct Catalogue {
    std::string name;  // as @load takes it
    std::string file;  // the library's path
    std::vector<std::string> operations;
    std::vector<std::string> functions;
};

// What a plug-in library (called `name`) brings, read from its resources
// without starting it; nothing when it is not a plug-in.
std::optional<Catalogue> ReadCatalogueOnce(const std::filesystem::path& file, const std::string& name) {
    void* library = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) return std::nullopt;
    auto* begin = static_cast<const uint8_t*>(dlsym(library, "orvik_resources_begin"));
    auto* end = static_cast<const uint8_t*>(dlsym(library, "orvik_resources_end"));
    std::optional<Catalogue> catalogue;
    if (begin != nullptr && end != nullptr && begin < end) {
        catalogue.emplace();
        catalogue->name = name;
        catalogue->file = file.string();
        HMODULE module = win32::RegisterModule("C:\\Program Files\\Orvik\\Plug-ins\\" + file.filename().string(),
                                               {begin, size_t(end - begin)});
        if (auto ops = orvik::ReadOperationList(PluginResource(module, "QelC")))
            for (const auto& op : *ops) catalogue->operations.push_back(op.name);
        if (auto fns = orvik::ReadFunctionList(PluginResource(module, "QelF")))
            for (const auto& fn : *fns) catalogue->functions.push_back(fn.name);
        win32::UnregisterModule(module);
    }
    dlclose(library);
    return catalogue;
}

// The same, read once for each version of the library in a run: every load
// of a library built with the address sanitizer leaves the sanitizer's
// record of its globals behind for good, so that a run of scripts that
// looked at every folder's libraries at each unknown name ran out of
// address space (a 32-bit program) after a few dozen failures.
std::optional<Catalogue> ReadCatalogue(const std::filesystem::path& file, const std::string& name) {
    struct Read {
        std::filesystem::file_time_type written;
        uintmax_t size = 0;
        std::optional<Catalogue> catalogue;
    };
    static std::map<std::string, Read> read;
    std::error_code error;
    const auto written = std::filesystem::last_write_time(file, error);
    const uintmax_t size = error ? 0 : std::filesystem::file_size(file, error);
    if (error) return ReadCatalogueOnce(file, name);
    auto it = read.find(file.string());
    if (it == read.end() || it->second.written != written || it->second.size != size)
        it = read.insert_or_assign(file.string(), Read{written, size, ReadCatalogueOnce(file, name)}).first;
    std::optional<Catalogue> catalogue = it->second.catalogue;
    if (catalogue) catalogue->name = name;
    return catalogue;
}

// The plug-ins of the folders that are not loaded, folder by folder, each
// name once (the first folder that holds it wins, as @load finds it).
std::vector<Catalogue> UnloadedPlugins(Host& host, const std::vector<std::string>& directories) {
    std::vector<Catalogue> found;
    for (const std::string& directory : directories) {
        std::error_code error;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
            std::string base = entry.path().filename().string();
            if (base.size() > 6 && base.rfind("lib", 0) == 0 && base.compare(base.size() - 3, 3, ".so") == 0)
                files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            const std::string name = PluginNameOfFile(file.filename().string());
            if (host.Find(name) != nullptr) continue;
            bool seen = std::any_of(found.begin(), found.end(),
                                    [&](const Catalogue& c) { return SameName(c.name, name); });
            if (seen) continue;
            if (auto catalogue = ReadCatalogue(file, name)) found.push_back(std::move(*catalogue));
        }
    }
    return found;
}

bool Holds(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, name); });
}

// An operation (or function) that no running plug-in brings: a loaded
// plug-in whose start-up failed, or one of the folders that is not loaded.
std::string BringerCause(Host& host, const std::vector<std::string>& directories, const std::string& name,
                         bool operation) {
    const char* kind = operation ? "an operation" : "a function";
    for (Plugin* p : host.Plugins()) {
        const auto named = [&](const auto& entry) { return SameName(entry.name, name); };
        const bool brings = operation ? std::any_of(p->operations.begin(), p->operations.end(), named)
                                      : std::any_of(p->functions.begin(), p->functions.end(), named);
        if (brings && (p->startupResult != 0 || !p->HasEntry()))
            return name + " is " + kind + " of " + p->name + ", whose start-up failed (result " +
                   std::to_string(p->startupResult) + ")";
    }
    for (const Catalogue& c : UnloadedPlugins(host, directories))
        if (Holds(operation ? c.operations : c.functions, name))
            return name + " is " + kind + " of " + c.name + " (" + c.file + "), which is not loaded: load it with @load " +
                   c.name;
    return {};
}

// The statement's operation, its first word; `none` for a statement
// without one.
std::string OperationOf(const std::string& statement, const char* none = "the operation") {
    std::vector<Word> words;
    Scan(statement, &words, nullptr);
    return words.empty() ? std::string(none) : words.front().name;
}

// 83: the last name the operation read before it refused it.
std::string KeywordCause(Host& host, const std::string& statement, uint64_t requestsBefore) {
    const std::span<const RequestLogEntry> log = host.RequestLogSince(requestsBefore);
    for (size_t i = log.size(); i > 0; --i) {
        const RequestLogEntry& entry = log[i - 1];
        if (entry.code != kNameRequest) continue;
        if (entry.result != 0 || entry.note.empty()) return {};
        return OperationOf(statement) + " refused the keyword " + entry.note;
    }
    return {};
}

// 702: a wave named where a number is wanted, without a point index: the
// wave the command took by its bare name, where the statement names it so.
std::string WaveWithoutIndexCause(Host& host, const std::string& statement) {
    const std::string taken = host.BareWaveOfLastCommand();
    if (taken.empty()) return {};
    std::vector<Word> words;
    Scan(statement, &words, nullptr);
    for (size_t i = 1; i < words.size(); ++i) {
        const Word& w = words[i];
        char next = NextNonBlank(statement, w.end);
        bool assigned = next == '=' && NextNonBlank(statement, statement.find('=', w.end) + 1) != '=';
        if (w.before == '/' || next == '[' || next == '(' || assigned) continue;
        if (LookUpWave(w.name) == nullptr || !SameName(w.name, taken)) continue;
        return w.name + " is a wave: a numeric expression takes one of its points by index, as " + w.name +
               "[p] or " + w.name + "[0]";
    }
    return {};
}

// 3: the keyword whose value, the last number the operation read after the
// keyword's name, is NaN or infinite.
std::string NotANumberCause(const Host& host, const std::string& statement, uint64_t requestsBefore) {
    const std::span<const RequestLogEntry> log = host.RequestLogSince(requestsBefore);
    std::string number;
    for (size_t i = log.size(); i > 0; --i) {
        const RequestLogEntry& entry = log[i - 1];
        const bool read = std::find(std::begin(kNumberRequests), std::end(kNumberRequests), entry.code) !=
                          std::end(kNumberRequests);
        if (read && entry.result == 0 && number.empty()) number = entry.note;
        if (entry.code != kNameRequest) continue;
        if (entry.result != 0 || entry.note.empty()) return {};
        const bool nan = number == "NaN", infinite = number == "Inf" || number == "-Inf";
        if (!nan && !infinite) return {};
        return OperationOf(statement) + " refused the keyword " + entry.note + ": its value is " + number +
               (nan ? ", not a number" : ", not a finite number");
    }
    return {};
}

// ---- a plug-in's codes --------------------------------------------------------------

// Whether the plug-in owns a window among the host's document windows.
bool OwnsWindow(Host& host, const Plugin& plugin) {
    for (HWND w = GetTopWindow(host.ClientWindow()); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
        if (reinterpret_cast<HMODULE>(uintptr_t(uint32_t(GetWindowLongA(w, GWL_HINSTANCE)))) == plugin.module)
            return true;
    return false;
}

// A plug-in's code for an operation that works on its window, given when it
// has none.
struct NoWindowCode {
    const char* plugin;  // as @load names it
    int32_t code;
    const char* maker;   // the operation that makes a window
    const char* line;
};
constexpr NoWindowCode kNoWindowCodes[] = {
    {"dalvex", 10004, "CreateVelmar", "no Dalvex window exists: CreateVelmar makes one"},
};

// Kinds of file by their first bytes.
bool StartsWith(std::string_view head, std::string_view bytes) { return head.substr(0, bytes.size()) == bytes; }

bool IsWav(std::string_view head) { return StartsWith(head, "RIFF") && head.size() >= 12 && head.substr(8, 4) == "WAVE"; }

bool IsTiff(std::string_view head) {
    return StartsWith(head, std::string_view("II*\0", 4)) || StartsWith(head, std::string_view("MM\0*", 4));
}

bool IsSunRaster(std::string_view head) { return StartsWith(head, "\x59\xA6\x6A\x95"); }

bool IsCompoundDocument(std::string_view head) { return StartsWith(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"); }

bool IsPng(std::string_view head) { return StartsWith(head, "\x89PNG\r\n"); }

uint32_t Word32(std::string_view head, size_t at, bool bigEndian) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        uint32_t byte = uint8_t(head[at + (bigEndian ? i : 3 - i)]);
        value = value << 8 | byte;
    }
    return value;
}

// A level-5 MAT-file: a 116-byte text, then the version 0x0100 and the
// byte-order mark "IM" or "MI" at 124. A level-4 one starts with a matrix
// header: its type MOPT (machine 0 to 4, O 0, precision 0 to 5, text 0 to 2),
// rows, columns, the imaginary flag (0 or 1) and a name length of at least 1.
bool IsMatFile(std::string_view head) {
    if (head.size() >= 128 && (head.substr(126, 2) == "IM" || head.substr(126, 2) == "MI")) return true;
    if (head.size() < 20) return false;
    for (bool big : {false, true}) {
        const uint32_t type = Word32(head, 0, big), imaginary = Word32(head, 12, big), name = Word32(head, 16, big);
        const bool fits = type < 5000 && type / 10 % 10 <= 5 && type / 100 % 10 == 0 && type % 10 <= 2 &&
                          int32_t(Word32(head, 4, big)) >= 0 && int32_t(Word32(head, 8, big)) >= 0 && imaginary <= 1 &&
                          name >= 1 && name < 4096;
        if (fits) return true;
    }
    return false;
}

struct FileKind {
    const char* name;
    bool (*is)(std::string_view head);
};
constexpr FileKind kFileKinds[] = {
    {"a WAV sound file", IsWav},          {"a TIFF image", IsTiff},      {"a Sun raster image", IsSunRaster},
    {"a MAT-file", IsMatFile},            {"a PNG image", IsPng},
    {"a compound document (an Excel workbook, for one)", IsCompoundDocument},
};

// A plug-in's code for a file it could not read, which a file of another
// kind gives; with a file type, the code also comes for a file of the right
// kind whose name's extension gives another type (the host's file type
// follows the extension).
struct WrongKindCode {
    const char* plugin;
    int32_t code;
    const char* operation;  // the one operation that gives the code this way; null for any
    const char* kind;       // the kind of file the loader reads
    bool (*is)(std::string_view head);
    ResType type;           // the file type the name must give; 0 for none
};
constexpr WrongKindCode kWrongKindCodes[] = {
    {"marvo", 10012, nullptr, "a MAT-file", IsMatFile, 0},
    {"rastin", 10008, nullptr, "a TIFF image", IsTiff, 0},
    {"rastin", 10010, "ReadTiff", "a TIFF image", IsTiff, MakeResType("TIFF")},
    {"rastin", 10010, "ReadSunRaster", "a Sun raster image", IsSunRaster, MakeResType("SUNn")},
};

// A plug-in's code for a wave of a number type its function does not take,
// with the types it takes (as its page gives them).
struct NumberTypeCode {
    const char* plugin;
    int32_t code;
    const char* function;
    const char* argument;  // what the function calls its first argument
    const char* takes;
    int32_t types[3];      // the number types it takes (0: no more)
};
constexpr NumberTypeCode kNumberTypeCodes[] = {
    {"trenel", 17, "WindowDiscr", "signal", "32-bit floats, or signed 16-bit or 8-bit integers",
     {num_type::kFloat32, num_type::kInt16, num_type::kInt8}},
    {"trenel", 17, "InstFreq", "train", "32-bit floats", {num_type::kFloat32}},
    {"trenel", 17, "EventFreq", "train", "32-bit floats", {num_type::kFloat32}},
    {"trenel", 17, "MakeCycleWave", "train", "32-bit floats", {num_type::kFloat32}},
    {"trenel", 17, "DeleteCycles", "train", "32-bit floats", {num_type::kFloat32}},
};

// What a wave of the number type holds, in words.
std::string NumberTypeWords(int32_t numType) {
    const char* words = "numbers of an unknown type";
    switch (numType & ~num_type::kComplex) {
    case num_type::kText: return "text";
    case num_type::kFloat32: words = "32-bit floats"; break;
    case num_type::kFloat64: words = "64-bit floats (double precision)"; break;
    case num_type::kInt8: words = "signed 8-bit integers"; break;
    case num_type::kInt16: words = "signed 16-bit integers"; break;
    case num_type::kInt32: words = "signed 32-bit integers"; break;
    case num_type::kUInt8: words = "unsigned 8-bit integers"; break;
    case num_type::kUInt16: words = "unsigned 16-bit integers"; break;
    case num_type::kUInt32: words = "unsigned 32-bit integers"; break;
    default: break;
    }
    return (numType & num_type::kComplex) ? std::string("complex ") + words : std::string(words);
}

// The first argument of the call of `function` in the statement, as
// written (blanks around it dropped); empty when the statement has no call.
std::string FirstArgument(const std::string& statement, const std::string& function) {
    std::vector<Word> words;
    Scan(statement, &words, nullptr);
    for (const Word& w : words) {
        if (!SameName(w.name, function)) continue;
        const size_t open = statement.find_first_not_of(" \t", w.end);
        if (open == std::string::npos || statement[open] != '(') continue;
        size_t end = open + 1;
        for (int depth = 0; end < statement.size(); ++end) {
            const char c = statement[end];
            if (depth == 0 && (c == ',' || c == ')')) break;
            if (c == '(' || c == '[') ++depth;
            if (c == ')' || c == ']') --depth;
        }
        const std::string argument = statement.substr(open + 1, end - open - 1);
        const size_t first = argument.find_first_not_of(" \t"), last = argument.find_last_not_of(" \t");
        return first == std::string::npos ? std::string() : argument.substr(first, last - first + 1);
    }
    return {};
}

// 17 and its kind: the function the statement calls whose wave is of a
// number type it does not take (a call whose wave it takes did not fail so).
std::string NumberTypeCause(const Plugin& owner, const std::string& statement, int32_t code) {
    for (const NumberTypeCode& c : kNumberTypeCodes) {
        if (!SameName(owner.name, c.plugin) || code != c.code) continue;
        const std::string argument = FirstArgument(statement, c.function);
        if (argument.empty()) continue;
        const Wave* wave = LookUpWave(argument);
        if (wave != nullptr && std::find(std::begin(c.types), std::end(c.types), wave->NumType()) != std::end(c.types))
            continue;
        std::string line = std::string(c.function) + " takes its " + c.argument + " as " + c.takes;
        if (wave != nullptr) line += "; " + argument + " holds " + NumberTypeWords(wave->NumType());
        return line;
    }
    return {};
}

// ---- the file a statement offered its operation -------------------------------------

// The name of the statement's /P flag (before its first string); empty
// without one.
std::string SymbolicPathFlag(const std::string& statement) {
    const std::string flags = statement.substr(0, statement.find('"'));
    for (size_t at = flags.find('/'); at != std::string::npos; at = flags.find('/', at + 1)) {
        if (at + 2 >= flags.size() || std::toupper(uint8_t(flags[at + 1])) != 'P' || flags[at + 2] != '=') continue;
        size_t end = at + 3;
        while (end < flags.size() && IsNameChar(flags[end])) ++end;
        return flags.substr(at + 3, end - at - 3);
    }
    return {};
}

// A string of the command language as written between its quotes, with
// its escapes taken.
std::string Unescaped(const std::string& written) {
    std::string text;
    for (size_t k = 0; k < written.size(); ++k) {
        char c = written[k];
        if (c == '\\' && k + 1 < written.size()) {
            char e = written[++k];
            c = e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
        }
        text.push_back(c);
    }
    return text;
}

// A Windows path made full by the Windows layer (against its current
// directory); nothing when it cannot be.
std::optional<std::string> FullPath(const std::string& windows) {
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(windows.c_str(), sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full) return std::nullopt;
    return std::string(full, length);
}

// The full Windows paths where a loader looks for the file the statement
// offered: the name as given (a name without a drive in the Windows current
// folder), then, for a name without a drive, the folder of the /P path.
std::vector<std::string> OfferedFileLocations(Host& host, const std::string& statement) {
    const std::string written = Unescaped(OfferedPath(statement));
    if (written.empty()) return {};
    orvik::Result<std::string> windows = WindowsPathFromHost(written);
    if (!windows) return {};
    std::vector<std::string> locations;
    if (std::optional<std::string> full = FullPath(*windows)) locations.push_back(*full);
    const bool relative = windows->size() < 2 || (*windows)[1] != ':';
    const std::string path = SymbolicPathFlag(statement);
    if (const SymbolicPath* p = path.empty() ? nullptr : host.Files().FindSymbolicPath(path); p && relative)
        if (std::optional<std::string> full = FullPath(p->directory + *windows)) locations.push_back(*full);
    return locations;
}

// The first bytes of the file a Windows path names, opened on its drive as
// the plug-ins open it; nothing when it cannot be read. Opened without
// waiting, so that a pipe of that name is passed over rather than waited on.
std::optional<std::string> FileHead(const std::string& windowsPath) {
    const int fd = win32::OpenOnDrive(windowsPath, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info;
    std::string head(128, '\0');
    ssize_t n = -1;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) n = read(fd, head.data(), head.size());
    close(fd);
    if (n < 0) return std::nullopt;
    head.resize(size_t(n));
    return head;
}

std::string WrongKindCause(Host& host, const std::string& statement, const WrongKindCode& wanted) {
    for (const std::string& location : OfferedFileLocations(host, statement)) {
        std::optional<std::string> head = FileHead(location);
        if (!head) continue;
        const std::string operation = OperationOf(statement);
        const std::string offered = '"' + OfferedPath(statement) + '"';
        if (wanted.is(*head)) {
            if (wanted.type == 0) return {};
            std::string patterns = PatternsForType(wanted.type);
            std::replace(patterns.begin(), patterns.end(), ';', ' ');
            return offered + " is " + wanted.kind + ", but " + operation + " takes one by its name's extension: " +
                   patterns;
        }
        const std::string reads = ", the kind of file " + operation + " reads";
        for (const FileKind& kind : kFileKinds)
            if (kind.is(*head)) return offered + " is " + kind.name + ", not " + wanted.kind + reads;
        return offered + " is not " + wanted.kind + reads + " (its first bytes are not " + wanted.kind + "'s)";
    }
    // No file there at all: which file the loader looked for.
    return MissingFileCause(host, statement);
}

// The flags written right after the statement's operation ("/O/P=out"),
// upper-cased.
std::string OperationFlags(const std::string& statement) {
    const size_t start = statement.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    size_t at = start;
    while (at < statement.size() && IsNameChar(statement[at])) ++at;
    const size_t end = std::min(statement.find_first_of(" \t\"", at), statement.size());
    std::string flags = statement.substr(at, end - at);
    for (char& c : flags) c = char(std::toupper(uint8_t(c)));
    return flags;
}

bool HasFlag(const std::string& flags, char letter) {
    for (size_t at = flags.find('/'); at != std::string::npos; at = flags.find('/', at + 1))
        if (at + 1 < flags.size() && flags[at + 1] == letter &&
            (at + 2 == flags.size() || flags[at + 2] == '/' || flags[at + 2] == '='))
            return true;
    return false;
}

// The string a keyword of the statement is given (KEYWORD="text"), as
// written between its quotes; nothing without one.
std::optional<std::string> KeywordString(const std::string& statement, const char* keyword) {
    std::vector<Word> words;
    Scan(statement, &words, nullptr);
    for (const Word& w : words) {
        if (!SameName(w.name, keyword) || NextNonBlank(statement, w.end) != '=') continue;
        const size_t open = statement.find_first_not_of(" \t", statement.find('=', w.end) + 1);
        if (open == std::string::npos || statement[open] != '"') return std::nullopt;
        size_t end = open + 1;
        while (end < statement.size() && statement[end] != '"') end += statement[end] == '\\' ? 2 : 1;
        return statement.substr(open + 1, std::min(end, statement.size()) - open - 1);
    }
    return std::nullopt;
}

// ExportVelmar's cancel: the save-file dialog came up because the file name
// had no folder (without /I, which always asks): a /P path or a full path
// writes without it.
std::string ExportDialogCause(Host&, const std::string& statement) {
    const std::string flags = OperationFlags(statement);
    if (HasFlag(flags, 'I') || HasFlag(flags, 'P')) return {};
    const std::optional<std::string> written = KeywordString(statement, "fileName");
    if (!written || written->empty()) return {};
    orvik::Result<std::string> windows = WindowsPathFromHost(Unescaped(*written));
    if (!windows || (windows->size() >= 2 && (*windows)[1] == ':')) return {};
    const std::string operation = OperationOf(statement);
    return "fileName \"" + *written + "\" names no folder, so " + operation +
           " asked for one with the save-file dialog; with /P=path (a symbolic path) or a full path, such as "
           "fileName=\"C:plots:" + *written + "\", it writes without the dialog";
}

// A plug-in's cancel (-1) after a dialog the statement could have done
// without.
struct DialogCode {
    const char* plugin;
    int32_t code;
    const char* operation;
    std::string (*cause)(Host& host, const std::string& statement);
};
constexpr DialogCode kDialogCodes[] = {
    {"dalvex", -1, "ExportVelmar", ExportDialogCause},
};

}  // namespace

std::string OfferedPath(const std::string& statement) {
    std::string offered;
    for (size_t i = 0; i < statement.size(); ++i) {
        if (statement[i] != '"') continue;
        bool flagValue = i > 0 && statement[i - 1] == '=';
        size_t end = i + 1;
        while (end < statement.size() && statement[end] != '"') end += statement[end] == '\\' ? 2 : 1;
        if (!flagValue) offered = statement.substr(i + 1, std::min(end, statement.size()) - i - 1);
        i = end;
    }
    return offered;
}

// What a backslash of the string made that a Windows path did not mean: in
// "D:\tone.wav" the "\t" is a tab. Said with the spelling that names the
// file, its backslashes doubled; nothing when the string holds no such
// escape.
std::string EscapeNote(const std::string& written) {
    struct Escape {
        char letter;
        const char* what;
    };
    static constexpr Escape kEscapes[] = {{'t', "a tab"}, {'n', "a line feed"}, {'r', "a carriage return"}};
    const Escape* first = nullptr;
    std::string doubled;
    for (size_t i = 0; i < written.size(); ++i) {
        if (written[i] != '\\' || i + 1 == written.size()) {
            doubled += written[i];
            continue;
        }
        const char next = written[++i];
        const Escape* escape = nullptr;
        for (const Escape& e : kEscapes)
            if (e.letter == next) escape = &e;
        if (escape != nullptr && first == nullptr) first = escape;
        doubled += escape != nullptr ? std::string("\\\\") + next : std::string("\\") + next;
    }
    if (first == nullptr) return {};
    return std::string("; in a string \"\\") + first->letter + "\" is " + first->what +
           ", so a Windows path doubles its backslashes: \"" + doubled + "\"";
}

namespace {

// The drives @map-drive mapped, as "D:" or "D: and E:"; empty for none.
std::string MappedDrives() {
    std::vector<std::string> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (!win32::NativePath(std::string(1, letter) + ":\\").empty()) drives.push_back(std::string(1, letter) + ":");
    std::string list;
    for (size_t i = 0; i < drives.size(); ++i)
        list += (i == 0 ? "" : i + 1 == drives.size() ? " and " : ", ") + drives[i];
    return list;
}

// Why a name that was not found named no file on a drive: it was taken on
// a drive no @map-drive mapped (a name without a drive of its own, such as
// a path of this machine, is on the current folder's drive), or its links
// lead out of its drive's folder; empty when neither. `alone`: the line
// says only this; else it is a clause after where else the loader looked.
std::string NoDriveCause(const std::string& offered, const std::string& location, bool alone) {
    const char drive = location[0];
    const std::string root = win32::NativePath(location.substr(0, 2) + "\\");
    if (!root.empty()) {
        std::string folder = root.size() > 1 && root.back() == '/' ? root.substr(0, root.size() - 1) : root;
        const std::string what = alone ? '"' + offered + "\"" : location;
        return what + " leads out of the folder of drive " + drive + ": (" + folder +
               ") through a symbolic link, and names no file: only the files of the mapped drives are reached";
    }
    // A name that gives its drive itself is told at the failure.
    orvik::Result<std::string> windows = WindowsPathFromHost(Unescaped(offered));
    if (!windows || (windows->size() >= 2 && (*windows)[1] == ':')) return {};
    if (!alone) return "first it was taken as " + location + ", on drive " + drive + ":, which is not mapped";
    const std::string mapped = MappedDrives();
    const size_t leaf = location.find_last_of('\\');
    std::string line = '"' + offered + "\" was taken as " + location + ", and drive " + drive + ": is not mapped";
    if (!mapped.empty())
        line += std::string(" (") + (mapped.size() > 2 ? mapped + " are" : "only " + mapped + " is") + ")";
    line += std::string(": a name without a drive is on the drive of the Windows current folder; map it, as @map-drive ") +
            drive + " DIRECTORY";
    if (!mapped.empty()) line += ", or name the file on a mapped drive, as \"" + mapped.substr(0, 2) +
                                 location.substr(leaf + 1) + "\"";
    return line;
}

}  // namespace

std::string MissingFileCause(Host& host, const std::string& statement) {
    std::string missing;
    std::string elsewhere;  // the place that named no file on a drive
    char drive = 0;
    for (const std::string& location : OfferedFileLocations(host, statement)) {
        const std::string native = win32::NativePath(location);
        if (native.empty()) {
            if (elsewhere.empty()) elsewhere = location;
            if (NoDriveCause(OfferedPath(statement), location, true).empty()) return {};
            continue;
        }
        std::error_code error;
        if (std::filesystem::exists(native, error)) return {};
        const std::string root = win32::NativePath(location.substr(0, 2) + "\\");
        if (drive != 0 && drive != location[0]) return {};
        drive = location[0];
        std::string below = native.size() > root.size() ? native.substr(root.size()) : native;
        missing += (missing.empty() ? "" : " and no ") + below;
    }
    const std::string offered = OfferedPath(statement);
    if (missing.empty())
        return elsewhere.empty() ? elsewhere : NoDriveCause(offered, elsewhere, true) + EscapeNote(offered);
    std::string root = win32::NativePath(std::string(1, drive) + ":\\");
    if (root.size() > 1 && root.back() == '/') root.pop_back();
    return '"' + offered + "\" does not exist: drive " + drive + ": is mapped to " + root + ", which has no " +
           missing + (elsewhere.empty() ? "" : "; " + NoDriveCause(offered, elsewhere, false)) + EscapeNote(offered);
}

std::string UnmappedDriveCause(const std::string& path) {
    if (path.size() < 2 || !std::isalpha(uint8_t(path[0])) || path[1] != ':') return {};
    if (!win32::NativePath(path.substr(0, 2) + "\\").empty()) return {};
    char letter = char(std::toupper(uint8_t(path[0])));
    return std::string("drive ") + letter + ": is not mapped: map it to a directory first, as @map-drive " +
           letter + " DIRECTORY";
}

std::string FailureCause(Host& host, const std::vector<std::string>& pluginDirectories,
                         const std::string& statement, int32_t code, uint64_t requestsBefore, const Plugin* owner) {
    if (code == kNotAKeyword) return KeywordCause(host, statement, requestsBefore);
    if (code == kExpectedEquals) return NotANumberCause(host, statement, requestsBefore);
    if (owner != nullptr) {
        const std::string operation = OperationOf(statement, "");
        for (const NoWindowCode& c : kNoWindowCodes)
            if (SameName(owner->name, c.plugin) && code == c.code && !SameName(operation, c.maker) &&
                !OwnsWindow(host, *owner))
                return c.line;
        for (const WrongKindCode& c : kWrongKindCodes)
            if (SameName(owner->name, c.plugin) && code == c.code &&
                (c.operation == nullptr || SameName(operation, c.operation)))
                return WrongKindCause(host, statement, c);
        if (std::string cause = NumberTypeCause(*owner, statement, code); !cause.empty()) return cause;
        for (const DialogCode& c : kDialogCodes)
            if (SameName(owner->name, c.plugin) && code == c.code && SameName(operation, c.operation))
                if (std::string cause = c.cause(host, statement); !cause.empty()) return cause;
    }
    if (code == kExpectedNumber) return WaveWithoutIndexCause(host, statement);
    if (code == kUnknownOperation || code == kUnknownFunction) {
        std::vector<Word> words;
        Scan(statement, &words, nullptr);
        for (size_t i = 0; i < words.size(); ++i) {
            // The operation is the statement's first word; a function is a
            // name called with parentheses.
            bool operation = code == kUnknownOperation;
            if (operation ? i != 0 : NextNonBlank(statement, words[i].end) != '(') continue;
            std::string cause = BringerCause(host, pluginDirectories, words[i].name, operation);
            if (!cause.empty() || operation) return cause;
        }
        return {};
    }
    // The file errors (negative codes), and a cancel after a file dialog
    // that came up because the file was not found.
    if (code < 0) {
        std::vector<std::string> strings;
        Scan(statement, nullptr, &strings);
        for (const std::string& s : strings)
            if (std::string cause = UnmappedDriveCause(s); !cause.empty()) return cause;
        // Where a plug-in that ends with a file error (-43 "File not
        // found." and the like) looked for the file; a cancel came after
        // the dialog, before which the runner said so already. The host's
        // own operations say all in their text.
        if (code != kCancelled && owner != nullptr) return MissingFileCause(host, statement);
    }
    return {};
}

}  // namespace standin
