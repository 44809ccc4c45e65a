// The dispatcher: which functions run before a board reset, the functions
// that have no code yet, the plug-in modes with their pending-error gate and
// the alert of the configuration dialog's Do It text.
#include "acqor_fixture.h"

#include "error_state.h"
#include "function_dispatch.h"

#include <cmath>
#include <set>

namespace acqor_test {
namespace {

using acqor::kFunctionTable;

// Arguments for function `index`: numbers 0 (the slot 1 where a slot
// comes first), empty texts; a wave parameter gets the given wave.
std::vector<FunctionArg> ArgumentsFor(int32_t index, Handle wave) {
    std::vector<FunctionArg> args;
    const acqor::FunctionEntry& f = kFunctionTable[index];
    for (int i = 0; i < f.paramCount; ++i) {
        switch (f.params[size_t(i)]) {
        case acqor::kParamText: args.push_back(FunctionArg::Str("")); break;
        case acqor::kParamWave: args.push_back(FunctionArg::WaveArg(wave)); break;
        default: args.push_back(FunctionArg::Num(i == 0 ? 1 : 0)); break;
        }
    }
    return args;
}

TEST_F(AcqorTest, ElevenFunctionsRunBeforeABoardResetAndTheRestAnswer10047) {
    const std::set<int32_t> early = {29, 6, 24, 48, 51, 62, 63, 66, 67, 86, 72};
    StartAndIdle();
    auto wave = TheHost().RootFolder().MakeWave("w", 2, {4, 0, 0, 0}, false);
    ASSERT_TRUE(wave.ok());
    for (int32_t i = 0; i < acqor::kFunctionCount; ++i) {
        EXPECT_EQ(kFunctionTable[i].beforeReset, early.count(i) == 1) << kFunctionTable[i].name;
        if (early.count(i) != 0) continue;
        EXPECT_EQ(TheHost().CallFunction(plugin(), i, ArgumentsFor(i, wave.value()->Block())).error, 10047)
            << kFunctionTable[i].name;
    }
}

TEST_F(AcqorTest, AFunctionWithoutCodeYetAnswersMinusOneAfterTheGates) {
    StartAndIdle();
    ResetBoardIn(1);
    auto wave = TheHost().RootFolder().MakeWave("w", 2, {4, 0, 0, 0}, false);
    ASSERT_TRUE(wave.ok());
    int withoutCode = 0;
    for (int32_t i = 0; i < acqor::kFunctionCount; ++i) {
        if (acqor::FunctionAt(i) != nullptr) continue;
        ++withoutCode;
        EXPECT_EQ(TheHost().CallFunction(plugin(), i, ArgumentsFor(i, wave.value()->Block())).error, -1)
            << kFunctionTable[i].name;
    }
    EXPECT_EQ(withoutCode, 88 - 41 - 47);
}

TEST_F(AcqorTest, TextArgumentsOfAFunctionThatDoesNotRunAreDisposed) {
    StartAndIdle();
    Call(Fn::fAcqor_CurrentSlot);  // the package folder and its variables exist from here on
    standin::MemoryManager& memory = TheHost().Memory();
    const size_t handles = memory.LiveHandleCount();
    const std::vector<FunctionArg> scan = {FunctionArg::Num(1), FunctionArg::Num(1), FunctionArg::Str("w,0"),
                                           FunctionArg::Num(0)};
    EXPECT_EQ(Call(Fn::fAcqor_ScanWaves, scan).error, 10047);
    EXPECT_EQ(memory.LiveHandleCount(), handles);

    // Run, and refused for want of the wave: the text is the function's.
    ResetBoardIn(1);
    EXPECT_EQ(Call(Fn::fAcqor_ScanWaves, scan).error, 0);
    EXPECT_EQ(AcqorError(), 10013);
    EXPECT_EQ(memory.LiveHandleCount(), handles);
    // Refused for a gain no amplifier has, before the text is read.
    EXPECT_EQ(Call(Fn::fAcqor_ScanAsyncStart, {FunctionArg::Num(1), FunctionArg::Num(0), FunctionArg::Str("w,0"),
                                                FunctionArg::Num(0), FunctionArg::Str("a"), FunctionArg::Str("b"),
                                                FunctionArg::Str("c")})
                  .error,
              0);
    EXPECT_EQ(AcqorError(), 10003);
    EXPECT_EQ(memory.LiveHandleCount(), handles);

    Call(Fn::fAcqor_Mode, {1});
    Call(Fn::fAcqor_NumAnalogInputChans, {5});  // 10055, pending
    EXPECT_EQ(Call(Fn::fAcqor_ScanWaves, scan).error, 0);
    EXPECT_EQ(memory.LiveHandleCount(), handles);
}

TEST_F(AcqorTest, ModeZeroKeepsTheErrorAndOtherModesClearIt) {
    StartAndIdle();
    Call(Fn::fAcqor_ReadChan, {1, 0, 1});
    ASSERT_EQ(AcqorError(), 10047);
    EXPECT_EQ(Call(Fn::fAcqor_Mode, {0}).number, 0);
    EXPECT_EQ(AcqorError(), 10047);
    EXPECT_EQ(acqor::ErrorState.code, 10047);
    Call(Fn::fAcqor_Mode, {2});
    EXPECT_EQ(AcqorError(), 0);
    EXPECT_EQ(AcqorErrorString(), "No Error");
    EXPECT_EQ(acqor::AcqorMode, 2);
    Call(Fn::fAcqor_Mode, {-7.9});  // any integer is kept
    EXPECT_EQ(acqor::AcqorMode, -7);
}

TEST_F(AcqorTest, InTheReplayAndAfterAFailedDoItOnlyModeRunsWhileAnErrorIsPending) {
    StartAndIdle();
    ResetBoardIn(1);
    for (int32_t mode : {1, 3}) {
        Call(Fn::fAcqor_Mode, {double(mode)});
        acqor::SetAcqorError(10055, 0);
        double result = 0;
        EXPECT_EQ(CallKeeping(Fn::fAcqor_SetDemoMode, {1}, 123.5, &result), 0) << mode;
        EXPECT_EQ(result, 123.5) << mode;
        // fAcqor_ErrorString is skipped too: no text is made.
        EXPECT_EQ(CallKeeping(Fn::fAcqor_ErrorString, {}, 123.5, &result), 0) << mode;
        EXPECT_EQ(result, 123.5) << mode;
        EXPECT_EQ(AcqorError(), 10055) << mode;
        Call(Fn::fAcqor_Mode, {0});
        EXPECT_EQ(AcqorError(), 10055) << mode;
        EXPECT_EQ(Text(Fn::fAcqor_ErrorString),
                  "You used a different slot number from the one used when configuring Acqor") << mode;
        EXPECT_EQ(Text(Fn::fAcqor_BoardName, {1}), "VXI-MIO-64E-1") << mode;  // demo mode was not set
        EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 1) << mode;
    }
    // Without a pending error every function runs in those modes.
    Call(Fn::fAcqor_Mode, {1});
    EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 1);
    const FunctionResult reading = Call(Fn::fAcqor_ReadChan, {1, 0, 1});
    EXPECT_EQ(reading.error, 0);
    EXPECT_EQ(reading.number, 0);
    EXPECT_EQ(AcqorError(), 0);
}

