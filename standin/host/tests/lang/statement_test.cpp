// Statements: splitting command text, the built-in operations, assignments,
// host-window commands and the errors that stop a run.
#include "fake_environment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace langtest;

// Runs command text through the interpreter on a fake environment and checks what is left behind:
// wave values, variables, the history, the call list and the outcome's code, line and statement.
// The first test looks at the splitter alone; the later ones go through env.Run, with the
// statements of one test often building on the state left by earlier ones. Tables of error cases
// use a fresh environment for each row, so no row sees another's names.
TEST(StatementTest, TextSplitsAtLineBreaksAndSemicolonsOutsideStrings) {
    // The escaped quote does not close the string, so both semicolons after c stay inside it.
    std::vector<StatementText> s =
        SplitStatements("a; b\nc \"x;y\\\";z\" // d; e\r\nf\rg 'q'\n");
    std::vector<std::pair<std::string, int>> got;
    for (const StatementText& t : s) got.emplace_back(std::string(t.text), t.line);
    std::vector<std::pair<std::string, int>> want = {
        {"a", 1}, {" b", 1}, {"c \"x;y\\\";z\" ", 2}, {"", 2}, {"f", 3}, {"g 'q'", 4}, {"", 5},
    };
    EXPECT_EQ(got, want);
    // Inside a quoted name neither "//" nor ';' counts; a line end still does.
    got.clear();
    for (const StatementText& t : SplitStatements("Make 'a//b;c'; d 'e\nf"))
        got.emplace_back(std::string(t.text), t.line);
    want = {{"Make 'a//b;c'", 1}, {" d 'e", 1}, {"f", 2}};
    EXPECT_EQ(got, want);
}

TEST(StatementTest, MakeWithAListGivesTheListsPoints) {
    FakeEnvironment env;
    // List elements are full expressions, so 2*2 is stored as 4.
    ASSERT_EQ(env.Run("Make/O/N=3 w = {1, 2*2, -3}").code, 0);
    FakeEnvironment::Wave* w = env.WaveAt("root:w");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->shape.numType, 2);
    EXPECT_EQ(w->numbers, (std::vector<double>{1, 4, -3}));
    // The list decides the number of points, whatever /N says.
    ASSERT_EQ(env.Run("Make/O/N=10 w = {7, 8}").code, 0);
    EXPECT_EQ(env.WaveAt("root:w")->numbers, (std::vector<double>{7, 8}));
    ASSERT_EQ(env.Run("Make/T t = {\"a\", \"b\" + \"c\"}").code, 0);
    EXPECT_EQ(env.WaveAt("root:t")->texts, (std::vector<std::string>{"a", "bc"}));
    // An empty list gives no points at all, rather than the default size.
    ASSERT_EQ(env.Run("Make e = {}").code, 0);
    EXPECT_EQ(env.WaveAt("root:e")->shape.Points(), 0);
}

// /C adds 1 to the type and /U adds 0x40, so /W/U/C is 0x10 + 0x40 + 1 = 0x51. /D=0 switches the
// flag off and leaves the default 2. Text does not combine with /D or /C, and /U is refused both
// alone and with /D.
TEST(StatementTest, MakeFlagsGiveTheNumberType) {
    struct Case {
        const char* flags;
        int32_t code;
        int32_t numType;
    } cases[] = {
        {"", 0, 2},           {"/D", 0, 4},         {"/I", 0, 0x20},      {"/W", 0, 0x10},
        {"/B", 0, 8},         {"/B/U", 0, 0x48},    {"/I/U", 0, 0x60},    {"/C", 0, 3},
        {"/D/C", 0, 5},       {"/W/U/C", 0, 0x51},  {"/T", 0, 0},         {"/D=0", 0, 2},
        {"/T/D", kErrBadNumberType, 0},             {"/T/C", kErrBadNumberType, 0},
        {"/D/I", kErrBadNumberType, 0},             {"/U", kErrBadNumberType, 0},
        {"/D/U", kErrBadNumberType, 0},             {"/X", kErrBadFlag, 0},
        {"/N", kErrExpectedEquals, 0},
        // A size is a whole count of points.
        {"/N=-1", kErrNotAnInteger, 0},             {"/N=NaN", kErrNotAnInteger, 0},
        {"/N=(2,-3)", kErrNotAnInteger, 0},         {"/N=3e9", kErrNotAnInteger, 0},
    };
    for (const Case& c : cases) {
        // None of the commands has /O, so a wave left over from the previous row would turn
        // success into kErrNameInUse.
        FakeEnvironment env;
        std::string command = std::string("Make") + c.flags + " w";
        ASSERT_EQ(env.Run(command).code, c.code) << command;
        if (c.code != 0) {
            EXPECT_EQ(env.WaveAt("root:w"), nullptr) << command;
            continue;
        }
        EXPECT_EQ(env.WaveAt("root:w")->shape.numType, c.numType) << command;
        // Without /N a wave gets 128 points.
        EXPECT_EQ(env.WaveAt("root:w")->shape.Points(), 128) << command;
    }
}

