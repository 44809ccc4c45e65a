// The command language wired to the host: built-in operations on the object
// store, host-window commands, plug-in operations, functions on both call
// paths, waves held by plug-ins, command text run from inside operations,
// and the parsing requests' cursor.
#include <orvik/command_line.h>
#include <orvik/history.h>
#include <orvik/host_record.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace {

using standin::TheHost;

// This program as a plug-in: operations and functions given by each test.
struct Self {
    // Keyed by the operation's position in the plug-in's operation list, which the host sends as
    // item 1 of the run message.
    std::map<int32_t, std::function<int32_t()>> operations;
    // Keyed by the function's position in the plug-in's function list. Key -1 is a spare slot: a
    // copy of the function whose address was asked for last.
    std::map<int32_t, std::function<int32_t(void*)>> functions;
    // When false, message 15 is answered with address 0, which sends the call through message 14
    // instead.
    bool answerAddresses = true;
    int addressRequests = 0;   // message 15
    int messageCalls = 0;      // message 14
    int directCalls = 0;
    Handle heldWave = nullptr;  // message 13 answers 1 for it
    int inUseQuestions = 0;
};
// The entries below are plain functions with no context argument, so they reach the running test's
// bodies and counters through this pointer. It is null between tests.
Self* gSelf = nullptr;

int32_t DirectEntry(void* block);

// Answers the host's messages from the tables of the current test. A body may run command text
// that enters this function again, so message and items are read into locals first and the result
// is written once, after the body has returned.
void SelfEntry() {
    int16_t message = GetRecordMessage();
    int32_t item0 = GetRecordItem(0);
    int32_t item1 = GetRecordItem(1);
    int32_t result = 0;
    switch (message) {
    case MessageRunOperation:
        // The count check matters: operator[] on an unknown index would insert an empty
        // std::function, and calling that throws. An index with no body answers 10002 instead.
        result = gSelf->operations.count(item1) ? gSelf->operations[item1]() : 10002;
        break;
    case MessageFunctionAddress:
        ++gSelf->addressRequests;
        // Every function goes through one entry, which reads the index the
        // host asked for last.
        gSelf->functions[-1] = gSelf->functions[item0];
        // The result field is 32 bits wide, so the cast keeps the whole address only where
        // pointers are 32 bits.
        result = gSelf->answerAddresses ? int32_t(reinterpret_cast<uintptr_t>(&DirectEntry)) : 0;
        break;
    case MessageCallFunction:
        ++gSelf->messageCalls;
        // Item 0 is the function's index and item 1 the address of its parameter block, the same
        // block a direct call gets as its argument.
        result = gSelf->functions[item0](reinterpret_cast<void*>(uintptr_t(item1)));
        break;
    case MessageObjectInUse:
        ++gSelf->inUseQuestions;
        // Answers 1 only if item 1 is 1 and item 0 is the held wave's handle.
        result = item1 == 1 && reinterpret_cast<Handle>(uintptr_t(item0)) == gSelf->heldWave;
        break;
    default: break;
    }
    SetRecordResult(result);
}

// A direct call brings the parameter block but no index, so this runs whatever message 15 left
// under key -1. It is the right function only if the host's last address request was for the one
// it now calls.
int32_t DirectEntry(void* block) {
    ++gSelf->directCalls;
    return gSelf->functions[-1](block);
}

#pragma pack(push, 4)
// The block lists the arguments last to first, then the result. With 4-byte handles the packing
// puts result at offset 20; 8-byte alignment would move it to 24, and the host and the function
// would disagree on where it lies.
struct WaveNumNum {  // (wave, a, b) -> number
    double b;
    double a;
    Handle wave;
    double result;
};
struct TextToText {  // (text) -> text
    Handle text;
    Handle result;
};
#pragma pack(pop)

