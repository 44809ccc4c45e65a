// Global atoms: names shared by DDE partners, with reference counts, and the
// registered clipboard formats.
//
// Atom values belong to this process. Carrying DDE to another process means
// carrying the names and adding them to the other side's table.
#include "system_services.h"

#include <standin/win32.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <strings.h>

namespace standin::win32 {

namespace {

// String atoms run from here to 0xFFFF, which gives 16384 values; everything below is an integer
// atom and is never stored in the table.
constexpr ATOM kFirstStringAtom = MAXINTATOM;  // 0xC000
constexpr size_t kLongestAtomName = 255;
constexpr UINT kFirstRegisteredFormat = 0xC000;
constexpr UINT kLastRegisteredFormat = 0xFFFF;

struct AtomEntry {
    std::string name;
    unsigned references = 0;
};

// The scan for a free value in GlobalAddAtomA needs the ascending key order of this map.
std::map<ATOM, AtomEntry>& Atoms() {
    static std::map<ATOM, AtomEntry> atoms;
    return atoms;
}

std::map<UINT, std::string>& Formats() {
    static std::map<UINT, std::string> formats;
    return formats;
}

// The forms of an atom's name: MAKEINTATOM(n) or "#n" name the integer atom
// n (1 to 0xBFFF); any other text of 1 to 255 bytes is a string atom.
enum class NameForm { Integer, String, Invalid };

// Sorts a name into its form and, for an integer atom, delivers the value through integer. That
// output is meaningful only when the result is Integer, since it may also be written for an
// invalid number. "#12" gives 12, "#0" and "#49152" are invalid, and "#" or "#12a" count as
// ordinary strings.
NameForm ClassifyName(LPCSTR name, ATOM& integer) {
    if (name == nullptr) return NameForm::Invalid;
    ULONG_PTR value = reinterpret_cast<ULONG_PTR>(name);
    // This test must come before any read through name, because such a pointer holds a number and
    // not an address.
    if (IS_INTRESOURCE(name)) {
        integer = ATOM(value);
        return value != 0 && value < kFirstStringAtom ? NameForm::Integer : NameForm::Invalid;
    }
    if (name[0] == '#' && name[1] != '\0' && std::strspn(name + 1, "0123456789") == std::strlen(name + 1)) {
        unsigned long number = 0;
        // Stopping once the number reaches 0xC000 keeps long digit strings from overflowing:
        // "#99999999" ends at 99999 and is rejected.
        for (const char* p = name + 1; *p != '\0' && number < kFirstStringAtom; ++p)
            number = number * 10 + unsigned(*p - '0');
        integer = ATOM(number);
        return number != 0 && number < kFirstStringAtom ? NameForm::Integer : NameForm::Invalid;
    }
    size_t length = std::strlen(name);
    return length > 0 && length <= kLongestAtomName ? NameForm::String : NameForm::Invalid;
}

// Zero can mean "not found" because stored keys start at 0xC000.
ATOM FindString(LPCSTR name) {
    for (auto& [atom, entry] : Atoms())
        if (strcasecmp(entry.name.c_str(), name) == 0) return atom;
    return 0;
}

}  // namespace

void ResetAtoms() {
    Atoms().clear();
    Formats().clear();
}

size_t GlobalAtomCount() { return Atoms().size(); }

// Integer atoms have no entry, so they report 0 just like unknown ones.
unsigned GlobalAtomReferences(ATOM atom) {
    auto it = Atoms().find(atom);
    return it == Atoms().end() ? 0 : it->second.references;
}

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

// Integer atoms come straight back without being counted. A string already present, in whatever
// case, gains a reference and keeps the spelling it was first added with.
ATOM WINAPI GlobalAddAtomA(LPCSTR name) {
    ATOM integer = 0;
    switch (ClassifyName(name, integer)) {
    case NameForm::Invalid:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    case NameForm::Integer:
        return integer;
    case NameForm::String:
        break;
    }
    if (ATOM atom = FindString(name)) {
        ++Atoms()[atom].references;
        return atom;
    }
    // The lowest free value, so that a run's atoms do not depend on history
    // beyond what is still held.
    auto& atoms = Atoms();
    ATOM atom = kFirstStringAtom;
    // Walks the sorted keys for as long as they are consecutive. With 0xC000, 0xC001 and 0xC003
    // held, it stops at the gap and yields 0xC002.
    for (auto it = atoms.begin(); it != atoms.end() && it->first == atom; ++it) {
        // Checked before the increment, which would otherwise wrap the 16-bit atom to 0.
        if (atom == 0xFFFF) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        ++atom;
    }
    atoms[atom] = {name, 1};
    return atom;
}

ATOM WINAPI GlobalFindAtomA(LPCSTR name) {
    ATOM integer = 0;
    switch (ClassifyName(name, integer)) {
    case NameForm::Invalid:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    case NameForm::Integer:
        return integer;
    case NameForm::String:
        break;
    }
    ATOM atom = FindString(name);
    if (atom == 0) SetLastError(ERROR_FILE_NOT_FOUND);
    return atom;
}

// Returns the length copied without the terminator. A name that is too long is cut to fit: "Hello"
// with size 4 stores "Hel" and returns 3.
UINT WINAPI GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size) {
    if (atom == 0 || buffer == nullptr || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name;
    if (atom < kFirstStringAtom) {
        name = "#" + std::to_string(atom);
    } else {
        auto it = Atoms().find(atom);
        if (it == Atoms().end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        name = it->second.name;
    }
    size_t n = std::min(name.size(), size_t(size - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return UINT(n);
}

// Zero means success, and a failed call returns the atom itself. Integer atoms succeed without any
// change, having no count to lower.
ATOM WINAPI GlobalDeleteAtom(ATOM atom) {
    if (atom != 0 && atom < kFirstStringAtom) return 0;
    auto it = Atoms().find(atom);
    if (it == Atoms().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return atom;
    }
    // Dropping the last reference erases the entry, and a later add may then reuse the value for
    // another name.
    if (--it->second.references == 0) Atoms().erase(it);
    return 0;
}

UINT WINAPI RegisterClipboardFormatA(LPCSTR formatName) {
    if (formatName == nullptr || formatName[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& formats = Formats();
    for (auto& [format, name] : formats)
        if (strcasecmp(name.c_str(), formatName) == 0) return format;
    // The count gives the next free value because formats are never removed singly, only all
    // together by ResetAtoms. After two registrations the next is 0xC002.
    UINT format = kFirstRegisteredFormat + UINT(formats.size());
    if (format > kLastRegisteredFormat) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    formats[format] = formatName;
    return format;
}

}  // extern "C"
