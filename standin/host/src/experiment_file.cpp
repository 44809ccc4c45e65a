// Writing and reading the experiment file (the format is in
// experiment_file.h).
#include "experiment_file.h"

#include <standin/experiments.h>
#include <standin/waves.h>

#include <cmath>
#include <cstdio>
#include <climits>
#include <cstdlib>

namespace standin {

namespace {

using orvik::Err;
using orvik::Result;

// Turns an experiment's content into lines of text and back. The writer puts a signature first,
// then one record per line with its words separated by spaces, and "end" last. The reader cuts the
// text into lines, SplitLine undoes the quoting, and ReadRecord files each record in the content.
// Records that describe a wave must directly follow that wave's line, where ReadWaveRecord adds
// them to the last wave. Whatever the writer changes in a record's words, the reader's word counts
// must follow. One bad line makes the whole read fail.
constexpr char kHexDigits[] = "0123456789abcdef";

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // char may be signed; without the cast a byte such as 0xE9 would be negative and b >> 4
        // would index before kHexDigits.
        uint8_t b = uint8_t(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            // Everything outside printable ASCII is escaped, so 0xE9 becomes \xe9. With the line
            // breaks escaped above, a quoted text can't split its record over two lines.
            if (b < 0x20 || b >= 0x7F) {
                out += "\\x";
                out += kHexDigits[b >> 4];
                out += kHexDigits[b & 15];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string Number(double value) {
    // Spelled out by hand to match the exact words that ParseNumber looks for.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char text[40];
    // Seventeen significant digits are enough to read back the same double; 0.1 is written as
    // 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Capitals are accepted too, although the writer uses small letters.
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The words of one line; false for a malformed one (an open quote, a bad
// escape, a quote inside a bare word).
bool SplitLine(std::string_view line, std::vector<std::string>& words) {
    size_t i = 0;
    while (i < line.size()) {
        // Only the space separates words, and several in a row count as one gap. Words are added
        // to the list, so the caller passes an empty one.
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] != '"') {
            while (i < line.size() && line[i] != ' ') {
                if (line[i] == '"') return false;
                word += line[i++];
            }
            words.push_back(std::move(word));
            continue;
        }
        ++i;
        bool closed = false;
        while (i < line.size()) {
            char c = line[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                word += c;
                continue;
            }
            if (i >= line.size()) return false;
            char e = line[i++];
            switch (e) {
            case '\\': word += '\\'; break;
            case '"': word += '"'; break;
            case 'r': word += '\r'; break;
            case 'n': word += '\n'; break;
            case 't': word += '\t'; break;
            case 'x': {
                // Both digits must lie within the line before they are read.
                if (i + 2 > line.size()) return false;
                int high = HexValue(line[i]), low = HexValue(line[i + 1]);
                if (high < 0 || low < 0) return false;
                word += char(high << 4 | low);
                i += 2;
                break;
            }
            default: return false;
            }
        }
        // A closing quote must end the word: "a b" followed by a space or the line's end is fine,
        // but "a"b is refused. An empty pair of quotes still counts as a word, which keeps the
        // word counts right for empty texts.
        if (!closed || (i < line.size() && line[i] != ' ')) return false;
        words.push_back(std::move(word));
    }
    return true;
}

bool ParseNumber(const std::string& word, double& value) {
    if (word == "nan") value = NAN;
    else if (word == "inf") value = INFINITY;
    else if (word == "-inf") value = -INFINITY;
    else {
        // strtod would stop at once on an empty word and leave end at the terminator, which the
        // test below would take for a valid 0.
        if (word.empty()) return false;
        char* end = nullptr;
        value = std::strtod(word.c_str(), &end);
        if (*end != '\0') return false;
    }
    return true;
}

bool ParseHex(const std::string& word, std::vector<uint8_t>& bytes) {
    // Pairs only, so word[i + 1] exists in the loop: "0aff" gives 10 and 255, "0af" is refused.
    if (word.size() % 2 != 0) return false;
    for (size_t i = 0; i < word.size(); i += 2) {
        int high = HexValue(word[i]), low = HexValue(word[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(uint8_t(high << 4 | low));
    }
    return true;
}

// The points of a wave of those sizes (the leading non-zero ones), or -1
// when they make a wave larger than the host makes.
int64_t PointsOf(const std::array<int32_t, 4>& sizes) {
    int64_t points = 1;
    bool any = false;
    for (int32_t size : sizes) {
        if (size < 0) return -1;
        // Sizes 3, 4, 0, 0 make 12 points; 3, 0, 4, 0 make 3, as nothing after the first zero is
        // looked at.
        if (size == 0) break;
        any = true;
        points *= size;
        // Tested after every factor, since four 32-bit sizes multiplied together could overflow 64
        // bits.
        if (points > kMaxWaveBytes) return -1;
    }
    return any ? points : 0;
}

// The bytes of a numeric wave's data.
int64_t DataBytesOf(const ExperimentWave& w) {
    int64_t points = PointsOf(w.sizes);
    int32_t element = num_type::ElementSize(w.numType);
    if (points < 0 || element == 0) return -1;
    // Complex points hold two elements: 6 points of 8-byte elements take 6 * 8 * 2 = 96 bytes.
    return points * element * ((w.numType & num_type::kComplex) ? 2 : 1);
}

bool ReadInteger(const std::string& word, int32_t& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    long long v = std::strtoll(word.c_str(), &end, 10);
    // strtoll returns its own limit for a number too long for it, which this range test also
    // refuses. The value is set only on success.
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    value = int32_t(v);
    return true;
}

// A record that belongs to the last wave; false when it is not a valid one.
bool ReadWaveRecord(const std::vector<std::string>& w, ExperimentWave& wave) {
    const std::string& kind = w[0];
    int32_t dimension;
    if (kind == "scale" && w.size() == 4) {
        // The dimension indexes arrays of four, so it is checked before use.
        if (!ReadInteger(w[1], dimension) || dimension < 0 || dimension > 3) return false;
        return ParseNumber(w[2], wave.delta[size_t(dimension)]) && ParseNumber(w[3], wave.offset[size_t(dimension)]);
    }
    if (kind == "fullscale" && w.size() == 3) return ParseNumber(w[1], wave.top) && ParseNumber(w[2], wave.bottom);
    if (kind == "units" && w.size() == 3) {
        // Units are kept by key and not in an array, so -1 is allowed here beside the four
        // dimensions.
        if (!ReadInteger(w[1], dimension) || dimension < -1 || dimension > 3) return false;
        wave.units[dimension] = w[2];
        return true;
    }
    if (kind == "note" && w.size() == 2) {
        wave.note = w[1];
        return true;
    }
    if (kind == "data" && w.size() == 2) {
        // A second data record is refused once the wave holds bytes, as ParseHex would append to
        // them.
        if (wave.numType == num_type::kText || !wave.data.empty()) return false;
        // Two hex digits stand for a byte: 3 points of 4 bytes need 24 digits. If DataBytesOf
        // gives -1, no length can match.
        if (int64_t(w[1].size()) != 2 * DataBytesOf(wave)) return false;
        return ParseHex(w[1], wave.data);
    }
    if (kind == "text") {
        if (wave.numType != num_type::kText || !wave.texts.empty()) return false;
        // The first word is the record's kind, so the rest must be exactly one text per point.
        if (int64_t(w.size() - 1) != PointsOf(wave.sizes)) return false;
        wave.texts.assign(w.begin() + 1, w.end());
        return true;
    }
    return false;
}

// One record into the content; false when it is not a valid one.
bool ReadRecord(const std::vector<std::string>& w, ExperimentContent& content) {
    // False is not yet an error for the caller, which then tries the record as part of a wave.
    const std::string& kind = w[0];
    if (kind == "path" && w.size() == 3) {
        content.paths.emplace_back(w[1], w[2]);
        return true;
    }
    if (kind == "folder" && w.size() == 2) {
        content.folders.push_back(w[1]);
        return true;
    }
    if (kind == "macro" && w.size() == 3) {
        content.macros.Keep(w[1], w[2]);
        return true;
    }
    if (kind == "textwindow" && w.size() == 4) {
        content.textWindows[w[1]][w[2]] = w[3];
        return true;
    }
    // Empty settings are written without a third word, so two words are valid and leave the bytes
    // empty.
    if (kind == "settings" && (w.size() == 2 || w.size() == 3)) {
        std::vector<uint8_t> bytes;
        if (w.size() == 3 && !ParseHex(w[2], bytes)) return false;
        content.settings[w[1]] = std::move(bytes);
        return true;
    }
    if (kind == "wave" && w.size() == 8) {
        // Built aside and added only when all checks pass, so the wave that later records attach
        // to has a valid type and sizes.
        ExperimentWave wave;
        wave.folder = w[1];
        wave.name = w[2];
        if (!ReadInteger(w[3], wave.numType) || !num_type::IsValid(wave.numType)) return false;
        for (size_t d = 0; d < 4; ++d)
            if (!ReadInteger(w[4 + d], wave.sizes[d])) return false;
        // Text waves are limited by their number of points alone, because the byte count is for
        // numeric data.
        if (PointsOf(wave.sizes) < 0 || (wave.numType != num_type::kText && DataBytesOf(wave) > kMaxWaveBytes))
            return false;
        content.waves.push_back(std::move(wave));
        return true;
    }
    if (kind == "variable" && w.size() >= 5) {
        ExperimentVariable v;
        v.folder = w[1];
        v.name = w[2];
        // Index of the first word after the value: 5 for a string, 6 for the numeric kinds. Only
        // "flagged" may stand there, and it must be the last word.
        size_t next;
        if (w[3] == "string") {
            v.type = ExperimentVariable::Type::String;
            v.text = w[4];
            next = 5;
        } else if (w[3] == "numeric" || w[3] == "complex") {
            v.type = w[3] == "numeric" ? ExperimentVariable::Type::Numeric : ExperimentVariable::Type::Complex;
            if (w.size() < 6 || !ParseNumber(w[4], v.real) || !ParseNumber(w[5], v.imaginary)) return false;
            next = 6;
        } else {
            return false;
        }
        if (next < w.size()) {
            if (w[next] != "flagged" || next + 1 != w.size()) return false;
            v.flagged = true;
        }
        content.variables.push_back(std::move(v));
        return true;
    }
    return false;
}

}  // namespace

std::string WriteExperimentText(const ExperimentContent& content) {
    std::string out = std::string(kExperimentSignature) + "\n";
    for (const auto& [name, directory] : content.paths) out += "path " + Quoted(name) + " " + Quoted(directory) + "\n";
    for (const std::string& folder : content.folders) out += "folder " + Quoted(folder) + "\n";
    for (const ExperimentVariable& v : content.variables) {
        out += "variable " + Quoted(v.folder) + " " + Quoted(v.name) + " ";
        switch (v.type) {
        case ExperimentVariable::Type::String: out += "string " + Quoted(v.text); break;
        // The imaginary part is written for plain numbers too, because the reader wants both
        // values for either kind.
        case ExperimentVariable::Type::Numeric: out += "numeric " + Number(v.real) + " " + Number(v.imaginary); break;
        case ExperimentVariable::Type::Complex: out += "complex " + Number(v.real) + " " + Number(v.imaginary); break;
        }
        if (v.flagged) out += " flagged";
        out += "\n";
    }
    for (const ExperimentWave& w : content.waves) {
        out += "wave " + Quoted(w.folder) + " " + Quoted(w.name) + " " + std::to_string(w.numType);
        for (int32_t size : w.sizes) out += " " + std::to_string(size);
        out += "\n";
        // A scale of 1 and 0 is left out, so a new ExperimentWave has to start with these values
        // for the reading to give the same wave.
        for (size_t d = 0; d < 4; ++d)
            if (w.delta[d] != 1 || w.offset[d] != 0)
                out += "scale " + std::to_string(d) + " " + Number(w.delta[d]) + " " + Number(w.offset[d]) + "\n";
        if (w.top != 0 || w.bottom != 0) out += "fullscale " + Number(w.top) + " " + Number(w.bottom) + "\n";
        for (const auto& [dimension, units] : w.units)
            if (!units.empty()) out += "units " + std::to_string(dimension) + " " + Quoted(units) + "\n";
        if (!w.note.empty()) out += "note " + Quoted(w.note) + "\n";
        if (!w.data.empty()) {
            out += "data ";
            // Hex digits need no quotes, and the reader takes them as one bare word.
            for (uint8_t b : w.data) {
                out += kHexDigits[b >> 4];
                out += kHexDigits[b & 15];
            }
            out += "\n";
        }
        if (!w.texts.empty()) {
            out += "text";
            for (const std::string& t : w.texts) out += " " + Quoted(t);
            out += "\n";
        }
    }
    for (const auto& [name, text] : content.macros) out += "macro " + Quoted(name) + " " + Quoted(text) + "\n";
    for (const auto& [plugin, records] : content.textWindows)
        for (const auto& [name, text] : records)
            out += "textwindow " + Quoted(plugin) + " " + Quoted(name) + " " + Quoted(text) + "\n";
    for (const auto& [plugin, bytes] : content.settings) {
        out += "settings " + Quoted(plugin);
        if (!bytes.empty()) {
            out += ' ';
            for (uint8_t b : bytes) {
                out += kHexDigits[b >> 4];
                out += kHexDigits[b & 15];
            }
        }
        out += "\n";
    }
    // The closing line shows that the text is complete; a file cut off after a whole record would
    // otherwise look valid.
    return out + "end\n";
}

Result<ExperimentContent> ReadExperimentText(std::string_view text) {
    ExperimentContent content;
    size_t start = 0;
    bool first = true;
    bool inWave = false;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) return Err(kHostBadExperimentFile);  // cut off mid-line
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (first) {
            // The match is exact: a line ended by \r\n keeps its \r and is refused.
            if (line != kExperimentSignature) return Err(kHostBadExperimentFile);
            first = false;
            continue;
        }
        if (line == "end") {
            // Nothing may follow the end.
            if (start != text.size()) return Err(kHostBadExperimentFile);
            return content;
        }
        std::vector<std::string> words;
        // A blank line has no words and is refused, which also makes words[0] valid below.
        if (!SplitLine(line, words) || words.empty()) return Err(kHostBadExperimentFile);
        // A wave's own records follow it; any other record ends them.
        bool ok = ReadRecord(words, content);
        if (ok) {
            // Set only after ReadRecord has added a wave, so waves.back() below always exists. The
            // wave's own records leave it set, and any other record that succeeds clears it.
            inWave = words[0] == "wave";
        } else {
            ok = inWave && ReadWaveRecord(words, content.waves.back());
        }
        if (!ok) return Err(kHostBadExperimentFile);
    }
    // Reached when the text runs out without "end", and for an empty text.
    return Err(kHostBadExperimentFile);
}

}  // namespace standin
