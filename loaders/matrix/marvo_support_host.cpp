// Marvo's host services inside the plug-in, each the support library's or
// the host's routine of the same name.
//
// The routines the support library and the host do not offer yet answer
// 163, the code of a host too old for a request, so that a command stops at
// its first need of them with that code: the command-line parsers
// (GetNextFlag, PeekNextSymbol, TakeNextSymbol, GetFlagNumberValue,
// GetNameArgument, GetStringArgument, CheckEndOfCommand,
// GetSymbolicPathArgument), the cursor and load-sequence requests
// (SetBusyCursor, SetNormalCursor, BeginLoadSequence, EndLoadSequence), the
// naming routines (CleanupNameByHost, TextToLegalName,
// CreateValidDataObjectName), the wave routines (FindWave,
// CreateWaveWithDimensions, DeleteWave, GetWaveNumType, GetWaveDataPointer,
// WriteWavePoint, WriteTextWaveElement), the host's file routines
// (WinFSOpen, FSRead, GetFPos, SetFPos, GetEOF, FSClose,
// GetFullMacPathToDirectory) and the command's dialogs (sfpgetfile behind
// ChooseMatFile, the per-matrix dialog).
#include "marvo_support_host.h"

#include <orvik/history.h>
#include <orvik/host_record.h>
#include <orvik/variables.h>

namespace marvo {
namespace {

class SupportMarvoHost final : public MarvoHost {
public:
    // ---- the command line ----
    // No flag is read before the file name, whose reading then stops the
    // command.
    int32_t GetNextFlag(const char*) override { return 0; }
    int32_t PeekNextSymbol() override { return -1; }
    int32_t TakeNextSymbol() override { return -1; }
    int32_t GetFlagNumberValue(double*) override { return kHostTooOld; }
    int32_t GetNameArgument(char*) override { return kHostTooOld; }
    int32_t GetStringArgument(char*, int32_t) override { return kHostTooOld; }
    int32_t CheckEndOfCommand() override { return kHostTooOld; }
    int32_t GetSymbolicPathArgument() override { return kHostTooOld; }

    // ---- history, commands, cursor, load sequence ----
    void HistoryPrint(const char* text) override { ::HistoryPrint(text); }
    int32_t ExecuteCommandText(const char* command) override {
        return ::ExecuteCommandText(command);
    }
    void SetBusyCursor() override {}
    void SetNormalCursor() override {}
    int32_t BeginLoadSequence(int32_t*) override { return kHostTooOld; }
    int32_t EndLoadSequence(int32_t*) override { return kHostTooOld; }

    // ---- variables ----
    int32_t MakeVariable(const char* name, int32_t type) override {
        return ::MakeVariable(name, type);
    }
    int32_t SetNumericVariableValue(const char* name, const double* real,
                                    const double* imaginary) override {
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
    int32_t CleanupNameByHost(int32_t, char*, int32_t) override { return kHostTooOld; }
    int32_t TextToLegalName(const char*, char*) override { return kHostTooOld; }
    int32_t CreateValidDataObjectName(DataFolderHandle, char*, int32_t*, int32_t, int32_t,
                                      int32_t, int32_t, int32_t, int32_t*, int32_t*) override {
        return kHostTooOld;
    }

    // ---- waves ----
    WaveHandle FindWave(const char*) override { return nullptr; }
    int32_t CreateWaveWithDimensions(WaveHandle*, const char*, DataFolderHandle,
                                     const int32_t*, int32_t, int32_t) override {
        return kHostTooOld;
    }
    int32_t DeleteWave(WaveHandle) override { return kHostTooOld; }
    int32_t GetWaveNumType(WaveHandle) override { return 0; }
    void* GetWaveDataPointer(WaveHandle) override { return nullptr; }
    int32_t WriteWavePoint(WaveHandle, const int32_t*, const double*) override {
        return kHostTooOld;
    }
    int32_t WriteTextWaveElement(WaveHandle, const int32_t*, Handle) override {
        return kHostTooOld;
    }

    // ---- the host's file routines ----
    int32_t WinFSOpen(const char*, int16_t, uint32_t, int16_t*) override { return kHostTooOld; }
    int32_t FSRead(int16_t, int32_t*, void*) override { return kHostTooOld; }
    int32_t GetFPos(int16_t, int32_t*) override { return kHostTooOld; }
    int32_t SetFPos(int16_t, int16_t, int32_t) override { return kHostTooOld; }
    int32_t GetEOF(int16_t, int32_t*) override { return kHostTooOld; }
    int32_t FSClose(int16_t) override { return kHostTooOld; }
    int32_t GetFullMacPathToDirectory(int16_t, int32_t, char*, int32_t) override {
        return kHostTooOld;
    }

    // ---- the command's dialogs ----
    int32_t ChooseMatFile(char*, int16_t*) override { return kHostTooOld; }
    // Loads every matrix as the flags say.
    int32_t RunPerMatrixDialog(const char*, char*, int32_t*, int32_t*, const int32_t*,
                               const char*) override {
        return 0;
    }
};

}  // namespace

MarvoHost& PluginHost() {
    static SupportMarvoHost host;
    return host;
}

}  // namespace marvo
