// orvik-standin: runs scripts of host commands and directives against the
// host stand-in, printing start-up results and the history as they happen.
#include "script.h"

#include <standin/dde_service.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: orvik-standin [--plugins DIR]... [--snapshots DIR] [--serve] [--] SCRIPT...\n"
    "  --plugins DIR  look for plug-ins (libNAME.so) in DIR, in the order given (default: .)\n"
    "  --snapshots DIR  the folder @snapshot writes its PNG files into (default: .)\n"
    "  --serve        after the scripts, serve the web gateway's DDE conversation until stopped\n"
    "  --help         show this text\n";

// Exit status 2 marks a command line that could not be used, apart from the 1 of a script that
// failed. The text goes to the error stream, away from the scripts' output.
int Refuse(const std::string& why) {
    std::cerr << "orvik-standin: " << why << "\n" << kUsage;
    return 2;
}

}  // namespace

// Reads the whole command line before a script runs, so a wrong option at its end stops the run
// before any work is done. Then each script runs on a host that was reset, and the exit status is
// 0 only when all passed, unless --serve hands over to the service's own code.
int main(int argc, char** argv) {
    // Each line goes out when it is complete, also into a pipe, so that a
    // reader sees a script's lines while it runs.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    std::vector<std::string> pluginDirectories;
    std::vector<std::string> scripts;
    bool serve = false;
    std::string snapshotDirectory;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // After "--" even "--serve" is a script's name. An empty argument counts as a script too,
        // while a lone "-" falls through to the unknown options.
        if (optionsEnded || arg.empty() || arg[0] != '-') {
            scripts.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--plugins") {
            if (i + 1 >= argc) return Refuse("--plugins needs a directory");
            std::string directory = argv[++i];
            std::error_code error;
            // With the error code argument a path that cannot be examined counts as no directory,
            // where the other overload would throw.
            if (!std::filesystem::is_directory(directory, error))
                return Refuse("--plugins " + directory + ": no such directory");
            pluginDirectories.push_back(directory);
        } else if (arg == "--snapshots") {
            if (i + 1 >= argc) return Refuse("--snapshots needs a directory");
            // A second --snapshots replaces the first, while each --plugins adds one more folder.
            snapshotDirectory = argv[++i];
        } else if (arg == "--serve") {
            serve = true;
        } else if (arg == "--help" || arg == "-h") {
            // Options are handled from left to right, so an unknown option before --help is still
            // refused.
            std::cout << kUsage;
            return 0;
        } else {
            return Refuse("unknown option " + arg);
        }
    }
    if (scripts.empty()) return Refuse("no script given");
    // The current folder stands in only when no --plugins was given; it is not searched in
    // addition to the folders named.
    if (pluginDirectories.empty()) pluginDirectories.push_back(".");
    standin::Host& host = standin::TheHost();
    int passed = 0;
    for (const std::string& script : scripts) {
        // All scripts share the one host, so what an earlier script left there has to go before
        // the next one starts.
        host.Reset();
        // The history ends its lines with a carriage return; "a\rb\r" is printed as two lines.
        host.SetHistoryListener([](const std::string& text) {
            for (char c : text) std::cout << (c == '\r' ? '\n' : c);
        });
        standin::ScriptRunner runner(pluginDirectories, std::cout);
        runner.snapshotDirectory = snapshotDirectory;
        bool ok = runner.RunFile(script);
        if (ok) {
            std::cout << script << ": ok\n";
            ++passed;
        } else if (runner.FailedLine() > 0) {
            // A line number above 0 names the line that failed; otherwise the script failed
            // without a line to point at.
            std::cout << script << ": FAILED at line " << runner.FailedLine() << "\n";
        } else {
            std::cout << script << ": FAILED\n";
        }
        std::cout.flush();
        // A server keeps what its last script set up.
        if (!serve || &script != &scripts.back()) host.Reset();
    }
    // Three scripts of which two passed print "2 scripts passed, 1 failed"; a single script has
    // only its own line.
    int failed = int(scripts.size()) - passed;
    if (scripts.size() > 1)
        std::cout << passed << (passed == 1 ? " script" : " scripts") << " passed, " << failed << " failed\n";
    std::cout.flush();
    if (serve) {
        // Serving starts only when all scripts passed, since the conversation relies on what they
        // set up.
        if (failed != 0) return 1;
        standin::SetDdeServiceLog([](const std::string& line) {
            std::cout << line << "\n";
            std::cout.flush();
        });
        int code = standin::ServeDdeForever(host);
        // The loop left the last script's state in place for the server, so it is cleared here
        // once serving ends.
        host.Reset();
        return code;
    }
    return failed == 0 ? 0 : 1;
}
