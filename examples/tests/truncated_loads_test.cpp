// Files cut short, loaded with /O over the waves a whole copy of the file
// gave, through orvik-standin as a script meets them. Whatever the load
// answers, every wave afterwards holds either its old data or data the file
// really holds, and the history says which: a wave the load changed or made
// is one the history reports loaded, and it holds the leading frames (rows)
// of a wave of the whole file. A failed load leaves its count variable at 0.
//
// One row per loader and fixture; each cut names the result and the waves
// the history reports loaded. A new loader needs a row only.
#include <standin/testing/scratch_drive.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using standin::testing::ScratchDrive;

struct Cut {
    long bytes;                       // the file keeps its first `bytes` bytes
    int32_t result;                   // the load's result
    std::vector<std::string> loaded;  // the waves the history reports loaded
};

struct Row {
    const char* loader;              // as @load names it
    std::vector<const char*> files;  // below the source tree; the first one is cut, the others come whole
    const char* load;                // the load, with "@:" for the drive that holds the files
    // A history line that reports waves loaded, as a regular expression
    // whose first group lists their names (separated by ";" or ",").
    const char* loadedLine;
    std::vector<Cut> cuts;
    const char* setup = "";                 // script lines after @load, before the first load
    const char* countVariable = "V_flag";  // 0 after a failed load; "" when the loader has none
};

const char kSonelLoaded[] = R"(^(\S+) loaded, \d+ points$)";
const char kRastinLoaded[] = R"(^Waves created: (.*)$)";
const char kTabrinLoaded[] = R"(^(\S+) loaded, (numeric|numeric date/time|text) wave, \d+ points$)";
const char kMarvoLoaded[] = R"(^(?:Data length: \d+, (?:waves|text wave): |Created wave )(.+?)(?:, data length: .*)?$)";
const char kKedraLoaded[] =
    R"(^(?:Raw Data|Leak Data|Second Trace|Fura|Stimulus Template|LockIn) (.+?) (?:loaded|calculated))";
const char kTavrinLoaded[] = R"(^Wave (\S+) loaded from ")";

