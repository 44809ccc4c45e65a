// The file loaders' common convention: the load flags, the waves made in
// single or double precision with a retry on a name conflict, the output
// variables that tell the calling procedure what was loaded, and the pair of
// requests that brackets the making of a sequence of waves.
#pragma once

#include <orvik/host_record.h>

// LoadFlags: the bits of the common flags. A plug-in's own letters (after
// "PQODCIAN") take kLoadOwnFirst shifted left by their position from 0.
enum : int32_t {
    kLoadOverwrite = 0x1,   // /O (and /N)
    kLoadDouble = 0x2,      // /D: 64-bit float waves
    kLoadOwnMeaning = 0x4,  // /C: the loader's own meaning
    kLoadDialog = 0x8,      // /I: always the open-file dialog
    kLoadAutoName = 0x10,   // /A and /N, with an optional =base
    kLoadPath = 0x20,       // /P=path
    kLoadQuiet = 0x40,      // /Q: no history messages
    kLoadOwnFirst = 0x80,
};

// The codes of the flag parser.
enum : int32_t {
    kLoadBadFlag = 9,
    kLoadExpectedEquals = 11,  // /P without '='
    kLoadBadBaseName = 227,
    kOutputVariableHeld = 730,  // the host's "Name already in use"
};

// Parses every flag of the command with the letters "PQODCIAN" followed by
// the plug-in's own. The flags, the base name (32-byte buffer; /A or /N
// with '=') and the symbolic path's name (32-byte buffer; /P=name, which
// must exist) are cleared first. 0, 9 for a flag that cannot be parsed, 11
// for /P without '=', 227 for a base name that cannot be read, or the
// host's error for a flag's value or an unknown symbolic path.
int32_t ParseLoadFlags(const char* ownLetters, int32_t* flags, char* baseName, char* pathName);
// The older form: /P's value is read by the host's symbolic-path request,
// '=' optional, and the path's 16-bit reference is given instead of its
// name (cleared first); a reference that is not valid (not negative) is
// returned as the error.
int32_t ParseLoadFlags(const char* ownLetters, int32_t* flags, char* baseName, int16_t* pathReference);

// Makes a 1-D wave of `points` 32-bit floats (64-bit with kLoadDouble),
// overwriting with kLoadOverwrite. A failure other than the host's 1 and 27
// is taken for a name conflict: the wave is made once more, never over an
// existing one, as "X_" and the name, repaired (RepairWaveName with
// `number`), which goes back into the caller's 32-byte name buffer; unless kLoadQuiet, "Name conflict making
// %s, name changed to %s\r" tells so, and a failure that remains prints
// "Error making %s\r". 0 or the failure.
int32_t MakeLoadedWave(int32_t number, char* name, int32_t points, int32_t flags, Handle* wave);

// Which output variables SetLoadVariables sets.
enum class LoadVariablesForm {
    FileOnly,  // S_fileName, S_waveNames, V_flag
    WithPath,  // S_path first: the file's folder, or empty
};
// Sets S_fileName (the path's file name, FileNamePartOfPath), S_waveNames
// (the list as given) and V_flag (the number of waves); the newer form
// first sets S_path to the folder of the file the path names (a relative
// path from the current folder) in the host's syntax (its Windows form when
// that syntax cannot spell it), or to an empty text when that folder does
// not exist, so that a load never leaves an earlier load's folder there.
// Every variable that can be set is set; the first failure (a name another
// kind of object holds, which keeps that object as it was) is returned.
// Loaders call it with 0 waves and an empty list before they start, so
// that a failed load leaves V_flag at 0 and no variable naming an earlier
// load's file or waves.
int32_t SetLoadVariables(const char* path, int32_t waveCount, const char* waveNames,
                         LoadVariablesForm form = LoadVariablesForm::FileOnly);

// 0 when the output variable of the kind (kObjectNumericVariable or
// kObjectStringVariable) can be set: its name is free, or a variable of that
// kind holds it. 730 when another kind of object holds it (a wave, a data
// folder, a variable of the other kind), which the host would refuse to
// store into: a load checks every one of its output variables with it before
// it makes anything, and loads nothing when one is held so.
int32_t CheckOutputVariable(const char* name, int32_t kind);

// Request 29, before a loader makes its sequence of waves, with the address
// of a 32-bit state the caller keeps; request 30 after the last one, also
// when the load failed.
int32_t BeginLoadSequence(int32_t* state);
int32_t EndLoadSequence(int32_t* state);
