// What the route tests of the loaders share: a drive of a test's own holding
// copies of fixtures, a script run against it through the script runner in
// this process, and a look at every object the experiment holds, so that
// two looks tell what a command changed.
#pragma once

#include <file_bytes.h>
#include <script_text.h>

#include <script.h>

#include <standin/host.h>
#include <standin/win32.h>
#include <standin/win32_user.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace loader_routes {

namespace fs = std::filesystem;

// A fixture of the source tree and where it goes below the drive's folder.
struct Placed {
    std::string source;
    std::string at;
};

inline std::string UpperName(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// What an object holds, as one text two looks can be compared by.
struct Look {
    std::string kind;
    std::string content;
};

// By upper-case path below the root: every wave, variable and data folder.
inline void LookInto(standin::DataFolder& folder, const std::string& prefix, std::map<std::string, Look>& objects) {
    for (const auto& wave : folder.Waves()) {
        std::ostringstream o;
        o << "type " << wave->NumType() << " sizes";
        for (int32_t size : wave->Sizes()) o << " " << size;
        o << " stamp " << wave->ModificationStamp();
        if (wave->IsText())
            for (const std::string& t : wave->Texts()) o << " [" << t << "]";
        else
            for (double v : wave->Values()) o << " " << v;
        objects[UpperName(prefix + wave->Name())] = {"wave", o.str()};
    }
    for (const auto& v : folder.Variables()) {
        std::ostringstream o;
        if (v->IsNumeric()) o << v->real;
        else o << "[" << v->text << "]";
        objects[UpperName(prefix + v->name)] = {v->IsNumeric() ? "numeric variable" : "string variable", o.str()};
    }
    for (const auto& child : folder.Children()) {
        objects[UpperName(prefix + child->Name())] = {"data folder", ""};
        LookInto(*child, prefix + child->Name() + ":", objects);
    }
}

inline std::map<std::string, Look> LookAtObjects(standin::Host& host) {
    std::map<std::string, Look> objects;
    LookInto(host.RootFolder(), "", objects);
    return objects;
}

// A drive T of the test's own, its plug-in loaded; scripts run in a new
// experiment each.
class RouteDrive {
public:
    explicit RouteDrive(const std::string& plugin, const std::string& stem = "routes") : scratch_(stem) {
        standin::TheHost().Reset();
        fs::create_directories(T());
        std::string failure;
        EXPECT_TRUE(runner_.RunTextCapturingFailure("@map-drive T " + T().string() + "\n@load " + plugin + "\n",
                                                    "setup", &failure))
            << failure;
    }
    ~RouteDrive() {
        standin::TheHost().Reset();
        standin::win32::UnmapDrives();
        standin::win32::ClearAnswers();
    }
    RouteDrive(const RouteDrive&) = delete;
    RouteDrive& operator=(const RouteDrive&) = delete;

    fs::path T() const { return fs::path(scratch_.path()) / "t"; }

    void Place(const Placed& p) {
        fs::create_directories((T() / p.at).parent_path());
        fs::copy_file(fs::path(ORVIK_SOURCE_DIR) / p.source, T() / p.at, fs::copy_options::overwrite_existing);
    }

    // A new experiment, then the script; false with the reason when a line
    // of it failed.
    bool Run(const std::string& script, std::string* failure) {
        standin::Host& h = runner_.host();
        h.NewExperiment();
        h.ClearRequestLog();
        standin::win32::ClearRecords();
        standin::win32::ClearNotifications();
        h.Alerts().clear();
        standin::win32::ClearAnswers();
        h.ClearHistory();
        return Continue(script, failure);
    }
    // The script in the experiment as it is.
    bool Continue(const std::string& script, std::string* failure) {
        runner_.lastResult = 0;
        failure->clear();
        return runner_.RunTextCapturingFailure(script + "\n", "case", failure);
    }

    int32_t LastResult() const { return runner_.lastResult; }
    standin::Host& host() { return runner_.host(); }

private:
    loaders_test::ScratchFolder scratch_;
    std::ostringstream out_;
    standin::ScriptRunner runner_{{ORVIK_PLUGIN_DIR}, out_};
};

using loaders_test::ScriptLiteral;

// Runs the script on a drive T of its own holding the fixtures, the plug-in
// loaded: whether every line of it held, with the reason when one did not.
inline ::testing::AssertionResult ScriptHolds(const std::string& plugin, const std::vector<Placed>& files,
                                              const std::string& script) {
    RouteDrive drive(plugin);
    for (const Placed& p : files) drive.Place(p);
    std::string failure;
    if (drive.Run(script, &failure)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << failure;
}

// The operations of a plug-in, as it lists them once loaded.
inline std::vector<orvik::OperationEntry> PluginOperations(const std::string& plugin) {
    standin::TheHost().Reset();
    std::ostringstream out;
    standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
    std::string failure;
    EXPECT_TRUE(runner.RunTextCapturingFailure("@load " + plugin + "\n", "load", &failure)) << failure;
    standin::Plugin* loaded = runner.host().Find(plugin);
    std::vector<orvik::OperationEntry> operations;
    if (loaded != nullptr) operations = loaded->operations;
    standin::TheHost().Reset();
    return operations;
}

}  // namespace loader_routes