// Each test gets a fresh fixture, hence empty tables and zero counters in self_, and a host that
// is reset before and after it.
class CommandLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        gSelf = &self_;
    }
    void TearDown() override {
        // The reset comes before the pointer is cleared, so that an entry called during it would
        // still find its tables.
        TheHost().Reset();
        gSelf = nullptr;
    }

    // Makes this program a plug-in named "self" with no operations or functions yet. The returned
    // reference is how tests add them or change its start-up result.
    standin::Plugin& Attach() {
        standin::Plugin& p = TheHost().Attach("self", {});
        BindHostRecord(p.record);
        SetMessageEntry(&SelfEntry);
        return p;
    }
    void AddOperation(standin::Plugin& p, const std::string& name, std::function<int32_t()> body) {
        // The key is the list's size before the push, which is the index the new entry is about to
        // get. Pushing first would file the body one index too high.
        self_.operations[int32_t(p.operations.size())] = std::move(body);
        p.operations.push_back({name, 0x30});
    }
    void AddFunction(standin::Plugin& p, orvik::FunctionEntry entry, std::function<int32_t(void*)> body) {
        self_.functions[int32_t(p.functions.size())] = std::move(body);
        p.functions.push_back(std::move(entry));
    }
    standin::CommandOutcome Run(const std::string& text) { return TheHost().Execute(text); }
    // Looks in the current data folder only, so the answer depends on the last SetDataFolder or
    // NewDataFolder/S. Null means there is no such variable.
    standin::Variable* Var(const char* name) { return TheHost().CurrentFolder().FindVariable(name); }

    Self self_;
};

TEST_F(CommandLanguageTest, VariablesFoldersAndPrintWorkOnTheObjectStore) {
    // Statements before the failing one keep their effect: v, w, s and the folder exist
    // afterwards, and /S has made sub the current folder.
    ASSERT_EQ(Run("Variable/G v = 3*2, w; String s = \"a\" + \"b\"\n"
                  "NewDataFolder/S sub; Variable x = v0; Print x").code,
              703);  // v0 does not exist
    standin::DataFolder* sub = TheHost().RootFolder().FindChild("sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(&TheHost().CurrentFolder(), sub);
    EXPECT_EQ(Var("x"), nullptr);
    // x is 6 + 1 = 7 and lands in sub, which is still current when it is made. Dividing by zero
    // prints Inf and is no error.
    ASSERT_EQ(Run("Variable x = root:v + 1; SetDataFolder root:; Print sub:x, s, 1/0").code, 0);
    ASSERT_NE(Var("v"), nullptr);
    EXPECT_EQ(Var("v")->real, 6);
    EXPECT_TRUE(Var("v")->flagged);
    EXPECT_EQ(Var("w")->real, 0);
    EXPECT_TRUE(Var("w")->flagged);  // the flags hold for the whole list
    EXPECT_EQ(Var("s")->text, "ab");
    EXPECT_EQ(sub->FindVariable("x")->real, 7);
    EXPECT_EQ(TheHost().HistoryLines().back(), "7  ab  Inf");

    ASSERT_EQ(Run("KillVariables v, s; KillVariables/Z nothing").code, 0);
    EXPECT_EQ(Var("v"), nullptr);
    EXPECT_EQ(Var("s"), nullptr);
    EXPECT_EQ(Run("KillVariables nothing").code, 703);
    EXPECT_EQ(Run("NewDataFolder sub").code, 732);
    EXPECT_EQ(Run("NewDataFolder/O sub").code, 0);
    EXPECT_EQ(Run("SetDataFolder nowhere").code, 731);
    EXPECT_EQ(Run("String w").code, 730);  // w is a numeric variable
}

TEST_F(CommandLanguageTest, AFailingStatementIsReportedWithItsLineAndText) {
    standin::CommandOutcome outcome = Run("Variable a = 1\r\n  Frobnicate a ; Variable b");
    EXPECT_EQ(outcome.code, 704);
    EXPECT_EQ(outcome.line, 2);
    EXPECT_EQ(outcome.statement, "Frobnicate a");
    EXPECT_EQ(Var("b"), nullptr);
    EXPECT_EQ(TheHost().ErrorText(nullptr, outcome.code), "Unknown operation.");
}

TEST_F(CommandLanguageTest, WavesAreMadeAssignedAndReadThroughTheStore) {
    // p is the row number, so w is 0, 2, 4. u takes its four points from the list, and n is 4 +
    // w[2] = 8.
    ASSERT_EQ(Run("Make/N=3/D w = p*2; Make/O/I/U u = {1, 2, 3, 4}; Variable n = numpnts(u) + w[2]").code, 0);
    standin::Wave* w = standin::LookUpWave("w");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->NumType(), 4);
    EXPECT_EQ(w->Values(), (std::vector<double>{0, 2, 4}));
    standin::Wave* u = standin::LookUpWave("u");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->NumType(), 0x60);
    EXPECT_EQ(u->Values(), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(Var("n")->real, 8);
    ASSERT_EQ(Run("Make/N=(2,3) m = p + 10*q; Make/T t = {\"x\", \"y\"}").code, 0);
    // Rows change fastest: the values run p = 0, 1 for q = 0, then for q = 1 and q = 2.
    EXPECT_EQ(standin::LookUpWave("m")->Values(), (std::vector<double>{0, 1, 10, 11, 20, 21}));
    EXPECT_EQ(standin::LookUpWave("t")->Text(1), "y");
    EXPECT_EQ(Run("Make w").code, 730);
    // w has three points, so 2 is the last valid index.
    EXPECT_EQ(Run("w[3] = 1").code, 414);
    ASSERT_EQ(Run("KillWaves w, m").code, 0);
    EXPECT_EQ(standin::LookUpWave("w"), nullptr);
    EXPECT_EQ(standin::LookUpWave("m"), nullptr);
}

