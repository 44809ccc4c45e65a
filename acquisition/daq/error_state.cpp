#include "error_state.h"

#include "acqor_common.h"
#include "auto_configuration.h"
#include "driver_status_table.h"

#include <orvik/data_folders.h>
#include <orvik/history.h>
#include <orvik/variables.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace acqor {

AcqorErrorState ErrorState;

namespace {

constexpr int32_t kPackageFolderVersion = 300;
// The host's answer to request 160 when it will not make the variable
// itself; the plug-in then makes it in the folder.
constexpr int32_t kStoreNotMade = 473;
constexpr int32_t kNoSuchVariable = -1;

// Appends as much of `text` as fits into a buffer of `size` bytes.
void Append(char* buffer, size_t size, const char* text) {
    size_t used = std::strlen(buffer);
    if (used + 1 >= size) return;
    std::snprintf(buffer + used, size - used, "%s", text);
}

// root:Packages:AcqorTools, made where missing; 0 or the failing request's
// code.
int32_t GetPackageFolder(DataFolderHandle* folder) {
    DataFolderHandle root = nullptr, packages = nullptr;
    if (int32_t err = QueryRootFolder(0, &root)) return err;
    if (FindFolderByPath(root, "Packages", &packages) != 0)
        if (int32_t err = CreateDataFolder(root, "Packages", &packages)) return err;
    if (FindFolderByPath(packages, "AcqorTools", folder) != 0)
        if (int32_t err = CreateDataFolder(packages, "AcqorTools", folder)) return err;
    return 0;
}

}  // namespace

void SetAcqorBackgroundError(int32_t code, int32_t status) {
    if (QuietReplayRunning) return;
    ErrorState.context[0] = '\0';
    SetAcqorError(code, status);
}

void SetAcqorErrorContext(const char* text) {
    std::snprintf(ErrorState.context, sizeof ErrorState.context, "%s", text);
}

void ClearAcqorErrorState() { ErrorState = AcqorErrorState{}; }

void FormatAcqorError(char* buffer) {
    buffer[0] = '\0';
    const int32_t code = ErrorState.code;
    if (code == 0) {
        std::strcpy(buffer, "No Error");
    } else if (code == kErrDriver) {
        const int32_t status = ErrorState.status;
        // A warning is named after the error of the same number.
        std::snprintf(buffer, kErrorTextSize, status <= 0 ? "NI-DAQ Error # %d" : "NI-DAQ Warning # %d",
                      int(status));
        char name[64];
        if (FindDriverStatusName(status <= 0 ? status : -status, name) == 0) {
            Append(buffer, kErrorTextSize, ": ");
            Append(buffer, kErrorTextSize, name);
        }
    } else if (code < kPluginErrorBase) {
        std::strcpy(buffer, "Orvik or OS error");
    } else {
        GetOwnIndexedString(buffer, 1100, code - kPluginErrorBase);
    }
    if (ErrorState.context[0] != '\0') {
        Append(buffer, kErrorTextSize, ": ");
        Append(buffer, kErrorTextSize, ErrorState.context);
    }
}

