// The language's own functions and operations, and the names of the
// commands for the host's own windows, which are recorded instead of run.
#pragma once

#include "lang/environment.h"
#include "lang/value.h"

#include <orvik/result.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace standin::lang {

class Cursor;
class Interpreter;

struct BuiltinFunction {
    const char* name;
    FunctionSignature signature;
    orvik::Result<Value> (*call)(Environment& env, const std::vector<Value>& args);
};

struct BuiltinOperation {
    const char* name;
    // Runs with the cursor after the operation's name.
    int32_t (*run)(Interpreter& interpreter, Cursor& cursor);
};

// The operations of window procedures (macro_operations.cpp).
int32_t RunDoAlert(Interpreter& interpreter, Cursor& cursor);
int32_t RunPauseUpdate(Interpreter& interpreter, Cursor& cursor);
int32_t RunSilent(Interpreter& interpreter, Cursor& cursor);
int32_t RunMoveWindow(Interpreter& interpreter, Cursor& cursor);

// Looked up without case; null when the name is not one of them.
const BuiltinFunction* FindBuiltinFunction(std::string_view name);
const BuiltinOperation* FindBuiltinOperation(std::string_view name);
bool IsWindowCommand(std::string_view name);

}  // namespace standin::lang