TEST_F(CommandLanguageTest, MakeAnswersOutOfMemoryForWavesTheHostCannotHold) {
    // A text point counts at the cost of its string's record; sizes whose
    // product leaves every integer's range are refused, never multiplied on.
    // Here a string's record is sizeof(std::string) bytes.
    const std::string justOverText =
        std::to_string(standin::kMaxWaveBytes / int64_t(sizeof(std::string)) + 1);
    // Some sizes are picked for their products: 65536 * 65536 is 2^32, which wraps to 0 in 32
    // bits, and 100000 to the fourth power is 10^20, beyond 64 bits. The one case that succeeds
    // must stay last, because the failing ones check that no wave t exists and the lines after the
    // loop need it.
    struct Case {
        std::string command;
        int32_t code;
    } cases[] = {
        {"Make/N=89478486/T t", 1},
        {"Make/N=268435456/T t", 1},
        {"Make/N=(16384,16384)/T t", 1},
        {"Make/T/N=" + justOverText + " t", 1},
        {"Make/N=(100000,100000,100000,100000) w", 1},
        {"Make/N=(65536,65536,1,1) w", 1},
        {"Make/N=(2147483647,2147483647) w", 1},
        {"Make/N=67108865 w", 1},   // 4 bytes a point, one point over
        {"Make/N=(3,4,5,6)/T t", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        standin::CommandOutcome outcome = Run(c.command);
        EXPECT_EQ(outcome.code, c.code);
        if (c.code != 0) {
            EXPECT_EQ(TheHost().ErrorText(nullptr, outcome.code), "Out of memory.");
            EXPECT_EQ(standin::LookUpWave("t"), nullptr);
            EXPECT_EQ(standin::LookUpWave("w"), nullptr);
        }
    }
    ASSERT_NE(standin::LookUpWave("t"), nullptr);
    EXPECT_EQ(standin::LookUpWave("t")->PointCount(), 360);
    // A text wave that fails leaves the one of that name as it was.
    EXPECT_EQ(Run("Make/O/T/N=" + justOverText + " t").code, 1);
    EXPECT_EQ(standin::LookUpWave("t")->PointCount(), 360);
}

TEST_F(CommandLanguageTest, SetScaleGivesAnAxisItsScalingAndUnits) {
    ASSERT_EQ(Run("Make/N=(5,3)/D w").code, 0);
    standin::Wave* w = standin::LookUpWave("w");
    ASSERT_NE(w, nullptr);
    // /P gives the first value and the step. /I gives the first and last values, so five points
    // from 0 to 4 step by 4 / 4 = 1. With neither flag the end lies one step past the last point:
    // 10 / 5 = 2. The y axis has three points, so 1 to 2 steps by 0.5.
    struct Case {
        const char* command;
        int dimension;
        double offset, delta;
        const char* units;
    } cases[] = {
        {"SetScale/P x -2, 0.5, \"Hz\", w", 0, -2, 0.5, "Hz"},
        {"SetScale/I x 0, 4, \"s\", w", 0, 0, 1, "s"},
        {"SetScale x 0, 10, \"\", w", 0, 0, 2, ""},
        {"SetScale/I Y 1, 2, \"m\", w", 1, 1, 0.5, "m"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Run(c.command).code, 0) << c.command;
        EXPECT_EQ(w->Offset(c.dimension), c.offset) << c.command;
        EXPECT_EQ(w->Delta(c.dimension), c.delta) << c.command;
        EXPECT_EQ(w->Units(c.dimension), c.units) << c.command;
    }
    EXPECT_EQ(Run("SetScale/P q 0, 1, \"\", w").code, 701);
    EXPECT_EQ(Run("SetScale/P x 0, 1, \"\", nowave").code, 715);
}

TEST_F(CommandLanguageTest, HostWindowCommandsAreRecordedExactlyAsWritten) {
    // No wave w or x exists here, and the commands still answer 0: the host records them without
    // looking the names up. Comments and surrounding blanks are dropped.
    ASSERT_EQ(Run("Display w vs x  // the plot\n  Edit/K=1 w ;AppendToGraph/R=r2 'my wave'").code, 0);
    EXPECT_EQ(TheHost().WindowCommands(),
              (std::vector<std::string>{"Display w vs x", "Edit/K=1 w", "AppendToGraph/R=r2 'my wave'"}));
}

TEST_F(CommandLanguageTest, NewPathMakesASymbolicPath) {
    standin::win32::MapDrive('T', ::testing::TempDir());
    ASSERT_EQ(Run("NewPath/Q home, \"T:\\\\\"").code, 0);
    // The path was made as home, so the lookup ignores case. Making it again needs /O.
    ASSERT_NE(TheHost().Files().FindSymbolicPath("HOME"), nullptr);
    EXPECT_NE(Run("NewPath home, \"T:\\\\\"").code, 0);
    EXPECT_EQ(Run("NewPath/O home, \"T:\\\\\"").code, 0);
}

TEST_F(CommandLanguageTest, AFunctionGivesTheSameAnswerThroughBothCallPaths) {
    standin::Plugin& p = Attach();
    AddFunction(p, {"testfn", 4, 4, {0x4000, 4, 4}}, [](void* block) {
        auto* params = static_cast<WaveNumNum*>(block);
        // The weights tell the arguments apart: 2 * 1000 + 3 + 5 points is 2008, while a and b
        // swapped would give 3007.
        params->result = params->a * 1000 + params->b + standin::WaveOfHandle(params->wave)->PointCount();
        return 0;
    });
    ASSERT_EQ(Run("Make/N=5 w").code, 0);

    ASSERT_EQ(Run("Variable/G r = testfn(w, 2, 3)").code, 0);
    EXPECT_EQ(Var("r")->real, 2008);
    EXPECT_EQ(self_.addressRequests, 1);
    EXPECT_EQ(self_.directCalls, 1);
    EXPECT_EQ(self_.messageCalls, 0);

    TheHost().SetFunctionCallPath(standin::FunctionCallPath::MessageOnly);
    // r is set to 0 first so that 2008 cannot be left over from the direct call.
    ASSERT_EQ(Run("r = 0; Variable/G r = testfn(w, 2, 3)").code, 0);
    EXPECT_EQ(Var("r")->real, 2008);
    EXPECT_EQ(self_.addressRequests, 1);
    EXPECT_EQ(self_.directCalls, 1);
    EXPECT_EQ(self_.messageCalls, 1);

    // A plug-in that gives no address is called through message 14 too.
    TheHost().SetFunctionCallPath(standin::FunctionCallPath::Auto);
    self_.answerAddresses = false;
    // The host has to ask for the address again here; using the one it got earlier would make a
    // direct call and leave messageCalls at 1. The different spelling shows that function names
    // ignore case.
    ASSERT_EQ(Run("r = TestFn(w, 1, 1)").code, 0);
    EXPECT_EQ(Var("r")->real, 1006);
    EXPECT_EQ(self_.messageCalls, 2);

    EXPECT_EQ(Run("r = testfn(nowave, 2, 3)").code, 715);
    EXPECT_EQ(Run("r = testfn(w, 2)").code, 706);
}

TEST_F(CommandLanguageTest, ATextFunctionsResultArrivesAsAHostString) {
    standin::Plugin& p = Attach();
    // The function owns the text handle it is given and disposes it; the handle it stores as
    // result passes to the host. Neither text has a terminator, so its length is the handle's
    // size.
    AddFunction(p, {"Shout", 4, 0x2000, {0x2000}}, [](void* block) {
        auto* params = static_cast<TextToText*>(block);
        Size n = GetHandleSize(params->text);
        Handle out = NewHandle(n + 1);
        for (Size i = 0; i < n; ++i) (*out)[i] = char(std::toupper((*params->text)[i]));
        (*out)[n] = '!';
        DisposeHandle(params->text);
        params->result = out;
        return 0;
    });
    // A nonzero return is the function's error code and becomes the statement's code. The result
    // is left unset, and the variable is not made.
    AddFunction(p, {"Fails", 4, 4, {4}}, [](void*) { return 10001; });
    ASSERT_EQ(Run("String/G s = Shout(\"abc\") + \"?\"").code, 0);
    EXPECT_EQ(Var("s")->text, "ABC!?");
    EXPECT_EQ(Run("Variable f = Fails(1)").code, 10001);
    EXPECT_EQ(Var("f"), nullptr);
    EXPECT_EQ(Run("Variable g = Shout(\"x\")").code, 702);
}

TEST_F(CommandLanguageTest, KillWavesIsRefusedWhileAPlugInHoldsTheWave) {
    Attach();
    ASSERT_EQ(Run("Make a, b").code, 0);
    self_.heldWave = standin::LookUpWave("a")->Block();
    standin::CommandOutcome refused = Run("KillWaves b, a");
    EXPECT_EQ(refused.code, 733);
    EXPECT_EQ(TheHost().ErrorText(nullptr, refused.code), "The wave is in use by a plug-in.");
    EXPECT_EQ(standin::LookUpWave("b"), nullptr);  // killed before a was refused
    EXPECT_NE(standin::LookUpWave("a"), nullptr);
    EXPECT_EQ(Run("KillWaves/Z a").code, 0);  // skipped
    EXPECT_NE(standin::LookUpWave("a"), nullptr);
    // The refused and skipped kills have already raised the count, so the last check measures from
    // here: killing one wave asks the plug-in once.
    int asked = self_.inUseQuestions;

    self_.heldWave = nullptr;
    EXPECT_EQ(Run("KillWaves a").code, 0);
    EXPECT_EQ(standin::LookUpWave("a"), nullptr);
    EXPECT_EQ(self_.inUseQuestions, asked + 1);
}

TEST_F(CommandLanguageTest, CommandTextRunsInsideAnOperationAndItsParsingGoesOn) {
    standin::Plugin& p = Attach();
    AddFunction(p, {"twice", 4, 4, {4}}, [](void* block) {
        double* params = static_cast<double*>(block);
        params[1] = params[0] * 2;
        return 0;
    });
    char before[32] = "", after[32] = "";
    // Starts at -1 so that a nested command that never ran cannot pass for one that answered 0.
    int32_t nested = -1;
    AddOperation(p, "Outer", [&] {
        if (int32_t e = GetNameArgument(before)) return e;
        // The command calls back into this plug-in's function and runs an
        // operation of its own while this one waits.
        nested = ExecuteCommandText("Variable/G r = twice(21); Inner");
        // The nested commands must leave Outer's cursor where it was, just after "first";
        // otherwise this would not read "second".
        if (int32_t e = GetNameArgument(after)) return e;
        return CheckEndOfCommand();
    });
    int32_t innerPeek = 0;
    AddOperation(p, "Inner", [&] {
        innerPeek = PeekNextSymbol();
        return 0;
    });
    ASSERT_EQ(Run("Outer first, second").code, 0);
    EXPECT_STREQ(before, "first");
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(Var("r")->real, 42);
    EXPECT_EQ(innerPeek, 0);  // its own empty command
    EXPECT_STREQ(after, "second");
    ASSERT_FALSE(TheHost().Commands().handed.empty());
    EXPECT_EQ(TheHost().Commands().handed.back().text, "Variable/G r = twice(21); Inner");
}

TEST_F(CommandLanguageTest, EachWayToRunCommandTextRunsItAndAnswersItsCode) {
    standin::Plugin& p = Attach();
    int32_t answers[4] = {};
    AddOperation(p, "Send", [&] {
        answers[0] = ExecuteCommandText9("Variable a = 1");
        answers[1] = ExecuteCommandText("Variable b = 2");
        answers[2] = SendToCommandLine("Variable c = 3", kCommandLineRun);
        answers[3] = SendToCommandLine("Variable d = 4", kCommandLinePlace);
        // The nested failure is returned as the operation's own result, which is how Run comes to
        // answer 704.
        return ExecuteCommandText("Nonsense here");
    });
    EXPECT_EQ(Run("Send").code, 704);
    EXPECT_EQ((std::vector<int32_t>(answers, answers + 4)), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(Var("a")->real, 1);
    EXPECT_EQ(Var("b")->real, 2);
    EXPECT_EQ(Var("c")->real, 3);
    EXPECT_EQ(Var("d"), nullptr);  // only placed in the command line
    EXPECT_EQ(TheHost().Commands().commandLine, "Variable d = 4");
}

TEST_F(CommandLanguageTest, CommandTextRunFromCommandTextStopsAt32Levels) {
    standin::Plugin& p = Attach();
    int depth = 0;
    // The outer Run is the first level, so the body runs 32 times and the 32nd call's own command
    // text is refused. Each level returns that 718 unchanged.
    AddOperation(p, "Recurse", [&] {
        ++depth;
        return ExecuteCommandText("Recurse");
    });
    EXPECT_EQ(Run("Recurse").code, 718);
    EXPECT_EQ(depth, 32);
}

TEST_F(CommandLanguageTest, ParsingRequestsWithoutACommandAnswer719) {
    standin::Plugin& p = Attach();
    int32_t inFunction = 0;
    AddFunction(p, {"peek", 4, 4, {4}}, [&](void* block) {
        inFunction = PeekNextSymbol();
        static_cast<double*>(block)[1] = 0;
        return 0;
    });
    int32_t inOperation = 0;
    AddOperation(p, "Op", [&] {
        double v;
        // Reading the number evaluates peek(1), so the function runs in the middle of this
        // operation's parsing. It must get 719 rather than a look at the operation's text, and the
        // cursor must then stand at the comma.
        if (int32_t e = GetNumberArgument(&v)) return e;
        inOperation = PeekNextSymbol();
        return 0;
    });
    // Outside any command.
    EXPECT_EQ(PeekNextSymbol(), 719);
    // These two return a handle and have no room for a code, so null stands for the failure.
    EXPECT_EQ(GetWaveArgument(), nullptr);
    EXPECT_EQ(GetStringArgumentHandle(), nullptr);
    // Inside a function called while an operation reads its arguments.
    ASSERT_EQ(Run("Op peek(1) ,").code, 0);
    EXPECT_EQ(inFunction, 719);
    EXPECT_EQ(inOperation, ',');
}

TEST_F(CommandLanguageTest, OperationsOfAPlugInWhoseStartUpFailedAreUnknown) {
    standin::Plugin& p = Attach();
    AddOperation(p, "Op", [] { return 0; });
    // Shows that the operation is found at first, so the 704 below can come only from the changed
    // start-up result.
    EXPECT_EQ(Run("Op").code, 0);
    p.startupResult = 10001;
    EXPECT_EQ(Run("Op").code, 704);
}

}  // namespace
