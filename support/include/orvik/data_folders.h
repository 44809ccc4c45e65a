// The host's data folders: the root and current folders, paths, the objects
// of a folder, and variables looked up and stored through a folder.
//
// Hosts of version 300 and later keep waves and variables in a tree of data
// folders. Every request is sent whatever the host version; a host without
// data folders answers with its own error.
#pragma once

#include <orvik/host_record.h>

#include <cstddef>
#include <cstdint>

// References to host objects, owned by the host. A null data folder stands
// for the current one where a routine accepts it.
typedef Handle DataFolderHandle;
typedef Handle WaveHandle;

// Paths hold at most 400 characters (buffers of 401 bytes).
constexpr int32_t kMaxFolderPathLength = 400;
constexpr int32_t kFolderPathBufferSize = kMaxFolderPathLength + 1;

// The error for a path too long, on hosts that get paths pre-processed.
constexpr int32_t kErrFolderPathTooLong = 394;

// Object kinds of the folder and name requests.
enum : int32_t {
    kObjectWave = 1,
    kObjectNumericVariable = 3,
    kObjectStringVariable = 4,
    kObjectDataFolder = 11,
};

// Modes of GetFolderPathText.
enum : int32_t {
    // The path the plot plug-in stores in its settings records.
    kFolderPathForRecords = 1,
    // The full path ending in ':', liberal names quoted, to which an object
    // name can be appended.
    kFolderPathFull = 3,
};

#pragma pack(push, 1)
// The value of a variable as requests 159 and 160 exchange it.
struct FolderValueRecord {
    // Request 159: the object's kind. Request 160: the number type of a
    // numeric variable (4 for a double), or the handle of a string
    // variable's text, which the host copies.
    int32_t word0;
    int32_t unused;
    double real;
    double imaginary;
};
#pragma pack(pop)
static_assert(offsetof(FolderValueRecord, real) == 8);
static_assert(offsetof(FolderValueRecord, imaginary) == 16);
static_assert(sizeof(FolderValueRecord) == 24);

// The number type a numeric value record holds.
constexpr int32_t kFolderValueDouble = 4;

// Request 100: the folder's path in the mode's form into a buffer of 401
// bytes.
int32_t GetFolderPathText(DataFolderHandle folder, int32_t mode, char* path);
// Request 105 (its first item is 0).
int32_t QueryRootFolder(int32_t zero, DataFolderHandle* root);
// Request 106.
int32_t QueryCurrentFolder(DataFolderHandle* folder);
// Request 107.
int32_t MakeFolderCurrent(DataFolderHandle folder);
// Resolves an absolute or relative path from the start folder (null: the
// current one) through request 108. Hosts up to 300 get the path
// pre-processed: over 400 characters gives 394 and a null folder; a final
// ':' is removed, after which nothing left is the start folder (or the
// current one) and "root" in any letter case the root folder, both without
// request 108.
int32_t FindFolderByPath(DataFolderHandle start, const char* path, DataFolderHandle* folder);
// Request 113.
int32_t GetFolderOfWave(WaveHandle wave, DataFolderHandle* folder);
// Request 114.
int32_t CreateDataFolder(DataFolderHandle parent, const char* name, DataFolderHandle* folder);
// Request 119: the number of objects of the kind.
int32_t CountFolderObjects(DataFolderHandle folder, int32_t kind, int32_t* count);
// Request 120: the name (32-byte buffer) and, when `object` is not null, the
// handle of the index-th object of the kind; an error past the last one.
int32_t FolderObjectAtIndex(DataFolderHandle folder, int32_t kind, int32_t index, char* name,
                            Handle* object);
// Request 159 with a full value record: 0 and the object's kind when an
// object of that name exists, else non-zero. `value`, when given, receives
// the whole record.
int32_t LookUpFolderObject(DataFolderHandle folder, const char* name, int32_t* kind, int32_t flags,
                           FolderValueRecord* value = nullptr);
// Request 160: creates or overwrites a numeric (kind 3) or string (kind 4)
// variable from the record.
int32_t StoreFolderObject(DataFolderHandle folder, const char* name, int32_t kind,
                          const FolderValueRecord* value);
