// The parsing requests: a running plug-in operation reads its command item by
// item from the innermost operation's parse cursor. With no operation being
// parsed (or inside a built-in statement or a function call) there is no
// cursor and the host answers kErrNoCommand, or no handle.
#include "request_families.h"

#include "lang/cursor.h"
#include "lang/interpreter.h"
#include "lang/lang_errors.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace standin {

namespace {

// Names are delivered into 32-byte buffers, strings into 256-byte ones.
constexpr size_t kNameBuffer = 32;
constexpr size_t kStringBuffer = lang::kStringArgumentLimit + 1;

int32_t HandleAnswer(Handle h) { return int32_t(reinterpret_cast<uintptr_t>(h)); }

// Registers a parsing request whose handler gets the active cursor.
template <class Read>
void Parsing(Host& host, int code, Read read, int32_t noCursor = lang::kErrNoCommand) {
    host.SetRequestHandler(code, [&host, read, noCursor](RequestCall& call) {
        lang::Cursor* cursor = host.Interpreter().ActiveCursor();
        if (cursor == nullptr) {
            call.note = "no command is being parsed";
            call.result = noCursor;
            return;
        }
        read(host, *cursor, call);
    });
}

template <class T>
void Store(RequestCall& call, size_t item, const T& value) {
    if (T* out = call.Pointer<T>(item)) *out = value;
}

// A number read, as the request log notes it: "%.17g", NaN and the
// infinities by their names.
std::string NumberNote(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

void RegisterParsingRequests(Host& host) {
    // 10, 11: the next symbol, peeked or taken.
    Parsing(host, 10, [](Host&, lang::Cursor& c, RequestCall& call) { call.result = c.PeekSymbol(); });
    Parsing(host, 11, [](Host&, lang::Cursor& c, RequestCall& call) { call.result = c.TakeSymbol(); });
    // 12: the next flag among the allowed letters.
    Parsing(host, 12, [](Host&, lang::Cursor& c, RequestCall& call) {
        const char* allowed = call.Text(0);
        call.result = c.NextFlag(allowed ? allowed : "");
    });
    // 13: the number after a flag's '='.
    Parsing(host, 13, [](Host&, lang::Cursor& c, RequestCall& call) {
        double value;
        call.result = c.FlagNumber(value);
        if (call.result != 0) return;
        Store(call, 0, value);
        call.note = NumberNote(value);
    });
    // 14: a name into a 32-byte buffer.
    Parsing(host, 14, [](Host&, lang::Cursor& c, RequestCall& call) {
        std::string name;
        call.result = c.Name(name);
        if (call.result != 0) return;
        if (char* buffer = call.Pointer<char>(0)) CopyText(buffer, name, kNameBuffer);
        call.note = name;
    });
    // 16: a numeric expression; 17: one truncated to 32 bits.
    Parsing(host, 16, [](Host&, lang::Cursor& c, RequestCall& call) {
        double value;
        call.result = c.Number(value);
        if (call.result != 0) return;
        Store(call, 0, value);
        call.note = NumberNote(value);
    });
    Parsing(host, 17, [](Host&, lang::Cursor& c, RequestCall& call) {
        int32_t value;
        call.result = c.Long(value);
        if (call.result == 0) Store(call, 0, value);
    });
    // 18: a string expression of at most 255 characters into the buffer.
    Parsing(host, 18, [](Host&, lang::Cursor& c, RequestCall& call) {
        std::string text;
        call.result = c.String(text, lang::kStringArgumentLimit);
        if (call.result != 0) return;
        if (char* buffer = call.Pointer<char>(0)) CopyText(buffer, text, kStringBuffer);
        call.note = text;
    });
    // 19: the wave named next, or no handle.
    Parsing(
        host, 19, [](Host&, lang::Cursor& c, RequestCall& call) { call.result = HandleAnswer(c.Wave()); }, 0);
    // 21: nothing may be left.
    Parsing(host, 21, [](Host&, lang::Cursor& c, RequestCall& call) { call.result = c.End(); });
    // 23: a symbolic path's reference (negative) or an error.
    Parsing(host, 23, [](Host&, lang::Cursor& c, RequestCall& call) { call.result = c.SymbolicPath(); });
    // 60: a number and the delimiter that follows it.
    Parsing(host, 60, [](Host&, lang::Cursor& c, RequestCall& call) {
        double value;
        call.result = c.DelimitedNumber(value, call.Int(1));
        if (call.result != 0) return;
        Store(call, 0, value);
        call.note = NumberNote(value);
    });
    // 73: a string expression of any length as a new block without
    // terminator, which the plug-in disposes; no handle on an error.
    Parsing(
        host, 73,
        [](Host& h, lang::Cursor& c, RequestCall& call) {
            size_t start = c.Position();
            std::string text;
            call.result = 0;
            if (c.String(text) != 0) return;
            Handle block = h.Memory().NewHandle(int32_t(text.size()));
            if (block == nullptr) {
                // Nothing to give it in: the string is left for another try.
                c.scanner().Seek(start);
                return;
            }
            if (!text.empty()) std::memcpy(*block, text.data(), text.size());
            call.result = HandleAnswer(block);
            call.note = text;
        },
        0);
    // 124: a name with an optional folder path: the folder and the name.
    Parsing(host, 124, [](Host&, lang::Cursor& c, RequestCall& call) {
        lang::FolderRef folder = nullptr;
        std::string name;
        call.result = c.QualifiedName(folder, name);
        if (call.result != 0) return;
        Store(call, 0, folder);
        if (char* buffer = call.Pointer<char>(1)) CopyText(buffer, name, kNameBuffer);
        call.note = name;
    });
    // 156: whether a string expression comes next (flag 1: past a comma).
    Parsing(host, 156, [](Host&, lang::Cursor& c, RequestCall& call) {
        call.result = c.StringFollows(call.Int(0) == 1) ? 1 : 0;
    });
}

}  // namespace standin
