// Marvo's dialogs: the command-building dialog of the menu item with its
// preferences, the per-matrix dialog of /Z, the About box and the get-file
// dialog of the operation. They run inside the plug-in, over the host's
// dialog and file routines.
#pragma once

#include <orvik_host.h>

#include <loaders/record_fields.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace marvo {

// The preferences record of the command-building dialog, kept by the host:
// 16-bit fields hold 0 or 1 for check boxes and radio buttons and the item
// number (from 1) of popups; texts are zero-terminated.
#pragma pack(push, 1)
struct MarvoDialogSettings {
    int16_t version;
    int16_t reserved;
    int16_t quiet;
    char pathName[32];
    int16_t matrixNames;
    int16_t baseNames;
    char baseName[32];
    int16_t global;
    int16_t interactive;
    int16_t table;
    int16_t overwrite;
    int16_t dataType;
    int16_t load;
    int16_t strings;
    int16_t skipEmpty;
    int16_t skipVariables;
    int16_t skipStrings;
    uint8_t spare[256];
};
#pragma pack(pop)
static_assert(sizeof(MarvoDialogSettings) == 350);
static_assert(offsetof(MarvoDialogSettings, quiet) == 4);
static_assert(offsetof(MarvoDialogSettings, pathName) == 6);
static_assert(offsetof(MarvoDialogSettings, matrixNames) == 38);
static_assert(offsetof(MarvoDialogSettings, baseName) == 42);
static_assert(offsetof(MarvoDialogSettings, global) == 74);
static_assert(offsetof(MarvoDialogSettings, dataType) == 82);
static_assert(offsetof(MarvoDialogSettings, skipStrings) == 92);
static_assert(offsetof(MarvoDialogSettings, spare) == 94);

constexpr int16_t kMarvoSettingsVersion = 500;

// The record's number fields; with its texts and spare bytes they fill the
// record, so that a field added to it without its entry here does not
// build. The sweeps of the tests store every value in each of them.
constexpr RecordField kMarvoSettingsFields[] = {
    {"version", offsetof(MarvoDialogSettings, version), FieldType::I16, FieldRole::Code},
    {"reserved", offsetof(MarvoDialogSettings, reserved), FieldType::I16, FieldRole::Code},
    {"quiet", offsetof(MarvoDialogSettings, quiet), FieldType::I16, FieldRole::Code},
    {"matrix names", offsetof(MarvoDialogSettings, matrixNames), FieldType::I16, FieldRole::Code},
    {"base names", offsetof(MarvoDialogSettings, baseNames), FieldType::I16, FieldRole::Code},
    {"global", offsetof(MarvoDialogSettings, global), FieldType::I16, FieldRole::Code},
    {"interactive", offsetof(MarvoDialogSettings, interactive), FieldType::I16, FieldRole::Code},
    {"table", offsetof(MarvoDialogSettings, table), FieldType::I16, FieldRole::Code},
    {"overwrite", offsetof(MarvoDialogSettings, overwrite), FieldType::I16, FieldRole::Code},
    {"data type", offsetof(MarvoDialogSettings, dataType), FieldType::I16, FieldRole::Code},
    {"load", offsetof(MarvoDialogSettings, load), FieldType::I16, FieldRole::Code},
    {"strings", offsetof(MarvoDialogSettings, strings), FieldType::I16, FieldRole::Code},
    {"skip empty", offsetof(MarvoDialogSettings, skipEmpty), FieldType::I16, FieldRole::Code},
    {"skip variables", offsetof(MarvoDialogSettings, skipVariables), FieldType::I16, FieldRole::Code},
    {"skip strings", offsetof(MarvoDialogSettings, skipStrings), FieldType::I16, FieldRole::Code},
};
static_assert(FieldsWidth(kMarvoSettingsFields) + sizeof MarvoDialogSettings::pathName +
                      sizeof MarvoDialogSettings::baseName + sizeof MarvoDialogSettings::spare ==
                  sizeof(MarvoDialogSettings),
              "every number field of the settings record has its entry");

// The host's get-file dialog: the chosen file's name (260 bytes) and its
// folder reference; 0, or -1 when cancelled.
int32_t ChooseMatFile(char* fileName, int16_t* folderRef);

// The command-building dialog of the menu item; the item that closed it (1
// Do It, 2 To Cmd Line, 3 To Clip, 4 Cancel).
int32_t RunMarvoDialog();

// The command the dialog's controls describe for the chosen file (a colon
// path; empty when none is chosen) in the folder reference and directory id
// of the get-file dialog: 0 built, 1 no file chosen (the command is empty),
// -1 too long (the command is the text that says so).
int32_t BuildMarvoCommand(DialogPtr dialog, const char* fullPath, int16_t folderRef,
                          int32_t directoryID, std::string* command);

// The per-matrix dialog of /Z: 1 Skip, 0 Load. It may change the base name
// (32 bytes), the operation's and the matrix's flag words. `kind` is
// "string" or "numeric"; the sizes are the matrix's (a 0 ends them).
int32_t RunPerMatrixDialog(const char* matrixName, char* baseName, int32_t* operationFlags,
                           int32_t* matrixFlags, const int32_t* sizes, const char* kind);

}  // namespace marvo
