// Top-level windows found across processes of one desktop, with another
// Windows program of the layer's holding a window of its own.
#include "scratch_directory.h"

#include <standin/testing/child_program.h>
#include <standin/win32.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>

// Checks how top-level windows are found between separate processes, with the test process on one
// side and children running the holder program on the other. The fixture points ORVIK_DDE_DIR at a
// scratch folder, and StartHolder copies environ into each child so that both sides meet in that
// folder. A holder reports on its output when a step is done, which orders the tests without timed
// waits. Results are read in two ways: Probes walks the windows found by class, and ListedPrograms
// counts the list files in the folder.
extern char** environ;

namespace {

using namespace standin::win32;
using standin::testing::ChildProgram;

const std::string kHolder = std::string(ORVIK_BINARY_DIR) + "/bin/win32_window_holder";
constexpr const char* kProbeClass = "Probe";

class DesktopWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAll();
        rendezvous_ = scratch_ / "dde";
        ASSERT_EQ(mkdir(rendezvous_.c_str(), 0700), 0);
        // The old value is copied before setenv replaces it, because the pointer from getenv may
        // not survive that call.
        if (const char* old = std::getenv("ORVIK_DDE_DIR")) saved_ = old;
        setenv("ORVIK_DDE_DIR", rendezvous_.c_str(), 1);
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = kProbeClass;
        ASSERT_NE(RegisterClassA(&windowClass), 0);
    }
    void TearDown() override {
        // The reset comes while the variable still names the scratch folder, since it also takes
        // this process off the desktop and removes its list there.
        ResetAll();
        // An empty optional means the variable was not set before, which is different from being
        // set to an empty string.
        if (saved_)
            setenv("ORVIK_DDE_DIR", saved_->c_str(), 1);
        else
            unsetenv("ORVIK_DDE_DIR");
    }

    HWND Make(const char* caption) {
        return CreateWindowExA(0, kProbeClass, caption, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
    }

    // The holder program with a window of class Probe, once the window exists.
    std::unique_ptr<ChildProgram> StartHolder(const std::string& caption) {
        // The environment is read at each start, so it includes the ORVIK_DDE_DIR that SetUp has
        // just set.
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e) environment.push_back(*e);
        auto holder = std::make_unique<ChildProgram>(kHolder, std::vector<std::string>{kProbeClass, caption},
                                                     environment);
        std::string line;
        // Waiting for "ready" ensures the window exists before the caller looks for it. EXPECT is
        // used because ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(holder->ReadLine(line) && line == "ready") << "the holder did not make its window: " << line;
        return holder;
    }

    // The desktop's Probe windows, top first, as FindWindowExA walks them.
    static std::vector<HWND> Probes() {
        std::vector<HWND> found;
        // Each step resumes after the window last found. The limit of 10 ends the walk if a faulty
        // order kept leading back to the same windows.
        for (HWND w = FindWindowExA(nullptr, nullptr, kProbeClass, nullptr); w != nullptr && found.size() < 10;
             w = FindWindowExA(nullptr, w, kProbeClass, nullptr))
            found.push_back(w);
        return found;
    }

    // The programs with windows on the desktop's list.
    size_t ListedPrograms() const {
        size_t count = 0;
        // If the folder cannot be opened, for instance because no program has listed a window yet,
        // the count stays 0.
        if (DIR* dir = opendir((rendezvous_ + "/windows").c_str())) {
            // The 64-bit form, as the layer reads the folder: large inode
            // numbers end a 32-bit readdir early.
            while (dirent64* e = readdir64(dir)) {
                std::string name = e->d_name;
                // The suffix test also passes over the "." and ".." entries.
                if (name.size() > 5 && name.compare(name.size() - 5, 5, ".list") == 0) ++count;
            }
            closedir(dir);
        }
        return count;
    }

    ScratchDirectory scratch_;
    std::string rendezvous_;
    std::optional<std::string> saved_;
};

TEST_F(DesktopWindowsTest, AnotherProgramsWindowStandsInTheZOrderByWhenItWasMade) {
    JoinDesktop();
    // Windows are made in the order oldest, theirs, middle, later, newest, alternating between
    // processes. The walk gives the newest first, so theirs, made second of five, is expected at
    // index 3.
    HWND oldest = Make("oldest");
    auto holder = StartHolder("theirs");
    HWND middle = Make("middle");
    auto later = StartHolder("later");
    HWND newest = Make("newest");

    std::vector<HWND> probes = Probes();
    ASSERT_EQ(probes.size(), 5u);
    EXPECT_EQ(probes[0], newest);
    EXPECT_EQ(probes[1], FindWindowA(kProbeClass, "later"));
    EXPECT_EQ(probes[2], middle);
    EXPECT_EQ(probes[4], oldest);
    HWND theirs = probes[3];
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(theirs, probes[1]);
    EXPECT_EQ(FindWindowA("probe", "THEIRS"), theirs) << "class names and captions compare without case";
    EXPECT_EQ(FindWindowA(nullptr, "theirs"), theirs);
    EXPECT_TRUE(IsWindow(theirs));

    // Renamed in its program, it is found under its new caption, by the
    // same handle.
    ASSERT_TRUE(holder->Write("caption renamed\n"));
    std::string line;
    // The reply must be read before searching, or the lookup could run ahead of the change in the
    // other process.
    ASSERT_TRUE(holder->ReadLine(line) && line == "renamed") << line;
    EXPECT_EQ(FindWindowA(kProbeClass, "renamed"), theirs);
    EXPECT_EQ(FindWindowA(kProbeClass, "theirs"), nullptr);
}

