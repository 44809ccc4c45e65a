// Every loader against damaged copies of its own fixtures: each committed
// fixture of Sonel, Rastin, Tabrin, Marvo, Kedra and Tavrin is cut short at
// a spread of lengths, and has its aligned 16-, 32- and 64-bit fields set in
// turn to extreme values in the file's byte order; each copy is loaded
// through the plug-in in the host stand-in, which must answer an error or
// make a wave, and never crash (the sanitized build also watches every read
// and write).
//
// The mutations of a file are listed in a fixed order and a sample of them
// is taken with a fixed seed, so every run loads the same copies. Each
// loader has a budget of loads shared out among its fixtures: a third of a
// file's share goes to cuts spread over its length, the rest to fields. The
// budget comes from ORVIK_MUTATION_LOADS (a number of loads per loader, or
// "all" for every mutation of every file), else each loader's own default,
// which keeps the six within about three minutes under the sanitizers.
#include <file_bytes.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The least share of any one file.
constexpr size_t kLeastShare = 3;
// Cuts at this many evenly spread lengths, besides the first bytes and the
// last few.
constexpr size_t kSpreadCuts = 24;

// ---- what is being loaded, for a report when it crashes ---------------------------------

char gCurrent[512] = "nothing yet";

void SayCurrent() {
    static const char kHead[] = "\nloader mutation running when the program died: ";
    ssize_t ignored = write(STDERR_FILENO, kHead, sizeof kHead - 1);
    ignored = write(STDERR_FILENO, gCurrent, std::strlen(gCurrent));
    ignored = write(STDERR_FILENO, "\n", 1);
    (void)ignored;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers report the fault, then call this.
void InstallCrashReport() { __sanitizer_set_death_callback(&SayCurrent); }
#else
void OnFatalSignal(int signal) {
    SayCurrent();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void InstallCrashReport() {
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL}) std::signal(s, &OnFatalSignal);
}
#endif

// ---- the mutations ---------------------------------------------------------------------

enum class Order { Little, Big };

struct Mutation {
    size_t cut = 0;        // with width 0: the copy's length
    size_t offset = 0;     // else: where the field starts
    unsigned width = 0;    // 2, 4 or 8 bytes
    uint64_t value = 0;
    const char* what = "";
};

uint64_t DoubleBits(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return bits;
}

struct FieldValue {
    uint64_t value;
    const char* what;
};

