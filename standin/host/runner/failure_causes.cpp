#include "failure_causes.h"

#include <orvik/resource_formats.h>
#include <standin/win32.h>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

namespace standin {

namespace {

// Request 14: a name read from the command line (the log's note holds it).
constexpr int kNameRequest = 14;
// The host's codes this file explains: "Not a keyword of this operation.",
// "Expected a numeric expression.", "Unknown operation.", "Unknown function.".
constexpr int32_t kNotAKeyword = 83;
constexpr int32_t kExpectedNumber = 702;
constexpr int32_t kUnknownOperation = 704;
constexpr int32_t kUnknownFunction = 705;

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
std::optional<Catalogue> ReadCatalogue(const std::filesystem::path& file, const std::string& name) {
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

// 83: the last name the operation read before it refused it.
std::string KeywordCause(Host& host, const std::string& statement, uint64_t requestsBefore) {
    const std::span<const RequestLogEntry> log = host.RequestLogSince(requestsBefore);
    for (size_t i = log.size(); i > 0; --i) {
        const RequestLogEntry& entry = log[i - 1];
        if (entry.code != kNameRequest) continue;
        if (entry.result != 0 || entry.note.empty()) return {};
        std::vector<Word> words;
        Scan(statement, &words, nullptr);
        std::string operation = words.empty() ? std::string("the operation") : words.front().name;
        return operation + " refused the keyword " + entry.note;
    }
    return {};
}

// 702: a wave named where a number is wanted, without a point index.
std::string WaveWithoutIndexCause(const std::string& statement) {
    std::vector<Word> words;
    Scan(statement, &words, nullptr);
    for (size_t i = 1; i < words.size(); ++i) {
        const Word& w = words[i];
        char next = NextNonBlank(statement, w.end);
        bool assigned = next == '=' && NextNonBlank(statement, statement.find('=', w.end) + 1) != '=';
        if (w.before == '/' || next == '[' || next == '(' || assigned) continue;
        if (LookUpWave(w.name) == nullptr) continue;
        return w.name + " is a wave: a numeric expression takes one of its points by index, as " + w.name +
               "[p] or " + w.name + "[0]";
    }
    return {};
}

}  // namespace

std::string UnmappedDriveCause(const std::string& path) {
    if (path.size() < 2 || !std::isalpha(uint8_t(path[0])) || path[1] != ':') return {};
    if (!win32::NativePath(path.substr(0, 2) + "\\").empty()) return {};
    char letter = char(std::toupper(uint8_t(path[0])));
    return std::string("drive ") + letter + ": is not mapped: map it to a directory first, as @map-drive " +
           letter + " DIRECTORY";
}

std::string FailureCause(Host& host, const std::vector<std::string>& pluginDirectories,
                         const std::string& statement, int32_t code, uint64_t requestsBefore) {
    if (code == kNotAKeyword) return KeywordCause(host, statement, requestsBefore);
    if (code == kExpectedNumber) return WaveWithoutIndexCause(statement);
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
    }
    return {};
}

}  // namespace standin
