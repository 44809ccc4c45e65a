// The Sonel plug-in's message entry, operations and menu items.
#pragma once

#include <orvik/alerts.h>
#include <orvik/command_line.h>
#include <orvik/data_folders.h>
#include <orvik/file_dialogs.h>
#include <orvik/file_paths.h>
#include <orvik/history.h>
#include <orvik/host_record.h>
#include <orvik/load_flags.h>
#include <orvik/module_window.h>
#include <orvik/object_names.h>
#include <orvik/text_utilities.h>
#include <orvik/variables.h>
#include <orvik/waves.h>
#include <orvik_host.h>

#include <cstdint>
#include <string>

namespace sonel {

// Path buffers hold 259 characters and the terminator.
constexpr int32_t kPathBuffer = 260;

void SonelMessageEntry();
int32_t DispatchSonelOperation(int32_t index);
int32_t HandleSonelMenuItem(int32_t menuId, int32_t item);

// Load.
int32_t SonelOperation();
int32_t ParseSonelFlags(int32_t* flags, char* baseName, char* pathName, double* rangeStart,
                        double* rangeEnd);
int32_t LoadSoundFile(const char* path, int32_t flags, const char* baseName);
// The open-file dialog of both operations → 0 with the path, -1 when
// cancelled, or a host code.
int32_t ShowOpenSoundDialog(const char* startDirectory, char* path);
// The file dialogs' filter of both operations: WAVE files, then all files.
std::string SoundFileDialogFilter();
// Back to the state of a new command: no range.
void ResetSonelCommandState();

// Save.
int32_t SonelsaveOperation();
int32_t ParseSonelsaveFlags(int32_t* flags, char* pathName, char* directory, bool* bitsGiven);
bool CheckSoundWave(Handle wave, bool strict);
int32_t SaveSoundFile(const char* path, int32_t flags, Handle wave);
int32_t SetSaveVariables(const char* path, int32_t value);
// The Save WAV File dialog → 0.
int32_t ShowSaveSoundDialog(HMODULE module);

}  // namespace sonel