const std::vector<FieldValue>& ValuesOfWidth(unsigned width) {
    static const std::vector<FieldValue> w2 = {
        {0, "0"}, {0x7FFF, "0x7FFF"}, {0x8000, "0x8000"}, {0xFFFF, "0xFFFF"}};
    static const std::vector<FieldValue> w4 = {
        {0, "0"},
        {0x7FFFFFFF, "0x7FFFFFFF"},
        {0x80000000, "0x80000000"},
        {0xFFFFFFFF, "0xFFFFFFFF"},
        {0x7FC00000, "float NaN"},
        {0x7F800000, "float +Inf"},
        {0xFF800000, "float -Inf"}};
    static const std::vector<FieldValue> w8 = {
        {0, "0"},
        {DoubleBits(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {DoubleBits(std::numeric_limits<double>::infinity()), "+Inf"},
        {DoubleBits(-std::numeric_limits<double>::infinity()), "-Inf"},
        {DoubleBits(1e300), "1e300"}};
    return width == 2 ? w2 : width == 4 ? w4 : w8;
}

// A fixed pseudo-random sequence (splitmix64), the same on every machine.
uint64_t NextRandom(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t NameSeed(const std::string& name) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The loads one loader may make: its own default, scaled by what one load
// of it costs; the largest size_t for every mutation.
size_t LoaderBudget(size_t loaderDefault) {
    const char* setting = std::getenv("ORVIK_MUTATION_LOADS");
    if (setting == nullptr || *setting == '\0') return loaderDefault;
    if (std::strcmp(setting, "all") == 0) return std::numeric_limits<size_t>::max();
    return size_t(std::strtoull(setting, nullptr, 10));
}

// `share` mutations of a file of `size` bytes (all of them for the largest
// size_t): evenly chosen cuts, then fields drawn with a seed of the name.
std::vector<Mutation> MutationsOf(const std::string& name, size_t size, size_t share) {
    constexpr size_t kAll = std::numeric_limits<size_t>::max();
    // Cuts: every length of the first 16 bytes, an even spread, and the
    // last bytes.
    std::vector<size_t> cuts;
    for (size_t n = 0; n < std::min<size_t>(size, 16); ++n) cuts.push_back(n);
    for (size_t k = 1; k < kSpreadCuts; ++k) cuts.push_back(size * k / kSpreadCuts);
    for (size_t back : {1, 2, 3, 4, 8})
        if (size > back) cuts.push_back(size - back);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    while (!cuts.empty() && cuts.back() >= size) cuts.pop_back();

    std::vector<Mutation> out;
    const size_t cutShare = share == kAll ? cuts.size() : std::min(cuts.size(), (share + 2) / 3);
    for (size_t i = 0; i < cutShare; ++i) out.push_back({cuts[i * cuts.size() / cutShare], 0, 0, 0, "cut"});

    std::vector<Mutation> fields;
    for (unsigned width : {2u, 4u, 8u})
        for (size_t at = 0; at + width <= size; at += width)
            for (const FieldValue& v : ValuesOfWidth(width)) fields.push_back({0, at, width, v.value, v.what});
    const size_t wanted = std::min(share == kAll ? fields.size() : share - cutShare, fields.size());
    uint64_t state = NameSeed(name);
    for (size_t i = 0; i < wanted; ++i) {
        size_t j = i + size_t(NextRandom(state) % uint64_t(fields.size() - i));
        std::swap(fields[i], fields[j]);
        out.push_back(fields[i]);
    }
    return out;
}

std::vector<uint8_t> Apply(const std::vector<uint8_t>& bytes, const Mutation& m, Order order) {
    if (m.width == 0) return {bytes.begin(), bytes.begin() + std::ptrdiff_t(m.cut)};
    std::vector<uint8_t> out = bytes;
    for (unsigned k = 0; k < m.width; ++k) {
        const unsigned shift = 8 * (order == Order::Little ? k : m.width - 1 - k);
        out[m.offset + k] = uint8_t(m.value >> shift);
    }
    return out;
}

std::string Describe(const std::string& file, const Mutation& m) {
    char text[256];
    if (m.width == 0)
        std::snprintf(text, sizeof text, "%s cut to %zu bytes", file.c_str(), m.cut);
    else
        std::snprintf(text, sizeof text, "%s with the %u-byte field at %zu set to %s", file.c_str(), m.width,
                      m.offset, m.what);
    return text;
}

// The byte order of the file's numbers, from its own marks where it has
// them, else from its name.
Order OrderOf(const std::string& path, const std::vector<uint8_t>& b) {
    auto starts = [&](std::initializer_list<uint8_t> head) {
        return b.size() >= head.size() && std::equal(head.begin(), head.end(), b.begin());
    };
    if (starts({'I', 'I'}) || starts({'R', 'I', 'F', 'F'}) || starts({0xD0, 0xCF, 0x11, 0xE0}) ||
        starts({0x95, 0x6A, 0xA6, 0x59}) || starts({'e', 'e', 'r', 'T'}))
        return Order::Little;
    if (starts({'M', 'M'}) || starts({0x59, 0xA6, 0x6A, 0x95}) || starts({'T', 'r', 'e', 'e'}))
        return Order::Big;
    if (b.size() >= 128 && b[126] == 'M' && b[127] == 'I') return Order::Big;
    if (b.size() >= 128 && b[126] == 'I' && b[127] == 'M') return Order::Little;
    if (path.find("BE/") != std::string::npos || path.find("-be") != std::string::npos) return Order::Big;
    return Order::Little;
}

// ---- the loaders -----------------------------------------------------------------------

// One subject: the files a load reads (copied beside each other), which of
// them is damaged, and the commands that load it (taken in turn, one per
// copy); "%s" in a command stands for the Windows path of `load`.
struct Subject {
    std::vector<std::string> files;  // full paths of the fixtures to copy
    std::string damaged;             // full path of the one to damage
    std::string load;                // name of the copy the command names
    std::vector<std::string> commands;
};

struct Tally {
    size_t loads = 0, errors = 0, waves = 0, explained = 0, neither = 0;
    std::vector<std::string> silent;  // the first few that answered 0 and made nothing
};

std::string SourcePath(const std::string& relative) { return std::string(ORVIK_SOURCE_DIR) + "/" + relative; }

std::vector<std::string> FilesIn(const std::string& relative, std::initializer_list<const char*> extensions) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(SourcePath(relative))) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        for (const char* e : extensions)
            if (ext == e) out.push_back(entry.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string Format(const std::string& command, const std::string& path) {
    std::string out = command;
    size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, path);
    return out;
}

class LoaderMutation : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallCrashReport(); }
    void SetUp() override {
        standin::TheHost().Reset();
        standin::win32::UnmapDrives();
    }
    void TearDown() override {
        standin::TheHost().Reset();
        standin::win32::UnmapDrives();
    }

    // Loads every sampled mutation of every subject; the tally of outcomes.
    // `explained`, when given, tells an answer of 0 without a wave that the
    // loader's own rules give and report (Rastin's TIFF reading error line,
    // Marvo's counts of a file that held no matrix for a wave).
    Tally Run(const std::string& plugin, size_t loads, const std::vector<Subject>& subjects,
              const std::function<bool(standin::Host&)>& explained = nullptr) {
        Tally tally;
        loaders_test::ScratchFolder scratch("loader_mutation");
        EXPECT_FALSE(scratch.path().empty());
        standin::win32::MapDrive('M', scratch.path());
        // The plug-in stays loaded for every load, as in a host that loads
        // file after file; a new experiment between loads empties the host.
        standin::Host& host = standin::TheHost();
        host.Load(plugin, ORVIK_PLUGIN_DIR);
        size_t turn = 0;
        const size_t budget = LoaderBudget(loads);
        const size_t share = budget == std::numeric_limits<size_t>::max()
                                 ? budget
                                 : std::max(kLeastShare, budget / std::max<size_t>(subjects.size(), 1));
        for (const Subject& s : subjects) {
            for (const std::string& f : s.files) fs::copy_file(f, scratch / fs::path(f).filename().string(),
                                                               fs::copy_options::overwrite_existing);
            const std::string damagedName = fs::path(s.damaged).filename().string();
            const std::vector<uint8_t> good = loaders_test::ReadAll(s.damaged);
            const Order order = OrderOf(s.damaged, good);
            const std::string shortName =
                fs::path(s.damaged).parent_path().filename().string() + "/" + damagedName;
            for (const Mutation& m : MutationsOf(shortName, good.size(), share)) {
                loaders_test::WriteAll(scratch / damagedName, Apply(good, m, order));
                const std::string command = Format(s.commands[turn++ % s.commands.size()], "M:\\\\" + s.load);
                const std::string what = Describe(shortName, m) + ": " + command;
                std::snprintf(gCurrent, sizeof gCurrent, "%s", what.c_str());
                host.NewExperiment();
                host.ClearHistory();
                host.ClearRequestLog();
                const standin::CommandOutcome outcome = host.Execute(command);
                ++tally.loads;
                const bool made = !host.CurrentFolder().Waves().empty();
                if (outcome.code != 0) ++tally.errors;
                if (made) ++tally.waves;
                if (outcome.code == 0 && !made) {
                    if (explained && explained(host)) {
                        ++tally.explained;
                    } else {
                        ++tally.neither;
                        if (tally.silent.size() < 10) tally.silent.push_back(what);
                    }
                }
            }
            loaders_test::WriteAll(scratch / damagedName, good);
        }
        std::printf("[ %s ] %zu loads: %zu errors, %zu with waves, %zu explained, %zu neither\n", plugin.c_str(),
                    tally.loads, tally.errors, tally.waves, tally.explained, tally.neither);
        return tally;
    }

    static void ExpectErrorOrWave(const Tally& t) {
        EXPECT_GT(t.loads, 0u);
        EXPECT_EQ(t.neither, 0u) << "loads that answered 0 and made nothing, the first: "
                                 << (t.silent.empty() ? std::string() : t.silent.front());
        for (const std::string& s : t.silent) ADD_FAILURE() << s;
    }
};

