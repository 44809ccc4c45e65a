// Runs a script on the host the test shares, with the test plug-ins and the
// suite's plug-ins to load from.
#pragma once

#include "script.h"

#include <iostream>
#include <sstream>
#include <string>

namespace standin::test {

// The reason the script's first failing line gave (empty when none failed);
// what the script printed goes to `out`.
inline std::string ScriptFailure(const std::string& script, std::ostream& out) {
    std::ostringstream errors;
    std::streambuf* old = std::cerr.rdbuf(errors.rdbuf());
    ScriptRunner runner({ORVIK_TEST_PLUGIN_DIR, ORVIK_PLUGIN_DIR}, out);
    bool ok = runner.RunText(script, "s");
    std::cerr.rdbuf(old);
    return ok ? std::string() : errors.str();
}

}  // namespace standin::test
