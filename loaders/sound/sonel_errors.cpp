/*
 * Turns multimedia and compression-manager results into the plug-in's int32_t codes by a linear
 * table search.
 */
#include "sonel_errors.h"

#include <mmsystem.h>
#include <msacm.h>

namespace sonel {

int32_t MapMultimediaError(uint32_t result) {
    static constexpr struct {
        uint32_t result;
        int32_t code;
    } kTable[] = {
        {MMSYSERR_NOERROR, 0},
        {MMSYSERR_NOMEM, kOutOfMemory},
        {MMIOERR_CANNOTWRITE, kWriteFailed},
        {MMIOERR_CANNOTSEEK, kSeekFailed},
        {ACMERR_NOTPOSSIBLE, kNotSoundFile},
    };
    for (const auto& row : kTable)
        if (row.result == result) return row.code;
    // A result without a row, such as MMSYSERR_INVALPARAM, still comes back nonzero, never as
    // success.
    return kMultimediaFailure;
}

}  // namespace sonel
