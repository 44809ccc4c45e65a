// The Windows open-file and save-file dialogs over the host's window, and
// the directory the host remembers for them.
#pragma once

#include <orvik/host_record.h>

#include <windows.h>

// The host's remembered dialog directory (a 260-byte buffer); empty when
// the host cannot give it.
void GetStandardFileDirectory(char* buffer);
// Converts the path to native form and makes it (or, for a file, its
// folder) the remembered directory; 0 or the host's error.
int32_t SetStandardFileDirectory(const char* path);

// The open-file dialog: the prompt as its title; the filter (pairs of
// zero-terminated texts ended by an empty one; null or empty for "All
// Files (*.*)"); the filter index (1 when none is given, the chosen one
// written back); the initial directory (empty: the remembered one, else it
// becomes the remembered one); the full path out (260 bytes). 0 when a file
// was chosen (its directory is remembered); -1 when cancelled, with nothing
// shown; any other failure is shown with the host's alert under the title
// "QelOpenFileDialog" and its code returned.
int32_t QelOpenFileDialog(const char* prompt, const char* filter, int32_t* filterIndex,
                          const char* initialDirectory, char* fullPath);
// The save-file dialog: as above with the default extension, and the path
// buffer (260 bytes) holding the proposed name on entry; the default filter
// is "Text Files (*.txt)"; the alert's title is "QelSaveFileDialog".
int32_t QelSaveFileDialog(const char* prompt, const char* filter, int32_t* filterIndex,
                          const char* initialDirectory, const char* defaultExtension, char* fullPath);

// The dialogs' hook: places the dialog over the host's client window when it
// opens; always 0.
UINT_PTR CALLBACK FileDialogHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);