// The host's codes for a file that ends too soon: the end of the file (a
// read past it) and the end of the data (a record cut short).
constexpr int32_t kEndOfFile = -39;
constexpr int32_t kEndOfData = 610;

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        // 8 frames of 16-bit mono: the header ends at 44, each frame is 2
        // bytes. A file that ends inside its samples loads the whole frames
        // that are there.
        {.loader = "sonel",
         .files = {"examples/data/sonel/tone.wav"},
         .load = "Sonel/O/N=t \"@:tone.wav\"",
         .loadedLine = kSonelLoaded,
         .cuts = {{20, 10001, {}}, {35, 10001, {}}, {40, 10002, {}}, {44, 10002, {}}, {50, 0, {"t0"}}, {59, 0, {"t0"}}}},
        // The same sound in mu-law, with a fact chunk that counts 8 frames.
        {.loader = "sonel",
         .files = {"examples/data/sonel/tone-mulaw.wav"},
         .load = "Sonel/O/N=mu \"@:tone-mulaw.wav\"",
         .loadedLine = kSonelLoaded,
         .cuts = {{40, 10001, {}}, {58, 10002, {}}, {62, 0, {"mu0"}}}},
        // 16-bit stereo: two columns, each cut to the frames there.
        {.loader = "sonel",
         .files = {"loaders/sound/tests/fixtures/stereo16.wav"},
         .load = "Sonel/O/N=s \"@:stereo16.wav\"",
         .loadedLine = kSonelLoaded,
         .cuts = {{30, 10001, {}}, {4001, 0, {"s0"}}, {8863, 0, {"s0"}}}},
        // Stereo IMA ADPCM in blocks of 512 bytes: only whole blocks decode.
        {.loader = "sonel",
         .files = {"loaders/sound/tests/fixtures/ima_adpcm.wav"},
         .load = "Sonel/O/N=a \"@:ima_adpcm.wav\"",
         .loadedLine = kSonelLoaded,
         .cuts = {{70, 10002, {}}, {1000, 0, {"a0"}}, {3100, 0, {"a0"}}}},

        // An LZW TIFF whose directory comes after its strips (libtiff), at
        // 280: cut in the strips, in the directory's entry count, in its
        // entries, and in the values after it.
        {.loader = "rastin",
         .files = {"examples/data/rastin/ramp.tif"},
         .load = "ReadTiff/O/N=img \"@:ramp.tif\"",
         .loadedLine = kRastinLoaded,
         .cuts = {{4, 10007, {}}, {100, kEndOfFile, {}}, {281, kEndOfFile, {}}, {300, 10006, {}},
                  {480, kEndOfFile, {}}}},
        // A palette TIFF whose directory comes first (Pillow): cut in the
        // directory, in the colour map's values and in the pixels.
        {.loader = "rastin",
         .files = {"examples/data/rastin/palette.tif"},
         .load = "ReadTiff/O/N=pal \"@:palette.tif\"",
         .loadedLine = kRastinLoaded,
         .cuts = {{100, 10006, {}}, {500, kEndOfFile, {}}, {1675, kEndOfFile, {}}}},
        // Four images, each followed by its directory (libtiff): the images
        // read whole before the cut stay, under free names.
        {.loader = "rastin",
         .files = {"loaders/image/tests/fixtures/multi4-none-B.tif"},
         .load = "ReadTiff/O/N=img \"@:multi4-none-B.tif\"",
         .loadedLine = kRastinLoaded,
         .cuts = {{100, kEndOfFile, {}},
                  {400, kEndOfFile, {"img00"}},
                  {1200, kEndOfFile, {"img00", "img10", "img20"}}}},
        // A byte-encoded Sun raster file with a colour map of 768 bytes:
        // cut in the header, the map and the rows.
        {.loader = "rastin",
         .files = {"examples/data/rastin/ramp.ras"},
         .load = "ReadSunRaster/O/N=sun \"@:ramp.ras\"",
         .loadedLine = kRastinLoaded,
         .cuts = {{16, kEndOfFile, {}}, {400, kEndOfFile, {}}, {805, kEndOfFile, {}}, {811, kEndOfFile, {}}}},
        // Plain rows of 38 bytes after a colour map.
        {.loader = "rastin",
         .files = {"loaders/image/tests/fixtures/sun-grey-std.ras"},
         .load = "ReadSunRaster/O/N=sun \"@:sun-grey-std.ras\"",
         .loadedLine = kRastinLoaded,
         .cuts = {{1000, kEndOfFile, {}}, {1673, kEndOfFile, {}}}},

        // A workbook (Gnumeric, BIFF8 in a compound document): a cut
        // container does not open.
        {.loader = "tabrin",
         .files = {"examples/data/tabrin_demo.xls"},
         .load = "Tabrin/O/W=1/C=\"2N1T\" \"@:tabrin_demo.xls\"",
         .loadedLine = kTabrinLoaded,
         .cuts = {{512, 10001, {}}, {2600, 10001, {}}, {5000, 10001, {}}}},
        // The same cells as a BIFF2 worksheet, a plain stream of records with
        // a row index: cut in the names row (row 0), in the cells of rows 1,
        // 3 and 4 and inside its end record.
        {.loader = "tabrin",
         .files = {"loaders/spreadsheet/tests/fixtures/biff2_demo.xls"},
         .load = "Tabrin/O/W=1/C=\"2N1T\" \"@:biff2_demo.xls\"",
         .loadedLine = kTabrinLoaded,
         .cuts = {{130, kEndOfData, {}},
                  {200, kEndOfData, {}},
                  {300, kEndOfData, {}},
                  {370, kEndOfData, {}},
                  {388, kEndOfData, {}}}},

        // Level-5 MAT-files (scipy) through the MAT-file libraries: seven 2 x
        // 2 matrices of one column each way, two 1 x 1 ones and an empty
        // one. A file that ends inside an array loads the arrays before it
        // and answers 10013; one cut in its header is no MAT-file (10012).
        {.loader = "marvo",
         .files = {"loaders/matrix/tests/fixtures/m5-kinds.mat"},
         .load = "Marvo/O \"@:m5-kinds.mat\"",
         .loadedLine = kMarvoLoaded,
         .cuts = {{100, 10012, {}},
                  {300, 10013, {"i80", "i81", "u80", "u81"}},
                  {520, 10013, {"i80", "i81", "u80", "u81", "i160", "i161", "u160", "u161", "i320", "i321", "u320", "u321"}},
                  {770, 10013, {"i80", "i81", "u80", "u81", "i160", "i161", "u160", "u161", "i320", "i321", "u320",
                                "u321", "sgl0", "sgl1"}}},
         .countVariable = ""},
        // The same, compressed: a cut at the end of an array (392) leaves a
        // shorter file that loads without an error.
        {.loader = "marvo",
         .files = {"loaders/matrix/tests/fixtures/m5-kinds-z.mat"},
         .load = "Marvo/O \"@:m5-kinds-z.mat\"",
         .loadedLine = kMarvoLoaded,
         .cuts = {{300, 10013, {"i80", "i81", "u80", "u81", "i160", "i161"}},
                  {392, 0, {"i80", "i81", "u80", "u81", "i160", "i161", "u160", "u161", "i320", "i321"}},
                  {650, 10013, {"i80", "i81", "u80", "u81", "i160", "i161", "u160", "u161", "i320", "i321", "u320",
                                "u321", "sgl0", "sgl1"}}},
         .countVariable = ""},
        // A 2 x 3 x 4 array into one matrix wave, and character arrays into
        // text waves.
        {.loader = "marvo",
         .files = {"loaders/matrix/tests/fixtures/m5-cube.mat"},
         .load = "Marvo/O/M=2 \"@:m5-cube.mat\"",
         .loadedLine = kMarvoLoaded,
         .cuts = {{150, 10013, {}}, {250, 10013, {}}},
         .countVariable = ""},
        {.loader = "marvo",
         .files = {"loaders/matrix/tests/fixtures/m5-text.mat"},
         .load = "Marvo/O/S=3 \"@:m5-text.mat\"",
         .loadedLine = kMarvoLoaded,
         .cuts = {{200, 10013, {}}, {300, 10013, {"s"}}, {360, 10013, {"s", "w"}}},
         .countVariable = ""},
        // Level-4 MAT-files through Marvo's own reader: a matrix the file
        // does not hold whole is refused before anything is made (10001),
        // as is a file shorter than one header; fewer than 20 bytes after
        // the last whole matrix are too few for a header and are ignored.
        {.loader = "marvo",
         .files = {"loaders/matrix/tests/fixtures/m4-double.mat"},
         .load = "Marvo/O/D=0 \"@:m4-double.mat\"",
         .loadedLine = kMarvoLoaded,
         .cuts = {{10, 10001, {}}, {21, 10001, {}}, {60, 10001, {}}, {117, 10001, {}}},
         .countVariable = ""},
        {.loader = "marvo",
         .files = {"loaders/matrix/tests/fixtures/m4-kinds.mat"},
         .load = "Marvo/O/D=0 \"@:m4-kinds.mat\"",
         .loadedLine = kMarvoLoaded,
         .cuts = {{100, 10001, {}}, {229, 0, {"c0", "c1"}}, {265, 10001, {"c0", "c1", "u0", "u1", "u2"}}},
         .countVariable = ""},

        // A Pulse experiment (its trees and data file written from a table
        // of fields): sweep (1, 1, 1) with its leak and second traces of 40
        // bytes each from the data file's start; each trace is read whole
        // before its wave is made.
        {.loader = "kedra",
         .files = {"loaders/pulse/tests/fixtures/Tree/data/exp1.dat", "loaders/pulse/tests/fixtures/Tree/data/exp1.pgf",
                   "loaders/pulse/tests/fixtures/Tree/data/exp1.pul"},
         .load = "Kedra/O/L/S/A=1/B=1/C=1 \"@:exp1.dat\"",
         .loadedLine = kKedraLoaded,
         .cuts = {{30, kEndOfData, {}},
                  {60, kEndOfData, {"Pulse_1_1_1"}},
                  {100, kEndOfData, {"Pulse_1_1_1", "Pulse_1_1_1_leak"}}},
         .countVariable = ""},
        // A recording or stimulus tree cut short loads nothing.
        {.loader = "kedra",
         .files = {"loaders/pulse/tests/fixtures/Tree/data/exp1.pul", "loaders/pulse/tests/fixtures/Tree/data/exp1.pgf",
                   "loaders/pulse/tests/fixtures/Tree/data/exp1.dat"},
         .load = "Kedra/O/L/S/A=1/B=1/C=1 \"@:exp1.dat\"",
         .loadedLine = kKedraLoaded,
         .cuts = {{100, kEndOfData, {}}, {4000, kEndOfData, {}}},
         .countVariable = ""},
        {.loader = "kedra",
         .files = {"loaders/pulse/tests/fixtures/Tree/data/exp1.pgf", "loaders/pulse/tests/fixtures/Tree/data/exp1.pul",
                   "loaders/pulse/tests/fixtures/Tree/data/exp1.dat"},
         .load = "Kedra/O/L/S/A=1/B=1/C=1 \"@:exp1.dat\"",
         .loadedLine = kKedraLoaded,
         .cuts = {{100, kEndOfData, {}}, {3000, kEndOfData, {}}},
         .countVariable = ""},

        // An X-Chart recording (written from a table of fields): group 1's
        // sample file holds, per trace, a flag byte and 8 float32 samples
        // (33 bytes); /A keeps the trace on no axis (Vm). Each trace is read
        // whole before its wave is made.
        {.loader = "tavrin",
         .files = {"loaders/chart/tests/fixtures/TreeBE/run1.grp", "loaders/chart/tests/fixtures/TreeBE/run1.tree"},
         .load = "Tavrin/O/A \"@:run1.tree\"",
         .loadedLine = kTavrinLoaded,
         .cuts = {{20, kEndOfData, {}},
                  {50, kEndOfData, {"XC_t"}},
                  {100, kEndOfData, {"XC_t", "XC_Imem1", "XC_Vm"}},
                  {215, kEndOfData, {"XC_t", "XC_Imem1", "XC_Vm", "XC_Vcmd", "XC_Gs", "XC_Iu"}},
                  {260, kEndOfData, {"XC_t", "XC_Imem1", "XC_Vm", "XC_Vcmd", "XC_Gs", "XC_Iu", "XC_ABCDEFGHIJKL"}}},
         .countVariable = ""},
        // The tree cut in its header, in its root, in group 1's record, and
        // in group 1's trace table: the traces whose records are whole load.
        {.loader = "tavrin",
         .files = {"loaders/chart/tests/fixtures/TreeBE/run1.tree", "loaders/chart/tests/fixtures/TreeBE/run1.grp"},
         .load = "Tavrin/O/A \"@:run1.tree\"",
         .loadedLine = kTavrinLoaded,
         .cuts = {{10, kEndOfData, {}},
                  {400, kEndOfData, {}},
                  {1800, kEndOfData, {}},
                  {2500, kEndOfData, {"XC_t", "XC_Imem1", "XC_Vm"}}},
         .countVariable = ""},
    };
    return rows;
}

