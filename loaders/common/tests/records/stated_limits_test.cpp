// The limits a file states, swept over every loader an independent reader
// checks: each count and size field of the readers' own tables (a used
// range, a row's columns, an index's rows, a chunk's or a matrix's size, an
// image's dimensions and strip counts) is moved so that the data the file
// holds lies one past it and far past it: a count or an end made one and
// many smaller, a first row or column made one and many larger. Each copy is
// loaded through the script runner in this process and read by the
// independent reader of its kind (python3-xlrd, sox, scipy.io, Pillow:
// independent_readers.py). A load that answers 0 must give what the reader
// gives (the reader's arrays, or, where the reader refuses the copy, the
// whole file's), or say in a line of its own what it left out; a load may
// also end with a code. The sample of CI moves each field of each record
// layout in its first record; ORVIK_WHOLE_SWEEP=1 moves every record's.
//
// Also here: Sonelsave appending to a file cut inside a frame, whose data
// chunk is still the last chunk of the file.
#include "record_sites.h"
#include "record_sweep.h"

#include <file_bytes.h>

#include <script.h>
#include <sweep.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using record_sweep::FieldSite;

// What a reader or a loader gives: its arrays by key, each value as text;
// empty values at both ends of an array dropped, and arrays left empty
// dropped, so that a reader's sheet from row 1 meets a load from its first
// used row.
using Arrays = std::map<std::string, std::vector<std::string>>;

void Tidy(Arrays& arrays) {
    for (auto it = arrays.begin(); it != arrays.end();) {
        std::vector<std::string>& v = it->second;
        while (!v.empty() && v.back().empty()) v.pop_back();
        size_t first = 0;
        while (first < v.size() && v[first].empty()) ++first;
        v.erase(v.begin(), v.begin() + std::ptrdiff_t(first));
        it = v.empty() ? arrays.erase(it) : std::next(it);
    }
}

