// The gateway's fixed sizes, waits and numbers, in one place.
#pragma once

#include <windows.h>

#include <cstddef>

namespace orvikcgi {

// The request text (a GET's query, a POST's body) holds at most this many
// bytes; a longer query is cut, a longer body is read only this far.
constexpr size_t kRequestTextLimit = 10000;
// The request method is read into a buffer of this size.
constexpr size_t kMethodBufferSize = 1024;
// The host program's path (MAX_PATH characters and a zero).
constexpr size_t kHostPathBufferSize = MAX_PATH + 1;
// A decoded query parameter value, with its zero.
constexpr size_t kParameterBufferSize = 100;
// An environment variable read as a number keeps this many characters.
constexpr size_t kNumberBufferSize = 100;
// SCRIPT_NAME and HTTP_REFERER on the starting-up page, with their zero.
constexpr size_t kPageVariableBufferSize = 260;
// The working directory on the error page, with its zero.
constexpr size_t kWorkingDirectoryBufferSize = MAX_PATH + 1;

// The status log restarts rather than grow past this many bytes.
constexpr size_t kStatusLogCapacity = 16384;
// The log's edit control in the status dialog.
constexpr int kStatusLogEditId = 1001;

// The host gets this long to acknowledge a block or to deliver its reply.
constexpr DWORD kDdeWaitMilliseconds = 30000;
// Debug mode slows the run down so that a person can follow the log.
constexpr DWORD kDebugLinePauseMilliseconds = 250;
constexpr DWORD kDebugClosePauseMilliseconds = 500;

// The starting-up page asks the browser to come back after at least this
// many seconds: the host takes that long to start.
constexpr int kMinimumRefreshSeconds = 3;

// The gateway's private message; its wParam is the request state to run.
constexpr UINT QZ_CGI_STATE = WM_APP + 1;
static_assert(QZ_CGI_STATE == 0x8001);

}  // namespace orvikcgi