TEST(StatementTest, MakeWithAnExpressionOverThePoints) {
    FakeEnvironment env;
    // p is the index of the point being filled, and each wave has its own expression: p * p gives
    // 0, 1, 4, 9 and 10 - p gives 10, 9, 8, 7.
    ASSERT_EQ(env.Run("Make/N=4 a = p * p, b = 10 - p").code, 0);
    EXPECT_EQ(env.WaveAt("root:a")->numbers, (std::vector<double>{0, 1, 4, 9}));
    EXPECT_EQ(env.WaveAt("root:b")->numbers, (std::vector<double>{10, 9, 8, 7}));
    ASSERT_EQ(env.Run("Make/T/N=2 t = \"x\" + num2str(p)").code, 0);
    EXPECT_EQ(env.WaveAt("root:t")->texts, (std::vector<std::string>{"x0", "x1"}));
    // The surface plot's sample matrix: two dimensions, x and y over them.
    ASSERT_EQ(env.Run("Make/N=(44,44) ddd=x*sin(x/10)*y*cos(y/10)").code, 0);
    FakeEnvironment::Wave* ddd = env.WaveAt("root:ddd");
    ASSERT_NE(ddd, nullptr);
    EXPECT_EQ(ddd->shape.dims, (std::array<int32_t, 4>{44, 44, 0, 0}));
    ASSERT_EQ(ddd->numbers.size(), 44u * 44u);
    // The first dimension runs fastest, so row 5 of column 7 is at 5 + 44 * 7 = 313. With default
    // scaling x is 5 and y is 7 there, which makes the sine's argument 0.5 and the cosine's 0.7.
    EXPECT_DOUBLE_EQ(ddd->numbers[5 + 44 * 7], 5 * std::sin(0.5) * 7 * std::cos(0.7));
    // Without /O an existing wave is not made again.
    EXPECT_EQ(env.Run("Make/N=2 a").code, kErrNameInUse);
    EXPECT_EQ(env.WaveAt("root:a")->numbers.size(), 4u);
}

TEST(StatementTest, WaveAssignmentUsesTheWavesScaling) {
    FakeEnvironment env;
    FakeEnvironment::Wave& w = env.AddWave("root:w", {0, 0, 0});
    // x is offset + p * delta, so the three points get 100, 100.5 and 101. The second statement
    // then copies point 1 over point 0.
    w.shape.offset[0] = 100;
    w.shape.delta[0] = 0.5;
    ASSERT_EQ(env.Run("w = x; w[0] = w[1]").code, 0);
    EXPECT_EQ(w.numbers, (std::vector<double>{100.5, 100.5, 101}));
    // p exists only inside a wave assignment.
    EXPECT_EQ(env.Run("Variable v = p").code, kErrUnknownName);
}

