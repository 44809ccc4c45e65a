// The settings keywords as the plug-in's own tables hold them, read from
// the source, so that the sweeps built on them take every keyword the
// tables gain: the plain settings with their fields and ranges, and the
// names of the keywords with rules of their own.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace dalvex_test {

// A source file of the project, whole.
inline std::string SourceText(const std::string& path) {
    std::ifstream in(std::string(ORVIK_SOURCE_DIR) + "/" + path);
    std::stringstream whole;
    whole << in.rdbuf();
    return whole.str();
}

inline std::string UpperCase(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A plain setting of the code's table: its keyword, its field and its
// range's ends as the table writes them.
struct TableEntry {
    std::string keyword;
    std::string field;
    double low, high;
    bool redraws;
    bool ticks;
};

// The code's table of plain settings, read from its source.
inline std::vector<TableEntry> PlainSettingsTable() {
    const std::string text = SourceText("plotter/ops/settings_keywords.cpp");
    // The named bounds the table uses.
    std::map<std::string, double> named = {
        {"kAny", INFINITY}, {"kAboveZero", std::numeric_limits<double>::denorm_min()}};
    const std::regex constant(R"(constexpr double (k\w+) = ([-0-9.e]+);)");
    for (std::sregex_iterator m(text.begin(), text.end(), constant), end; m != end; ++m)
        named[(*m)[1]] = std::stod((*m)[2]);
    auto bound = [&](std::string b) {
        b.erase(std::remove(b.begin(), b.end(), ' '), b.end());
        const bool negative = !b.empty() && b[0] == '-';
        if (negative) b.erase(0, 1);
        const auto found = named.find(b);
        const double v = found != named.end() ? found->second : std::stod(b);
        return negative ? -v : v;
    };
    std::vector<TableEntry> table;
    const size_t begin = text.find("kPlainSettings[] = {");
    const size_t end = text.find("};", begin);
    if (begin == std::string::npos || end == std::string::npos) return table;
    const std::string body = text.substr(begin, end - begin);
    const std::regex entry(
        R"(\{kKw(\w+), Reader::\w+, Field::(\w+), AT\(\w+\), ([^,]+), ([^,]+), ([^}]+)\})");
    for (std::sregex_iterator m(body.begin(), body.end(), entry), stop; m != stop; ++m) {
        const std::string keyword = UpperCase((*m)[1]);
        const std::string marks = (*m)[5];
        table.push_back({keyword, (*m)[2], bound((*m)[3]), bound((*m)[4]), marks.find("kRedraw") != std::string::npos,
                         marks.find("kTicks") != std::string::npos});
    }
    return table;
}

// An open end as the end of the field that keeps the value.
inline double FieldEnd(const std::string& field, double end) {
    if (std::isfinite(end)) return end;
    const bool up = end > 0;
    if (field == "Int32") return up ? 2147483647.0 : -2147483648.0;
    if (field == "Int16") return up ? 32767.0 : -32768.0;
    if (field == "Low16") return up ? 65535.0 : 0.0;
    if (field == "UInt8") return up ? 255.0 : 0.0;
    if (field == "Float") return up ? 3.4e38 : -3.4e38;
    return up ? 1.7e308 : -1.7e308;
}


// The keywords of a table of the source that pairs each with a routine of
// its own (`{kKwName, Routine}` or `{kKwName, flag form, value form}`),
// upper case, with the routine; those of the routines named in `only` when
// it is not empty.
inline std::vector<std::pair<std::string, std::string>> RoutineTable(const std::string& path, const std::string& table,
                                                                      const std::vector<std::string>& only = {}) {
    const std::string text = SourceText(path);
    std::vector<std::pair<std::string, std::string>> keywords;
    const size_t begin = text.find(table + "[] = {");
    const size_t end = text.find("};", begin);
    if (begin == std::string::npos || end == std::string::npos) return keywords;
    const std::string body = text.substr(begin, end - begin);
    const std::regex entry(R"(\{kKw(\w+), (?:nullptr, )?(\w+)(?:, \w+)?\})");
    for (std::sregex_iterator m(body.begin(), body.end(), entry), stop; m != stop; ++m) {
        const std::string routine = (*m)[2];
        if (!only.empty() && std::find(only.begin(), only.end(), routine) == only.end()) continue;
        keywords.push_back({UpperCase((*m)[1]), routine});
    }
    return keywords;
}

}  // namespace dalvex_test
