// The host-interface support routines the Sonel operations call, by their
// names. Those the support library offers come from its headers; the others
// are declared here, inside namespace sonel, until the library has them:
// each declaration below is one the integration removes once support/ offers
// the routine of that name (unqualified calls inside namespace sonel then
// reach the library's own). Their stand-in bodies are in sonel_support.cpp.
#pragma once

#include <orvik/history.h>
#include <orvik/host_record.h>
#include <orvik_host.h>

#include <cstdint>

namespace sonel {

// ---- pending: command-line parsing ------------------------------------------
int32_t GetNextFlag(const char* letters);
int32_t GetFlagValueBit(int32_t bit, int32_t* flags);
int32_t GetFlagNumberValue(double* value);
int32_t GetNameArgument(char name[32]);
int32_t GetDelimitedNumber(double* value, int32_t delimiterFlags);
int32_t PeekNextSymbol();
int32_t TakeNextSymbol();
int32_t StringArgumentFollows(int32_t flag);
int32_t GetStringArgument(char* text, int32_t size);
int32_t CheckEndOfCommand();
Handle GetWaveArgument();

// ---- pending: files, paths and file dialogs ------------------------------------
int32_t GetSymbolicPathDirectory(const char* pathName, char* directory);
int32_t CopyAsNativePath(const char* hostPath, char* nativePath);
int32_t ResolveFileInSymbolicPath(const char* pathName, const char* file, char* fullPath);
bool FileExists(const char* nativePath);
bool FolderExists(const char* nativePath);
int32_t SplitFullPath(const char* fullPath, char* directory, char* fileName);
int32_t QelOpenFileDialog(const char* title, const char* filter, int32_t* filterIndex,
                          const char* startDirectory, char* fullPath);
int32_t QelSaveFileDialog(const char* title, const char* filter, int32_t* filterIndex,
                          const char* startDirectory, const char* defaultExtension, char* path);

// ---- pending: variables --------------------------------------------------------
int32_t SetLoadVariables(const char* path, int32_t waveCount, const char* waveNames);
int32_t SetOrMakeStringVariable(const char* name, const char* text, int32_t global);
int32_t SetOrMakeNumericVariable(const char* name, int32_t value, int32_t global);

// ---- pending: waves ---------------------------------------------------------------
constexpr int32_t kWaveObject = 1;
int32_t CreateValidDataObjectName(Handle dataFolder, const char* name, char* nameOut,
                                  int32_t* suffix, int32_t objectKind, int32_t liberal,
                                  int32_t overwriteAllowed, int32_t numberTheBase,
                                  int32_t reportChanges, int32_t* nameChanged, int32_t* overwrite);
Handle FindWave(const char* name);
int32_t CreateWaveWithDimensions(Handle* wave, const char* name, Handle dataFolder,
                                 const int32_t dimensionSizes[4], int32_t numType, int32_t overwrite);
int32_t DeleteWave(Handle wave);
void MarkWaveModified(Handle wave);
int32_t GetWavePointCount(Handle wave);
int32_t GetWaveNumType(Handle wave);
int32_t ReadWaveDimensions(Handle wave, int32_t* dimensionCount, int32_t dimensionSizes[4]);
void* GetWaveDataPointer(Handle wave);
int32_t ReadWaveXScaling(Handle wave, double* delta, double* offset, double* top, double* bottom);
int32_t WriteDimensionScaling(Handle wave, int32_t dimension, double delta, double offset);

// ---- pending: memory, cursor, module ------------------------------------------------
SignedByte LockHandleHigh(Handle h);
void SetBusyCursor();
void SetNormalCursor();
void AdvanceBusyCursor();
HMODULE GetOwnModuleHandle();

// ---- pending: Windows message boxes ---------------------------------------------------
namespace pending {
constexpr UINT kMbYesNo = 0x4;
constexpr UINT kMbIconExclamation = 0x30;
constexpr UINT kMbTaskModal = 0x2000;
constexpr int kIdYes = 6;
}  // namespace pending
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace sonel

