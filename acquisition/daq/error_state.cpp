#include "error_state.h"

#include "acqor_common.h"
#include "auto_configuration.h"
#include "driver_status_table.h"

#include <orvik/data_folders.h>
#include <orvik/history.h>
#include <orvik/variables.h>

#include <cstdio>
#include <cstring>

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

void SetAcqorError(int32_t code, int32_t status) {
    if (AutoConfigurationState == kAutoConfigurationPending) return;
    ErrorState.code = code;
    ErrorState.status = status;
    if (code == 0) ErrorState.context[0] = '\0';
    SetAcqorNumber("Acqor_ERROR", code == kErrDriver ? status : code);
    char text[kErrorTextSize];
    FormatAcqorError(text);
    SetAcqorText("Acqor_ERROR_STRING", text);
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

void SetAcqorNumber(const char* name, double value) {
    if (HostVersion < kPackageFolderVersion) {
        if (SetNumericVariableValue(name, &value, nullptr) == kNoSuchVariable) {
            MakeVariable(name, kVariableNumeric);
            SetNumericVariableValue(name, &value, nullptr);
        }
        return;
    }
    DataFolderHandle package = nullptr;
    if (GetPackageFolder(&package) != 0) return;
    FolderValueRecord record{kFolderValueDouble, 0, value, 0.0};
    if (StoreFolderObject(package, name, kObjectNumericVariable, &record) != kStoreNotMade) return;
    DataFolderHandle current = nullptr;
    if (QueryCurrentFolder(&current) != 0) return;
    if (MakeFolderCurrent(package) != 0) return;
    MakeVariable(name, kVariableNumeric);
    SetNumericVariableValue(name, &value, nullptr);
    MakeFolderCurrent(current);
}

void SetAcqorText(const char* name, const char* text) {
    DataFolderHandle package = nullptr, current = nullptr;
    if (GetPackageFolder(&package) != 0) return;
    if (QueryCurrentFolder(&current) != 0) return;
    if (MakeFolderCurrent(package) != 0) return;
    SetOrMakeStringVariable(name, text, 0);
    MakeFolderCurrent(current);
}

int32_t fAcqor_ErrorString(FunctionParams& params) {
    char text[kErrorTextSize];
    FormatAcqorError(text);
    params.SetTextResult(NewTextHandle(text, std::strlen(text)));
    return 0;
}

}  // namespace acqor
