// The host stand-in with the plug-in attached from this test program (it
// links the plug-in's core and carries its resources), so that tests can
// both drive it through the host and look at its windows from inside.
#pragma once

#include "dalvex_entry.h"
#include "plot_view.h"
#include "control.h"
#include "plot_window.h"
#include "plot_window_manager.h"

#include <standin/gfx.h>
#include <standin/host.h>
#include <standin/host_drawing.h>
#include <standin/testing/scratch_drive.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];

namespace dalvex_test {

// What a command line prints on its standard output.
inline std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
    return out;
}

// A recreation macro holds no number the language could not read back: no
// NaN and no infinity, in any letter case.
inline void ExpectNoNonFiniteNumber(const std::string& macro) {
    std::string lower = macro;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lower.find("nan"), std::string::npos) << macro;
    EXPECT_EQ(lower.find("inf"), std::string::npos) << macro;
}

inline std::span<const uint8_t> DalvexResources() {
    return {orvik_resources_begin, size_t(orvik_resources_end - orvik_resources_begin)};
}

class DalvexHost : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { Fresh(); }

    static void Fresh() { standin::TheHost().Reset(); }

    standin::Host& host() { return standin::TheHost(); }

    // Starts the plug-in on a host of that version.
    standin::Plugin& Start(uint16_t major = 3, uint16_t minor = 1, uint16_t third = 3) {
        host().SetVersion(major, minor, third);
        plugin_ = &host().Attach("dalvex", DalvexResources(), &Main);
        return *plugin_;
    }
    static void Main(Handle record) { dalvex::DalvexStartup(record); }

    int32_t Send(int16_t message, const std::vector<int32_t>& items = {}) {
        return host().Send(*plugin_, message, items);
    }
    int32_t Run(const std::string& command) { return host().Execute(command).code; }

    dalvex::PlotWindowManager& manager() { return *dalvex::TheWindowManager(); }
    // Every plot window closed without asking (its quit keyword); with
    // `forgetSettings` the stored settings of the closed ones go too, so
    // that each new window starts from the factory's.
    void CloseWindows(bool forgetSettings = false) {
        while (manager().Count() > 0) {
            dalvex::SetCurrentWindow(manager().WindowAt(0));
            if (Run("ModifyVelmar quit") != 0) break;
        }
        dalvex::SetCurrentWindow(nullptr);
        if (forgetSettings) host().Preferences().clear();
    }
    // Takes the window's panel away: the window holds its plot view alone
    // and shows no controls.
    static void RemovePanel(dalvex::PlotWindow* w) {
        for (dalvex::Control::ChildNode* n = w->rootControl->children; n != nullptr; n = n->next)
            if (n->control == w->plotView) n->control = nullptr;
        delete w->rootControl;
        w->rootControl = nullptr;
        w->progressControl = nullptr;
    }
    dalvex::PlotWindow* Window(const std::string& name) {
        for (int32_t i = 0; i < manager().Count(); ++i)
            if (manager().WindowAt(i)->settings.name == name) return manager().WindowAt(i);
        return nullptr;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int32_t i = 0; i < manager().Count(); ++i) names.push_back(manager().WindowAt(i)->settings.name);
        return names;
    }
    static std::string TitleOf(dalvex::PlotWindow* window) {
        char text[300] = "";
        GetWindowTextA(window->Hwnd(), text, sizeof text);
        return text;
    }
    static int32_t ItemOf(const void* pointer) { return int32_t(reinterpret_cast<uintptr_t>(pointer)); }

    // The window's recreation macro, as the host is handed it.
    static std::string MacroOf(dalvex::PlotWindow* w) {
        Handle macro = nullptr;
        EXPECT_EQ(w->WriteRecreationMacro(&macro), 0);
        if (macro == nullptr) return std::string();
        std::string text(*macro, size_t(GetHandleSize(macro)));
        DisposeHandle(macro);
        return text;
    }
    // The window closed, then its macro run and its procedure called: the
    // window of that name the macro made, or null.
    dalvex::PlotWindow* RebuildFromMacro(dalvex::PlotWindow* w, const std::string& procedure) {
        const std::string text = MacroOf(w);
        const std::string name = w->settings.name;
        dalvex::SetCurrentWindow(w);
        EXPECT_EQ(Run("ModifyVelmar quit"), 0);
        EXPECT_EQ(host().Execute(text).code, 0);
        EXPECT_EQ(Run(procedure + "()"), 0);
        return Window(name);
    }

    // The nth (from 1) request for a fixed block of `size` bytes fails; all
    // others are served.
    void FailPtrOfSize(int32_t size, int nth = 1) {
        auto seen = std::make_shared<int>(0);
        host().Memory().SetFailurePolicy([=](const standin::AllocationRequest& r) {
            return r.kind == standin::AllocationRequest::NewPtr && r.size == size && ++*seen == nth;
        });
    }
    void ServeAllocations() { host().Memory().SetFailurePolicy(nullptr); }

    // A host variable of the current data folder: its text, its number.
    std::string StringVariable(const char* name) {
        auto* v = host().CurrentFolder().FindVariable(name);
        return v != nullptr ? v->text : "<none>";
    }
    double NumberVariable(const char* name) {
        auto* v = host().CurrentFolder().FindVariable(name);
        return v != nullptr ? v->real : -12345;
    }

    int Requests(int code) {
        const auto& log = host().RequestLog();
        return int(std::count_if(log.begin(), log.end(), [&](const auto& e) { return e.code == code; }));
    }

    // After a test that drove windows: the mouse samples it left are taken,
    // the drawing layer is reset and no window is current, so that no test
    // sees another's window or mouse.
    static void ReleaseWindows() {
        while (standin::win32::PendingMouseSamples() > 0) Button();
        standin::graphics::Reset();
        dalvex::SetCurrentWindow(nullptr);
    }

    standin::Plugin* plugin_ = nullptr;
};

