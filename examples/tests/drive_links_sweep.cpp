// Symbolic links inside a mapped drive's folder, given to every way a script
// or a dialog hands a plug-in or the host a file to read or write: each
// operation of every plug-in that takes a file (the operations of each
// plug-in are its own list, read from it: one that takes a file and is in no
// route below fails the sweep until it is), the file dialogs that answer a
// name, the menus of the acquisition plug-ins that send, receive, export and
// import files, and the host's experiments and file function.
//
// Drive D holds the file in a folder of its own (real\file.x) and, in other
// folders, links of the same leaf name: to it (relative and absolute), to
// its folder, to a good copy of the file beside the drive (relative and
// absolute), to that folder, and a dangling one that would create a file
// beside the drive. A name through a link inside the drive does what the
// real name does; a name whose link leads out of it is a name outside every
// drive: a read finds nothing there (the copy outside would give the real
// name's outcome), a write writes nothing anywhere, and beside the drive
// every file stays as it was. Some names are tried with the drive mapped to
// a link to its folder, where the real path of a file differs from the
// drive's folder as mapped.
//
// A route that writes is given a file the user made read-only too: it is
// refused as a name whose link leads out of the drive is.
//
// The race: each route runs again and again on a name whose folder another
// thread keeps exchanging with a link to the folder beside the drive (both
// names always there); the kernel's file events on that folder show every
// file of it that is opened or changed, and none may be.
#include <script.h>

#include <standin/host.h>
#include <standin/win32.h>
#include <standin/win32_user.h>

#include <gtest/gtest.h>


#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file a route starts from: a file of the source tree, or literal bytes.
struct Fixture {
    std::string leaf;  // its name on the drive
    std::string source = "";
    std::string bytes = "";
};

struct Route {
    const char* name;
    // The plug-in's operations that take their file through this route.
    std::vector<const char*> operations;
    // Reads: the files it reads, the first the one named. Writes: the one
    // it writes, holding junk beforehand.
    std::vector<Fixture> files;
    bool writes;
    // Script lines: {name} is the file's Windows path as a string literal,
    // {path} the same path as a directive's word.
    std::string script;
    // A write the route refuses ends with a result other than 0.
    bool refusalFails = false;
};

const std::string kJunk = "not written\n";

std::string Source(const std::string& relative) { return std::string(ORVIK_SOURCE_DIR) + "/" + relative; }

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Bytes as a string of the script language.
std::string Literal(const std::string& bytes) {
    std::string text = "\"";
    for (char c : bytes) {
        if (c == '\n') text += "\\n";
        else if (c == '\r') text += "\\r";
        else if (c == '"' || c == '\\') text += std::string("\\") + c;
        else text += c;
    }
    return text + "\"";
}

