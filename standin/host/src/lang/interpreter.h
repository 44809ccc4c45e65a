// The command language's runner: splits command text into statements and
// runs each, a built-in operation, a host-window command, a plug-in
// operation, an assignment or a function call, until the first error.
//
// Runs nest: a plug-in operation may send command text back to the host,
// which runs here while the operation's cursor waits; each running plug-in
// operation's cursor sits on a stack, and the parsing requests read the
// innermost one (ActiveCursor). Built-in statements and function calls push
// an empty entry, so that a request made from inside them reads no cursor.
#pragma once

#include "lang/environment.h"
#include "lang/expression.h"
#include "lang/value.h"

#include <orvik/result.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace standin::lang {

class Cursor;

// How command text ends: 0, or the first failing statement's code, its line
// (from 1) in the text and the statement itself.
struct RunOutcome {
    int32_t code = 0;
    int line = 0;
    std::string statement;
};

// Command text run from command text nests at most this deep.
constexpr int kMaxRunDepth = 32;

// One statement of command text and the line it starts on.
struct StatementText {
    std::string_view text;
    int line;
};

// Splits at line breaks (CR, LF, CR LF) and ';' outside string literals and
// quoted names; "//" outside them comments out the rest of its line. Blank
// statements are kept (the runner skips them).
std::vector<StatementText> SplitStatements(std::string_view text);

// The names of the procedures (`Window NAME() : KIND` ... `End`) that the
// text defines, in order.
std::vector<std::string> ProceduresDefinedIn(std::string_view text);

class Interpreter {
public:
    explicit Interpreter(Environment& environment) : env_(environment) {}
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    Environment& env() { return env_; }

    RunOutcome Run(std::string_view text);

    // The cursor of the innermost plug-in operation being run; null when
    // none is, or when a built-in statement or a function call is running
    // inside it.
    Cursor* ActiveCursor() const { return cursors_.empty() ? nullptr : cursors_.back(); }

    // Whether the expression gives a number, a text or a wave, found without
    // evaluating it (variables are looked up, nothing is called).
    orvik::Result<ValueKind> KindOf(const Expr& e);
    orvik::Result<Value> Evaluate(const Expr& e);
    // Evaluates a whole text as one expression.
    orvik::Result<Value> EvaluateText(std::string_view expression);

    // The last wave the current top-level statement took by its bare name
    // (where a number is wanted, the wave a "numeric expression expected"
    // meant); empty when it took none.
    const std::string& LastBareWave() const { return lastBareWave_; }

    // Assigns the expression to every point of the wave, with p, q, r, s
    // (the point's indices) and x, y, z, t (their scaled values) defined.
    int32_t AssignWave(Handle wave, const Expr& e);

    // The cursor stack: push an entry for the time an object lives.
    class CursorEntry {
    public:
        CursorEntry(Interpreter& interpreter, Cursor* cursor);
        ~CursorEntry();
        CursorEntry(const CursorEntry&) = delete;
        CursorEntry& operator=(const CursorEntry&) = delete;

    private:
        Interpreter& interpreter_;
    };

private:
    struct PointScope {
        std::array<int32_t, 4> index{};
        std::array<double, 4> scaled{};
    };

    int32_t RunStatement(std::string_view statement);
    int32_t RunAssignmentOrCall(std::string_view statement);
    bool LocalValue(const ObjectName& name, double& value) const;
    orvik::Result<Value> Call(const Expr& e);
    orvik::Result<int32_t> PointIndex(const WaveShape& shape, const Expr& e);

    Environment& env_;
    std::vector<Cursor*> cursors_;
    int depth_ = 0;
    const PointScope* scope_ = nullptr;
    std::string lastBareWave_;
};

}  // namespace standin::lang
