// The parts of the two operations and the menu items that are the plug-in's
// own decisions: kinds of load, flags, keywords, base names, the history
// lines and the display commands.
#pragma once

#include "tiff_images.h"

#include <loaders/flag_table.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rastin {

// The kind of a load: operation 0 and the first menu item read TIFF,
// operation 1 and the second menu item Sun raster.
enum class ImageKind { Tiff = 0, SunRaster = 1 };

// Load flags: the common letters and the plug-in's own "WG".
constexpr char kOwnFlagLetters[] = "WG";
// The flags of ReadTiff and ReadSunRaster: the load flags every loader of
// the support library takes, and Rastin's own.
inline constexpr FlagSpec kRastinFlags[] = {
    {'P', FlagTakes::Path},   {'Q', FlagTakes::Switch}, {'O', FlagTakes::Switch}, {'D', FlagTakes::Switch},
    {'C', FlagTakes::Switch}, {'I', FlagTakes::Switch}, {'A', FlagTakes::Name},   {'N', FlagTakes::Name},
    {'W', FlagTakes::Switch}, {'G', FlagTakes::Switch},
};
static_assert(SameFlagLetters(kRastinFlags, "PQODCIANWG"));
enum LoadFlagBits : int32_t {
    kFlagOverwrite = 0x1,
    kFlagDouble = 0x2,
    kFlagC = 0x4,
    kFlagDialog = 0x8,
    kFlagAutoName = 0x10,
    kFlagPath = 0x20,
    kFlagQuiet = 0x40,
    kFlagW = 0x80,
    kFlagDisplay = 0x100,
};

// The selection keywords, in their order, ended by an empty text.
extern const char* const kImageKeywords[4];
enum ImageKeyword { kImageNumKeyword = 0, kFirstImageKeyword = 1, kLastImageKeyword = 2 };

// A keyword and its number applied to the selection; the last keyword
// given decides the mode.
void ApplyImageKeyword(ImageSelection& selection, int keyword, int32_t value);

// The base of the wave names from a file name: the name without a
// three-letter extension. Without such an extension the command uses "wave"
// and the menu item the whole name.
std::string BaseNameFromFileName(const std::string& fileName, bool fallBackToWave);

// Four-character file types.
constexpr uint32_t FourCharCode(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
           uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}
// The file types a load accepts: TEXT, TIFF and SUNn.
bool IsImageFileType(uint32_t fileType);
// The type the open-file dialog lists for a kind.
uint32_t DialogFileType(ImageKind kind);
extern const char kChooseImagePrompt[];

// "TIFF load from: " or "SUN Raster load from: " and the quoted name.
std::string LoadLineText(ImageKind kind, const std::string& fileName);
// A Sun raster load's list of wave names, and the history line that names
// the waves a load made (a Sun raster load's, or those a failed TIFF load
// leaves).
std::string SunWaveList(const std::string& imageWaveName);
std::string WavesCreatedLine(const std::string& list);
// The line that stands for an image without a wave layout.
extern const char kTiffReadingErrorLine[];

// The host commands of /G: the image, and the colour map the same load made
// for it when there is one (empty: none, and no colour-map command).
std::vector<std::string> DisplayCommands(const std::string& image, const std::string& colorMap);

}  // namespace rastin
