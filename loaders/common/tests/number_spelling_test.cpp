// NaN and the infinities in a number the loaders format for a history line
// are spelled as the host spells them, in the width printf gave them.
#include <loaders/format_text.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(HostNumberSpelling, NaNAndTheInfinitiesTakeTheHostsSpellingInTheirWidth) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::string printed;
        const char* spelled;
    } cases[] = {
        {FormatText("%8.6f", nan), "     NaN"},  {FormatText("%8.6f", -nan), "     NaN"},
        {FormatText("%8.6f", inf), "     Inf"},  {FormatText("%8.6f", -inf), "    -Inf"},
        {FormatText("%g", nan), "NaN"},          {FormatText("%g", -nan), "NaN"},
        {FormatText("%g", -inf), "-Inf"},        {FormatText("%-6g", nan), "NaN   "},
        {FormatText("%G", inf), "Inf"},          {FormatText("%8.6f", 2.5), "2.500000"},
        {FormatText("%g", 1e9), "1e+09"},        {FormatText("%g", 0.25), "0.25"},
    };
    for (const auto& c : cases) EXPECT_EQ(HostNumberSpelling(c.printed), c.spelled) << "[" << c.printed << "]";
}

}  // namespace
