// The error state every external function clears first and may set: the
// code, the driver status that came with error 10009 and a context text,
// published in the host variables Acqor_ERROR and Acqor_ERROR_STRING of the
// package data folder root:Packages:AcqorTools.
#pragma once

#include "function_table.h"

#include <cstdint>

namespace acqor {

constexpr int kErrorContextSize = 128;
constexpr int kErrorTextSize = 256;

struct AcqorErrorState {
    int32_t code = 0;    // 0 none, 10009 a driver status, 10001-10071 own, else host or system
    int32_t status = 0;  // the driver status of error 10009
    char context[kErrorContextSize] = {};
};

extern AcqorErrorState ErrorState;

// Records an error (or clears it with 0, 0) and publishes it; nothing is
// stored while the automatic configuration after loading or a new
// experiment runs.
void SetAcqorError(int32_t code, int32_t status);
// An error found at idle time, in the background, by no call: recorded
// without a context, so that its text carries nothing the last call left
// (a wave name, a driver routine's).
void SetAcqorBackgroundError(int32_t code, int32_t status);
// The text appended to the error text, "From NI function ..." and the like.
void SetAcqorErrorContext(const char* text);
// Forgets the error without publishing anything.
void ClearAcqorErrorState();

// The error text of the current state into a buffer of kErrorTextSize bytes.
void FormatAcqorError(char* buffer);

// A number or a text in a variable of the package data folder (numbers in
// the current data folder on hosts before 300). A store the host refuses
// (another kind of object holds the name) leaves that object and is named
// in the history, once until a store of the name succeeds again; the
// functions still answer as they would.
void SetAcqorNumber(const char* name, double value);
void SetAcqorText(const char* name, const char* text);

int32_t fAcqor_ErrorString(FunctionParams& params);

}  // namespace acqor