std::string Number(double v) {
    if (std::isnan(v)) return "nan";
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string Escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

struct Reading {
    bool failed = false;
    Arrays arrays;
};

// The reader's view of each file, by file name.
std::map<std::string, Reading> ReadIndependently(const std::string& kind, const std::vector<std::string>& paths) {
    std::string command = std::string("/usr/bin/python3 '") + ORVIK_SOURCE_DIR +
                          "/loaders/common/tests/records/independent_readers.py' " + kind;
    for (const std::string& p : paths) command += " '" + p + "'";
    std::map<std::string, Reading> readings;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return readings;
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    pclose(pipe);
    std::istringstream in(output);
    std::string line, file;
    while (std::getline(in, line)) {
        if (line.rfind("FILE ", 0) == 0) {
            file = line.substr(5);
            readings[file] = {};
        } else if (line.rfind("FAILED", 0) == 0) {
            readings[file].failed = true;
        } else if (line.rfind("ARRAY ", 0) == 0) {
            std::istringstream words(line.substr(6));
            std::string key;
            size_t count = 0;
            words >> key >> count;
            std::vector<std::string>& values = readings[file].arrays[key];
            for (size_t k = 0; k < count && std::getline(in, line); ++k) values.push_back(line);
        }
    }
    for (auto& [name, reading] : readings) Tidy(reading.arrays);
    return readings;
}

struct Limits {
    const char* kind;  // the plug-in as @load names it, and the reader's kind
    std::string command;  // loads "X:FILE"
    std::function<std::vector<FieldSite>(const std::string&, const std::vector<uint8_t>&)> locate;
    // The load's arrays, from the waves it made.
    std::function<Arrays(standin::Host&)> arrays;
    // A history line that reports a wave loaded (not a notice).
    std::regex loadedLine;
};

Arrays ColumnTexts(standin::Host& host) {
    Arrays arrays;
    for (const auto& wave : host.RootFolder().Waves()) {
        if (wave->Name().rfind("Column", 0) != 0) continue;
        std::vector<std::string>& v = arrays[wave->Name().substr(6)];
        for (const std::string& t : wave->Texts()) v.push_back(Escaped(t));
    }
    return arrays;
}

Arrays WaveNumbers(standin::Host& host, const std::string& onlyName, const std::string& key) {
    Arrays arrays;
    for (const auto& wave : host.RootFolder().Waves()) {
        if (!onlyName.empty() && wave->Name() != onlyName) continue;
        std::vector<std::string>& v = arrays[key.empty() ? wave->Name() : key];
        for (double x : wave->Values()) v.push_back(Number(x));
    }
    return arrays;
}

struct Outcome {
    int32_t result = 0;
    std::vector<std::string> history;
    Arrays arrays;
};

class LimitsSweep {
public:
    explicit LimitsSweep(Limits limits) : limits_(std::move(limits)) {
        standin::TheHost().Reset();
        std::string failure;
        EXPECT_TRUE(runner_.RunTextCapturingFailure(
            "@map-drive X " + scratch_.path() + "\n@load " + limits_.kind + "\n", "setup", &failure))
            << failure;
    }
    ~LimitsSweep() {
        standin::TheHost().Reset();
        standin::win32::UnmapDrives();
    }

    Outcome Load(const std::string& name) {
        standin::Host& host = runner_.host();
        host.NewExperiment();
        host.ClearHistory();
        out_.str("");
        std::string failure;
        runner_.lastResult = 0;
        {
            standin::sweep::Watchdog watchdog(name);
            runner_.RunTextCapturingFailure(limits_.command + " \"X:" + name + "\"\n", "case", &failure);
        }
        Outcome o;
        o.result = runner_.lastResult;
        o.history = host.HistoryLines();
        o.arrays = limits_.arrays(host);
        Tidy(o.arrays);
        return o;
    }

    // Every limit of the file's records moved one and far past its data.
    void Run(const std::string& fixture) {
        const std::string name = fs::path(fixture).filename().string();
        const std::vector<uint8_t> good = loaders_test::ReadAll(std::string(ORVIK_SOURCE_DIR) + "/" + fixture);
        ASSERT_FALSE(good.empty()) << fixture;
        struct Case {
            std::string file, what;
            const char* field = "";
        };
        std::vector<Case> cases;
        loaders_test::WriteAll(scratch_ / name, good);
        cases.push_back({name, "the whole file"});
        std::set<std::string> sampled;
        for (const FieldSite& site : limits_.locate(name, good)) {
            if (site.field.role != FieldRole::Count) continue;
            if (!standin::sweep::WholeSweep() && !sampled.insert(site.record + "/" + site.field.name).second) continue;
            const size_t width = FieldWidth(site.field.type);
            uint64_t value = 0;
            for (size_t k = 0; k < width; ++k)
                value |= uint64_t(good[site.at + k]) << (8 * (site.bigEndian ? width - 1 - k : k));
            const bool first = std::string(site.field.name).rfind("first", 0) == 0;
            const uint64_t most = width >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * width)) - 1;
            std::vector<uint64_t> moved;
            if (first) {
                for (uint64_t by : {uint64_t(1), uint64_t(16)})
                    if (value + by <= most) moved.push_back(value + by);
            } else if (value > 0) {
                moved.push_back(value - 1);
                if (value / 4 + 1 < value) moved.push_back(value / 4);
            }
            for (uint64_t v : moved) {
                std::vector<uint8_t> bytes = good;
                record_sweep::Store(bytes, site, {v, ""});
                const std::string copy = std::to_string(cases.size()) + "_" + name;
                loaders_test::WriteAll(scratch_ / copy, bytes);
                cases.push_back({copy,
                                 site.record + " " + site.instance + ", " + site.field.name + " " +
                                     std::to_string(value) + " -> " + std::to_string(v),
                                 site.field.name});
            }
        }
        std::vector<std::string> paths;
        for (const Case& c : cases) paths.push_back(scratch_ / c.file);
        const std::map<std::string, Reading> readings = ReadIndependently(limits_.kind, paths);
        ASSERT_EQ(readings.size(), cases.size()) << "the independent reader did not read every copy";

        const Outcome whole = Load(name);
        ASSERT_EQ(whole.result, 0) << fixture;
        ASSERT_FALSE(readings.at(name).failed) << fixture;
        ASSERT_EQ(whole.arrays, readings.at(name).arrays) << fixture << ": the whole file loads otherwise than "
                                                          << limits_.kind << "'s reader reads it";
        const std::set<std::string> wholeLines(whole.history.begin(), whole.history.end());
        for (size_t k = 1; k < cases.size(); ++k) {
            const Case& c = cases[k];
            const Outcome o = Load(c.file);
            if (o.result != 0) continue;  // the load ends with a code
            const Reading& r = readings.at(c.file);
            if (!r.failed && o.arrays == r.arrays) continue;
            if (r.failed && o.arrays == whole.arrays) continue;
            // A record's own length made shorter frames the bytes after it
            // as records of their own: a reader that walks the stream record
            // by record reads those, one that finds its cells by the file's
            // index (Tabrin by DBCELL) still reads every cell the file holds.
            if (std::string(c.field) == "record length" && o.arrays == whole.arrays) continue;
            bool says = false;
            for (const std::string& line : o.history)
                says = says || (!wholeLines.count(line) && !std::regex_search(line, limits_.loadedLine));
            if (says) continue;
            std::string history;
            for (const std::string& line : o.history) history += "\n    | " + line;
            std::string differs;
            for (const auto& [key, values] : r.arrays) {
                auto it = o.arrays.find(key);
                if (it == o.arrays.end()) differs += " " + key + " (missing)";
                else if (it->second != values) {
                    size_t at = 0;
                    while (at < values.size() && at < it->second.size() && values[at] == it->second[at]) ++at;
                    differs += " " + key + " (" + std::to_string(it->second.size()) + " values, the reader " +
                               std::to_string(values.size()) + "; from value " + std::to_string(at) + " on: " +
                               (at < it->second.size() ? it->second[at] : "none") + ", the reader " +
                               (at < values.size() ? values[at] : "none") + ")";
                }
            }
            for (const auto& [key, values] : o.arrays)
                if (!r.arrays.count(key)) differs += " " + key + " (not the reader's)";
            ADD_FAILURE() << fixture << ", " << c.what << ": result 0, and the load is not what "
                          << (r.failed ? "the whole file gives (the reader refuses the copy)" : "the reader reads")
                          << ", and no line says so:" << differs << history;
        }
        std::printf("[ %s ] %s: %zu limits moved\n", limits_.kind, name.c_str(), cases.size() - 1);
    }