// ---- what the runner prints ----

struct WaveDump {
    std::string type;
    std::vector<long> sizes;
    std::vector<std::string> points;  // at most the first 64
    bool complete = true;             // every point is listed
    std::string scaling;
};

// "root:t0 (int16, 3) = {0, 1000, -1000}", then its scaling line.
bool ParseWaveLine(const std::string& line, std::string& path, WaveDump& dump) {
    const size_t open = line.find(" (");
    const size_t close = line.find(") = {");
    if (open == std::string::npos || close == std::string::npos || line.back() != '}') return false;
    path = line.substr(0, open);
    const std::string head = line.substr(open + 2, close - open - 2);
    const size_t comma = head.rfind(", ");
    if (comma == std::string::npos) return false;
    dump.type = head.substr(0, comma);
    std::stringstream sizes(head.substr(comma + 2));
    for (std::string size; std::getline(sizes, size, 'x');) dump.sizes.push_back(std::stol(size));
    const std::string list = line.substr(close + 5, line.size() - close - 6);
    // Points are separated by ", " outside complex brackets and quoted texts.
    std::string point;
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (quoted && c == '\\' && i + 1 < list.size()) {
            point += c;
            point += list[++i];
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (!quoted && c == '(') ++depth;
        if (!quoted && c == ')') --depth;
        if (!quoted && depth == 0 && c == ',' && i + 1 < list.size() && list[i + 1] == ' ') {
            dump.points.push_back(point);
            point.clear();
            ++i;
            continue;
        }
        point += c;
    }
    if (!list.empty()) dump.points.push_back(point);
    if (!dump.points.empty() && dump.points.back() == "...") {
        dump.points.pop_back();
        dump.complete = false;
    }
    return true;
}

