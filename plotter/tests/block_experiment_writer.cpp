// Writes an experiment file that brings a Dalvex window back the way older
// experiments did: as the plug-in's settings block, not as a recreation
// macro. The block is written by the test-side block builder, field by field
// in the byte order asked for, from the settings of a window made by the
// commands of an example script: the command lines before the script's first
// @snapshot (directives and comments are passed over). The experiment holds
// the waves those commands made, and no window of its own.
//
//     dalvex_block_experiment SCRIPT WINDOW little|big OUTPUT
#include "dalvex_entry.h"
#include "experiment_block_builder.h"
#include "plot_window.h"
#include "plot_window_manager.h"

#include <orvik/data_folders.h>
#include <orvik/object_names.h>
#include <orvik/waves.h>
#include <standin/host.h>
#include <standin/win32.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];

namespace {

constexpr int16_t kIdle = 2, kNewExperiment = 4;

void Main(Handle record) { dalvex::DalvexStartup(record); }

int Fail(const std::string& why) {
    std::cerr << "dalvex_block_experiment: " << why << "\n";
    return 1;
}

dalvex::PlotWindow* FindWindow(const std::string& name) {
    dalvex::PlotWindowManager& manager = *dalvex::TheWindowManager();
    for (int32_t i = 0; i < manager.Count(); ++i)
        if (manager.WindowAt(i)->settings.name == name) return manager.WindowAt(i);
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || (std::strcmp(argv[3], "little") != 0 && std::strcmp(argv[3], "big") != 0))
        return Fail("usage: dalvex_block_experiment SCRIPT WINDOW little|big OUTPUT");
    const std::string windowName = argv[2];
    const bool big = std::strcmp(argv[3], "big") == 0;
    const std::filesystem::path output = std::filesystem::absolute(argv[4]);

    standin::Host& host = standin::TheHost();
    host.SetVersion(3, 1, 3);
    standin::Plugin& plugin = host.Attach(
        "dalvex", {orvik_resources_begin, size_t(orvik_resources_end - orvik_resources_begin)}, &Main);

    std::ifstream script(argv[1]);
    if (!script) return Fail(std::string("cannot read ") + argv[1]);
    std::string line;
    while (std::getline(script, line) && line.rfind("@snapshot", 0) != 0) {
        if (line.empty() || line[0] == '#' || line[0] == '@') continue;
        const int32_t code = host.Execute(line).code;
        if (code != 0) return Fail("\"" + line + "\" gave " + std::to_string(code));
    }
    host.Send(plugin, kIdle, {});
    dalvex::PlotWindow* window = FindWindow(windowName);
    if (window == nullptr) return Fail("the script makes no window " + windowName);

    // The settings as the window keeps them for saving: read back from the
    // panel, which shows the engine's angles.
    if (window->ReadPanel() != 0) return Fail("the window's panel cannot be read");
    dalvex_test::StoredWindow plan;
    plan.settings = window->settings;
    for (int k = 0; k < 10; ++k) {
        const dalvex::SourceSlot& slot = window->sources[k];
        if (slot.wave == nullptr) continue;
        char name[kQuotedNameBufferSize] = "", folder[kMaxFolderPathLength + 1] = "";
        GetWaveName(slot.wave, name);
        if (GetFolderPathText(slot.folder, kFolderPathFull, folder) != 0) return Fail("a source's folder has no path");
        (k == 0 ? plan.source : plan.references[k - 1]) = {name, folder};
    }
    int32_t left, top, right, bottom;
    window->GetGlobalRect(&left, &top, &right, &bottom);
    plan.rect = {int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
    const dalvex_test::Bytes block = dalvex_test::BuildExperimentBlock({plan}, big);

    // The waves without the window, which would otherwise be saved as its
    // recreation macro too.
    host.Send(plugin, kNewExperiment, {});
    standin::win32::MapDrive('E', output.parent_path().string());
    const std::string saved = "E:\\" + output.filename().string();
    if (host.SaveExperiment(saved) != 0) return Fail("the experiment cannot be saved");
    std::stringstream text;
    text << std::ifstream(output).rdbuf();
    const std::string content = dalvex_test::WithDalvexSettings(text.str(), block);
    if (content.empty()) return Fail("the saved experiment has no end line");
    std::ofstream(output, std::ios::binary) << content;
    return 0;
}
