// Every history notice Bidim prints, in one place. Bidim's notices begin
// without a tab; a "%s" stands for the function's name.
#pragma once

namespace bidim {

constexpr const char kNoticeBroadeningT1[] =
    "broadening vector has to have same size as matrix t1 dimension!!!\r";
constexpr const char kNoticeBroadeningT2[] =
    "broadening vector has to have same size as matrix t2 dimension!!!\r";
constexpr const char kNoticeFillCount[] = "qel_mef needs  points > 0!!!\r";
constexpr const char kNoticeSizesDiffer[] = "%s needs two matrices with identical numRows!!!\r";
constexpr const char kNoticeConvolveUnits[] = "qel_mconvolve works only for spectra (Hz as units)!!!\r";
constexpr const char kNoticeSpectrumZero[] =
    "qel_mconvolve expects matrix zero f to be at point-index n_dimension/2!!!\r";
constexpr const char kNoticeKernelZero[] =
    "qel_mconvolve expects convolution matrix zero f to be at point-index n_dimension/2!!!\r";
constexpr const char kNoticeMomentUnits[] = "qel_mrmom works only for spectra (Hz as units)!!!\r";

// Ranges and sizes the computations cannot work with: refused before any
// data is touched.
constexpr const char kNoticeBaselineRange[] = "qel_mbc needs range ends from 0 to %d!!!\r";
constexpr const char kNoticeFillRange[] = "qel_mef needs  points <= %d!!!\r";
// A line of one point has no half to fill: no count would do.
constexpr const char kNoticeFillLine[] = "qel_mef needs lines of at least 2 points!!!\r";
constexpr const char kNoticeShiftRange[] = "qel_mls needs a shift from 0 to %d!!!\r";
constexpr const char kNoticeTransformLength[] = "%s needs a power of 2 (at least 2) as number of points!!!\r";
// A phase that is NaN or infinite, or a direction that is NaN, turns no line
// into numbers.
constexpr const char kNoticePhaseNumber[] = "qel_mph needs a finite phase!!!\r";
constexpr const char kNoticeDirectionNumber[] = "qel_mft needs a direction that is a number!!!\r";

}  // namespace bidim