struct CutRun {
    std::map<std::string, WaveDump> before, after;  // by path
    std::vector<std::string> history;
};

// The sections of each script's run, by the script's tag.
std::map<std::string, CutRun> ParseRun(const std::string& output) {
    std::map<std::string, CutRun> runs;
    std::istringstream in(output);
    std::string line, tag, section;
    WaveDump* last = nullptr;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) {
            std::istringstream words(line.substr(3));
            words >> tag >> section;
            last = nullptr;
            continue;
        }
        if (tag.empty()) continue;
        CutRun& run = runs[tag];
        if (section == "before" || section == "after") {
            std::string path;
            WaveDump dump;
            if (line.rfind("root:", 0) == 0 && ParseWaveLine(line, path, dump)) {
                auto& waves = section == "before" ? run.before : run.after;
                last = &(waves[path] = dump);
            } else if (last != nullptr && line.rfind("  ", 0) == 0) {
                last->scaling += line;
            }
        } else if (section == "history" && line.rfind("| ", 0) == 0) {
            run.history.push_back(line.substr(2));
        }
    }
    return runs;
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind(':') + 1); }

// The wave holds the leading rows of the whole file's wave: the same type,
// scaling and further sizes, no more rows, and the same value at every point
// both lists show.
bool HoldsLeadingRows(const WaveDump& part, const WaveDump& whole) {
    if (part.type != whole.type || part.scaling != whole.scaling || part.sizes.size() != whole.sizes.size())
        return false;
    if (part.sizes.empty() || part.sizes[0] > whole.sizes[0]) return false;
    for (size_t d = 1; d < part.sizes.size(); ++d)
        if (part.sizes[d] != whole.sizes[d]) return false;
    const long rows = part.sizes[0];
    if (rows == 0) return true;
    for (size_t k = 0; k < part.points.size(); ++k) {
        const size_t at = size_t(long(k) % rows + whole.sizes[0] * (long(k) / rows));
        if (at < whole.points.size() && part.points[k] != whole.points[at]) return false;
    }
    return true;
}