TEST(StatementTest, VariablesAndStrings) {
    FakeEnvironment env;
    env.AddWave("root:w", {1, 2, 3});
    env.AddFunction("testfn", {ValueKind::Number, {ValueKind::Wave, ValueKind::Number, ValueKind::Number}},
                    [&](const std::vector<Value>& a) -> Result<Value> {
                        EXPECT_EQ(a[0].wave, env.WaveAt("root:w")->handle());
                        // Weighs the two numbers differently, so swapped arguments would show: 2 +
                        // 10 * 3 = 32, not 23.
                        return Value::Num(a[1].number + 10 * a[2].number);
                    });
    // Declarations in one statement take effect from left to right, so c can use b and becomes 6.
    // A variable without a value starts at 0, which makes a end as 1.
    RunOutcome outcome = env.Run(
        "Variable/G r = testfn(w, 2, 3)\n"
        "Variable a, b = 2, c = b * 3\n"
        "String s = \"x\" + \"y\", t\n"
        "Variable/C z = 1\n"
        "a = a + 1; s = s + \"!\"\n");
    ASSERT_EQ(outcome.code, 0) << outcome.statement;
    EXPECT_EQ(env.numbers["root:r"], 32);
    EXPECT_EQ(env.numbers["root:a"], 1);
    EXPECT_EQ(env.numbers["root:b"], 2);
    EXPECT_EQ(env.numbers["root:c"], 6);
    EXPECT_EQ(env.strings["root:s"], "xy!");
    EXPECT_EQ(env.strings["root:t"], "");
    EXPECT_EQ(env.complexNames.count("root:z"), 1u);
    // The initial value is worked out before the variable is made. That order is also why
    // "Variable v = v + 1" fails with an unknown name when v is new.
    EXPECT_EQ(env.calls.front(), "CallFunction testfn");
    EXPECT_EQ(env.calls[1], "MakeVariable root:r global");
    // Declaring again sets the value anew.
    ASSERT_EQ(env.Run("Variable c").code, 0);
    EXPECT_EQ(env.numbers["root:c"], 0);
}

// Each row finds a three-point wave w and a number n. w[3] is one past the end, and w[0][0] gives
// a second index to a wave of one dimension. "n + 1" is read as an operation named n, while "w[0]
// + 1" has an index and so can only be an assignment.
TEST(StatementTest, DeclarationAndAssignmentErrors) {
    struct Case {
        const char* text;
        int32_t code;
    } cases[] = {
        {"Variable v = \"text\"", kErrExpectedNumber},
        {"String s = 1", kErrExpectedString},
        {"Variable w", kErrNameInUse},
        {"Variable v = v + 1", kErrUnknownName},
        {"Variable", kErrExpectedName},
        {"Variable/Q v", kErrBadFlag},
        {"Variable a b", kErrExtraText},
        {"nosuch = 1", kErrUnknownName},
        {"w = \"text\"", kErrExpectedNumber},
        {"w[3] = 1", kErrIndexOutOfRange},
        {"w[0][0] = 1", kErrIndexOutOfRange},
        {"n[0] = 1", kErrExpectedWave},
        {"n = 1 2", kErrExtraText},
        {"w[0] + 1", kErrExpectedEquals},
        {"n + 1", kErrUnknownOperation},
        {"frobnicate 1, 2", kErrUnknownOperation},
        {"3 + 4", kErrSyntax},
        {"Print 1, ", kErrExpectedNumber},
        {"Print w", kErrExpectedNumber},
        {"Print \"open", kErrMissingQuote},
    };
    for (const Case& c : cases) {
        FakeEnvironment env;
        env.AddWave("root:w", {1, 2, 3});
        env.numbers["root:n"] = 1;
        EXPECT_EQ(env.Run(c.text).code, c.code) << c.text;
    }
    FakeEnvironment env;
    // One parenthesis over the limit; the depth error has to come before any complaint that they
    // are not closed.
    EXPECT_EQ(env.Run("Print " + std::string(kMaxExpressionDepth + 1, '(') + "1").code, kErrExpressionTooDeep);
    std::string sum = "Print 1";
    // This sum is long but not nested. It has kMaxExpressionNodes + 1 numbers, so it passes the
    // node limit even before the plus signs are counted.
    for (int i = 0; i < kMaxExpressionNodes; ++i) sum += "+1";
    EXPECT_EQ(env.Run(sum).code, kErrExpressionTooDeep);
}