// The same with one plot window made by CreateVelmar: the current window,
// its record of what was sent to the panel emptied. After each test the
// mouse samples it left are taken, the drawing layer is reset and no window
// is current, so that no flow sees another's window or mouse.
class DalvexWindowHost : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
        ASSERT_EQ(Run("CreateVelmar"), 0);
        window_ = dalvex::CurrentWindow();
        ASSERT_NE(window_, nullptr);
        ASSERT_NE(window_->plotView, nullptr);
        window_->panelRecord.Clear();
    }
    void TearDown() override {
        ReleaseWindows();
        DalvexHost::TearDown();
    }

    // The plot area's pixels after the commands, row by row, as 0xRRGGBB.
    std::vector<uint32_t> PlotAreaAfter(const std::string& commands) {
        EXPECT_EQ(Run(commands), 0) << commands;
        std::vector<uint32_t> out;
        const HostRect r = window_->plotView->plotRect;
        auto surface = standin::PortSurface(window_->Port());
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const gfx::Rgb c = surface->ColorAt(x, y);
                out.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            }
        return out;
    }

    dalvex::PlotWindow* window_ = nullptr;
};

// The host saving its experiment into a scratch folder of the test's own and
// opening it again, as the user's Save and Open commands do: the plot
// windows come back from their recreation macros alone.
class ReopeningHost : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        drive_ = std::make_unique<standin::testing::ScratchDrive>('E');
        Start();
    }
    void TearDown() override {
        dalvex::SetCurrentWindow(nullptr);
        DalvexHost::TearDown();
        drive_.reset();
    }
    // Saves, starts a new experiment and opens the saved one. The stored
    // defaults of new windows are dropped first, so that what comes back
    // is what the macros carry and nothing the windows closed left behind.
    int32_t SaveAndReopen() {
        if (int32_t code = host().SaveExperiment("E:\\reopened.oxp")) return code;
        if (int32_t code = host().NewExperiment()) return code;
        host().Preferences().clear();
        return host().LoadExperiment("E:\\reopened.oxp");
    }

    std::unique_ptr<standin::testing::ScratchDrive> drive_;
};

}  // namespace dalvex_test