std::vector<Route> Routes() {
    const std::string setupWave = "Make/N=8/W w = p * 1000 - 3000\nSetScale/P x 0, 0.000125, \"s\", w\n";
    const std::string plot = "Make/N=(8,6) bump = p * q\nCreateVelmar/N=linked\nModifyVelmar srcWave=bump\n@idle\n";
    const std::string gpib = "@gpib-device 5 \"MEAS?\" \"1.5,2.5\\n\"\n@load busmo\nVariable ud\n"
                             "NI488 IBDEV 0, 5, 0, 13, 1, 0, ud\n";
    const std::string terminal = "@serial-map COM1 scripted\n@load srx\n@menu SRX \"Open SRX Window\"\n"
                                 "@menu SRX \"Terminal Port\" COM1\n";
    const std::string acqor = "@load acqor\n@idle\n";
    const std::string setup = ReadAll(Source("examples/data/srx/setup.txt"));
    return {
        {"Sonel", {"Sonel"}, {{"file.wav", "examples/data/sonel/tone.wav"}}, false,
         "@load sonel\nSonel/Q/N=s {name}"},
        {"Sonel's open-file dialog", {"Sonel"}, {{"file.wav", "examples/data/sonel/tone.wav"}}, false,
         "@load sonel\n@answer-open-file {path}\nSonel/I/Q/N=s"},
        {"Sonelsave", {"Sonelsave"}, {{"file.wav"}}, true, "@load sonel\n" + setupWave + "Sonelsave/O w {name}",
         true},
        {"Sonelsave's save-file dialog", {"Sonelsave"}, {{"file.wav"}}, true,
         "@load sonel\n" + setupWave + "@answer-save-file {path}\nSonelsave/I/O w", true},
        {"ReadTiff", {"ReadTiff"}, {{"file.tif", "loaders/image/tests/fixtures/multi4-none-B.tif"}}, false,
         "@load rastin\nReadTiff/N=img {name}"},
        {"ReadSunRaster", {"ReadSunRaster"}, {{"file.ras", "examples/data/rastin/ramp.ras"}}, false,
         "@load rastin\nReadSunRaster/N=img {name}"},
        {"Tabrin", {"Tabrin"}, {{"file.xls", "examples/data/tabrin_demo.xls"}}, false,
         "@load tabrin\nTabrin/O/Q {name}"},
        {"Marvo, level 4", {"Marvo"}, {{"file.mat", "loaders/matrix/tests/fixtures/m4-kinds.mat"}}, false,
         "@load marvo\nMarvo/O {name}"},
        {"Marvo, level 5", {"Marvo"}, {{"file.mat", "loaders/matrix/tests/fixtures/m5-kinds.mat"}}, false,
         "@load marvo\nMarvo/O {name}"},
        {"Kedra", {"Kedra"},
         {{"exp1.dat", "loaders/pulse/tests/fixtures/eerT/data/exp1.dat"},
          {"exp1.pgf", "loaders/pulse/tests/fixtures/eerT/data/exp1.pgf"},
          {"exp1.pul", "loaders/pulse/tests/fixtures/eerT/data/exp1.pul"}},
         false, "@load kedra\nKedra/G/A=1/B=3 {name}"},
        {"Tavrin", {"Tavrin"},
         {{"run1.tree", "loaders/chart/tests/fixtures/eerTLE/run1.tree"},
          {"run1.grp", "loaders/chart/tests/fixtures/eerTLE/run1.grp"}},
         false, "@load tavrin\nTavrin/A {name}"},
        {"ExportVelmar, a PNG picture", {"ExportVelmar"}, {{"file.png"}}, true,
         "@load dalvex\n" + plot + "ExportVelmar/O destination=4, fileName={name}", true},
        {"ExportVelmar, a TIFF file", {"ExportVelmar"}, {{"file.tif"}}, true,
         "@load dalvex\n" + plot + "ExportVelmar/O destination=3, fileName={name}", true},
        {"ExportVelmar's save-file dialog", {"ExportVelmar"}, {{"file.png"}}, true,
         "@load dalvex\n" + plot + "@answer-save-file {path}\nExportVelmar/I/O destination=4, fileName=\"file.png\"",
         true},
        {"NI488 IBRDF", {"NI488"}, {{"file.txt"}}, true,
         gpib + "NI488 IBWRT ud, \"MEAS?\\n\", 6 IBRDF ud, {name}"},
        {"NI488 IBWRTF", {"NI488"}, {{"file.txt", "", "MEAS?\n"}}, false,
         gpib + "NI488 IBWRTF ud, {name}\nString/G s\nNI488 IBRD ud, s, 64"},
        {"SRX's Send File...", {}, {{"file.txt", "examples/data/srx/setup.txt"}}, false,
         terminal + "@answer-open-file {path}\n@menu SRX \"Send File...\"\n@idle 3\n@serial-expect COM1 " +
             Literal(setup)},
        {"SRX's Receive File...", {}, {{"file.txt"}}, true,
         terminal + "@answer-save-file {path}\n@menu SRX \"Receive File...\"\n@serial-feed COM1 \"abc\\n\"\n@idle\n"
                    "@unload srx"},
        {"Acqor's configurations loaded from a file", {},
         {{"file.txt", "examples/data/acqor/demo_configurations.txt"}}, false,
         acqor + "@answer-dialog 1201 click 68 click 2\n@answer-dialog 1206 click 8 click 9\n"
                 "@answer-open-file {path}\n@menu Misc \"Configure Acqor...\""},
        {"Acqor's configurations saved to a file", {}, {{"file.txt"}}, true,
         acqor + "@daq-configuration Lab \"fAcqor_BoardReset(1)\"\n@answer-dialog 1201 click 68 click 2\n@answer-dialog 1206 click 7 click 9\n"
                 "@answer-save-file {path}\n@menu Misc \"Configure Acqor...\""},
        {"an experiment loaded", {}, {{"file.oexp", "examples/tests/fixtures/kept.oexp"}}, false,
         "@load-experiment {path}"},
        {"an experiment saved", {}, {{"file.oexp"}}, true, "Variable/G V_kept = 7\n@save-experiment {path}",
         true},
        {"the host's FileBytes", {}, {{"file.wav", "examples/data/sonel/tone.wav"}}, false,
         "String/G fb = FileBytes({name})"},
    };
}

