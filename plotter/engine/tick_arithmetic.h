// The arithmetic behind tick marks and tick numbers: the step between ticks,
// the power of ten a label is divided by, the digits it needs, and the
// automatic size of label text.
#pragma once

#include <cstdint>

namespace dalvex {

class PlotView;

// x scaled by powers of 1000 into [1, 999.999]; *exponent receives the power
// of ten taken out (a multiple of 3). Zero and NaN come back unchanged with
// exponent 0; infinities stop with exponent 0 once it passes +-1000.
double EngineeringScale(double x, int32_t* exponent);

// x to the integer power n by repeated multiplication (n > 0) or repeated
// division of 1 (n < 0); 1 for n = 0.
double IntegerPower(double x, int32_t n);

// v times and v divided by 10^n: by IntegerPower (10, n) where that is a
// normal number, else in steps the doubles hold, so that the powers of ten
// of labels of numbers below 1e-308 (10^-324 for steps of the smallest
// double), which the doubles do not hold or hold only roughly, still scale
// them.
double TimesPowerOfTen(double v, int32_t n);
double DividedByPowerOfTen(double v, int32_t n);
// Whether 10^n, as IntegerPower gives it, is a normal double.
bool PowerOfTenIsNormal(int32_t n);

// Digits before the point and the power of ten for labels of the range a..b:
// plain (exponent 0) while the larger magnitude lies in (low, high],
// otherwise scaled to engineering notation.
void ChooseLabelFormat(double high, double low, double a, double b, int32_t* digits, int32_t* exponent);

// The step of 1, 2, 5 or 10 times a power of ten that splits range into
// about count parts, negative for a negative range, and the decimals its
// labels need (0..15). A zero range or count gives step 0 and 0 decimals.
// Given the largest magnitude the labels show, no step is finer than they
// can print right and apart: 10^-15, nor 10^-15 of that magnitude (the
// step is then the power of ten at or above it).
void NiceTickStep(double count, double range, int32_t* decimals, double* step, double largest = 0);

// The k-th multiple of a step NiceTickStep gave with those decimals: the
// double nearest the decimal number the label prints. A multiple made by
// multiplying (or adding steps) is off by a few units in the last place,
// which at a span of a few such units moves the tick far from the value
// it shows, up to the axis' end.
double TickMultiple(double k, double step, int32_t decimals);

// Which way a tick runs along a box edge: 1 from the edge's first end to
// its second, 2 the other way, -1 for an edge without ticks. `quarter` is
// the phi quarter (0..3; 4, phi 360, counts as 0 and negative quarters wrap
// around); `thetaInside` is theta in (90, 270]. Vertical edges are always 1.
int32_t LabelDirection(int32_t edge, int32_t quarter, bool thetaInside);

// Label size in points for a view whose smaller side is m pixels.
int32_t AutoLabelFontSizeFor(int32_t m);
// Label size for the current window's plot view, 72 without one.
int32_t AutoLabelFontSize();
// The same for a given view (72 for none).
int32_t AutoLabelFontSize(const PlotView* view);

}  // namespace dalvex
