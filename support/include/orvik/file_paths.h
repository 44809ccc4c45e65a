// File paths: the host's colon syntax and native (Windows) paths, symbolic
// paths, files and folders that exist, empty files, and the host's own
// get-file and put-file dialogs.
#pragma once

#include <orvik/host_record.h>

// Native paths hold at most 259 characters (buffers of 260 bytes).
constexpr int32_t kNativePathBuffer = 260;
constexpr int32_t kMaxNativePath = 259;
// The host's codes produced here.
constexpr int32_t kPathTooLong = 248;

// ---- requests ----------------------------------------------------------------------

// Request 168: the native directory of a symbolic path; 0 when it exists.
int32_t GetSymbolicPathDirectory(const char* pathName, char* directory);
// Request 169: a full path's directory and file name.
int32_t SplitFullPath(const char* fullPath, char* directory, char* fileName);
// Request 170: a directory joined with a file name or partial path.
int32_t JoinDirectoryAndFile(const char* directory, const char* file, char* fullPath);
// Request 171: the host rewrites a native path in its own syntax, in place.
int32_t MakeHostPathByHost(char* path);
// Request 172: the host rewrites a path in native form, in place.
int32_t MakeNativePathByHost(char* path);
// Request 58: the names of the host's symbolic paths that match the
// pattern, each followed by the separator, into the handle.
int32_t ListPathNames(Handle list, const char* match, const char* separator, const char* options);
// Request 66, which older builds ask instead of 168: the folder of a
// symbolic path as a 16-bit volume reference, a directory id and a third
// value.
int32_t GetSymbolicPathFolderRef(const char* pathName, int16_t* volume, int32_t* directoryID,
                                 int32_t* third);

// ---- local routines --------------------------------------------------------------------

// The file name of a path in either syntax. A path holding '\' or '/' is a
// Windows path, whose names may hold ':' (a drive's folders here may): its
// file name follows the last '\' or '/'. Any other path is in the host's
// colon syntax (or a drive and a name, "C:x.wav"): its file name follows
// the last ':'. A path without any separator is a name alone.
const char* FileNamePartOfPath(const char* path);

// Copies the path (unless both are the same buffer) and converts the copy
// to native form (request 172); 248 when the source is longer than 259
// characters.
int32_t CopyAsNativePath(const char* source, char* destination);
// Whether a colon path names a file usably: 1 for a full path (a colon,
// neither first nor last); with `partial` non-zero also for a partial one
// (no colon at all and not empty, or a colon first and not last); else 0.
// A 16-bit path reference passed as `partial` counts when it is not 0: the
// folder it stands for completes a partial path.
int32_t CheckMacPathKind(int32_t partial, const char* path);
// Opens the file for reading through the host (WinFSOpen) relative to the
// volume reference; 248 for a path longer than 259 characters.
int32_t OpenFileByPath(const char* path, int16_t volume, int16_t* fileRef);
// The host's get-file dialog listing files of the type (and all files): the
// chosen name (a 256-byte buffer) and its folder's reference with 0, -1
// when cancelled.
int32_t MacStyleGetFile(char* name, int16_t* volume, OSType fileType, const char* prompt);
// A name the host's get-file dialog chose, with its folder's reference, that
// would read as a path of the host's syntax (a name holding ':', which these
// drives' files may have), or one in a folder whose name holds ':', becomes
// the Windows path of that file: the folder the dialog chose, which it
// remembers, and the name; the reference becomes 0. Other names stay as
// they are. 0, or 248 when the path does not fit the
// buffer of `size` bytes (the name then unchanged).
int32_t WindowsPathOfChosenName(char* name, size_t size, int16_t* volume);
// The host's put-file dialog with the buffer's text as the proposed name:
// the chosen name (256-byte buffer) and folder reference with 0, -1 when
// cancelled.
int32_t MacStylePutFile(char* name, int16_t* volume, const char* prompt);
// The path itself (native) when no symbolic path is named or it names an
// existing file; else the symbolic path's directory joined with it. The
// first failure is returned.
int32_t ResolveFileInSymbolicPath(const char* pathName, const char* path, char* fullPath);
// Whether two native folder paths name the same folder: compared without
// their trailing separators and without regard to case, as Windows names
// them.
bool SameFolderPath(const char* a, const char* b);
// Whether a command that names a file by its name alone, with /P of a
// symbolic path whose folder is `folder`, takes the file of that folder:
// every loader and saver takes a bare name that names a file of the
// current folder as that file, so the name alone means another file when
// the current folder is another one holding a file of that name.
bool NameAloneMeansFileIn(const char* folder, const char* name);
// 1 for an existing file (not a folder) or an existing folder; 0 otherwise,
// also for a path that cannot be converted.
int32_t FileExists(const char* path);
int32_t FolderExists(const char* path);
// Creates an empty file: 163 on hosts before 313; 248 for a path longer
// than 259 characters; an existing file gives 609 without `overwrite` and
// is deleted first with it; a Windows failure gives the host's code for it.
int32_t CreateEmptyFile(const char* path, int32_t overwrite);
// The form with a creator and a file type, which Windows files do not carry:
// the host tells a file's type by its name.
int32_t CreateEmptyFile(const char* path, int32_t overwrite, OSType creator, OSType fileType);
// DeleteFileA; a failure gives the host's code for it.
int32_t DeleteFileByPath(const char* path);