private:
    Limits limits_;
    loaders_test::ScratchFolder scratch_{"stated_limits"};
    std::ostringstream out_;
    standin::ScriptRunner runner_{{ORVIK_PLUGIN_DIR}, out_};
};

struct Subject {
    const char* loader;
    const char* fixture;
};

Limits LimitsOf(const std::string& loader, const std::string& fixture) {
    if (loader == "tabrin")
        return {"tabrin", "Tabrin/O/Q/K=1/C=\"T\"", record_sites::BiffSites, ColumnTexts,
                std::regex(R"(^\S+ loaded, )")};
    if (loader == "sonel")
        return {"sonel", "Sonel/O/Q/N=s", record_sites::WaveSites,
                [](standin::Host& h) { return WaveNumbers(h, "s0", "samples"); }, std::regex(R"(^\S+ loaded, )")};
    if (loader == "marvo")
        // Level-4 files by Marvo's own reader (/D=0), not the MAT-file
        // libraries'.
        return {"marvo", fixture.find("/m4-") != std::string::npos ? "Marvo/O/Q/M=1/D=0" : "Marvo/O/Q/M=1", [](const std::string& f, const std::vector<uint8_t>& b) {
                    return f.find("m4-") != std::string::npos ? record_sites::Mat4Sites(f, b)
                                                               : record_sites::Mat5Sites(f, b);
                },
                [](standin::Host& h) { return WaveNumbers(h, "", ""); }, std::regex("^$^")};
    return {"rastin", "ReadTiff/O/Q/N=img", record_sites::TiffSites,
            [](standin::Host& h) { return WaveNumbers(h, "img", "pixels"); }, std::regex("^$^")};
}

