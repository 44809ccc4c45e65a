/*
 * Spells NaN and the infinities itself and leaves finite values to "%g", so 1234567 becomes
 * "1.23457e+06".
 */
#include "lang/value.h"

#include <cmath>
#include <cstdio>

namespace standin::lang {

std::string FormatNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace standin::lang
