// The host's numeric, complex and string variables: reading, storing,
// creating, and the set-or-make routines every operation uses for its V_ and
// S_ outputs.
#pragma once

#include <orvik/host_record.h>

#include <type_traits>

// Variable type codes of request 45.
enum : int32_t {
    kVariableString = 0,
    kVariableNumeric = 4,   // a double
    kVariableComplex = 5,   // two doubles
    kVariableFlagged = 0x4000,  // the flagged kind, unknown to hosts before 200
};

// Request 3: both parts of a numeric variable; -1 when there is no numeric
// variable of that name.
int32_t GetNumericVariable(const char* name, double* real, double* imaginary);
// Request 4: the text of a string variable into the buffer; 0 when it exists.
int32_t GetStringVariable(const char* name, char* buffer);
// Request 5: 0 when stored, -1 when no such variable exists, else the host's
// error (the name belongs to another kind of object).
int32_t SetNumericVariableValue(const char* name, const double* real, const double* imaginary);
// Request 6: 0 when stored, non-zero when no such string variable exists.
int32_t SetStringVariableValue(const char* name, const char* text);
// Request 45: creates the variable; 163 without a request for a flagged type
// on a host older than 200.
int32_t MakeVariable(const char* name, int32_t type);
// Request 59: non-zero when the name is known to the host.
int32_t HostNameLookup59(const char* name);

// Store into the variable, creating it first when it does not exist (with
// the flagged type when `flag` is non-zero). 163 without a request for the
// flag on a host older than 200; else 0 or the host's error.
int32_t SetOrMakeNumericVariable(const char* name, int32_t value, int32_t flag);
int32_t SetOrMakeNumericVariableDouble(const char* name, double value, int32_t flag);
// The same for callers that hand the value by address.
int32_t SetOrMakeNumericVariableDouble(const char* name, const double* value, int32_t flag);
// An integer (a literal 0 among them) is a value, not an address.
template <class T>
    requires std::is_integral_v<T>
int32_t SetOrMakeNumericVariableDouble(const char* name, T value, int32_t flag) {
    return SetOrMakeNumericVariableDouble(name, double(value), flag);
}
int32_t SetOrMakeComplexVariable(const char* name, const double* real, const double* imaginary,
                                 int32_t flag);
int32_t SetOrMakeStringVariable(const char* name, const char* text, int32_t flag);
