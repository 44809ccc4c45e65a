// Marvo's host services inside the plug-in: each is the support library's
// routine or the host's exported routine of the same name.
#include "marvo_support_host.h"

#include "marvo_dialogs.h"
#include "marvo_operation.h"

#include <loaders/support_command_reader.h>

#include <orvik/command_line.h>
#include <orvik/file_paths.h>
#include <orvik/history.h>
#include <orvik/host_record.h>
#include <orvik/load_flags.h>
#include <orvik/object_names.h>
#include <orvik/text_utilities.h>
#include <orvik/variables.h>
#include <orvik/waves.h>

namespace marvo {
namespace {

// Connects the MarvoHost interface to the real routines, so that the loader code calls the host
// only through a reference to that interface. Nearly every method hands its arguments on and
// returns the answer unchanged, leaving error handling to the caller. The leading :: is essential:
// without it the name would be looked up in the class first and find the method itself. PluginHost
// gives out the single instance, which PluginState binds to the command state.
class SupportMarvoHost final : public SupportCommandReader<MarvoHost> {
public:
    // ---- the command line beyond CommandReader's ----
    int32_t GetSymbolicPathArgument() override { return ::GetSymbolicPathArgument(); }

    // ---- history, commands, cursor, load sequence ----
    void HistoryPrint(const char* text) override { ::HistoryPrint(text); }
    int32_t ExecuteCommandText(const char* command) override {
        return ::ExecuteCommandText(command);
    }
    void SetBusyCursor() override { ::SetBusyCursor(); }
    void SetNormalCursor() override { ::SetNormalCursor(); }
    int32_t BeginLoadSequence(int32_t* state) override { return ::BeginLoadSequence(state); }
    int32_t EndLoadSequence(int32_t* state) override { return ::EndLoadSequence(state); }

    // ---- variables ----
    int32_t MakeVariable(const char* name, int32_t type) override {
        // The type carries more than the kind of variable: MakeMarvoVariable may have combined it
        // with kVariableFlagged.
        return ::MakeVariable(name, type);
    }
    int32_t SetNumericVariableValue(const char* name, const double* real,
                                    const double* imaginary) override {
        // Both parts are passed by address, and MakeNumericVariable supplies both even when the
        // variable is not complex.
        return ::SetNumericVariableValue(name, real, imaginary);
    }
    int32_t SetStringVariableValue(const char* name, const char* text) override {
        return ::SetStringVariableValue(name, text);
    }
    int32_t SetOrMakeNumericVariable(const char* name, int32_t value, int32_t global) override {
        return ::SetOrMakeNumericVariable(name, value, global);
    }
    int32_t SetOrMakeStringVariable(const char* name, const char* text, int32_t global) override {
        return ::SetOrMakeStringVariable(name, text, global);
    }

    // ---- names ----
    int32_t CleanupNameByHost(int32_t liberal, char* name, int32_t maximum) override {
        // Works on the name in place. WaveNameBase passes a maximum one below its buffer size,
        // which leaves room for the terminator.
        return ::CleanupNameByHost(liberal, name, maximum);
    }
    int32_t TextToLegalName(const char* base, char* name) override {
        // Unlike the cleanup above, this leaves the base alone and writes to a second buffer, so
        // MakeSplitWaves can compare the two and report a changed name.
        return ::TextToLegalName(base, name);
    }
    int32_t CreateValidDataObjectName(DataFolderHandle folder, char* name, int32_t* suffix,
                                      int32_t kind, int32_t liberal, int32_t overwriteAllowed,
                                      int32_t numberAsBase, int32_t report, int32_t* changed,
                                      int32_t* overwrite) override {
        // The host routine takes an input and an output name; giving it the same buffer for both
        // makes the change in place, as ValidName expects. The suffix is passed by address because
        // the counter has to survive from one wave of a matrix to the next.
        return ::CreateValidDataObjectName(folder, name, name, suffix, kind, liberal,
                                           overwriteAllowed, numberAsBase, report, changed,
                                           overwrite);
    }

