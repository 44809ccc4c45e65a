// A host for Marvo's core in the tests and the benchmark: a command line,
// history, variables, waves in blocks of the host stand-in's memory, files
// read through the Windows layer's drive map, symbolic paths and scripted
// dialogs. Names compare without regard to the case of ASCII letters.
#pragma once

#include "marvo_host.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marvo::testing {

struct FakeWave {
    std::string name;
    WaveHandle handle = nullptr;
    int32_t numType = 0;
    std::vector<int32_t> sizes;       // the non-zero sizes, at most four
    std::vector<std::string> texts;   // a text wave's elements
    int64_t Points() const;
    // Every element as a double; complex waves give (real, imaginary) pairs.
    std::vector<double> Values() const;
};

struct FakeVariable {
    enum Kind { Numeric, Complex, String } kind = Numeric;
    bool global = false;
    double real = 0, imaginary = 0;
    std::string text;
};

struct NameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

class FakeHost final : public MarvoHost {
public:
    FakeHost();
    ~FakeHost() override;

    // ---- set-up ----
    // The command text after the operation's name.
    void SetCommand(const std::string& text);
    // A symbolic path: its name, reference (negative) and folder in colon
    // form ("F:sub:").
    void AddSymbolicPath(const std::string& name, int16_t ref, const std::string& colonFolder);
    // The get-file dialog's next answer; without one it is cancelled.
    void ScriptChosenFile(const std::string& name, int16_t folderRef);
    // Answers the per-matrix dialog; unset, every matrix loads unchanged.
    std::function<int32_t(const char* matrix, char* baseName, int32_t* operationFlags,
                          int32_t* matrixFlags, const int32_t* sizes, const char* kind)>
        perMatrixDialog;
    // Moves every unlocked block of the stand-in's memory at each call, as
    // the host may at any request.
    bool scramble = false;
    // Fails the request of that name with the code from the given call on
    // (1 is the first call).
    void FailRequest(const std::string& request, int32_t code, int32_t fromCall = 1);

    // ---- what happened ----
    std::vector<std::string> history;     // each text printed
    std::vector<std::string> commands;    // command texts executed
    std::vector<int32_t> positionMoves;   // offsets of SetFPos
    std::vector<std::string> dialogMatrices;
    int busyCursors = 0, normalCursors = 0, sequencesBegun = 0, sequencesEnded = 0;
    int openFiles = 0;
    std::map<std::string, FakeVariable, NameLess> variables;
    // Waves in the order made (made and deleted only through the host).
    std::vector<FakeWave> waves;
    const FakeWave* Wave(const std::string& name) const;
    std::vector<std::string> WaveNames() const;
    std::string HistoryText() const;
    void Clear();

    // ---- MarvoHost ----
    int32_t GetNextFlag(const char* letters) override;
    int32_t PeekNextSymbol() override;
    int32_t TakeNextSymbol() override;
    int32_t GetFlagNumberValue(double* value) override;
    int32_t GetNameArgument(char* name) override;
    int32_t GetStringArgument(char* buffer, int32_t size) override;
    int32_t CheckEndOfCommand() override;
    int32_t GetSymbolicPathArgument() override;
    void HistoryPrint(const char* text) override;
    int32_t ExecuteCommandText(const char* command) override;
    void SetBusyCursor() override;
    void SetNormalCursor() override;
    int32_t BeginLoadSequence(int32_t* state) override;
    int32_t EndLoadSequence(int32_t* state) override;
    int32_t MakeVariable(const char* name, int32_t type) override;
    int32_t SetNumericVariableValue(const char* name, const double* real,
                                    const double* imaginary) override;
    int32_t SetStringVariableValue(const char* name, const char* text) override;
    int32_t SetOrMakeNumericVariable(const char* name, int32_t value, int32_t global) override;
    int32_t SetOrMakeStringVariable(const char* name, const char* text, int32_t global) override;
    int32_t CleanupNameByHost(int32_t liberal, char* name, int32_t maximum) override;
    int32_t TextToLegalName(const char* base, char* name) override;
    int32_t CreateValidDataObjectName(DataFolderHandle folder, char* name, int32_t* suffix,
                                      int32_t kind, int32_t liberal, int32_t overwriteAllowed,
                                      int32_t numberAsBase, int32_t report, int32_t* changed,
                                      int32_t* overwrite) override;
    WaveHandle FindWave(const char* name) override;
    int32_t CreateWaveWithDimensions(WaveHandle* wave, const char* name, DataFolderHandle folder,
                                     const int32_t* sizes, int32_t numType,
                                     int32_t overwrite) override;
    int32_t DeleteWave(WaveHandle wave) override;
    int32_t GetWaveNumType(WaveHandle wave) override;
    void* GetWaveDataPointer(WaveHandle wave) override;
    int32_t WriteWavePoint(WaveHandle wave, const int32_t* indices, const double* value) override;
    int32_t WriteTextWaveElement(WaveHandle wave, const int32_t* indices, Handle text) override;
    int32_t WinFSOpen(const char* windowsPath, int16_t folderRef, uint32_t access,
                      int16_t* fileRef) override;
    int32_t FSRead(int16_t fileRef, int32_t* count, void* buffer) override;
    int32_t GetFPos(int16_t fileRef, int32_t* position) override;
    int32_t SetFPos(int16_t fileRef, int16_t mode, int32_t offset) override;
    int32_t GetEOF(int16_t fileRef, int32_t* length) override;
    int32_t FSClose(int16_t fileRef) override;
    bool FileExists(const char* windowsPath) override;
    int32_t GetFullMacPathToDirectory(int16_t folderRef, int32_t directoryID, char* path,
                                      int32_t maximum) override;
    int32_t ChooseMatFile(char* fileName, int16_t* folderRef) override;
    int32_t RunPerMatrixDialog(const char* matrixName, char* baseName, int32_t* operationFlags,
                               int32_t* matrixFlags, const int32_t* sizes,
                               const char* kind) override;

private:
    struct OpenFile {
        std::vector<uint8_t> bytes;
        int32_t position = 0;
    };
    struct SymbolicPath {
        int16_t ref;
        std::string colonFolder;
    };
    // Called at the start of every request-like routine: counts it, may
    // scramble memory, and answers an injected failure.
    int32_t Request(const char* name);
    FakeWave* WaveOf(WaveHandle handle);
    bool NameInUse(const std::string& name) const;
    // The positions of the waves by name and by handle.
    void IndexWaves();
    void SkipBlanks();

    std::map<std::string, size_t, NameLess> waveByName_;
    std::map<WaveHandle, size_t> waveByHandle_;
    std::string command_;
    size_t cursor_ = 0;
    std::map<std::string, SymbolicPath, NameLess> paths_;
    std::optional<std::pair<std::string, int16_t>> chosenFile_;
    std::map<int16_t, OpenFile> files_;
    int16_t nextFile_ = 1;
    // Keyed by the requests' names as the host's own code spells them
    // (texts that live as long as the program).
    std::unordered_map<std::string_view, int32_t> calls_;
    struct Failure {
        int32_t code;
        int32_t fromCall;
    };
    std::map<std::string, Failure> failures_;
};

}  // namespace marvo::testing
