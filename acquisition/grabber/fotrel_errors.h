// Fotrel's error codes: 10000 + n shows item n of its string list 1100,
// and the host's own codes the grabber operation answers.
#pragma once

#include <cstdint>

namespace fotrel {

enum : int32_t {
    kOrvikTooOld = 10001,            // "Orvik version is too old"
    kBadCommand = 10002,             // "Bad command"
    kUnspecifiedError = 10003,       // "Unspecified error"
    kNameTooLong = 10004,            // "Name too long"
    kUnsupportedFeature = 10005,     // "Unimplemented/unsupported feature"
    kBoardNotFound = 10006,          // "Board not found"
    kFilePathTooLong = 10007,        // "File path too long"
    kGrabTimeOut = 10008,            // "Grab time out"
    kBadWaveArgument = 10009,   // "Bad wave specification"
    kUnsupportedPixelDepth = 10010,  // "Unsupported pixel depth"
    kBadPlaneAssignment = 10011,     // "Bad plane assignment"
    kBadRect = 10012,                // "Bad Rect"
    kBoardInitFailed = 10013,        // "Failed to initialize the board"
    kMultipleDevices = 10014,        // "Multiple devices are not supported"
    kOpenDeviceFailed = 10015,       // "Failed to open device"
    kCapabilitiesFailed = 10016,     // "Failed to read device capabilities"
    kNoFrameAcquisition = 10017,     // "Device does not acquire frames"
    kNoSuchFilter = 10018,           // "No such filter"
};

// The host's codes.
enum : int32_t {
    kHostOutOfMemory = 1,
    kHostExpectedEquals = 3,  // a keyword's '=' (or '{') is missing
    kHostBadFlag = 9,
    kHostPathFlagWithoutEquals = 11,
    kHostStringTooLong = 717,  // a string longer than a 256-byte buffer holds
    kHostNameInUse = 730,  // another kind of object holds the name
};

// The oldest host the plug-in runs in: 3.1.3.
constexpr int32_t kMinimumHostVersion = 313;

}  // namespace fotrel