TEST_F(LoaderMutation, Sonel) {
    std::vector<Subject> subjects;
    for (const std::string& f : FilesIn("loaders/sound/tests/fixtures", {".wav"}))
        subjects.push_back({{f}, f, fs::path(f).filename().string(), {"Sonel/O/Q \"%s\""}});
    ExpectErrorOrWave(Run("sonel", 360, subjects));
}

TEST_F(LoaderMutation, Rastin) {
    std::vector<Subject> subjects;
    for (const std::string& f : FilesIn("loaders/image/tests/fixtures", {".tif"}))
        subjects.push_back({{f}, f, fs::path(f).filename().string(), {"ReadTiff/Q \"%s\""}});
    for (const std::string& f : FilesIn("loaders/image/tests/fixtures", {".ras"}))
        subjects.push_back({{f}, f, fs::path(f).filename().string(), {"ReadSunRaster/Q \"%s\""}});
    // A TIFF image without a wave layout answers 0 with its reading error.
    ExpectErrorOrWave(Run("rastin", 468, subjects, [](standin::Host& host) {
        return host.HistoryText().find("TIFF Reading Error") != std::string::npos;
    }));
}

TEST_F(LoaderMutation, Tabrin) {
    std::vector<Subject> subjects;
    for (const std::string& f : FilesIn("loaders/spreadsheet/tests/fixtures", {".xls"}))
        subjects.push_back({{f}, f, fs::path(f).filename().string(),
                            {"Tabrin/O/Q/W=1 \"%s\"", "Tabrin/O/Q/C=2/V=0 \"%s\""}});
    // A range whose every column holds fewer points than the minimum (a
    // damaged row number can end the cells at once): Tabrin makes the
    // columns' waves, discards each again as too short and reports V_flag 0
    // (and, without /Q, a "not loaded" line for each).
    ExpectErrorOrWave(Run("tabrin", 144, subjects, [](standin::Host& host) {
        constexpr int kCreateWave = 42, kDeleteWave = 44;
        int made = 0, discarded = 0;
        for (const standin::RequestLogEntry& request : host.RequestLog()) {
            if (request.result != 0) continue;
            made += request.code == kCreateWave;
            discarded += request.code == kDeleteWave;
        }
        return made > 0 && discarded == made;
    }));
}