bool SameWave(const WaveDump& a, const WaveDump& b) {
    return a.type == b.type && a.sizes == b.sizes && a.points == b.points && a.complete == b.complete &&
           a.scaling == b.scaling;
}

std::set<std::string> ReportedLoaded(const std::vector<std::string>& history, const std::string& pattern) {
    std::set<std::string> names;
    const std::regex line(pattern);
    for (const std::string& text : history) {
        std::smatch match;
        if (!std::regex_search(text, match, line)) continue;
        std::stringstream list(match[1].str());
        for (std::string name; std::getline(list, name, ';');) {
            std::stringstream parts(name);
            for (std::string part; std::getline(parts, part, ',');) {
                part.erase(0, part.find_first_not_of(' '));
                part.erase(part.find_last_not_of(' ') + 1);
                if (!part.empty()) names.insert(part);
            }
        }
    }
    return names;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string RunStandin(const std::string& arguments, int& status) {
    const std::string command =
        std::string(ORVIK_STANDIN) + " --plugins " + ORVIK_PLUGIN_DIR + " " + arguments + " 2>&1";
    std::string text;
    status = -1;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    const int end = pclose(pipe);
    status = WIFEXITED(end) ? WEXITSTATUS(end) : -1;
    return text;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TruncatedLoads, EveryWaveHoldsItsOldDataOrDataTheFileHoldsAndTheHistorySaysWhich) {
    ScratchDrive scratch('Q');
    const std::vector<Row>& rows = Rows();
    std::string scripts;
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const std::string whole = "whole" + std::to_string(r);
        for (const char* file : row.files)
            scratch.Write(whole + "/" + fs::path(file).filename().string(),
                          ReadBytes(fs::path(ORVIK_SOURCE_DIR) / file));
        for (size_t c = 0; c < row.cuts.size(); ++c) {
            const Cut& cut = row.cuts[c];
            const std::string tag = std::to_string(r) + "." + std::to_string(c);
            const std::string folder = "cut" + tag;
            for (size_t f = 0; f < row.files.size(); ++f) {
                const std::string name = fs::path(row.files[f]).filename().string();
                std::string bytes = scratch.Read(whole + "/" + name);
                if (f == 0) {
                    ASSERT_LT(cut.bytes, long(bytes.size())) << row.files[f] << " is no longer than the cut";
                    bytes.resize(size_t(cut.bytes));
                }
                scratch.Write(folder + "/" + name, bytes);
            }
            std::string script = "@map-drive D " + scratch.Native(whole) + "\n@map-drive E " +
                                 scratch.Native(folder) + "\n@load " + row.loader + "\n" + row.setup + "\n" +
                                 Replace(row.load, "@:", "D:") + "\n@say \"== " + tag + " before\"\n@dump-waves\n" +
                                 "@say \"== " + tag + " cut\"\n@clear-history\n" + Replace(row.load, "@:", "E:") +
                                 "\n@expect-result " + std::to_string(cut.result) + "\n";
            if (cut.result != 0 && row.countVariable[0] != '\0')
                script += "@expect-variable " + std::string(row.countVariable) + " 0\n";
            script += "@say \"== " + tag + " after\"\n@dump-waves\n@say \"== " + tag + " history\"\n@dump-history\n";
            scratch.Write("s" + tag + ".orvik", script);
            scripts += " " + scratch.Native("s" + tag + ".orvik");
        }
    }
    int status = -1;
    const std::string output = RunStandin(scripts, status);
    const std::map<std::string, CutRun> runs = ParseRun(output);

    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        for (size_t c = 0; c < row.cuts.size(); ++c) {
            const Cut& cut = row.cuts[c];
            const std::string tag = std::to_string(r) + "." + std::to_string(c);
            SCOPED_TRACE(std::string(row.files[0]) + " cut to " + std::to_string(cut.bytes) + " bytes (script s" +
                         tag + ")");
            const std::string script = scratch.Native("s" + tag + ".orvik");
            if (output.find(script + ": ok\n") == std::string::npos) {
                // The runner names the line that stopped the script and why.
                const size_t at = output.find(script + ":");
                ADD_FAILURE() << "the script stopped: "
                              << (at == std::string::npos ? output : output.substr(at, output.find('\n', at) - at));
                continue;
            }
            const CutRun& run = runs.at(tag);
            ASSERT_FALSE(run.before.empty()) << "the whole file made no wave";

            const std::set<std::string> reported = ReportedLoaded(run.history, row.loadedLine);
            EXPECT_EQ(reported, std::set<std::string>(cut.loaded.begin(), cut.loaded.end()));
            for (const auto& [path, old] : run.before) {
                auto now = run.after.find(path);
                if (now == run.after.end()) {
                    ADD_FAILURE() << path << " is gone";
                    continue;
                }
                if (SameWave(now->second, old)) continue;
                EXPECT_TRUE(reported.count(NameOf(path))) << path << " changed, yet the history does not report it";
                EXPECT_TRUE(HoldsLeadingRows(now->second, old)) << path << " holds data the file does not hold";
            }
            for (const auto& [path, made] : run.after) {
                if (run.before.count(path)) continue;
                EXPECT_TRUE(reported.count(NameOf(path))) << path << " was made, yet the history does not report it";
                bool fromFile = false;
                for (const auto& [wholePath, whole] : run.before) fromFile = fromFile || HoldsLeadingRows(made, whole);
                EXPECT_TRUE(fromFile) << path << " holds data the file does not hold";
            }
            for (const std::string& name : reported)
                EXPECT_TRUE(run.after.count("root:" + name)) << name << " is reported loaded but is no wave";
        }
    }
    EXPECT_EQ(status, 0) << "a script failed";
}

}  // namespace
