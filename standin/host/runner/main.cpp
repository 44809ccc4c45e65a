// orvik-standin: runs scripts of host commands and directives against the
// host stand-in, printing start-up results and the history as they happen.
#include "script.h"

#include <standin/dde_service.h>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    std::vector<std::string> pluginDirectories;
    std::vector<std::string> scripts;
    bool serve = false;
    std::string snapshotDirectory;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--plugins" && i + 1 < argc) {
            pluginDirectories.push_back(argv[++i]);
        } else if (arg == "--snapshots" && i + 1 < argc) {
            snapshotDirectory = argv[++i];
        } else if (arg == "--serve") {
            serve = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << "usage: orvik-standin [--plugins DIR]... [--snapshots DIR] [--serve] SCRIPT...\n"
                         "  --snapshots: the folder @snapshot writes its PNG files into\n"
                         "  --serve: after the scripts, serve the web gateway's DDE conversation\n";
            return 0;
        } else {
            scripts.push_back(arg);
        }
    }
    if (scripts.empty()) {
        std::cerr << "usage: orvik-standin [--plugins DIR]... SCRIPT...\n";
        return 2;
    }
    if (pluginDirectories.empty()) pluginDirectories.push_back(".");
    standin::Host& host = standin::TheHost();
    bool ok = true;
    for (const std::string& script : scripts) {
        host.Reset();
        host.SetHistoryListener([](const std::string& text) {
            for (char c : text) std::cout << (c == '\r' ? '\n' : c);
        });
        standin::ScriptRunner runner(pluginDirectories, std::cout);
        runner.snapshotDirectory = snapshotDirectory;
        ok = runner.RunFile(script) && ok;
        // A server keeps what its last script set up.
        if (!serve || &script != &scripts.back()) host.Reset();
    }
    std::cout.flush();
    if (serve) {
        if (!ok) return 1;
        int code = standin::ServeDdeForever(host);
        host.Reset();
        return code;
    }
    return ok ? 0 : 1;
}