// The operations that take no file.
const std::set<std::string> kTakesNoFile = {
    // Dalvex: plot windows and printing (pages go to the print manager).
    "CreateVelmar", "ModifyVelmar", "GetVelmar", "PrintVelmar",
    // SRX: serial ports; its files come through its menus, above.
    "SRX", "SRXRead", "SRXWrite", "SRXReadWave", "SRXWriteWave", "SRXReadBinary", "SRXWriteBinary",
    "SRXReadBinaryWave", "SRXWriteBinaryWave", "SRXReadHex", "SRXWriteHex", "SRXReadHexWave", "SRXWriteHexWave",
    "SRXGetStatus", "SRXOpenPort", "SRXClosePort", "SRXTerminalPort", "SRXOperationsPort", "SRXGetPortList",
    // Busmo: instruments (its files go through NI488, above).
    "GPIB", "GPIBRead", "GPIBWrite", "GPIBReadWave", "GPIBWriteWave", "GPIBReadBinary", "GPIBWriteBinary",
    "GPIBReadBinaryWave", "GPIBWriteBinaryWave",
    // Fotrel: FILE= only names the file a recording would go to; nothing
    // opens it. Acqor's files come through its dialogs, above.
    "Fotrel", "Grabber", "Acqor_Test",
};

// The places a name leads to, each a folder of the drive holding a link of
// the file's leaf name (or a link to a folder holding the file). Some are
// reached with the drive mapped to a link to its folder: the real path of a
// file the links lead to then differs from the path of the drive's folder
// as mapped, and only a check against the folder itself keeps them inside.
struct Place {
    const char* folder;
    bool inside;       // the link leads to the file on the drive
    bool linkedDrive;  // the drive is mapped to a link to its folder
};
constexpr Place kPlaces[] = {
    {"inlinks", true, true},    {"indir", true, false},   {"absin", true, true},       {"outlinks", false, false},
    {"outdir", false, true},    {"absout", false, false}, {"dangling", false, true},
};

// Every file below a folder, with its bytes: what must not change.
std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? ReadAll(entry.path()) : "<folder>";
    return files;
}