TEST(StatementTest, PrintWritesOneHistoryLine) {
    FakeEnvironment env;
    env.strings["root:s"] = "text";
    ASSERT_EQ(env.Run("Print 1/3, \"a\", NaN, -Inf, s + \"!\", 1e20, -0.5; Print").code, 0);
    // Values are joined by two blanks and the line ends in "\r". 1/3 shows six digits, and a Print
    // without arguments still writes an empty line.
    EXPECT_EQ(env.history, "0.333333  a  NaN  -Inf  text!  1e+20  -0.5\r\r");
}

TEST(StatementTest, ErrorsStopTheRunWithLineAndCode) {
    FakeEnvironment env;
    RunOutcome outcome = env.Run("Print 1\n\n  Print 2 ; Print nosuch // why\nPrint 4");
    EXPECT_EQ(outcome.code, kErrUnknownName);
    EXPECT_EQ(outcome.line, 3);
    EXPECT_EQ(outcome.statement, "Print nosuch");
    EXPECT_EQ(env.history, "1\r2\r");
}

// A call may stand alone, and its result is dropped. The name must be known, and nothing may
// follow the closing parenthesis.
TEST(StatementTest, FunctionCallAsAStatement) {
    FakeEnvironment env;
    std::vector<double> modes;
    env.AddFunction("fAcqor_Mode", {ValueKind::Number, {ValueKind::Number}}, [&](const std::vector<Value>& a) {
        modes.push_back(a[0].number);
        return Result<Value>(Value::Num(0));
    });
    ASSERT_EQ(env.Run("fAcqor_Mode(1)\rfAcqor_Mode(0)\r").code, 0);
    EXPECT_EQ(modes, (std::vector<double>{1, 0}));
    EXPECT_EQ(env.Run("nofunction(1)").code, kErrUnknownFunction);
    EXPECT_EQ(env.Run("fAcqor_Mode(1) 2").code, kErrExtraText);
}

TEST(StatementTest, KillWavesIsRefusedWhileAPluginHoldsTheWave) {
    FakeEnvironment env;
    FakeEnvironment::Wave& w = env.AddWave("root:w", {1});
    env.AddWave("root:v", {1});
    env.held.insert(w.handle());
    EXPECT_EQ(env.Run("KillWaves w").code, kErrWaveInUse);
    EXPECT_NE(env.WaveAt("root:w"), nullptr);
    // /Z goes on past what it cannot kill.
    EXPECT_EQ(env.Run("KillWaves/Z w, nosuch, v").code, 0);
    EXPECT_NE(env.WaveAt("root:w"), nullptr);
    EXPECT_EQ(env.WaveAt("root:v"), nullptr);
    // Once released, the same command succeeds, which shows that the hold alone caused the
    // refusal.
    env.held.clear();
    EXPECT_EQ(env.Run("KillWaves w").code, 0);
    EXPECT_EQ(env.WaveAt("root:w"), nullptr);
    EXPECT_EQ(env.Run("KillWaves w").code, kErrExpectedWave);
}

TEST(StatementTest, KillVariables) {
    FakeEnvironment env;
    env.numbers["root:V_Flag"] = 1;
    env.strings["root:S_name"] = "x";
    env.AddWave("root:w", {1});
    // One command takes numeric and string variables alike. A wave's name is refused with an error
    // of its own, different from that for an unknown name.
    EXPECT_EQ(env.Run("KillVariables V_Flag, S_name").code, 0);
    EXPECT_EQ(env.numbers.count("root:V_Flag") + env.strings.count("root:S_name"), 0u);
    EXPECT_EQ(env.Run("KillVariables V_Flag").code, kErrUnknownName);
    EXPECT_EQ(env.Run("KillVariables/Z V_Flag").code, 0);
    EXPECT_EQ(env.Run("KillVariables w").code, kErrExpectedVariable);
}

