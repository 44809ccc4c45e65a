// The data-folder requests: the root and current folders, paths, making
// folders, the objects of a folder, and variables stored through a folder.
#include "host_codes.h"
#include "request_families.h"

#include <orvik/host_record.h>

#include <cstring>

namespace standin {

namespace {

// Answers plug-ins' numbered requests about data folders. RegisterFolderRequests ties each code to
// a handler through OnRequest; the handler reads its arguments from the RequestCall by item index,
// works on the host's folders, and writes its outputs through addresses held in other items.
// Failure is reported in call.result, which otherwise stays 0. Most handlers get their folder from
// FolderItem, where 0 stands for the current folder, so what MakeCurrent sets decides what later
// requests act on.
constexpr size_t kNameBuffer = 32;
// One more than the longest path allowed, for the terminator; PathText refuses longer texts before
// it copies.
constexpr size_t kPathBuffer = kMaxFolderPathLength + 1;

// Object kinds of the folder requests.
constexpr int32_t kKindWave = 1;
constexpr int32_t kKindNumeric = 3;
constexpr int32_t kKindString = 4;
constexpr int32_t kKindFolder = 11;

// Modes of request 100: bit 0 the full path (ending in ':') rather than the
// folder's name, bit 1 liberal names in quotes.
constexpr int32_t kPathModeFull = 1;
// The two bits combine, so the modes run from 0 to 3.
constexpr int32_t kPathModeQuoted = 2;

// Number types of a numeric variable in the value record of request 160.
constexpr int32_t kRecordDouble = 4;
constexpr int32_t kRecordComplex = 5;

// The value record of requests 159 and 160.
#pragma pack(push, 1)
struct ValueRecord {
    int32_t word0;  // 159: the kind; 160: the number type, or the text's block
    int32_t unused;
    double real;
    double imaginary;
};
#pragma pack(pop)
// Plug-ins share this memory with the host, so the layout is fixed at 4 + 4 + 8 + 8 bytes without
// padding.
static_assert(sizeof(ValueRecord) == 24);

using Handler = void (*)(Host&, RequestCall&);

// Every folder request answers an error code: a scripted non-zero answer is
// its failure, and nothing is done.
void OnRequest(Host& host, int code, Handler handler) {
    // The handler is captured by value because this function's parameter is gone when a request
    // arrives; the host is captured by reference and has to outlive the registration.
    host.SetRequestHandler(code, [&host, handler](RequestCall& call) {
        if (call.result != 0) return;
        handler(host, call);
    });
}

// A null return means call.result already holds the error, so callers just return.
DataFolder* FolderItem(Host& host, RequestCall& call, size_t i) {
    if (call.Item(i) == 0) return &host.CurrentFolder();
    DataFolder* folder = host.FindFolder(call.HandleItem(i));
    if (folder == nullptr) call.result = kHostNoSuchFolder;
    return folder;
}

// Stores the handle through the address of item i, when there is one.
void Give(RequestCall& call, size_t i, Handle value) {
    if (Handle* out = call.Pointer<Handle>(i)) *out = value;
}

std::string Quoted(const std::string& name) { return IsStandardName(name) ? name : "'" + name + "'"; }

void PathText(Host& host, RequestCall& call) {
    DataFolder* folder = FolderItem(host, call, 0);
    if (folder == nullptr) return;
    int32_t mode = call.Int(1);
    char* buffer = call.Pointer<char>(2);
    // Mode 3 is the largest allowed, both bits set; anything outside 0 to 3 is refused.
    if (buffer == nullptr || mode < 0 || mode > (kPathModeFull | kPathModeQuoted)) {
        call.result = kHostBadArgument;
        return;
    }
    bool quoted = (mode & kPathModeQuoted) != 0;
    std::string text;
    // Mode 0 gives the bare name, 1 the plain path, 2 the name with quotes where it needs them, 3
    // the path from Path(). A folder without a parent, the root, gets its name unquoted even in
    // mode 2.
    if (mode & kPathModeFull)
        text = quoted ? folder->Path() : folder->PlainPath();
    else
        text = quoted && folder->Parent() ? Quoted(folder->Name()) : folder->Name();
    // Checked before the copy, so a path that is too long leaves the plug-in's buffer untouched.
    if (text.size() > kMaxFolderPathLength) {
        call.result = kHostFolderPathTooLong;
        return;
    }
    CopyText(buffer, text, kPathBuffer);
    call.note = text;
}

// Item 0 is not looked at, so whatever the plug-in puts there does not matter.
void Root(Host& host, RequestCall& call) { Give(call, 1, host.RootFolder().Reference()); }

void Current(Host& host, RequestCall& call) { Give(call, 0, host.CurrentFolder().Reference()); }

// A handle that names no folder leaves the current folder as it was.
void MakeCurrent(Host& host, RequestCall& call) {
    if (DataFolder* folder = FolderItem(host, call, 0)) {
        host.SetCurrentFolder(*folder);
        call.note = folder->Path();
    }
}

void FindByPath(Host& host, RequestCall& call) {
    // The output is nulled first, so after any failure below the plug-in holds null and not an old
    // handle.
    Give(call, 2, nullptr);
    DataFolder* start = FolderItem(host, call, 0);
    if (start == nullptr) return;
    const char* path = call.Text(1);
    if (path == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    call.note = path;
    auto folder = ResolveFolderPath(*start, path);
    if (!folder) {
        // The resolver's own error code goes to the plug-in unchanged.
        call.result = folder.error();
        return;
    }
    Give(call, 2, (*folder)->Reference());
}

void FolderOfWave(Host& host, RequestCall& call) {
    Wave* wave = host.FindWave(call.HandleItem(0));
    // Here the output is not nulled beforehand: when the handle is no wave, item 1's target keeps
    // its old value.
    if (wave == nullptr) {
        call.result = kHostNotAWave;
        return;
    }
    Give(call, 1, wave->Folder().Reference());
}

void Create(Host& host, RequestCall& call) {
    Give(call, 2, nullptr);
    DataFolder* parent = FolderItem(host, call, 0);
    if (parent == nullptr) return;
    const char* name = call.Text(1);
    if (name == nullptr || !IsLiberalName(name)) {
        call.result = kHostBadName;
        return;
    }
    call.note = name;
    // Waves, variables and subfolders of one parent share their names. An existing folder has a
    // code of its own, so a plug-in can tell it from a name taken by something else.
    switch (parent->KindOf(name)) {
    case ObjectKind::None: break;
    case ObjectKind::DataFolder: call.result = kHostFolderExists; return;
    default: call.result = kHostNameInUse; return;
    }
    Give(call, 2, parent->AddChild(name).Reference());
}

// The folder's objects of one kind, in the order they were made: names and
// the handles plug-ins know them by (none for a variable).
struct Entry {
    std::string name;
    Handle object;
};

// False means an unknown kind; an empty folder gives true and no entries. The position in the list
// is the index AtIndex takes, counted within the kind: with variables a (numeric), s (string) and
// b (numeric), index 1 of the numeric kind is b.
bool EntriesOf(DataFolder& folder, int32_t kind, std::vector<Entry>& entries) {
    switch (kind) {
    case kKindWave:
        for (const auto& w : folder.Waves()) entries.push_back({w->Name(), w->Block()});
        return true;
    case kKindNumeric:
    case kKindString:
        for (const auto& v : folder.Variables())
            if (v->IsNumeric() == (kind == kKindNumeric)) entries.push_back({v->name, nullptr});
        return true;
    case kKindFolder:
        for (const auto& c : folder.Children()) entries.push_back({c->Name(), c->Reference()});
        return true;
    default: return false;
    }
}

void Count(Host& host, RequestCall& call) {
    DataFolder* folder = FolderItem(host, call, 0);
    if (folder == nullptr) return;
    std::vector<Entry> entries;
    int32_t* count = call.Pointer<int32_t>(2);
    // Uses the same list as AtIndex, so the valid indexes run from 0 to the count less one as long
    // as the folder does not change in between.
    if (!EntriesOf(*folder, call.Int(1), entries) || count == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    *count = int32_t(entries.size());
}

void AtIndex(Host& host, RequestCall& call) {
    DataFolder* folder = FolderItem(host, call, 0);
    if (folder == nullptr) return;
    std::vector<Entry> entries;
    char* name = call.Pointer<char>(3);
    if (!EntriesOf(*folder, call.Int(1), entries) || name == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    int32_t index = call.Int(2);
    // The list is built anew for each request, so an index a plug-in kept may fall outside it once
    // objects are gone.
    if (index < 0 || index >= int32_t(entries.size())) {
        call.result = kHostIndexOutOfRange;
        return;
    }
    CopyText(name, entries[size_t(index)].name, kNameBuffer);
    Give(call, 4, entries[size_t(index)].object);
}

int32_t KindCode(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Wave: return kKindWave;
    case ObjectKind::NumericVariable: return kKindNumeric;
    case ObjectKind::StringVariable: return kKindString;
    case ObjectKind::DataFolder: return kKindFolder;
    default: return 0;
    }
}

// The kind into the record's first word; a numeric variable's value too.
void LookUp(Host& host, RequestCall& call) {
    DataFolder* folder = FolderItem(host, call, 0);
    if (folder == nullptr) return;
    const char* name = call.Text(1);
    auto* record = call.Pointer<ValueRecord>(2);
    if (name == nullptr || record == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    call.note = name;
    ObjectKind kind = folder->KindOf(name);
    if (kind == ObjectKind::None) {
        call.result = kHostNoSuchObject;
        return;
    }
    // For a string variable the kind is all that is written; its text is not passed back through
    // the record.
    record->word0 = KindCode(kind);
    if (kind == ObjectKind::NumericVariable) {
        // KindOf has just reported a numeric variable of this name, hence no test for null.
        Variable* v = folder->FindVariable(name);
        record->real = v->real;
        record->imaginary = v->imaginary;
    }
}

// Creates or overwrites a numeric (kind 3) or string (kind 4) variable.
void Store(Host& host, RequestCall& call) {
    // All checks come before the folder is changed, so a refused request neither makes a variable
    // nor alters one.
    DataFolder* folder = FolderItem(host, call, 0);
    if (folder == nullptr) return;
    const char* name = call.Text(1);
    int32_t kind = call.Int(2);
    const auto* record = call.Pointer<const ValueRecord>(3);
    if (name == nullptr || record == nullptr || (kind != kKindNumeric && kind != kKindString)) {
        call.result = kHostBadArgument;
        return;
    }
    call.note = name;
    bool numeric = kind == kKindNumeric;
    if (numeric && record->word0 != kRecordDouble && record->word0 != kRecordComplex) {
        call.result = kHostInvalidNumType;
        return;
    }
    std::string text;
    if (!numeric) {
        // Widened through uint32_t so that a handle with its top bit set is not sign-extended
        // where pointers are larger than 32 bits.
        Handle block = reinterpret_cast<Handle>(uintptr_t(uint32_t(record->word0)));
        // A null block is accepted and stores an empty text; any other value must be a handle the
        // memory manager knows.
        if (block != nullptr && !host.Memory().IsHandle(block)) {
            call.result = nilHandleErr;
            return;
        }
        // The text runs to the block's end or to a terminator inside it.
        if (block != nullptr) {
            std::string_view bytes(*block, size_t(host.Memory().HandleSize(block)));
            // Without a terminator find gives npos and the whole block is taken: the bytes a b 0 c
            // give "ab", the bytes a b c give "abc".
            text = std::string(bytes.substr(0, bytes.find('\0')));
        }
    }
    Variable* v = folder->FindVariable(name);
    if (v == nullptr) {
        // The name is no variable's, but a wave or a subfolder may hold it.
        if (folder->KindOf(name) != ObjectKind::None) {
            call.result = kHostNameInUse;
            return;
        }
        // Variables need a standard name, while Create accepts liberal ones for folders.
        if (!IsStandardName(name)) {
            call.result = kHostBadName;
            return;
        }
        // The record's number type decides the type at creation alone. Storing a complex value in
        // an existing plain variable keeps that variable's type and drops the imaginary part.
        Variable::Type type = !numeric ? Variable::Type::String
                              : record->word0 == kRecordComplex ? Variable::Type::Complex
                                                                : Variable::Type::Numeric;
        v = &folder->AddVariable(name, type, false);
    } else if (v->IsNumeric() != numeric) {
        // Overwriting does not turn a number into a string or the reverse.
        call.result = kHostNameInUse;
        return;
    }
    if (numeric) {
        v->real = record->real;
        // A plain numeric variable has no imaginary part.
        if (v->type == Variable::Type::Complex) v->imaginary = record->imaginary;
    } else {
        v->text = std::move(text);
    }
}

}  // namespace

// Each handler fixes the order of the items it reads, so a code bound to a different handler would
// have its arguments misread.
void RegisterFolderRequests(Host& host) {
    OnRequest(host, 100, PathText);
    OnRequest(host, 105, Root);
    OnRequest(host, 106, Current);
    OnRequest(host, 107, MakeCurrent);
    OnRequest(host, 108, FindByPath);
    OnRequest(host, 113, FolderOfWave);
    OnRequest(host, 114, Create);
    OnRequest(host, 119, Count);
    OnRequest(host, 120, AtIndex);
    OnRequest(host, 159, LookUp);
    OnRequest(host, 160, Store);
}

}  // namespace standin
