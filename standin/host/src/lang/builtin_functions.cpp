// The functions the language knows itself. Plug-in functions come through
// the environment; these are looked up first.
#include "lang/builtins.h"

#include "lang/names.h"
#include "lang/scanner.h"

#include <cmath>
#include <limits>

namespace standin::lang {

using orvik::Err;
using orvik::Result;

namespace {

constexpr ValueKind N = ValueKind::Number;
constexpr ValueKind T = ValueKind::Text;
constexpr ValueKind W = ValueKind::Wave;

template <double (*F)(double)>
Result<Value> Math(Environment&, const std::vector<Value>& a) {
    return Value::Num(F(a[0].number));
}

double Sqrt(double x) { return std::sqrt(x); }
double Abs(double x) { return std::fabs(x); }
double Exp(double x) { return std::exp(x); }
double Ln(double x) { return std::log(x); }
double Log10(double x) { return std::log10(x); }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Floor(double x) { return std::floor(x); }
// Halves go away from zero.
double Round(double x) { return std::round(x); }

Result<Value> NumPnts(Environment& env, const std::vector<Value>& a) {
    Result<WaveShape> shape = env.ShapeOf(a[0].wave);
    if (!shape) return Err(shape.error());
    return Value::Num(shape->Points());
}

Result<Value> StrLen(Environment&, const std::vector<Value>& a) { return Value::Num(double(a[0].text.size())); }

Result<Value> Num2Str(Environment&, const std::vector<Value>& a) { return Value::Str(FormatNumber(a[0].number)); }

// A text that is not wholly a number gives NaN.
Result<Value> Str2Num(Environment&, const std::vector<Value>& a) {
    double value;
    if (!ParseNumberText(a[0].text, value)) value = std::numeric_limits<double>::quiet_NaN();
    return Value::Num(value);
}

const BuiltinFunction kFunctions[] = {
    {"sqrt", {N, {N}}, Math<Sqrt>},
    {"abs", {N, {N}}, Math<Abs>},
    {"exp", {N, {N}}, Math<Exp>},
    {"ln", {N, {N}}, Math<Ln>},
    {"log", {N, {N}}, Math<Log10>},
    {"sin", {N, {N}}, Math<Sin>},
    {"cos", {N, {N}}, Math<Cos>},
    {"floor", {N, {N}}, Math<Floor>},
    {"round", {N, {N}}, Math<Round>},
    {"numpnts", {N, {W}}, NumPnts},
    {"strlen", {N, {T}}, StrLen},
    {"num2str", {T, {N}}, Num2Str},
    {"str2num", {N, {T}}, Str2Num},
};

}  // namespace

const BuiltinFunction* FindBuiltinFunction(std::string_view name) {
    for (const BuiltinFunction& f : kFunctions)
        if (EqualNoCase(f.name, name)) return &f;
    return nullptr;
}

}  // namespace standin::lang
