// The Rastin plug-in: start-up, the message entry and the two operations.
#include "rastin_command.h"
#include "rastin_errors.h"
#include "rastin_load.h"

#include <orvik/command_line.h>
#include <orvik/command_text.h>
#include <orvik/file_paths.h>
#include <orvik/history.h>
#include <orvik/host_record.h>
#include <orvik/load_flags.h>
#include <orvik/menus.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace rastin {
namespace {

// The loads ask the host for data folders, free wave names and waves of
// every number type in more than one dimension, which hosts have from 3.00.
constexpr int32_t kMinimumHostVersion = 300;

// Symbol codes of the keyword syntax.
constexpr int32_t kEqualsSign = '=';
// The host's codes the operation answers itself.
constexpr int32_t kErrExpectedEquals = 3;
constexpr int32_t kErrNoStringFollows = 24;
constexpr int32_t kErrNotWholeNumber = 716;

// The file chosen; a name the host's syntax would read as a path goes by
// its Windows path.
int32_t ChooseImageFile(char* fileName, int16_t* pathReference, ImageKind kind) {
    if (int32_t error = MacStyleGetFile(fileName, pathReference, DialogFileType(kind), kChooseImagePrompt))
        return error;
    return WindowsPathOfChosenName(fileName, kNameTextBuffer, pathReference);
}

// IMAGENUM=n, FIRSTIMAGE=n and LASTIMAGE=n, in any number and order.
int32_t ParseImageKeywords(ImageSelection& selection) {
    for (;;) {
        int32_t keyword = -1;
        int32_t found = GetKeywordArgument(kImageKeywords, &keyword);
        if (found == kParseExpectedName) return 0;
        if (PeekNextSymbol() != kEqualsSign) return kErrExpectedEquals;
        TakeNextSymbol();
        if (found != 0) return found;
        // An image number is whole: a fraction is refused, not cut.
        double value = 0;
        if (int32_t error = GetNumberArgument(&value)) return error;
        if (!(value >= double(INT32_MIN) && value <= double(INT32_MAX)) || value != std::trunc(value))
            return kErrNotWholeNumber;
        ApplyImageKeyword(selection, keyword, int32_t(value));
    }
}

// Runs the host's display commands of /G after a load that made waves: the
// last image made, with the colour map this load made for it when it has
// one (the reader leaves the image's name, followed by ";" and its map's
// name when there is one). The first command the host refuses ends them
// with its code.
int32_t DisplayLoadedImage(const std::string& baseName) {
    const size_t semicolon = baseName.find(';');
    // The names as command text names them: liberal names quoted.
    orvik::Result<std::string> image = CommandObjectName(baseName.substr(0, semicolon));
    if (!image) return image.error();
    std::string map;
    if (semicolon != std::string::npos && semicolon + 1 < baseName.size()) {
        orvik::Result<std::string> quoted = CommandObjectName(baseName.substr(semicolon + 1));
        if (!quoted) return quoted.error();
        map = *quoted;
    }
    for (const std::string& command : DisplayCommands(*image, map))
        if (int32_t error = ExecuteCommandText(command.c_str())) return error;
    return 0;
}

// The operations ReadTiff and ReadSunRaster.
int32_t RastinOperation(ImageKind kind) {
    ImageSelection selection;
    int32_t flags = 0;
    char baseName[kNameTextBuffer] = "";
    int16_t pathReference = 0;
    if (int32_t error = ParseLoadFlags(kOwnFlagLetters, &flags, baseName, &pathReference)) return error;
    if (int32_t error = ParseImageKeywords(selection)) return error;

    char fileName[kNameTextBuffer] = "";
    int32_t error = GetStringArgument(fileName);
    if (error == kErrNoStringFollows)
        flags |= kFlagDialog;
    else if (error != 0)
        return error;
    if ((error = CheckEndOfCommand()) != 0) return error;
    // The name as given comes first, as in every loader: a name that names a
    // file as it stands (a relative one in the current folder) is that file,
    // with /P too. Only a name it does not find is taken in the /P path's
    // folder, and one that needs a folder and has none goes to the dialog.
    if (!(flags & kFlagDialog) && FileExists(fileName))
        pathReference = 0;
    else if (CheckMacPathKind(pathReference, fileName) == 0)
        flags |= kFlagDialog;
    if (flags & kFlagDialog)
        if ((error = ChooseImageFile(fileName, &pathReference, kind)) != 0) return error;

    std::string base = baseName;
    if (base.empty()) base = BaseNameFromFileName(FileNamePartOfPath(fileName), true);
    int32_t result = LoadImageFile(fileName, pathReference, base, flags, kind, &selection);
    if ((flags & kFlagDisplay) && LastLoadState().wavesMade > 0) {
        int32_t shown = DisplayLoadedImage(base);
        if (result == 0) result = shown;
    }
    return result;
}

// The two menu items: the first loads TIFF, the second Sun raster.
int32_t HandleRastinMenuItem(int32_t menuID, int32_t item) {
    ImageKind kind = item == HostItemForResourceItem(menuID, 1) ? ImageKind::Tiff : ImageKind::SunRaster;
    char fileName[kNameTextBuffer] = "";
    int16_t pathReference = 0;
    if (ChooseImageFile(fileName, &pathReference, kind) != 0) return 0;
    std::string base = BaseNameFromFileName(FileNamePartOfPath(fileName), false);
    return LoadImageFile(fileName, pathReference, base, kFlagDialog | kFlagW, kind, nullptr);
}

int32_t GuardedRastinCommand(int32_t operationIndex) {
    // The readers report failures as codes; nothing thrown may reach the
    // host, whatever goes wrong inside a load.
    try {
        switch (operationIndex) {
        case 0: return RastinOperation(ImageKind::Tiff);
        case 1: return RastinOperation(ImageKind::SunRaster);
        default: return kBadCommandSyntax;
        }
    } catch (int32_t code) {
        return code;
    } catch (...) {
        return kOutOfMemory;
    }
}

void RastinMessageEntry() {
    // Items first: a request overwrites them.
    int16_t message = GetRecordMessage();
    int32_t item0 = GetRecordItem(0);
    int32_t item1 = GetRecordItem(1);
    int32_t result = 0;
    switch (message) {
    case MessageRunOperation:
        result = GuardedRastinCommand(item1);
        SetPluginModeFlags(0);
        break;
    case MessageMenuItem:
        try {
            result = HandleRastinMenuItem(item0, item1);
        } catch (...) {
            result = kOutOfMemory;
        }
        SetPluginModeFlags(0);
        break;
    default:
        break;
    }
    SetRecordResult(result);
}

}  // namespace
}  // namespace rastin

ORVIK_PLUGIN_MAIN(RastinMain);

void RastinMain(Handle recordHandle) {
    BindHostRecord(recordHandle);
    SetMessageEntry(&rastin::RastinMessageEntry);
    SetRecordResult(HostVersion < rastin::kMinimumHostVersion ? rastin::kRequiresNewerHost : 0);
}