TEST(StatementTest, DataFoldersAndQualifiedNames) {
    FakeEnvironment env;
    RunOutcome outcome = env.Run(
        "NewDataFolder/O/S root:data\n"
        "Variable v = 1\n"
        "NewDataFolder sub\n"
        "Variable :sub:u = v + 1\n"
        "SetDataFolder root:\n"
        "root:data:sub:u = root:data:sub:u * 10\n"
        "Make/O 'my data':'w 1' = {1}\n");
    EXPECT_EQ(outcome.code, kErrNoSuchFolder);
    EXPECT_EQ(outcome.line, 7);
    EXPECT_EQ(env.numbers["root:data:v"], 1);
    EXPECT_EQ(env.numbers["root:data:sub:u"], 20);
    EXPECT_EQ(env.Run("NewDataFolder 'my data'; Make/O 'my data':'w 1' = {1}").code, 0);
    EXPECT_NE(env.WaveAt("root:my data:w 1"), nullptr);
    // From root:data:sub, "::" climbs one level to root:data, where v is 1.
    EXPECT_EQ(env.Run("SetDataFolder root:data:sub; SetDataFolder ::; Print v").code, 0);
    EXPECT_EQ(env.history, "1\r");
    // Two levels up from root:data leads above root. The refused command leaves root:data current,
    // which is why sub already exists in the next check.
    EXPECT_EQ(env.Run("SetDataFolder :::").code, kErrNoSuchFolder);
    EXPECT_EQ(env.Run("NewDataFolder sub").code, kErrFolderExists);
    EXPECT_EQ(env.Run("NewDataFolder/O sub").code, 0);
}

TEST(StatementTest, NewPath) {
    FakeEnvironment env;
    ASSERT_EQ(env.Run("NewPath/O/Q home, \"C:data:\"").code, 0);
    EXPECT_EQ(env.calls.back(), "NewPath home C:data: /O /Q");
    // The directory is required, and a name already in use needs /O.
    EXPECT_EQ(env.Run("NewPath home").code, kErrExpectedString);
    EXPECT_EQ(env.Run("NewPath home, \"C:x:\"").code, kErrNameInUse);
}

// What plug-ins send for the host's own windows is kept exactly as sent,
// without its line end, and nothing else happens.
TEST(StatementTest, WindowCommandsAreRecordedVerbatim) {
    const char* commands[] = {
        "Edit ColumnA, ColumnB as \"Sheet 1; old\"",
        "Append ColumnH, ColumnI",
        "AppendToTable m0",
        "ModifyTable format(ColumnA)=8",
        "Display/W=(10,40,436,600)",
        "AppendToGraph/L=l1 sweep_1_1_1",
        "ModifyGraph axisEnab(l1)={0.0000,0.3000},freePos(l1)=0,lblPos(l1)=60",
        "SetAxis l1 -0.5,2.5",
        "Label l1 \"[\\U]\"",
        "TextBox/C/N=text0/J/A=MT/X=0/Y=-10 \"\\JCroot\"",
        "AppendText/N=text1 \"\\\\s(w) trace\"",
        "Legend/C",
        "NewImage img",
        "ModifyImage img cindex=img_cmap",
        "DoWindow/K Graph0",
        "DisplayHelpTopic \"Orvik Dalvex\"",
        "VMKGraphControl ()",
        "Tag/C bottom, 3, \"x\"",
        "AppendImage img",
    };
    FakeEnvironment env;
    std::string text;
    // The two leading blanks and the "\r" must be gone from what is recorded. The semicolon in the
    // first command's title sits inside quotes and must not split it.
    for (const char* c : commands) text += std::string("  ") + c + "\r";
    ASSERT_EQ(env.Run(text).code, 0);
    EXPECT_EQ(env.windowCommands, std::vector<std::string>(std::begin(commands), std::end(commands)));
    // The commands name columns, waves and graphs that do not exist here; an empty call list shows
    // that none of them was made or changed on the way.
    EXPECT_TRUE(env.calls.empty());
    EXPECT_TRUE(env.history.empty());
}

}  // namespace
