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

// What a name is: 0 nothing, 1 a wave, 2 a variable, 3 a function, 4 an
// operation, 6 a user function. (5, a macro, the stand-in never has.)
Result<Value> Exists(Environment& env, const std::vector<Value>& a) {
    const std::string& text = a[0].text;
    if (env.IsUserFunction(text)) return Value::Num(6);
    if (FindBuiltinFunction(text) != nullptr || env.FindFunction(text)) return Value::Num(3);
    if (FindBuiltinOperation(text) != nullptr || env.HasOperation(text)) return Value::Num(4);
    Result<ObjectName> name = ParseObjectName(text);
    if (!name) return Value::Num(0);
    switch (env.KindOf(*name)) {
    case ObjectKind::Wave: return Value::Num(1);
    case ObjectKind::NumericVariable:
    case ObjectKind::StringVariable: return Value::Num(2);
    default: return Value::Num(0);
    }
}

// A file's bytes as a text, by Windows path.
Result<Value> FileBytes(Environment& env, const std::vector<Value>& a) {
    Result<std::string> bytes = env.ReadFileBytes(a[0].text);
    if (!bytes) return Err(bytes.error());
    return Value::Str(std::move(*bytes));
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
    {"exists", {N, {T}}, Exists},
    {"FileBytes", {T, {T}}, FileBytes},
};

}  // namespace

const BuiltinFunction* FindBuiltinFunction(std::string_view name) {
    for (const BuiltinFunction& f : kFunctions)
        if (EqualNoCase(f.name, name)) return &f;
    return nullptr;
}

}  // namespace standin::lang
