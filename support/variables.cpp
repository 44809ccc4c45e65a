// The host's variables.
#include <orvik/variables.h>

namespace {

// The answer of requests 3 and 5 when no variable of that name exists.
constexpr int32_t kNoSuchVariable = -1;
// Hosts before this version do not know the flagged kind.
constexpr int32_t kFlaggedVariablesVersion = 200;

bool HostTooOldForFlag(int32_t type) {
    return (type & kVariableFlagged) != 0 && HostVersion < kFlaggedVariablesVersion;
}

int32_t TypeWithFlag(int32_t type, int32_t flag) { return flag != 0 ? type | kVariableFlagged : type; }

int32_t SetOrMakeNumeric(const char* name, const double* real, const double* imaginary, int32_t type) {
    if (HostTooOldForFlag(type)) return kHostTooOld;
    int32_t stored = SetNumericVariableValue(name, real, imaginary);
    // Only a missing variable is made. Any other answer is the store's own
    // outcome: 0, or the host's refusal when the name belongs to a string
    // variable or a wave, which must not read as success.
    if (stored != kNoSuchVariable) return stored;
    if (int32_t error = MakeVariable(name, type); error != 0) return error;
    return SetNumericVariableValue(name, real, imaginary);
}

}  // namespace

int32_t GetNumericVariable(const char* name, double* real, double* imaginary) {
    return HostCall3(3, name, real, imaginary);
}

int32_t GetStringVariable(const char* name, char* buffer) { return HostCall2(4, name, buffer); }

int32_t SetNumericVariableValue(const char* name, const double* real, const double* imaginary) {
    return HostCall3(5, name, real, imaginary);
}

int32_t SetStringVariableValue(const char* name, const char* text) { return HostCall2(6, name, text); }

int32_t MakeVariable(const char* name, int32_t type) {
    if (HostTooOldForFlag(type)) return kHostTooOld;
    return HostCall2(45, name, type);
}

int32_t HostNameLookup59(const char* name) { return HostCall1(59, name); }

int32_t SetOrMakeNumericVariable(const char* name, int32_t value, int32_t flag) {
    double real = value;  // every 32-bit integer is exact as a double
    double imaginary = 0;
    return SetOrMakeNumeric(name, &real, &imaginary, TypeWithFlag(kVariableNumeric, flag));
}

int32_t SetOrMakeNumericVariableDouble(const char* name, double value, int32_t flag) {
    double imaginary = 0;
    return SetOrMakeNumeric(name, &value, &imaginary, TypeWithFlag(kVariableNumeric, flag));
}

int32_t SetOrMakeNumericVariableDouble(const char* name, const double* value, int32_t flag) {
    return SetOrMakeNumericVariableDouble(name, *value, flag);
}

int32_t SetOrMakeComplexVariable(const char* name, const double* real, const double* imaginary,
                                 int32_t flag) {
    return SetOrMakeNumeric(name, real, imaginary, TypeWithFlag(kVariableComplex, flag));
}

int32_t SetOrMakeStringVariable(const char* name, const char* text, int32_t flag) {
    int32_t type = TypeWithFlag(kVariableString, flag);
    if (HostTooOldForFlag(type)) return kHostTooOld;
    if (SetStringVariableValue(name, text) == 0) return 0;
    if (int32_t error = MakeVariable(name, type); error != 0) return error;
    return SetStringVariableValue(name, text);
}
