// What Quenlo's function entries read and write of their waves besides the
// data: the dimension count, axis scaling and units of spectra (x in Hz)
// and decays (x in s), and resizing that keeps the number type.
#pragma once

#include <orvik/analysis_waves.h>
#include <orvik/result.h>
#include <orvik/waves.h>

#include <cstdint>
#include <vector>

namespace quenlo {

using orvik::analysis::Stop;

// The x units a spectrum and a decay must carry, compared byte for byte.
constexpr char kSpectrumUnits[] = "Hz";
constexpr char kDecayUnits[] = "s";
// Frequencies the user gives in kHz.
constexpr double kHzPerKHz = 1000.0;

// The number of points of a wave that must have one dimension; 10003 when
// it has more, or a failing request's code.
orvik::Result<int32_t> OneDimensionalLength(WaveHandle wave);

// Delta and offset of a dimension: point i lies at offset + i delta.
struct AxisScaling {
    double delta = 1.0;
    double offset = 0.0;
    bool operator==(const AxisScaling&) const = default;
};
orvik::Result<AxisScaling> ReadAxis(WaveHandle wave, int32_t dimension);
int32_t WriteAxis(WaveHandle wave, int32_t dimension, const AxisScaling& axis);

// A dimension's units (-1: the data units), as the host keeps them.
struct Units {
    char text[32] = {};
    bool Is(const char* expected) const;
    bool operator==(const Units& other) const;
};
orvik::Result<Units> ReadUnits(WaveHandle wave, int32_t dimension);

// Gives the wave these dimension sizes (zeros after the last), keeping its
// number type; 0 or the host's code.
int32_t Resize(WaveHandle wave, int32_t size0, int32_t size1 = 0);

// Whether the host can give `wave` n x n points of doubles, asked before a
// square result is worked out, so that one the host cannot hold is refused
// before the work rather than after it: 0 when the wave already has those
// sizes or the host makes a wave of them, else the host's code (1 for too
// large). The host is asked with a wave of those sizes made under a name no
// object holds and deleted at once; `wave` does not change.
int32_t HostCanHoldSquare(WaveHandle wave, int32_t n);

}  // namespace quenlo

namespace quenlo {

// The numeric data of wave `i` of a LockedWaveData as doubles: in place when
// they lie on an 8-byte boundary, else in a copy (the oldest header keeps a
// one-dimensional wave's data 110 bytes into its block). Commit writes a
// copy back; in place there is nothing to write.
class WaveValues {
public:
    WaveValues(const orvik::analysis::LockedWaveData& data, size_t i, int64_t count);
    double* get() const { return values_; }
    void Commit() const;

private:
    const orvik::analysis::LockedWaveData& data_;
    size_t index_;
    std::vector<double> copy_;
    double* values_;
};

}  // namespace quenlo