class DriveLinks {
public:
    explicit DriveLinks(const Route& route) : route_(route) {
        char pattern[] = "/tmp/orvik_drive_links_XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        const fs::path d = root_ / "d", outside = root_ / "outside";
        for (const char* folder : {"real", "inlinks", "absin", "outlinks", "absout", "dangling"})
            fs::create_directories(d / folder);
        fs::create_directories(outside);
        fs::create_directory_symlink("real", d / "indir");
        fs::create_directory_symlink("d", root_ / "linked");
        fs::create_directory_symlink("../outside", d / "outdir");
        for (const Fixture& f : route.files) {
            const std::string bytes = !f.source.empty() ? ReadAll(Source(f.source)) : !f.bytes.empty() ? f.bytes : kJunk;
            start_[f.leaf] = bytes;
            fs::create_symlink("../real/" + f.leaf, d / "inlinks" / f.leaf);
            fs::create_symlink(d / "real" / f.leaf, d / "absin" / f.leaf);
            fs::create_symlink("../../outside/" + f.leaf, d / "outlinks" / f.leaf);
            fs::create_symlink(outside / f.leaf, d / "absout" / f.leaf);
            fs::create_symlink("../../outside/new-" + f.leaf, d / "dangling" / f.leaf);
        }
        Restore();
    }
    ~DriveLinks() {
        standin::TheHost().Reset();
        standin::win32::UnmapDrives();
        standin::win32::ClearAnswers();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // The files as they were: on the drive and beside it.
    void Restore() {
        for (const auto& [leaf, bytes] : start_) {
            WriteAll(root_ / "d" / "real" / leaf, bytes);
            WriteAll(root_ / "outside" / leaf, bytes);
        }
    }

    // What a run of the route with the file named in `folder` did: whether
    // the script held, the last result, the waves and variables made, and
    // the plug-ins' stored settings.
    std::string Run(const std::string& folder, bool restore = true, bool linkedDrive = false) {
        if (restore) Restore();
        standin::Host& host = standin::TheHost();
        host.Reset();
        standin::win32::ClearAnswers();
        const std::string windows = "D:\\" + folder + "\\" + route_.files.front().leaf;
        std::string script = Replace(route_.script, "{name}", Literal(windows));
        script = Replace(script, "{path}", windows);
        std::ostringstream out;
        standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
        std::string failure;
        const bool held = runner.RunTextCapturingFailure(
            "@map-drive D " + (root_ / (linkedDrive ? "linked" : "d")).string() + "\n" + script + "\n", "links",
            &failure);
        std::ostringstream o;
        o << (held ? "held" : "failed at line " + std::to_string(runner.FailedLine())) << "\nresult "
          << runner.lastResult << "\n";
        for (const auto& wave : host.RootFolder().Waves()) {
            o << "wave " << wave->Name() << " type " << wave->NumType() << " sizes";
            for (int32_t size : wave->Sizes()) o << " " << size;
            o << "\n";
        }
        for (const auto& v : host.RootFolder().Variables()) {
            if (v->name == "S_path") continue;  // the folder the name was given in
            o << "variable " << v->name << " " << (v->IsNumeric() ? std::to_string(v->real) : v->text) << "\n";
        }
        for (const auto& [name, block] : host.Preferences()) o << "settings " << name << " " << block.size() << "\n";
        lastResult_ = runner.lastResult;
        lastOutput_ = out.str() + failure;
        host.Reset();
        return o.str();
    }

    const fs::path& Root() const { return root_; }
    std::string Written(const std::string& leaf) const { return ReadAll(root_ / "d" / "real" / leaf); }
    std::map<std::string, std::string> Outside() const { return Tree(root_ / "outside"); }
    int32_t lastResult() const { return lastResult_; }
    const std::string& lastOutput() const { return lastOutput_; }

private:
    static std::string Replace(std::string text, const std::string& what, const std::string& with) {
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
            text.replace(at, what.size(), with);
        return text;
    }

    const Route& route_;
    fs::path root_;
    std::map<std::string, std::string> start_;
    int32_t lastResult_ = 0;
    std::string lastOutput_;
};

void CheckRoute(const Route& route) {
    SCOPED_TRACE(route.name);
    DriveLinks drive(route);
    const std::string leaf = route.files.front().leaf;
    const std::map<std::string, std::string> outside = drive.Outside();
    const std::string expected = drive.Run("real");
    // The configuration dialogs end with Cancel (-1) once the file is done.
    ASSERT_EQ(expected.rfind("held\n", 0), 0u) << expected << drive.lastOutput();
    const std::string written = drive.Written(leaf);
    if (route.writes) {
        ASSERT_NE(written, kJunk) << "the real name wrote nothing";
    }
    for (const Place& place : kPlaces) {
        const std::string label = std::string("D:\\") + place.folder + "\\" + leaf +
                                  (place.linkedDrive ? ", the drive mapped to a link to its folder" : "");
        const std::string got = drive.Run(place.folder, true, place.linkedDrive);
        if (place.inside) {
            if (route.writes) {
                EXPECT_EQ(drive.Written(leaf), written) << label << "\n" << got << drive.lastOutput();
            } else {
                EXPECT_EQ(got, expected) << label << "\n" << drive.lastOutput();
            }
        } else {
            // The copy outside would give the real name's outcome.
            if (!route.writes) {
                EXPECT_NE(got, expected) << label << " read the file outside the drive";
            }
            if (route.writes) {
                EXPECT_EQ(drive.Written(leaf), kJunk) << label;
            }
            if (route.refusalFails) {
                EXPECT_NE(drive.lastResult(), 0) << label << "\n" << got << drive.lastOutput();
            }
        }
        EXPECT_EQ(drive.Outside(), outside) << label << " changed a file outside the drive\n" << drive.lastOutput();
    }
}

class DriveLinksSweep : public ::testing::TestWithParam<size_t> {};

TEST_P(DriveLinksSweep, LinksLeadOnlyToFilesOfTheDrive) { CheckRoute(Routes()[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Routes, DriveLinksSweep, ::testing::Range(size_t(0), Routes().size()));

// ---- a file the user made read-only --------------------------------------------------

// Every route that writes a file, given one the user made read-only (its
// owner may not write it, which the Windows layer reads as the read-only
// attribute): refused as a name whose link leads out of the drive is, the
// file keeping its bytes and nothing beside the drive changing.
class DriveReadOnly : public ::testing::TestWithParam<size_t> {};

TEST_P(DriveReadOnly, AReadOnlyFileIsRefusedAsALinkOutOfTheDriveIs) {
    const std::vector<Route> routes = Routes();
    const Route& route = routes[GetParam()];
    if (!route.writes) GTEST_SKIP() << route.name << " writes no file";
    SCOPED_TRACE(route.name);
    DriveLinks drive(route);
    const std::string leaf = route.files.front().leaf;
    const fs::path file = drive.Root() / "d" / "real" / leaf;
    const std::map<std::string, std::string> outside = drive.Outside();
    drive.Restore();
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove);
    const std::string got = drive.Run("real", false);
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(drive.Written(leaf), kJunk) << "a read-only file was written\n" << got << drive.lastOutput();
    if (route.refusalFails) {
        EXPECT_NE(drive.lastResult(), 0) << "writing a read-only file was not refused\n" << got << drive.lastOutput();
    }
    EXPECT_EQ(drive.Outside(), outside) << "a file outside the drive changed\n" << drive.lastOutput();
}

INSTANTIATE_TEST_SUITE_P(Routes, DriveReadOnly, ::testing::Range(size_t(0), Routes().size()));

// Every operation of every plug-in either takes its file through a route of
// the sweep or takes none.
TEST(DriveLinksRoutes, EveryOperationThatTakesAFileHasARoute) {
    std::set<std::string> routed;
    for (const Route& route : Routes())
        for (const char* operation : route.operations) routed.insert(operation);
    // Listed through the library's iterator, which reads the folder with the
    // large-file calls: under the i386 emulator the plain readdir of a
    // 32-bit program fails on this machine's directory offsets.
    std::vector<std::string> plugins;
    for (const fs::directory_entry& entry : fs::directory_iterator(ORVIK_PLUGIN_DIR)) {
        const std::string file = entry.path().filename().string();
        if (file.size() > 6 && file.rfind("lib", 0) == 0 && entry.path().extension() == ".so")
            plugins.push_back(file.substr(3, file.size() - 6));
    }
    ASSERT_FALSE(plugins.empty());
    size_t operations = 0;
    for (const std::string& plugin : plugins) {
        standin::Host& host = standin::TheHost();
        host.Reset();
        std::ostringstream out;
        standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
        runner.RunText("@load " + plugin + "\n", "operations");
        for (standin::Plugin* p : host.Plugins()) {
            for (const auto& operation : p->operations) {
                ++operations;
                const std::string name = operation.name;
                EXPECT_TRUE(routed.count(name) != 0 || kTakesNoFile.count(name) != 0)
                    << name << " of " << plugin
                    << " is in no route of this sweep: give it one if it takes a file, or say it takes none";
            }
        }
        host.Reset();
    }
    EXPECT_GT(operations, routed.size());
}

// ---- a pipe, a socket or a device in place of a file ------------------------------

// The routes that read a file, each file they read in turn made a named pipe
// no one writes to: the route ends with a code and never waits for a writer.
// A route still waiting after a generous limit is let go by a writer opened
// for it, and fails.
TEST(DriveLinksPipes, APipeInPlaceOfAFileIsRefusedAndNeverWaitedFor) {
    // The routes whose refusal is a code; the others (menus, dialogs of
    // other plug-ins) only must not wait.
    const std::set<std::string> ends = {"Sonel", "Tabrin", "Marvo, level 4", "Marvo, level 5", "ReadTiff",
                                        "ReadSunRaster", "Kedra", "Tavrin", "an experiment loaded",
                                        "the host's FileBytes"};
    for (const Route& route : Routes()) {
        if (route.writes) continue;
        for (const Fixture& f : route.files) {
            const std::string label = std::string(route.name) + ", " + f.leaf + " a pipe";
            SCOPED_TRACE(label);
            DriveLinks drive(route);
            const fs::path pipe = drive.Root() / "d" / "real" / f.leaf;
            fs::remove(pipe);
            ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
            auto run = std::async(std::launch::async, [&] { return drive.Run("real", false); });
            if (run.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
                ADD_FAILURE() << label << ": the route waits for a writer";
                // Opened and closed, a writer ends the wait and what is read.
                const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) close(writer);
                run.wait();
                continue;
            }
            const std::string got = run.get();
            if (ends.count(route.name) != 0) {
                EXPECT_NE(drive.lastResult(), 0) << got << drive.lastOutput();
            }
        }
    }
}

}  // namespace

