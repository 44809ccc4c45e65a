// Numeric and string variables made from matrices.
#include "bounded_text.h"
#include "marvo_output.h"

#include <orvik/variables.h>

#include <cstring>

namespace marvo {
namespace {

// Makes the name legal and free for a variable of the kind (in place);
// *overwrite tells whether it names an existing one to be overwritten.
int32_t ValidVariableName(MarvoHost& host, char* name, int32_t kind, int32_t overwrite,
                          MarvoFlags flags, int32_t* overwriting) {
    int32_t suffix = 0, changed = 0;
    *overwriting = 0;
    return host.CreateValidDataObjectName(nullptr, name, &suffix, kind, 0, overwrite, 0,
                                          (flags & kFlagQuiet) ? 0 : 1, &changed, overwriting);
}

void CopyName(char* out, const char* name) { CopyText(out, kBaseNameSize, name); }

// Makes the name legal and free for a variable of the kind into `legal`
// (kBaseNameSize bytes), and makes the variable of the type unless it names
// an existing one to be overwritten.
int32_t PrepareVariable(MarvoHost& host, const char* name, char* legal, int32_t kind,
                        int32_t type, int32_t overwrite, MarvoFlags flags) {
    CopyName(legal, name);
    int32_t overwriting = 0;
    if (int32_t error = ValidVariableName(host, legal, kind, overwrite, flags, &overwriting))
        return error;
    return overwriting ? 0 : MakeMarvoVariable(host, legal, type, flags);
}

}  // namespace

int32_t MakeMarvoVariable(MarvoHost& host, const char* name, int32_t type, MarvoFlags flags) {
    return host.MakeVariable(name, type | ((flags & kFlagGlobal) ? kVariableFlagged : 0));
}

int32_t MakeStringVariable(MarvoHost& host, const char* name, char* finalName,
                           const char* text, int32_t overwrite, MarvoFlags flags) {
    char legal[kBaseNameSize];
    if (int32_t error = PrepareVariable(host, name, legal, kObjectStringVariable,
                                        kVariableString, overwrite, flags))
        return error;
    CopyName(finalName, legal);
    return host.SetStringVariableValue(legal, text);
}

int32_t MakeNumericVariable(MarvoHost& host, const char* name, char* finalName, bool complex,
                            double real, double imaginary, int32_t overwrite, MarvoFlags flags) {
    char legal[kBaseNameSize];
    if (int32_t error = PrepareVariable(host, name, legal, kObjectNumericVariable,
                                        complex ? kVariableComplex : kVariableNumeric, overwrite,
                                        flags))
        return error;
    CopyName(finalName, legal);
    return host.SetNumericVariableValue(legal, &real, &imaginary);
}

}  // namespace marvo
