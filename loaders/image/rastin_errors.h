// The codes the image reader reports. 10000 + n shows item n of the
// plug-in's error list (STR# 1100 in rastin.rc, in this order); the others
// are the host's own codes.
#pragma once

#include <cstdint>

namespace rastin {

enum RastinError : int32_t {
    kBadCommandSyntax = 10001,
    kCompressionTypeError = 10002,
    kRequiresNewerHost = 10003,
    kFileTooShort = 10004,
    kThirtyTwoBitRequired = 10005,
    kUnsupportedTiffEntry = 10006,
    kBadTiffFormat = 10007,
    kFileReadingError = 10008,
    kUnsupportedPixelDepth = 10009,
    kImproperFileType = 10010,
    kBadIfdLocation = 10011,
    kBadNumberOfEntries = 10012,
    kMissingHeaderData = 10013,
    kReadPastEnd = 10014,
    kUnableToOpen = 10015,
    kUnsupportedSunFormat = 10016,
    kNotSunRaster = 10017,
};

// An image whose depth has no wave layout. The load reports it with the
// history line "TIFF Reading Error -2." and still succeeds.
constexpr int32_t kNoWaveLayout = -2;

// The host's codes the readers produce themselves.
constexpr int32_t kOutOfMemory = -108;     // memFullErr: a block cannot be had
constexpr int32_t kRowBufferFailed = 1;    // the host's "out of memory" of the Sun raster rows
constexpr int32_t kEndOfFileError = -39;   // eofErr: a read ran past the end of the file
constexpr int32_t kPositionError = -40;    // posErr: a mark outside the file's reach

}  // namespace rastin
