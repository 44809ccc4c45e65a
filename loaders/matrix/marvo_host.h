// What Marvo's readers and output side ask of the host: the support
// library's command-line, history, variable, name and wave routines, the
// host's file routines, and the dialogs of the command. The plug-in connects
// each to the routine of the same name; the tests connect them to a host of
// their own. Every routine answers as the host does: 0 or a host error code.
#pragma once

#include <loaders/command_reader.h>
#include <orvik_host.h>

#include <cstdint>

namespace marvo {

// A wave of the host, a relocatable block of the host's memory.
using WaveHandle = Handle;
// A data folder of the host; none stands for the current one.
using DataFolderHandle = Handle;

// Object kinds of CreateValidDataObjectName.
enum ObjectKind : int32_t {
    kObjectWave = 1,
    kObjectNumericVariable = 3,
    kObjectStringVariable = 4,
};

// The command line of the running operation is read through CommandReader's
// routines, the other tree loaders' own.
class MarvoHost : public CommandReader {
public:
    // ---- the command line: beyond CommandReader ----
    // The 16-bit reference of the symbolic path named next: negative when
    // valid, else the value is the error.
    virtual int32_t GetSymbolicPathArgument() = 0;

    // ---- history, commands, cursor, load sequence ----
    virtual void HistoryPrint(const char* text) = 0;
    virtual int32_t ExecuteCommandText(const char* command) = 0;
    virtual void SetBusyCursor() = 0;
    virtual void SetNormalCursor() = 0;
    virtual int32_t BeginLoadSequence(int32_t* state) = 0;
    virtual int32_t EndLoadSequence(int32_t* state) = 0;

    // ---- variables ----
    virtual int32_t MakeVariable(const char* name, int32_t type) = 0;
    virtual int32_t SetNumericVariableValue(const char* name, const double* real,
                                            const double* imaginary) = 0;
    virtual int32_t SetStringVariableValue(const char* name, const char* text) = 0;
    virtual int32_t SetOrMakeNumericVariable(const char* name, int32_t value, int32_t global) = 0;
    virtual int32_t SetOrMakeStringVariable(const char* name, const char* text,
                                            int32_t global) = 0;

    // ---- names ----
    // Makes the name legal in place (at most `maximum` characters).
    virtual int32_t CleanupNameByHost(int32_t liberal, char* name, int32_t maximum) = 0;
    // A legal name no wave uses, formed from the base, into a 32-byte buffer.
    virtual int32_t TextToLegalName(const char* base, char* name) = 0;
    // Makes `name` (32 bytes, in place) legal and free for an object of the
    // kind; *overwrite is 1 when it names an existing object of the kind that
    // may be overwritten. With `report`, a name changed because of a conflict
    // is noted in the history.
    virtual int32_t CreateValidDataObjectName(DataFolderHandle folder, char* name,
                                              int32_t* suffix, int32_t kind, int32_t liberal,
                                              int32_t overwriteAllowed, int32_t numberAsBase,
                                              int32_t report, int32_t* changed,
                                              int32_t* overwrite) = 0;

    // ---- waves ----
    virtual WaveHandle FindWave(const char* name) = 0;
    // Up to four sizes (0: no such dimension); replaces an existing wave when
    // overwrite is set.
    virtual int32_t CreateWaveWithDimensions(WaveHandle* wave, const char* name,
                                             DataFolderHandle folder, const int32_t* sizes,
                                             int32_t numType, int32_t overwrite) = 0;
    virtual int32_t DeleteWave(WaveHandle wave) = 0;
    virtual int32_t GetWaveNumType(WaveHandle wave) = 0;
    // The wave's data, valid while its block is locked.
    virtual void* GetWaveDataPointer(WaveHandle wave) = 0;
    // One element from a real and an imaginary value; integer types truncate.
    virtual int32_t WriteWavePoint(WaveHandle wave, const int32_t* indices,
                                   const double* value) = 0;
    // One element of a text wave from a handle holding its text without
    // terminator (the caller keeps the handle).
    virtual int32_t WriteTextWaveElement(WaveHandle wave, const int32_t* indices,
                                         Handle text) = 0;

    // ---- the host's file routines ----
    virtual int32_t WinFSOpen(const char* windowsPath, int16_t folderRef, uint32_t access,
                              int16_t* fileRef) = 0;
    // *count bytes in, the count read out.
    virtual int32_t FSRead(int16_t fileRef, int32_t* count, void* buffer) = 0;
    virtual int32_t GetFPos(int16_t fileRef, int32_t* position) = 0;
    // Mode 1 moves relative to the current position.
    virtual int32_t SetFPos(int16_t fileRef, int16_t mode, int32_t offset) = 0;
    virtual int32_t GetEOF(int16_t fileRef, int32_t* length) = 0;
    virtual int32_t FSClose(int16_t fileRef) = 0;
    // Whether a Windows path (relative ones from the current folder) names
    // an existing file, not a folder.
    virtual bool FileExists(const char* windowsPath) = 0;
    // The folder's path in colon form, at most `maximum` characters.
    virtual int32_t GetFullMacPathToDirectory(int16_t folderRef, int32_t directoryID,
                                              char* path, int32_t maximum) = 0;

    // ---- the command's dialogs ----
    // The get-file dialog: the chosen file's name (260 bytes) and folder
    // reference; 0, or -1 when cancelled.
    virtual int32_t ChooseMatFile(char* fileName, int16_t* folderRef) = 0;
    // The per-matrix dialog of /Z: 1 to skip the matrix, 0 to load it; it may
    // change the base name (32 bytes), the operation's and the matrix's flag
    // words. `kind` is "string" or "numeric".
    virtual int32_t RunPerMatrixDialog(const char* matrixName, char* baseName,
                                       int32_t* operationFlags, int32_t* matrixFlags,
                                       const int32_t* sizes, const char* kind) = 0;
};

}  // namespace marvo