TEST_F(AcqorTest, TheFirstFailureOfTheDoItTextAlertsOnceNamingAConfigurationCommand) {
    StartAndIdle();
    ResetBoardIn(1);
    Call(Fn::fAcqor_Mode, {2});
    win32::ClearRecords();
    EXPECT_EQ(Number(Fn::fAcqor_SetInputChans, {4, 8, 12, 1, 1}), 1);  // another slot
    ASSERT_EQ(MessageBoxes().size(), 1u);
    const win32::MessageBoxRecord box = MessageBoxes()[0];
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.caption, "Acqor Tools Configuration Error");
    EXPECT_EQ(box.text, "Offending command is \rfAcqor_SetInputChans");
    EXPECT_EQ(box.type, UINT(MB_ICONINFORMATION | MB_SETFOREGROUND));
    EXPECT_EQ(acqor::AcqorMode, 3);
    // The rest of the text does nothing and raises nothing.
    double result = 0;
    EXPECT_EQ(CallKeeping(Fn::fAcqor_SetCounters, {1, 2, 0, 0}, 9, &result), 0);
    EXPECT_EQ(result, 9);
    EXPECT_EQ(MessageBoxes().size(), 1u);
    Call(Fn::fAcqor_Mode, {0});
    EXPECT_EQ(AcqorError(), 10055);

    // A failing query names nothing.
    Call(Fn::fAcqor_Mode, {2});
    win32::ClearRecords();
    EXPECT_TRUE(std::isnan(Number(Fn::fAcqor_NumAnalogOutputChans, {2})));
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].text, "Offending command is \r");
    Call(Fn::fAcqor_Mode, {0});

    // A function that succeeds in mode 2 leaves it as it is.
    Call(Fn::fAcqor_Mode, {2});
    win32::ClearRecords();
    Call(Fn::fAcqor_SetInputChans, {1, 8, 12, 1, 1});
    EXPECT_TRUE(MessageBoxes().empty());
    EXPECT_EQ(acqor::AcqorMode, 2);
}

}  // namespace
}  // namespace acqor_test
