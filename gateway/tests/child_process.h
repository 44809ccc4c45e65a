// Running another program as a web server runs a CGI program: a given
// environment and nothing else, bytes on its standard input, its standard
// output collected.
#pragma once

#include <string>
#include <vector>

namespace gateway_test {

struct ProgramRun {
    bool started = false;
    int exitCode = -1;  // -1 when it did not exit normally
    std::string output;
};

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment, const std::string& input);

}  // namespace gateway_test
