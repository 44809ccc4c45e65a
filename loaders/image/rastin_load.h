// A load of one image file into waves through the host: the file check, the
// readers over the host's file routines, the waves they describe, the
// history lines and the load output variables.
#pragma once

#include "rastin_command.h"
#include "tiff_images.h"

#include <cstdint>
#include <string>

namespace rastin {

// Texts of the file and base names hold at most 255 characters.
constexpr int32_t kNameTextBuffer = 256;

// What the last load left for the display of /G.
struct LastLoad {
    int32_t wavesMade = 0;
};
LastLoad& LastLoadState();

// Loads the file (a name with its folder reference) of the kind → 0 or the
// error. The base name comes back as the reader leaves it: the last image
// wave's name, followed by ";" and its colour-map wave's name when it has
// one. Without a selection every image of a TIFF file is taken.
int32_t LoadImageFile(const char* fileName, int16_t pathReference, std::string& baseName, int32_t flags,
                      ImageKind kind, const ImageSelection* selection);

// The TIFF and Sun raster halves of a load, on an open file.
int32_t LoadTiffImages(std::string& baseName, int16_t fileReference, const ImageSelection& selection,
                       int32_t* waveCount, Handle nameList);
int32_t LoadSunRaster(int16_t fileReference, std::string& baseName, int32_t* waveCount);

}  // namespace rastin
