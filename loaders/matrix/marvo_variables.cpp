// Numeric and string variables made from matrices.
#include "bounded_text.h"
#include "marvo_output.h"

#include <orvik/variables.h>

#include <cstring>

namespace marvo {
namespace {

// Turns single matrix values and texts into host variables. Both makers take the same path:
// PrepareVariable claims a legal name and makes the variable if needed, the final name is copied
// out for the caller, and the value is set last.
void CopyName(char* out, const char* name) { CopyText(out, kBaseNameSize, name); }

// Names the variable of the kind into `legal` (kBaseNameSize bytes), and
// makes it of the type unless it names an existing one to be overwritten.
int32_t PrepareVariable(MarvoState& state, const char* name, char* legal, int32_t kind,
                        int32_t type, int32_t overwrite, MarvoFlags flags) {
    int32_t overwriting = 0;
    if (int32_t error = ClaimObjectName(state, kind, name, overwrite, flags, nullptr, legal, &overwriting))
        return error;
    // A variable being overwritten is not made again, so the type and the global flag have no
    // effect on it here.
    return overwriting ? 0 : MakeMarvoVariable(state.host, legal, type, flags);
}

}  // namespace

int32_t MakeMarvoVariable(MarvoHost& host, const char* name, int32_t type, MarvoFlags flags) {
    return host.MakeVariable(name, type | ((flags & kFlagGlobal) ? kVariableFlagged : 0));
}

int32_t MakeStringVariable(MarvoState& state, const char* name, char* finalName,
                           const char* text, int32_t overwrite, MarvoFlags flags) {
    char legal[kBaseNameSize];
    if (int32_t error = PrepareVariable(state, name, legal, kObjectStringVariable,
                                        kVariableString, overwrite, flags))
        return error;
    // Copied before the value is set, so the caller has the name even if setting fails; after a
    // failed preparation finalName is untouched.
    CopyName(finalName, legal);
    return state.host.SetStringVariableValue(legal, text);
}

int32_t MakeNumericVariable(MarvoState& state, const char* name, char* finalName, bool complex,
                            double real, double imaginary, int32_t overwrite, MarvoFlags flags) {
    char legal[kBaseNameSize];
    // The complex choice affects only the type asked for; both parts are handed over below either
    // way.
    if (int32_t error = PrepareVariable(state, name, legal, kObjectNumericVariable,
                                        complex ? kVariableComplex : kVariableNumeric, overwrite,
                                        flags))
        return error;
    CopyName(finalName, legal);
    return state.host.SetNumericVariableValue(legal, &real, &imaginary);
}

}  // namespace marvo
