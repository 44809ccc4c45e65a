// Plug-in operations run through the environment: a whole command read back
// value by value, command text sent back while an operation runs, and
// functions called from inside operations.
#include "fake_environment.h"

#include <gtest/gtest.h>

namespace {

using namespace langtest;

TEST(OperationTest, EveryValueOfTestOpReadsBack) {
    FakeEnvironment env;
    FakeEnvironment::Wave& w = env.AddWave("root:w", {0});
    struct Read {
        int32_t flagA = 0, flagB = 0;
        double a = 0;
        std::string s;
        Handle wave = nullptr;
        std::vector<double> brace, paren, bracket;
        int32_t end = -99;
    } read;
    // The way a plug-in's parser reads it: flags with their values, the
    // arguments, and for each list the comma before it, its opening symbol
    // and its numbers up to the closing delimiter.
    env.operations["TestOp"] = [&](Cursor& c) -> int32_t {
        read.flagA = c.NextFlag("AB");
        if (c.PeekSymbol() == '=') c.TakeSymbol();
        if (int32_t e = c.FlagNumber(read.a)) return e;
        read.flagB = c.NextFlag("AB");
        if (c.NextFlag("AB") != 0) return 1;
        if (int32_t e = c.String(read.s)) return e;
        read.wave = c.Wave();
        auto list = [&](char open, int32_t last, std::vector<double>& out) -> int32_t {
            if (c.PeekSymbol() == ',') c.TakeSymbol();
            if (c.TakeSymbol() != open) return 2;
            while (true) {
                double v;
                char taken = 0;
                if (int32_t e = c.DelimitedNumber(v, kDelimitComma | last, &taken)) return e;
                out.push_back(v);
                if (taken != ',') return 0;
            }
        };
        if (int32_t e = list('{', kDelimitBrace, read.brace)) return e;
        if (int32_t e = list('(', kDelimitParenthesis, read.paren)) return e;
        if (int32_t e = list('[', kDelimitBracket, read.bracket)) return e;
        read.end = c.End();
        return 0;
    };
    RunOutcome outcome = env.Run(R"(TestOp/A=3/B "s", w, {1,2,3}, (4,5), [6,7])");
    ASSERT_EQ(outcome.code, 0);
    EXPECT_EQ(read.flagA, 1);
    EXPECT_EQ(read.a, 3);
    EXPECT_EQ(read.flagB, 2);
    EXPECT_EQ(read.s, "s");
    EXPECT_EQ(read.wave, w.handle());
    EXPECT_EQ(read.brace, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(read.paren, (std::vector<double>{4, 5}));
    EXPECT_EQ(read.bracket, (std::vector<double>{6, 7}));
    EXPECT_EQ(read.end, 0);
}

TEST(OperationTest, TheOperationsResultEndsTheRun) {
    FakeEnvironment env;
    env.operations["Fails"] = [](Cursor&) { return 10002; };
    env.operations["Cancels"] = [](Cursor&) { return -1; };
    RunOutcome outcome = env.Run("Print 1\nFails /X 1, 2\nPrint 2");
    EXPECT_EQ(outcome.code, 10002);
    EXPECT_EQ(outcome.line, 2);
    EXPECT_EQ(outcome.statement, "Fails /X 1, 2");
    EXPECT_EQ(env.history, "1\r");
    EXPECT_EQ(env.Run("Cancels").code, -1);
}

TEST(OperationTest, CursorStandsAfterTheOperationName) {
    FakeEnvironment env;
    std::string rest;
    env.operations["Op"] = [&](Cursor& c) {
        rest = std::string(c.Text().substr(c.Position()));
        return 0;
    };
    ASSERT_EQ(env.Run("  Op/Q  a, b  // note").code, 0);
    EXPECT_EQ(rest, "/Q  a, b  ");
}

// An operation sends command text back while its own cursor waits; the
// inner command's requests read the inner cursor, and the outer one goes on
// where it stood.
TEST(OperationTest, CommandTextRunsNestedInsideAnOperation) {
    FakeEnvironment env;
    std::vector<double> outerValues;
    double innerValue = 0;
    Cursor* outerCursor = nullptr;
    Cursor* seenByInner = nullptr;
    env.operations["Inner"] = [&](Cursor& c) {
        seenByInner = env.interpreter.ActiveCursor();
        return c.Number(innerValue);
    };
    env.operations["Outer"] = [&](Cursor& c) -> int32_t {
        outerCursor = &c;
        EXPECT_EQ(env.interpreter.ActiveCursor(), &c);
        double v;
        if (int32_t e = env.interpreter.ActiveCursor()->Number(v)) return e;
        outerValues.push_back(v);
        RunOutcome inner = env.Run("Variable/G fromInside = 5\rInner fromInside * 2\r");
        if (inner.code != 0) return inner.code;
        EXPECT_EQ(env.interpreter.ActiveCursor(), &c);
        if (int32_t e = env.interpreter.ActiveCursor()->Number(v)) return e;
        outerValues.push_back(v);
        return env.interpreter.ActiveCursor()->End();
    };
    ASSERT_EQ(env.Run("Outer 1, 2").code, 0);
    EXPECT_EQ(outerValues, (std::vector<double>{1, 2}));
    EXPECT_EQ(innerValue, 10);
    ASSERT_NE(seenByInner, nullptr);
    EXPECT_NE(seenByInner, outerCursor);
    EXPECT_EQ(env.interpreter.ActiveCursor(), nullptr);
}

TEST(OperationTest, AFailingNestedCommandGivesItsCodeAndLine) {
    FakeEnvironment env;
    RunOutcome inner;
    env.operations["Outer"] = [&](Cursor&) {
        inner = env.Run("Variable a = 1\nPrint a + nosuch\nPrint 3");
        return inner.code;
    };
    RunOutcome outer = env.Run("Outer");
    EXPECT_EQ(outer.code, kErrUnknownName);
    EXPECT_EQ(outer.line, 1);
    EXPECT_EQ(inner.line, 2);
    EXPECT_EQ(inner.statement, "Print a + nosuch");
    EXPECT_EQ(env.history, "");
}

// A plug-in function called from an operation's argument runs with no
// cursor: a parsing request made inside it must not read the operation's
// command. Command text it sends runs with cursors of its own.
TEST(OperationTest, FunctionsRunWithoutTheOperationsCursor) {
    FakeEnvironment env;
    env.AddWave("root:w", {1, 2, 3});
    std::vector<Cursor*> seen;
    env.operations["Show"] = [&](Cursor& c) {
        seen.push_back(env.interpreter.ActiveCursor());
        double v;
        return c.Number(v);
    };
    env.AddFunction("testfn", {ValueKind::Number, {ValueKind::Wave, ValueKind::Number, ValueKind::Number}},
                    [&](const std::vector<Value>& a) -> Result<Value> {
                        seen.push_back(env.interpreter.ActiveCursor());
                        if (int32_t e = env.Run("Show 1").code) return Err(e);
                        seen.push_back(env.interpreter.ActiveCursor());
                        return Value::Num(a[1].number * 10 + a[2].number);
                    });
    env.operations["Op"] = [&](Cursor& c) -> int32_t {
        seen.push_back(env.interpreter.ActiveCursor());
        double v;
        if (int32_t e = c.Number(v)) return e;
        env.numbers["root:result"] = v;
        return c.End();
    };
    ASSERT_EQ(env.Run("Op testfn(w, 2, 3) + 1").code, 0);
    EXPECT_EQ(env.numbers["root:result"], 24);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NE(seen[0], nullptr);  // the operation's own
    EXPECT_EQ(seen[1], nullptr);  // inside the function
    EXPECT_NE(seen[2], nullptr);  // Show's own
    EXPECT_NE(seen[2], seen[0]);
    EXPECT_EQ(seen[3], nullptr);  // back in the function
}

TEST(OperationTest, CommandTextThatRunsItselfStopsAtTheNestingLimit) {
    FakeEnvironment env;
    int runs = 0;
    env.operations["Again"] = [&](Cursor&) {
        ++runs;
        return env.Run("Again").code;
    };
    EXPECT_EQ(env.Run("Again").code, kErrNestingTooDeep);
    EXPECT_EQ(runs, kMaxRunDepth);
}

TEST(OperationTest, BuiltinsAndWindowCommandsComeBeforePluginOperations) {
    FakeEnvironment env;
    int ran = 0;
    env.operations["Print"] = [&](Cursor&) { return ++ran, 0; };
    env.operations["Edit"] = [&](Cursor&) { return ++ran, 0; };
    ASSERT_EQ(env.Run("Print 1; Edit w").code, 0);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(env.history, "1\r");
    EXPECT_EQ(env.windowCommands, std::vector<std::string>{"Edit w"});
}

}  // namespace
