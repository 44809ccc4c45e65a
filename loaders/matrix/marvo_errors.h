// Marvo's results: its own errors (10000 + n shows item n of string list
// 1100) and the host codes it reports itself.
#pragma once

#include <cstdint>

namespace marvo {

enum : int32_t {
    kCancelled = -1,            // a dialog was cancelled; the host shows nothing
    kOutOfMemory = 1,
    kFlagSyntax = 9,            // a flag could not be parsed
    kExpectedEquals = 11,       // "=" missing after a flag that needs a value
    kNoStringArgument = 24,     // no string expression where the file name goes
    kPathTooLong = 248,
    kOperationNotServed = 2003, // an operation index the plug-in has not

    kNotMat4File = 10001,
    kExpectedBaseName = 10002,
    kRequiresNewerHost = 10003,
    kBadOrientation = 10004,
    kBadDataType = 10005,
    kBadStringMode = 10006,
    kVaxDFormat = 10007,
    kUnknownDebugCode = 10008,
    kUnsupportedClass = 10009,
    kGetDataReturnedNull = 10010,
    kGetImagDataReturnedNull = 10011,
    kMatOpenReturnedNull = 10012,
    kGetNextArrayFailed = 10013,
    kMatCloseFailed = 10014,
};

}  // namespace marvo