TEST_F(LoaderMutation, Marvo) {
    std::vector<Subject> subjects;
    for (const std::string& f : FilesIn("loaders/matrix/tests/fixtures", {".mat"})) {
        const bool level4 = fs::path(f).filename().string().rfind("m4-", 0) == 0;
        const std::string reader = level4 ? "/D=0" : "/S=3";
        subjects.push_back({{f}, f, fs::path(f).filename().string(),
                            {"Marvo/O/Q" + reader + " \"%s\"", "Marvo/O/Q/M=2" + reader + " \"%s\""}});
    }
    // A level-4 file shorter than a header holds no matrix; a level-5 file
    // may hold variables only. Marvo reports its counts either way.
    ExpectErrorOrWave(Run("marvo", 360, subjects, [](standin::Host& host) {
        return host.CurrentFolder().FindVariable("V1_Flag") != nullptr;
    }));
}

TEST_F(LoaderMutation, Kedra) {
    std::vector<Subject> subjects;
    for (const char* magic : {"Tree", "eerT"}) {
        const std::string dir = std::string("loaders/pulse/tests/fixtures/") + magic + "/data";
        const std::vector<std::string> files = FilesIn(dir, {".pgf", ".pul", ".dat"});
        for (const std::string& f : files)
            subjects.push_back({files, f, "exp1.dat", {"Kedra/O/G/I/L/S/F/T \"%s\"", "Kedra/O/P/I/A=1/B=2 \"%s\""}});
    }
    ExpectErrorOrWave(Run("kedra", 216, subjects));
}

TEST_F(LoaderMutation, Tavrin) {
    std::vector<Subject> subjects;
    for (const char* variant : {"TreeBE", "TreeLE", "eerTBE", "eerTLE"}) {
        const std::string dir = std::string("loaders/chart/tests/fixtures/") + variant;
        const std::vector<std::string> files = FilesIn(dir, {".tree", ".grp"});
        for (const std::string& f : files)
            subjects.push_back({files, f, "run1.tree", {"Tavrin/O/P/H/L/A \"%s\"", "Tavrin/O/G=2 \"%s\""}});
    }
    ExpectErrorOrWave(Run("tavrin", 288, subjects));
}

}  // namespace