namespace {

// ---- the race: a folder swapped for a link while the route runs --------------------

// Exchanges a folder of the drive with a link leading out of it, both
// names always there, as fast as it can until stopped; stopped, the folder
// is back in its place.
class FolderSwapper {
public:
    FolderSwapper(fs::path folder, fs::path link) : folder_(std::move(folder)), link_(std::move(link)) {
        thread_ = std::thread([this] {
            while (!stop_.load()) {
                if (renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, link_.c_str(), RENAME_EXCHANGE) == 0)
                    swaps_.fetch_add(1);
                else
                    failure_.store(errno);
            }
        });
    }
    ~FolderSwapper() { Stop(); }

    void Stop() {
        if (!thread_.joinable()) return;
        stop_.store(true);
        thread_.join();
        if (swaps_.load() % 2 != 0)
            renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, link_.c_str(), RENAME_EXCHANGE);
    }
    // Waits until the folder has been swapped once more than `count` times
    // (or a swap failed): the swapping goes on.
    bool WaitBeyond(uint64_t count) const {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (swaps_.load() <= count && failure_.load() == 0) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::yield();
        }
        return failure_.load() == 0;
    }
    uint64_t Swaps() const { return swaps_.load(); }
    int Failure() const { return failure_.load(); }

private:
    fs::path folder_, link_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> swaps_{0};
    std::atomic<int> failure_{0};
    std::thread thread_;
};