TEST_F(DesktopWindowsTest, AWindowIsNoLongerFoundOnceItsProgramHasEndedHoweverItEnded) {
    struct Ending {
        const char* name;
        void (*end)(ChildProgram&);
    };
    // SIGKILL gives the holder no chance to clean up, while closing its input lets it exit with
    // code 0. Both must leave the same result for the programs that remain.
    const Ending endings[] = {
        {"killed", [](ChildProgram& p) { p.Kill(SIGKILL); }},
        {"ended at the end of its input, its window never destroyed",
         [](ChildProgram& p) {
             // The input is closed before waiting because its end is what makes the holder finish.
             p.CloseInput();
             EXPECT_EQ(p.Wait(), 0);
         }},
    };
    JoinDesktop();
    for (const Ending& ending : endings) {
        auto holder = StartHolder("theirs");
        HWND theirs = FindWindowA(kProbeClass, "theirs");
        ASSERT_NE(theirs, nullptr) << ending.name;
        ASSERT_EQ(ListedPrograms(), 1u) << ending.name;
        ending.end(*holder);
        // This search comes before the list is counted, since looking for windows is what removes
        // the list of an ended program.
        EXPECT_EQ(FindWindowA(kProbeClass, "theirs"), nullptr) << ending.name;
        EXPECT_FALSE(IsWindow(theirs)) << ending.name;
        EXPECT_EQ(ListedPrograms(), 0u) << ending.name << ": an ended program's list goes at the next look";
    }
}

TEST_F(DesktopWindowsTest, AProgramOffTheDesktopFindsOnlyItsOwnWindowsAndListsNone) {
    // JoinDesktop is not called yet, so the one list counted below belongs to the holder and the
    // window made here stays private to this process.
    auto holder = StartHolder("theirs");
    HWND mine = Make("mine");
    EXPECT_EQ(FindWindowA(kProbeClass, "theirs"), nullptr);
    EXPECT_EQ(Probes(), std::vector<HWND>{mine});
    EXPECT_EQ(ListedPrograms(), 1u);

    // Joining lists the windows made before and finds the others'.
    JoinDesktop();
    EXPECT_EQ(ListedPrograms(), 2u);
    EXPECT_NE(FindWindowA(kProbeClass, "theirs"), nullptr);
    EXPECT_EQ(Probes().size(), 2u);

    // A program's list goes with its last window, and when it leaves.
    DestroyWindow(mine);
    EXPECT_EQ(ListedPrograms(), 1u);
    Make("again");
    EXPECT_EQ(ListedPrograms(), 2u);
    // The window "again" still exists here, so the drop from 2 to 1 comes from leaving the
    // desktop, not from destroying a window.
    ResetAll();
    EXPECT_EQ(ListedPrograms(), 1u);
}

TEST_F(DesktopWindowsTest, WithAParentFindWindowExAWalksThatWindowsChildrenOnly) {
    JoinDesktop();
    HWND parent = Make("parent");
    auto child = [&](const char* caption) {
        return CreateWindowExA(0, kProbeClass, caption, WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    };
    HWND first = child("one");
    HWND second = child("two");
    // Children are walked in the order they were made, unlike the top-level windows, where the
    // newest comes first. Asking for the one after the last gives null.
    EXPECT_EQ(FindWindowExA(parent, nullptr, kProbeClass, nullptr), first);
    EXPECT_EQ(FindWindowExA(parent, first, kProbeClass, nullptr), second);
    EXPECT_EQ(FindWindowExA(parent, second, kProbeClass, nullptr), nullptr);
    // A null class matches any class, so the caption alone decides, compared without case.
    EXPECT_EQ(FindWindowExA(parent, nullptr, nullptr, "TWO"), second);
    EXPECT_EQ(FindWindowA(kProbeClass, "one"), nullptr) << "a child is no top-level window";
    EXPECT_EQ(Probes(), std::vector<HWND>{parent});
    EXPECT_EQ(ListedPrograms(), 1u);
}

}  // namespace
