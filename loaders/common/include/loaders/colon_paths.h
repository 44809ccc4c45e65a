// The host's colon paths ("C:data:run.mat") and Windows paths
// ("C:\data\run.mat"): the loaders accept both on their command lines and
// open files by the Windows form.
#pragma once

#include <cstddef>
#include <cstdint>

// The error a loader reports for a path too long for its buffer.
constexpr int32_t kPathTooLongError = 248;

// Converts a colon path to Windows form in place, as the host reads its own
// syntax: after the volume and its colon a '\' is inserted ("C:data"
// becomes "C:\data"), a leading ':' marks a path relative to the current
// folder and is dropped (":sub:x" becomes "sub\x"), every later ':'
// becomes '\', and each ':' that follows another goes up a folder ("::x"
// becomes "..\x"). A name that holds a '\' or a '/' is a Windows path
// already and is left as it is, its colons included ("D:\sub:x" names the
// file "sub:x" of D:\), and so is a name without a colon. Answers the
// number of colons rewritten or dropped, plus one for a separator inserted
// after the volume, or -1, the path untouched, when the converted path with
// its terminator would not fit `bufferSize` bytes.
int32_t ColonPathToWinPath(char* path, size_t bufferSize);

// Converts a Windows path to colon form in place: every '\' becomes ':', and
// a '\' that would follow a ':' is dropped ("C:\data\run.mat" becomes
// "C:data:run.mat"). Answers the number of characters changed (a dropped
// '\' counts one). The path never grows.
int32_t WinPathToColonPath(char* path);

// Copies a path of fewer than `maximum` characters into `out` (at least
// maximum + 1 bytes) in Windows form; 0, or 248 (out then empty) for a longer
// path or one whose Windows form does not fit.
int32_t GetWinPathLocal(const char* path, char* out, size_t maximum);

// Replaces the text after the last "." of the path's file name (a folder's
// "." is no extension); false (the path unchanged) when the path or the
// extension is empty, the file name has no ".", or the result and its
// terminator would not fit bufferSize bytes.
bool ReplaceExtension(char* path, const char* extension, size_t bufferSize);

// The file name of a path in either form: the text after the last '\' or
// '/' of a Windows path (whose names may hold ':'), else after the last ':'
// (the whole path when it holds none).
const char* FileNameOfPath(const char* path);