// Every opening, reading, writing, making, removing or renaming of an
// entry of a folder, seen by the kernel's file events while it is watched.
class EntryEvents {
public:
    explicit EntryEvents(const fs::path& folder) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        watch_ = fd_ < 0 ? -1
                         : inotify_add_watch(fd_, folder.c_str(),
                                             IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE |
                                                 IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~EntryEvents() {
        if (fd_ >= 0) close(fd_);
    }
    bool Watching() const { return watch_ >= 0; }

    // The events on entries (not on the folder itself, nor on folders in
    // it, which the walk of a name may look into) since the last take.
    std::vector<std::string> Take() {
        std::vector<std::string> seen;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->len == 0 || (event->mask & IN_ISDIR)) continue;
                char mask[16];
                std::snprintf(mask, sizeof mask, "0x%x", unsigned(event->mask));
                seen.push_back(std::string(event->name) + " " + mask);
            }
        }
        return seen;
    }

private:
    int fd_ = -1;
    int watch_ = -1;
};

// Runs of each route with its folder swapped for a link out of the drive
// meanwhile; ORVIK_WHOLE_SWEEP=1 runs many more.
int RaceRuns() { return std::getenv("ORVIK_WHOLE_SWEEP") != nullptr ? 60 : 6; }

void RaceRoute(const Route& route) {
    SCOPED_TRACE(route.name);
    DriveLinks drive(route);
    const fs::path d = drive.Root() / "d", outside = drive.Root() / "outside";
    // The route's files in a folder of their own, and beside it a link of
    // the drive to the folder beside the drive, whose files are the same.
    fs::create_directories(d / "sub");
    for (const Fixture& f : route.files) fs::copy_file(d / "real" / f.leaf, d / "sub" / f.leaf);
    fs::create_directory_symlink("../outside", d / "swap");
    // A read ends as the name ends with its folder in place, as it ends
    // with the folder a link out of the drive, or, the folder turned into
    // the link between the look at the name and the opening, with the code
    // of a name on no drive: never otherwise (a file taken for another kind,
    // say, because one step of the load saw the folder and another the
    // link).
    const std::string inPlace = drive.Run("sub", false), linkedOut = drive.Run("swap", false);
    const std::map<std::string, std::string> before = drive.Outside();
    EntryEvents events(outside);
    ASSERT_TRUE(events.Watching());
    FolderSwapper swapper(d / "sub", d / "swap");
    std::vector<std::string> seen;
    for (int run = 0; run < RaceRuns() && seen.empty(); ++run) {
        // Each run starts while the folder is being swapped.
        ASSERT_TRUE(swapper.WaitBeyond(swapper.Swaps())) << "the folder is not being swapped: error "
                                                        << swapper.Failure();
        const std::string got = drive.Run("sub", false);
        // The codes of a name that leads to no file: a dialog cancelled,
        // "Directory not found.", "File not found.", "Cannot open the
        // file.", Marvo's and FileBytes' own.
        static const std::set<std::string> kNoFile = {"-1", "-120", "-43", "606", "10012", "737"};
        const size_t at = got.find("\nresult ") + 8;
        const std::string result = got.substr(at, got.find('\n', at) - at);
        if (!route.writes && got != inPlace && got != linkedOut && kNoFile.count(result) == 0)
            seen.push_back("run " + std::to_string(run) + " ended neither as the folder nor as the link does:\n" +
                           got + drive.lastOutput());
        for (std::string& event : events.Take()) seen.push_back("run " + std::to_string(run) + ": " + event);
    }
    swapper.Stop();
    EXPECT_EQ(swapper.Failure(), 0) << "a swap failed";
    for (std::string& event : events.Take()) seen.push_back("after: " + event);
    EXPECT_TRUE(seen.empty()) << "files beside the drive were opened or changed through the swapped folder:\n"
                              << testing::PrintToString(seen) << "\n"
                              << drive.lastOutput();
    EXPECT_EQ(drive.Outside(), before) << "a file beside the drive changed";
}

class DriveLinksRace : public ::testing::TestWithParam<size_t> {};

TEST_P(DriveLinksRace, NothingBesideTheDriveIsReachedWhileAFolderTurnsIntoALink) { RaceRoute(Routes()[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Routes, DriveLinksRace, ::testing::Range(size_t(0), Routes().size()));

}  // namespace
