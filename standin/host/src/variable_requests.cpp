// Numeric, complex and string variables of the current data folder.
#include "host_codes.h"
#include "request_families.h"

namespace standin {

namespace {

// The text of request 4 goes into the caller's buffer, whose size the
// request does not give: the host writes at most 255 characters and the
// terminator, as into a 256-byte buffer.
constexpr size_t kStringVariableBuffer = 256;

// Type codes of request 45.
constexpr int32_t kTypeString = 0;
constexpr int32_t kTypeNumeric = 4;
constexpr int32_t kTypeComplex = 5;
constexpr int32_t kTypeFlagged = 0x4000;

// The answer for a name that is taken by an object of another kind than the
// request's, or -1 when the name is free.
int32_t MissingOrTaken(DataFolder& folder, const char* name) {
    return folder.KindOf(name) == ObjectKind::None ? kNoSuchVariable : kHostNameInUse;
}

void GetNumeric(Host& host, RequestCall& call) {
    const char* name = call.Text(0);
    Variable* v = name ? host.CurrentFolder().FindVariable(name) : nullptr;
    if (v == nullptr || !v->IsNumeric()) {
        call.result = kNoSuchVariable;
        return;
    }
    if (double* real = call.Pointer<double>(1)) *real = v->real;
    if (double* imaginary = call.Pointer<double>(2)) *imaginary = v->imaginary;
    call.result = 0;
}

void GetString(Host& host, RequestCall& call) {
    const char* name = call.Text(0);
    Variable* v = name ? host.CurrentFolder().FindVariable(name) : nullptr;
    if (v == nullptr || v->IsNumeric()) {
        call.result = kNoSuchVariable;
        return;
    }
    if (char* buffer = call.Pointer<char>(1)) CopyText(buffer, v->text, kStringVariableBuffer);
    call.result = 0;
}

void SetNumeric(Host& host, RequestCall& call) {
    const char* name = call.Text(0);
    if (name == nullptr) {
        call.result = kNoSuchVariable;
        return;
    }
    Variable* v = host.CurrentFolder().FindVariable(name);
    if (v == nullptr || !v->IsNumeric()) {
        call.result = MissingOrTaken(host.CurrentFolder(), name);
        return;
    }
    if (const double* real = call.Pointer<const double>(1)) v->real = *real;
    // A plain numeric variable has no imaginary part to store.
    if (const double* imaginary = call.Pointer<const double>(2); imaginary && v->type == Variable::Type::Complex)
        v->imaginary = *imaginary;
    call.note = name;
    call.result = 0;
}

void SetString(Host& host, RequestCall& call) {
    const char* name = call.Text(0);
    if (name == nullptr) {
        call.result = kNoSuchVariable;
        return;
    }
    Variable* v = host.CurrentFolder().FindVariable(name);
    if (v == nullptr || v->IsNumeric()) {
        call.result = MissingOrTaken(host.CurrentFolder(), name);
        return;
    }
    const char* text = call.Text(1);
    v->text = text ? text : "";
    call.note = name;
    call.result = 0;
}

void Make(Host& host, RequestCall& call) {
    const char* name = call.Text(0);
    int32_t code = call.Int(1);
    bool flagged = (code & kTypeFlagged) != 0;
    Variable::Type type;
    switch (code & ~kTypeFlagged) {
    case kTypeString: type = Variable::Type::String; break;
    case kTypeNumeric: type = Variable::Type::Numeric; break;
    case kTypeComplex: type = Variable::Type::Complex; break;
    default: call.result = kHostInvalidNumType; return;
    }
    if (name == nullptr || !IsStandardName(name)) {
        call.result = kHostBadName;
        return;
    }
    call.note = name;
    DataFolder& folder = host.CurrentFolder();
    if (Variable* v = folder.FindVariable(name)) {
        // Making a variable that exists with the same type keeps it as it is.
        call.result = v->type == type ? 0 : kHostNameInUse;
        return;
    }
    if (folder.KindOf(name) != ObjectKind::None) {
        call.result = kHostNameInUse;
        return;
    }
    folder.AddVariable(name, type, flagged);
    call.result = 0;
}

void NameLookup(Host& host, RequestCall& call) {
    const char* name = call.Text(0);
    if (name == nullptr) {
        call.result = 0;
        return;
    }
    bool known = host.CurrentFolder().KindOf(name) != ObjectKind::None;
    for (Plugin* p : host.Plugins()) {
        for (const auto& op : p->operations) known = known || SameName(op.name, name);
        for (const auto& fn : p->functions) known = known || SameName(fn.name, name);
    }
    call.result = known ? 1 : 0;
}

}  // namespace

void RegisterVariableRequests(Host& host) {
    host.SetRequestHandler(3, [&host](RequestCall& call) { GetNumeric(host, call); });
    host.SetRequestHandler(4, [&host](RequestCall& call) { GetString(host, call); });
    host.SetRequestHandler(5, [&host](RequestCall& call) { SetNumeric(host, call); });
    host.SetRequestHandler(6, [&host](RequestCall& call) { SetString(host, call); });
    host.SetRequestHandler(45, [&host](RequestCall& call) { Make(host, call); });
    host.SetRequestHandler(59, [&host](RequestCall& call) { NameLookup(host, call); });
}

}  // namespace standin
