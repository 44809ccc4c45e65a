// The host's name rules: legal names made from any text (22), unique names
// (76), conflicts with names the host uses (150), quoting (151) and clean-up
// (152). The rules are written down in the README.
#include "host_codes.h"
#include "request_families.h"

#include "lang/builtins.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace standin {

namespace {

constexpr size_t kNameBuffer = kMaxObjectNameLength + 1;
// The name space of request 76 for plug-in windows.
constexpr int32_t kWindowNameSpace = 4;
// The object kind of request 150 for a plug-in window's name.
constexpr int32_t kWindowKind = 5;
// Request 150's answer for a window name the host keeps a recreation macro
// under and uses for nothing else.
constexpr int32_t kKeptMacroConflict = 2;

// Names the command language reads as something else.
constexpr const char* kReservedNames[] = {"NaN", "Inf"};

bool IsLetter(unsigned char c) { return std::isalpha(c) != 0; }
bool IsNameChar(unsigned char c) { return std::isalnum(c) != 0 || c == '_'; }
bool IsLiberalChar(unsigned char c) {
    return !(c < 0x20 || c == 0x7F || c == '\'' || c == '"' || c == ':' || c == ';');
}

// A standard name from any text: every character that a name cannot hold
// becomes '_', a name that does not start with a letter gets an 'X' in front,
// and the result is cut to `maximum` characters. An empty text gives "X".
std::string StandardFrom(std::string_view text, size_t maximum) {
    std::string name;
    for (unsigned char c : text) name += IsNameChar(c) ? char(c) : '_';
    if (name.empty() || !IsLetter(static_cast<unsigned char>(name[0]))) name.insert(name.begin(), 'X');
    name.resize(std::min(name.size(), maximum));
    return name;
}

// A liberal name: only the characters no name may hold become '_'.
std::string LiberalFrom(std::string_view text, size_t maximum) {
    std::string name;
    for (unsigned char c : text) name += IsLiberalChar(c) ? char(c) : '_';
    if (name.empty()) name = "X";
    name.resize(std::min(name.size(), maximum));
    return name;
}

// The base followed by the number, the base cut so that the whole holds at
// most 31 characters.
std::string Numbered(std::string_view base, int32_t number) {
    std::string digits = std::to_string(number);
    size_t room = kMaxObjectNameLength - std::min(digits.size(), kMaxObjectNameLength);
    return std::string(base.substr(0, room)) + digits;
}

bool Free(DataFolder& folder, const std::string& name) { return folder.KindOf(name) == ObjectKind::None; }

// 22: the text made a standard name that no object of the current folder
// has; when the name is taken, the first number from 0 that frees it is
// appended (the name cut to make room).
void TextToLegal(Host& host, RequestCall& call) {
    const char* text = call.Text(0);
    char* out = call.Pointer<char>(1);
    if (text == nullptr || out == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    DataFolder& folder = host.CurrentFolder();
    const std::string legal = StandardFrom(text, kMaxObjectNameLength);
    std::string name = legal;
    for (int32_t n = 0; !Free(folder, name); ++n) name = Numbered(legal, n);
    CopyText(out, name, kNameBuffer);
    call.note = name;
}

// A window name a recreation macro the host keeps holds (one with text).
bool KeptMacroName(Host& host, const std::string& name) {
    for (const auto& [kept, text] : host.Windows().recreationMacros)
        if (!text.empty() && SameName(kept, name)) return true;
    return false;
}

// 76: the base followed by the first number, from the counter on, that no
// object of the current folder has (nor, for window names, a recreation
// macro the host keeps); the counter is left after that number. Every name
// space is the current folder's.
void Unique(Host& host, RequestCall& call) {
    const char* base = call.Text(1);
    char* out = call.Pointer<char>(2);
    int32_t* counter = call.Pointer<int32_t>(3);
    if (base == nullptr || out == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    DataFolder& folder = host.CurrentFolder();
    int32_t n = counter ? std::max(*counter, 0) : 0;
    std::string name = Numbered(base, n);
    const bool windowNames = call.Int(0) == kWindowNameSpace;
    while (!Free(folder, name) || (windowNames && KeptMacroName(host, name))) name = Numbered(base, ++n);
    if (counter) *counter = n + 1;
    CopyText(out, name, kNameBuffer);
    call.note = name;
}

bool HostUsesName(Host& host, std::string_view name) {
    for (const char* reserved : kReservedNames)
        if (SameName(reserved, name)) return true;
    if (lang::FindBuiltinFunction(name) || lang::FindBuiltinOperation(name) || lang::IsWindowCommand(name))
        return true;
    for (Plugin* p : host.Plugins()) {
        for (const auto& op : p->operations)
            if (SameName(op.name, name)) return true;
        for (const auto& fn : p->functions)
            if (SameName(fn.name, name)) return true;
    }
    // The user's own functions; a window procedure gives way to the next
    // window macro that defines its name, so it is not counted.
    const UserFunction* user = host.FindUserFunction(std::string(name));
    return user != nullptr && !user->procedure;
}

ObjectKind KindOfCode(int32_t kind) {
    switch (kind) {
    case 1: return ObjectKind::Wave;
    case 3: return ObjectKind::NumericVariable;
    case 4: return ObjectKind::StringVariable;
    case 11: return ObjectKind::DataFolder;
    default: return ObjectKind::None;
    }
}

// 150: 1 when the name is the language's own (a built-in operation, function
// or window command, NaN, Inf), a plug-in's operation or function, a user
// function (not a window procedure), or the
// name of an object of another kind in the folder; for a window's name
// (kind 5) 2 when none of these holds it but a recreation macro the host
// keeps does (the host knows its macros whatever a plug-in remembers); else
// 0.
void Conflict(Host& host, RequestCall& call) {
    call.result = 0;
    DataFolder* folder = call.Item(0) == 0 ? &host.CurrentFolder() : host.FindFolder(call.HandleItem(0));
    const char* name = call.Text(2);
    if (folder == nullptr || name == nullptr) {
        call.result = folder == nullptr ? kHostNoSuchFolder : kHostBadArgument;
        return;
    }
    call.note = name;
    ObjectKind existing = folder->KindOf(name);
    bool clash = HostUsesName(host, name) ||
                 (existing != ObjectKind::None && existing != KindOfCode(call.Int(1)));
    call.result = clash ? 1 : (call.Int(1) == kWindowKind && KeptMacroName(host, name)) ? kKeptMacroConflict : 0;
}

// 151: a name that is not standard is put in single quotes in place (the
// buffer must hold two more characters); a quoted name stays as it is.
void Quote(Host&, RequestCall& call) {
    char* name = call.Pointer<char>(0);
    if (name == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    size_t length = std::strlen(name);
    if (IsStandardName(name) || (length >= 2 && name[0] == '\'' && name[length - 1] == '\'')) return;
    std::memmove(name + 1, name, length);
    name[0] = '\'';
    name[length + 1] = '\'';
    name[length + 2] = '\0';
}

// 152: the name made legal in place, at most `maximum` characters (31 at
// most): standard, or with the liberal flag liberal.
void Cleanup(Host&, RequestCall& call) {
    int32_t liberal = call.Int(0);
    char* name = call.Pointer<char>(1);
    int32_t maximum = std::min<int32_t>(call.Int(2), int32_t(kMaxObjectNameLength));
    if (name == nullptr || maximum < 1) {
        call.result = kHostBadArgument;
        return;
    }
    std::string clean = liberal ? LiberalFrom(name, size_t(maximum)) : StandardFrom(name, size_t(maximum));
    std::memcpy(name, clean.c_str(), clean.size() + 1);
    call.note = clean;
}

// 173 and 174: the first and the last place of a character in a text. The
// host's texts are in a single-byte code page, so a byte is a character.
void FindFirst(Host&, RequestCall& call) {
    const char* text = call.Text(0);
    call.result = text ? int32_t(reinterpret_cast<uintptr_t>(std::strchr(text, call.Int(1) & 0xFF))) : 0;
}

void FindLast(Host&, RequestCall& call) {
    const char* text = call.Text(0);
    call.result = text ? int32_t(reinterpret_cast<uintptr_t>(std::strrchr(text, call.Int(1) & 0xFF))) : 0;
}

using Handler = void (*)(Host&, RequestCall&);

void OnRequest(Host& host, int code, Handler handler, bool errorCode) {
    host.SetRequestHandler(code, [&host, handler, errorCode](RequestCall& call) {
        if (errorCode && call.result != 0) return;  // a scripted failure
        call.result = 0;
        handler(host, call);
    });
}

}  // namespace

std::string FreeLegalName(DataFolder& folder, std::string_view text, bool liberal) {
    const std::string legal = liberal ? LiberalFrom(text, kMaxObjectNameLength) : StandardFrom(text, kMaxObjectNameLength);
    std::string name = legal;
    for (int32_t n = 0; !Free(folder, name); ++n) name = Numbered(legal, n);
    return name;
}

void RegisterNameRequests(Host& host) {
    OnRequest(host, 22, TextToLegal, true);
    OnRequest(host, 76, Unique, true);
    OnRequest(host, 150, Conflict, false);
    OnRequest(host, 151, Quote, true);
    OnRequest(host, 152, Cleanup, true);
    OnRequest(host, 173, FindFirst, false);
    OnRequest(host, 174, FindLast, false);
    // 48: the scripted answers in order, then the scripted answer of 48; the
    // poll a script set the user's stop for answers 1 whatever these say.
    host.SetRequestHandler(48, [&host](RequestCall& call) {
        if (!host.AbortAnswers().empty()) {
            call.result = host.AbortAnswers().front();
            host.AbortAnswers().pop_front();
        }
        if (host.CountAbortPoll()) call.result = 1;
    });
}

}  // namespace standin