    // ---- waves ----
    WaveHandle FindWave(const char* name) override { return ::FindWave(name); }
    int32_t CreateWaveWithDimensions(WaveHandle* wave, const char* name, DataFolderHandle folder,
                                     const int32_t* sizes, int32_t numType,
                                     int32_t overwrite) override {
        // The callers here pass an array of kMaxWaveDimensions sizes with the unused ones at 0,
        // for example {points, 0, 0, 0} for a split wave.
        return ::CreateWaveWithDimensions(wave, name, folder, sizes, numType, overwrite);
    }
    int32_t DeleteWave(WaveHandle wave) override { return ::DeleteWave(wave); }
    int32_t GetWaveNumType(WaveHandle wave) override { return ::GetWaveNumType(wave); }
    // The pointer is good only while the wave's block stays put, so LockWaveData locks the wave
    // before asking for it.
    void* GetWaveDataPointer(WaveHandle wave) override { return ::GetWaveDataPointer(wave); }
    int32_t WriteWavePoint(WaveHandle wave, const int32_t* indices, const double* value) override {
        return ::WriteWavePoint(wave, indices, value);
    }
    int32_t WriteTextWaveElement(WaveHandle wave, const int32_t* indices, Handle text) override {
        // The text handle remains the caller's: MakeTextWave refills one handle for each row and
        // disposes of it after the last.
        return ::WriteTextWaveElement(wave, indices, text);
    }

    // ---- the host's file routines ----
    int32_t WinFSOpen(const char* windowsPath, int16_t folderRef, uint32_t access,
                      int16_t* fileRef) override {
        return ::WinFSOpen(windowsPath, folderRef, access, fileRef);
    }
    int32_t FSRead(int16_t fileRef, int32_t* count, void* buffer) override {
        return ::FSRead(fileRef, count, buffer);
    }
    int32_t GetFPos(int16_t fileRef, int32_t* position) override {
        return ::GetFPos(fileRef, position);
    }
    int32_t SetFPos(int16_t fileRef, int16_t mode, int32_t offset) override {
        return ::SetFPos(fileRef, mode, offset);
    }
    int32_t GetEOF(int16_t fileRef, int32_t* length) override { return ::GetEOF(fileRef, length); }
    int32_t FSClose(int16_t fileRef) override { return ::FSClose(fileRef); }
    bool FileExists(const char* windowsPath) override { return ::FileExists(windowsPath) != 0; }
    int32_t GetFullMacPathToDirectory(int16_t folderRef, int32_t directoryID, char* path,
                                      int32_t maximum) override {
        return ::GetFullMacPathToDirectory(folderRef, directoryID, path, maximum);
    }

    // ---- the command's dialogs ----
    int32_t ChooseMatFile(char* fileName, int16_t* folderRef) override {
        // The marvo:: prefix picks the dialog function instead of this method. A nonzero answer
        // returns at once, so the name is converted only after a successful choice. The caller's
        // fileName buffer must hold kPathBufferSize bytes, the capacity given to the conversion,
        // which also receives folderRef.
        if (int32_t error = marvo::ChooseMatFile(fileName, folderRef)) return error;
        // A name the colon form would read as a path goes by its Windows path.
        return WindowsPathOfChosenName(fileName, kPathBufferSize, folderRef);
    }
    int32_t RunPerMatrixDialog(const char* matrixName, char* baseName, int32_t* operationFlags,
                               int32_t* matrixFlags, const int32_t* sizes,
                               const char* kind) override {
        // Qualified for the same reason as ChooseMatFile. The base name and both sets of flags are
        // passed as writable pointers, so the dialog's answers can come back through them.
        return marvo::RunPerMatrixDialog(matrixName, baseName, operationFlags, matrixFlags, sizes,
                                         kind);
    }
};

}  // namespace

MarvoHost& PluginHost() {
    // Built on the first call. PluginState calls this while constructing its own static, so the
    // host is complete before the state refers to it and is destroyed after it.
    static SupportMarvoHost host;
    return host;
}

}  // namespace marvo
