// The plug-in's error codes: 10000 + n is item n of string list 1100
// (plotter/resources/dalvex.rc), which the host shows for an operation's
// failure. Codes below 10000 are the host's own.
#pragma once

#include <cstdint>

namespace dalvex {

enum DalvexError : int32_t {
    kErrorUnknown42 = 10001,          // a control added to a missing parent
    kErrorBadPane = 10003,            // a control added under an id that does not exist
    kErrorNotInitialized = 10004,     // no plot window; a window that could not be built
    kErrorHostTooOld = 10006,         // start-up on a host older than 3.13
    kErrorFlatData = 10014,
    kErrorEmptyRectangle = 10015,     // a plot area too small to hold a plot
    kErrorBadSourceWave = 10017,
    kErrorWaveExists = 10019,
    kErrorOutsideLimits = 10020,
    kErrorBadPalette = 10021,
    kErrorPrintingResources = 10023,
    kErrorBadWindowName = 10024,
    kErrorTooFewLines = 10025,
    kErrorUnsupportedWave = 10026,
    kErrorUnequalWaves = 10028,
    kErrorBadImageWave = 10029,
    kErrorNameTooLong = 10030,
    kErrorDuplicateName = 10031,
    kErrorNoSuchObject = 10032,
    kErrorNoPalette = 10033,
};

// The number of texts in list 1100: the host reads them by position.
constexpr int32_t kErrorTextCount = 33;

// The host's codes Dalvex returns itself.
enum : int32_t {
    kCancelled = -1,
    kOutOfMemory = -2,
    kNoMemoryForWindow = 1,   // too little free memory to open a window
    kBadFlags = 9,            // a flag letter the operation does not take
    kUnknownOperation = 2003, // an operation index the plug-in does not know
    kNameInUse = 730,         // a name another kind of object holds
    kIllegalName = 2011,      // a name the host cannot take
    kFolderNotFound = -120,   // dirNFErr: a folder that cannot be found
    kPathTooLong = 248,       // a path past the 259 characters Windows takes
};

}  // namespace dalvex