std::string SubjectName(const ::testing::TestParamInfo<Subject>& info) {
    std::string name = std::string(info.param.loader) + "_" + fs::path(info.param.fixture).stem().string();
    for (char& c : name)
        if (!std::isalnum(uint8_t(c))) c = '_';
    return name;
}

class StatedLimits : public ::testing::TestWithParam<Subject> {};

TEST_P(StatedLimits, DataPastEachLimitLoadsAsTheReaderReadsItOrIsNamed) {
    LimitsSweep sweep(LimitsOf(GetParam().loader, GetParam().fixture));
    sweep.Run(GetParam().fixture);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StatedLimits,
    ::testing::Values(Subject{"tabrin", "loaders/spreadsheet/tests/fixtures/biff2_demo.xls"},
                      Subject{"tabrin", "examples/data/tabrin_demo.xls"},
                      Subject{"tabrin", "loaders/spreadsheet/tests/fixtures/unicode_libreoffice.xls"},
                      Subject{"sonel", "loaders/sound/tests/fixtures/mono16.wav"},
                      Subject{"sonel", "loaders/sound/tests/fixtures/unsigned8_odd.wav"},
                      Subject{"marvo", "loaders/matrix/tests/fixtures/m4-double.mat"},
                      Subject{"marvo", "loaders/matrix/tests/fixtures/m5-kinds.mat"},
                      Subject{"rastin", "loaders/image/tests/fixtures/grey8-none-B.tif"},
                      Subject{"rastin", "loaders/image/tests/fixtures/grey16-packbits-L-r5.tif"}),
    SubjectName);

// Sonelsave /A onto a 16-bit mono file cut inside its third frame (sox's
// file of two frames and one byte more): the data chunk is the file's last,
// so the samples go after the two whole frames and the sizes agree again,
// as sox reads the file.
TEST(SonelsaveAppend, OntoAFileCutInsideAFrame) {
    standin::TheHost().Reset();
    loaders_test::ScratchFolder scratch("append_cut");
    std::vector<uint8_t> bytes =
        loaders_test::ReadAll(std::string(ORVIK_SOURCE_DIR) + "/loaders/sound/tests/fixtures/mono16.wav");
    ASSERT_GT(bytes.size(), 48u);
    const uint32_t dataAt = 44;  // sox's header
    bytes.resize(dataAt + 5);
    loaders_test::WriteAll(scratch / "cut.wav", bytes);
    std::ostringstream out;
    standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
    std::string failure;
    const bool ok = runner.RunTextCapturingFailure("@map-drive X " + scratch.path() +
                                                       "\n@load sonel\n"
                                                       "Make/N=3/W more = {100, -200, 300}\n"
                                                       "SetScale/P x 0, 0.000125, \"s\", more\n"
                                                       "Sonelsave/Q/A more \"X:cut.wav\"\n"
                                                       "Sonel/Q/N=back \"X:cut.wav\"\n",
                                                   "append", &failure);
    EXPECT_TRUE(ok) << failure << out.str();
    const std::vector<uint8_t> first(bytes.begin() + dataAt, bytes.begin() + dataAt + 4);
    std::vector<std::string> want = {std::to_string(int16_t(first[0] | first[1] << 8)),
                                     std::to_string(int16_t(first[2] | first[3] << 8)), "100", "-200", "300"};
    const std::map<std::string, Reading> sox = ReadIndependently("sonel", {scratch / "cut.wav"});
    ASSERT_TRUE(sox.count("cut.wav"));
    EXPECT_FALSE(sox.at("cut.wav").failed);
    EXPECT_EQ(sox.at("cut.wav").arrays.at("samples"), want);
    const std::vector<uint8_t> after = loaders_test::ReadAll(scratch / "cut.wav");
    EXPECT_EQ(after.size(), dataAt + 10u);
    standin::TheHost().Reset();
    standin::win32::UnmapDrives();
}

}  // namespace
