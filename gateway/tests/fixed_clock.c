/* A calendar clock fixed for the gateway run as a process, preloaded into
 * it: the C library's time() answers the seconds since 1970 given in
 * ORVIK_FIXED_CLOCK, in both of its forms on i386: the 32-bit one, which
 * like the library's answers -1 (EOVERFLOW) for a time past 19 January
 * 2038, and the 64-bit one that a program built with 64-bit times calls.
 * Every other clock is the library's own. No outside preload covers the
 * 64-bit form on this platform. */
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>

static int64_t fixed_seconds(void) {
    const char* text = getenv("ORVIK_FIXED_CLOCK");
    return text != NULL ? strtoll(text, NULL, 10) : 0;
}

__attribute__((visibility("default"))) int32_t time(int32_t* out) {
    int64_t seconds = fixed_seconds();
    int32_t answer = (int32_t)seconds;
    if (seconds != (int64_t)answer) {
        errno = EOVERFLOW;
        answer = -1;
    }
    if (out != NULL) *out = answer;
    return answer;
}

__attribute__((visibility("default"))) int64_t __time64(int64_t* out) {
    int64_t seconds = fixed_seconds();
    if (out != NULL) *out = seconds;
    return seconds;
}
