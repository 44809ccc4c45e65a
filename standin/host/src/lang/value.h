// The values of the command language: numbers, texts and wave references.
#pragma once

#include <orvik_host.h>

#include <string>

namespace standin::lang {

enum class ValueKind { Number, Text, Wave };

struct Value {
    ValueKind kind = ValueKind::Number;
    double number = 0;
    std::string text;
    Handle wave = nullptr;

    static Value Num(double v) { return {ValueKind::Number, v, {}, nullptr}; }
    static Value Str(std::string s) { return {ValueKind::Text, 0, std::move(s), nullptr}; }
    static Value WaveRef(Handle w) { return {ValueKind::Wave, 0, {}, w}; }
};

// A number as Print and num2str show it: "%g", with NaN and Inf spelled as
// the language spells them.
std::string FormatNumber(double value);

}  // namespace standin::lang
