/*
 * Turns a load's parsed input into its settings and its results into text, without calling the
 * host. Keywords fill an ImageSelection, the file name gives the base of the wave names, and
 * finished names become history lines and display commands.
 */
#include "rastin_command.h"

#include <cstdio>

namespace rastin {

// An entry's index is passed on as the ImageKeyword value, so this order must match that enum.
const char* const kImageKeywords[4] = {"IMAGENUM", "FIRSTIMAGE", "LASTIMAGE", ""};
const char kChooseImagePrompt[] = "Looking for a TIFF file";
const char kTiffReadingErrorLine[] = "TIFF Reading Error -2.\r";

// Numbers set earlier stay: FIRSTIMAGE=2 then IMAGENUM=5 ends in kOneImage with firstImage still
// 2.
void ApplyImageKeyword(ImageSelection& selection, int keyword, int32_t value) {
    switch (keyword) {
    case kImageNumKeyword:
        selection.imageNumber = value;
        selection.mode = kOneImage;
        break;
    case kFirstImageKeyword:
        selection.firstImage = value;
        selection.mode = kImageRange;
        break;
    case kLastImageKeyword:
        selection.lastImage = value;
        selection.mode = kImageRange;
        break;
    default:
        break;
    }
}

std::string BaseNameFromFileName(const std::string& fileName, bool fallBackToWave) {
    size_t n = fileName.size();
    // Only the dot's place counts: "scan.tif" gives "scan", but "scan.tiff" counts as having no
    // extension. The length test keeps ".tif" from giving an empty base.
    if (n > 4 && fileName[n - 4] == '.') return fileName.substr(0, n - 4);
    return fallBackToWave ? std::string("wave") : fileName;
}

bool IsImageFileType(uint32_t fileType) {
    return fileType == FourCharCode("TEXT") || fileType == FourCharCode("TIFF") ||
           fileType == FourCharCode("SUNn");
}

uint32_t DialogFileType(ImageKind kind) {
    return kind == ImageKind::Tiff ? FourCharCode("TIFF") : FourCharCode("SUNn");
}

std::string LoadLineText(ImageKind kind, const std::string& fileName) {
    const char* what = kind == ImageKind::Tiff ? "TIFF load from: " : "SUN Raster load from: ";
    return std::string(what) + " \"" + fileName + "\"\r";
}

std::string SunWaveList(const std::string& imageWaveName) { return imageWaveName + ";"; }

std::string WavesCreatedLine(const std::string& list) { return "Waves created: " + list + "\r"; }

// Names go in unquoted, so the caller quotes liberal ones first.
std::vector<std::string> DisplayCommands(const std::string& image, const std::string& colorMap) {
    std::vector<std::string> commands{"NewImage " + image};
    if (!colorMap.empty()) commands.push_back("ModifyImage " + image + " cindex=" + colorMap);
    return commands;
}

}  // namespace rastin
