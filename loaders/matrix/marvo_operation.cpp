// The operation Marvo.
#include "marvo_operation.h"

#include "bounded_text.h"
#include "marvo_errors.h"
#include "marvo_flags.h"
#include "marvo_output.h"
#include "mat4_reader.h"
#include "mat5_reader.h"

#include <loaders/colon_paths.h>

#include <cstring>

namespace marvo {

bool Mat5LibrariesPresent() { return true; }

namespace {

// Whether the command's name, in the Windows form the readers open, names an
// existing file by itself.
bool NamesFileAsGiven(MarvoHost& host, const char* path) {
    char windowsPath[kPathBufferSize];
    return GetWinPathLocal(path, windowsPath, kPathBufferSize - 1) == 0 && host.FileExists(windowsPath);
}

}  // namespace

int32_t MarvoOperation(MarvoState& state) {
    MarvoHost& host = state.host;
    if (int32_t error = ResetCommandState(state)) return error;

    MarvoFlags flags = 0;
    char baseName[kBaseNameSize] = "";
    int16_t pathRef = 0;
    int32_t outputType = 0, reader = 0;
    if (int32_t error = ParseMarvoFlags(state, &flags, baseName, &pathRef, &outputType, &reader))
        return error;
    if (!Mat5LibrariesPresent()) reader = kLevel4Reader;

    char path[kPathBufferSize] = "";
    int32_t error = host.GetStringArgument(path, kPathBufferSize);
    if (error == kNoStringArgument) flags |= kFlagDialog;
    else if (error != 0) return error;
    path[kPathBufferSize - 1] = '\0';
    if ((error = host.CheckEndOfCommand()) != 0) return error;

    // The name as given comes first, as in every loader: a name that names a
    // file as it stands (a relative one in the current folder) is that file
    // with /P too, and only a name it does not find is looked for in the
    // path's folder. A name the dialog gives belongs to the folder it chose.
    if (!(flags & kFlagDialog) && pathRef != 0 && NamesFileAsGiven(host, path)) pathRef = 0;
    if (flags & kFlagDialog) {
        if ((error = host.ChooseMatFile(path, &pathRef)) != 0) return error;
        path[kPathBufferSize - 1] = '\0';
    }
    if ((flags & kFlagBaseName) && baseName[0] == '\0') CopyText(baseName, kBaseNameSize, "wave");

    if (!(flags & kFlagQuiet))
        host.HistoryPrint(Format("%s \"%s\"\r", "Matlab binary file load from", path).c_str());
    // Every output variable says "nothing loaded" before the file is read:
    // one that another kind of object holds (the line names it) ends the
    // command before anything is made, since the load could not report in
    // it, and the others still say "nothing loaded", none left from an
    // earlier load.
    int32_t unset = SetMarvoString(host, "S_Filename", FileNameOfPath(path));
    auto note = [&unset](int32_t error) {
        if (unset == 0) unset = error;
    };
    for (const char* counter : kMarvoCounterVariables) note(SetMarvoNumber(host, counter, 0));
    note(SetMarvoString(host, "S_waveNames", ""));
    if (unset != 0) return unset;

    error = reader == kLevel4Reader
                ? ReadMat4File(state, path, pathRef, baseName, outputType, &flags)
                : ReadMat5File(state, path, pathRef, baseName, outputType, &flags);

    Handle list = state.waveNames;
    SignedByte saved = HGetState(list);
    HLock(list);
    const int32_t namesUnset = SetMarvoString(host, "S_waveNames", *list);
    HSetState(list, saved);
    if (error == 0) error = namesUnset;
    return error;
}

}  // namespace marvo
