// Busmo's result codes: its own list (10000 + item of the error texts) and
// the host's codes it returns.
#pragma once

#include <cstdint>

namespace busmo {

// Item n + 1 of the list names driver error n, for n from 0 to 30.
constexpr int32_t kFirstDriverErrorCode = 10001;
constexpr int32_t kLastKnownDriverError = 30;
constexpr int32_t kInvalidArgumentCode = 10005;  // EARG
constexpr int32_t kTimedOutCode = 10007;  // EABO
constexpr int32_t kHostTooOld = 10032;
constexpr int32_t kNoDevice = 10033;
constexpr int32_t kDeviceDoesNotExist = 10034;
constexpr int32_t kNoBoard = 10035;
constexpr int32_t kBoardDoesNotExist = 10036;
constexpr int32_t kBadByteCount = 10037;
constexpr int32_t kBadDataFormat = 10038;
constexpr int32_t kBadNumberSize = 10039;
constexpr int32_t kExpectedAddressWave = 10041;
constexpr int32_t kExpectedResultsWave = 10042;
constexpr int32_t kAddressListTooLong = 10043;
constexpr int32_t kBadFindLstnLimit = 10044;
constexpr int32_t kNotEnoughPoints = 10045;
constexpr int32_t kUnknownDriverError = 10046;

// The host's codes.
constexpr int32_t kOutOfMemory = 1;
constexpr int32_t kNoWave = 2;
constexpr int32_t kBadFlag = 9;
constexpr int32_t kExpectedEquals = 11;
constexpr int32_t kMustEndCommand = 77;
constexpr int32_t kNotNumericVariable = 94;
constexpr int32_t kNotStringVariable = 95;
constexpr int32_t kReadTimedOut = 134;
constexpr int32_t kWriteTimedOut = 135;
constexpr int32_t kTextWave = 374;

}  // namespace busmo
