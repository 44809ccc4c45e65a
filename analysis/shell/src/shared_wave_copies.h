// One wave passed for several wave parameters of one call. The functions read
// their inputs, resize and write their outputs and lock every block in their
// own orders; a wave that is an input and an output at once would be read
// after it was resized or written, and a block locked twice is restored in
// the wrong order. So before the body runs, every parameter of such a wave
// but one receives a copy made for the call: the parameter the function
// writes keeps the wave itself, and the call gives what the same call with
// separate waves of the same contents gives.
#pragma once

#include <orvik/analysis_shell.h>
#include <orvik/waves.h>

#include <cstdint>
#include <vector>

namespace orvik::analysis {

class SharedWaveCopies {
public:
    explicit SharedWaveCopies(FunctionParams& params) : params_(params) {}
    // The parameters get their waves back and the copies are deleted.
    ~SharedWaveCopies();
    SharedWaveCopies(const SharedWaveCopies&) = delete;
    SharedWaveCopies& operator=(const SharedWaveCopies&) = delete;

    // Gives each parameter a wave of its own: 0; 10005 when one wave is
    // passed for two written parameters, whose two results it cannot hold;
    // or the code of a request that failed while a copy was made. Anything
    // but 0 leaves the caller's waves as they were.
    int32_t Separate();

private:
    struct Copy {
        int parameter;
        WaveHandle original;
        WaveHandle copy;
    };
    FunctionParams& params_;
    std::vector<Copy> copies_;
};

}  // namespace orvik::analysis
