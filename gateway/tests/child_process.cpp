/*
 * Starts a program, passes it the input and collects its output, then waits for its exit code;
 * when the start fails, the result keeps its default values.
 */
#include "child_process.h"

#include <standin/testing/child_program.h>

namespace gateway_test {

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment, const std::string& input) {
    ProgramRun run;
    standin::testing::ChildProgram child(program, arguments, environment);
    run.started = child.started();
    if (!run.started) return run;
    run.output = child.Communicate(input);
    run.exitCode = child.Wait();
    return run;
}

}  // namespace gateway_test