namespace {

// The stores into the package folder: 0, or the host's answer to the
// request that would not store the value.
int32_t StoreNumberIn(DataFolderHandle package, const char* name, double value) {
    FolderValueRecord record{kFolderValueDouble, 0, value, 0.0};
    const int32_t stored = StoreFolderObject(package, name, kObjectNumericVariable, &record);
    if (stored != kStoreNotMade) return stored;
    DataFolderHandle current = nullptr;
    if (QueryCurrentFolder(&current) != 0) return 0;
    if (MakeFolderCurrent(package) != 0) return 0;
    int32_t error = MakeVariable(name, kVariableNumeric);
    if (error == 0) error = SetNumericVariableValue(name, &value, nullptr);
    MakeFolderCurrent(current);
    return error;
}

int32_t StoreTextIn(DataFolderHandle package, const char* name, const char* text) {
    DataFolderHandle current = nullptr;
    if (QueryCurrentFolder(&current) != 0) return 0;
    if (MakeFolderCurrent(package) != 0) return 0;
    const int32_t error = SetOrMakeStringVariable(name, text, 0);
    MakeFolderCurrent(current);
    return error;
}

// 0, or the host's answer to the request that would not store the number:
// also the answer that would not give the package folder (another kind of
// object holds its name, a wave named Packages), which stores nothing.
int32_t StoreNumber(const char* name, double value) {
    if (HostVersion < kPackageFolderVersion) {
        int32_t error = SetNumericVariableValue(name, &value, nullptr);
        if (error == kNoSuchVariable) {
            if (int32_t made = MakeVariable(name, kVariableNumeric)) return made;
            error = SetNumericVariableValue(name, &value, nullptr);
        }
        return error;
    }
    DataFolderHandle package = nullptr;
    if (int32_t error = GetPackageFolder(&package)) return error;
    return StoreNumberIn(package, name, value);
}

int32_t StoreText(const char* name, const char* text) {
    DataFolderHandle package = nullptr;
    if (int32_t error = GetPackageFolder(&package)) return error;
    return StoreTextIn(package, name, text);
}

// The names whose last store the host refused: a procedure that polls a
// function gets one line per name, not one per call, until a store of that
// name succeeds again.
std::vector<std::string> RefusedNames;

// A variable another kind of object holds (a string variable named
// Acqor_STATUS, a wave named Acqor_ERROR) keeps the user's object; the
// history says the value was not published, so that a procedure reading
// the old value is not taken for one reading the new.
void NoteStore(const char* name, int32_t error, const char* kind) {
    auto at = std::find(RefusedNames.begin(), RefusedNames.end(), name);
    if (error == 0) {
        if (at != RefusedNames.end()) RefusedNames.erase(at);
        return;
    }
    if (at != RefusedNames.end()) return;
    RefusedNames.emplace_back(name);
    char line[160];
    std::snprintf(line, sizeof line, "%s not set: no %s variable of that name could be made (error %d)\r", name,
                  kind, int(error));
    HistoryPrint(line);
}

}  // namespace

void SetAcqorNumber(const char* name, double value) { NoteStore(name, StoreNumber(name, value), "numeric"); }

void SetAcqorText(const char* name, const char* text) { NoteStore(name, StoreText(name, text), "string"); }

void SetAcqorError(int32_t code, int32_t status) {
    if (QuietReplayRunning) return;
    ErrorState.code = code;
    ErrorState.status = status;
    if (code == 0) ErrorState.context[0] = '\0';
    const double number = code == kErrDriver ? status : code;
    char text[kErrorTextSize];
    if (HostVersion < kPackageFolderVersion) {
        SetAcqorNumber("Acqor_ERROR", number);
        FormatAcqorError(text);
        SetAcqorText("Acqor_ERROR_STRING", text);
        return;
    }
    // Every function publishes both variables, so the package folder is
    // looked up once for the two. A folder that cannot be had stores no
    // number, and the text's store asks for it again.
    DataFolderHandle package = nullptr;
    const int32_t folder = GetPackageFolder(&package);
    const bool found = folder == 0;
    NoteStore("Acqor_ERROR", found ? StoreNumberIn(package, "Acqor_ERROR", number) : folder, "numeric");
    FormatAcqorError(text);
    if (found) NoteStore("Acqor_ERROR_STRING", StoreTextIn(package, "Acqor_ERROR_STRING", text), "string");
    else SetAcqorText("Acqor_ERROR_STRING", text);
}

int32_t fAcqor_ErrorString(FunctionParams& params) {
    char text[kErrorTextSize];
    FormatAcqorError(text);
    params.SetTextResult(NewTextHandle(text, std::strlen(text)));
    return 0;
}

}  // namespace acqor
