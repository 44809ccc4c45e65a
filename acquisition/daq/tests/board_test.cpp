// The board description with its Set functions and queries, the functions
// that find and name boards, the board reset and demo mode.
#include "acqor_fixture.h"

#include "auto_configuration.h"
#include "board_description.h"
#include "waveform_state.h"

#include <standin/waves.h>

#include <cmath>

namespace acqor_test {
namespace {

const std::string kNoText;

// Each test starts with a type 204 board reset in slot 2. The idle message comes before the reset,
// so the replay on loading is over and errors are recorded. The tests read the outcome through the
// query functions, or directly from the global description where no query shows a field.
class ResetBoard : public AcqorTest {
protected:
    void SetUp() override {
        AcqorTest::SetUp();
        StartAndIdle();
        ResetBoardIn(2, 204);
    }
    struct Query {
        Fn function;
        double value;
    };
    // Asks each function about the slot and names it from the function table on a mismatch, since
    // the numbers alone would not tell which query failed.
    void ExpectQueries(const std::vector<Query>& queries, double slot = 2) {
        for (const Query& q : queries)
            EXPECT_EQ(Number(q.function, {slot}), q.value) << acqor::kFunctionTable[acqor::Index(q.function)].name;
    }
};

TEST_F(ResetBoard, AResetWritesTheDefaultsOfTheDescription) {
    ExpectQueries({
        {Fn::fAcqor_NumAnalogInputChans, 8}, {Fn::fAcqor_NumAnalogOutputChans, 2},
        {Fn::fAcqor_HasGainPerChan, 1},      {Fn::fAcqor_AnalogInputRes, 16},
        {Fn::fAcqor_AnalogOutputRes, 12},    {Fn::fAcqor_HasExtInputTrigger, 1},
        {Fn::fAcqor_HasExtInputGate, 0},     {Fn::fAcqor_HasExtInputTimebase, 1},
        {Fn::fAcqor_HasExtScanClock, 0},     {Fn::fAcqor_MultipleInputOptionsOK, 1},
        {Fn::fAcqor_IntervalScanningOK, 0},  {Fn::fAcqor_InputConversionFactor, 0},
        {Fn::fAcqor_InputHighV, 0},          {Fn::fAcqor_InputLowV, 0},
    });
    const acqor::BoardDescription& b = acqor::Board;
    EXPECT_EQ(b.deviceType, 204);
    EXPECT_EQ(b.AI_Unipolar, 0);
    EXPECT_EQ(b.AI_SingleEnded, 0);
    EXPECT_EQ(b.intervalCounters, 0);
    EXPECT_EQ(b.generalPurposeCounters, 1);
    EXPECT_EQ(b.ESeries, 1);
    EXPECT_EQ(b.possibleCounterConflict, 0);
    for (int c : {0, 1}) {
        EXPECT_EQ(b.outputChannels[c].unipolar, 0);
        EXPECT_EQ(b.outputChannels[c].referenceVolts, 20);
        EXPECT_EQ(b.outputChannels[c].minimumCount, -4096);
        EXPECT_EQ(b.outputChannels[c].maximumCount, 4095);
        // 4096 counts over the 20 V span give 204.8 counts per volt.
        EXPECT_EQ(b.outputChannels[c].countsPerVolt, 204.8);
        EXPECT_EQ(b.outputChannels[c].codeOffset, 0);
    }
    // The board has two outputs, so the defaults stop there and the third entry stays 0.
    EXPECT_EQ(b.outputChannels[2].referenceVolts, 0);
    // The reset also ties the idle waveform generator to this slot.
    EXPECT_EQ(acqor::Waveform.slot, 2);
}

// A reset of the generator's own board stops it there; a generator that
// plays on another board plays on, still that board's; a failed reset
// leaves it as it was.
TEST_F(ResetBoard, AResetStopsTheGeneratorOfItsOwnBoardOnlyAndAFailedOneLeavesIt) {
    // A second board, so that the reset of slot 5 succeeds and the generator is left alone because
    // of its slot, not because of a failure.
    nidaq::SetBoard(5, 204);
    acqor::Waveform.slot = 2;
    acqor::Waveform.running = 1;
    acqor::Waveform.timebase = 3;
    acqor::Waveform.count = 500;
    ASSERT_EQ(Call(Fn::fAcqor_BoardReset, {5}).error, 0);
    EXPECT_EQ(acqor::Waveform.slot, 2);
    EXPECT_EQ(acqor::Waveform.running, 1);
    EXPECT_EQ(acqor::Waveform.count, 500);

    acqor::Waveform.slot = 5;
    ASSERT_EQ(Call(Fn::fAcqor_BoardReset, {5}).error, 0);
    EXPECT_EQ(acqor::Waveform.slot, 5);
    EXPECT_EQ(acqor::Waveform.running, 0);
    EXPECT_EQ(acqor::Waveform.timebase, 0);
    EXPECT_EQ(acqor::Waveform.count, 0);

    acqor::Waveform.running = 1;
    acqor::Waveform.count = 7;
    // There is no board in slot 9, so the reset fails before it touches the generator.
    EXPECT_EQ(Call(Fn::fAcqor_BoardReset, {9}).error, 10009);
    EXPECT_EQ(acqor::Waveform.slot, 5);
    EXPECT_EQ(acqor::Waveform.running, 1);
    EXPECT_EQ(acqor::Waveform.count, 7);
    // The waveform state is a global, so the flag set by hand is taken back and no later test
    // finds a generator that seems to be running.
    acqor::Waveform.running = 0;
}

TEST_F(ResetBoard, TheSetFunctionsStoreTruncatedValuesForTheConfiguredSlotOnly) {
    // 16.9 is cut to 16, not rounded to 17.
    EXPECT_EQ(Number(Fn::fAcqor_SetInputChans, {2, 16.9, 12, 0, 1}), 0);
    EXPECT_EQ(Number(Fn::fAcqor_SetInputTrigger, {2, 1, 0, 0, 0, 1}), 0);
    EXPECT_EQ(AcqorError(), 0);
    // Each of these values differs from the one a reset gives, so a value that was not stored
    // would show up as its default.
    const std::vector<Query> configured = {
        {Fn::fAcqor_NumAnalogInputChans, 16}, {Fn::fAcqor_AnalogInputRes, 12},
        {Fn::fAcqor_HasGainPerChan, 0},       {Fn::fAcqor_IntervalScanningOK, 1},
        {Fn::fAcqor_HasExtInputGate, 1},      {Fn::fAcqor_HasExtInputTrigger, 0},
        {Fn::fAcqor_HasExtInputTimebase, 0},  {Fn::fAcqor_MultipleInputOptionsOK, 0},
        {Fn::fAcqor_HasExtScanClock, 1},
    };
    ExpectQueries(configured);

    // Another slot: 10055, result 1, nothing stored.
    EXPECT_EQ(Number(Fn::fAcqor_SetInputChans, {3, 0, 0, 0, 0}), 1);
    EXPECT_EQ(AcqorError(), 10055);
    EXPECT_EQ(Number(Fn::fAcqor_SetInputTrigger, {1, 0, 0, 0, 0, 0}), 1);
    EXPECT_EQ(AcqorError(), 10055);
    EXPECT_EQ(Number(Fn::fAcqor_SetOutputChans, {2.5e9, 4, 12, 1, 0, 0}), 1);  // beyond 32 bits
    EXPECT_EQ(AcqorError(), 10055);
    EXPECT_EQ(Number(Fn::fAcqor_SetCounters, {-2, 2, 1, 0}), 1);
    EXPECT_EQ(AcqorError(), 10055);
    ExpectQueries(configured);
    EXPECT_EQ(acqor::Board.generalPurposeCounters, 1);
    // The slot is compared whole: one whose low 16 bits are the configured
    // slot is another.
    EXPECT_EQ(Number(Fn::fAcqor_SetInputChans, {65538, 4, 12, 0, 1}), 1);
    EXPECT_EQ(AcqorError(), 10055);
    ExpectQueries(configured);
}

TEST_F(ResetBoard, QueriesOfAnotherSlotGiveNaNAnd10055) {
    for (Fn query : {Fn::fAcqor_NumAnalogInputChans, Fn::fAcqor_InputLowV, Fn::fAcqor_InputConversionFactor}) {
        Call(Fn::fAcqor_CurrentSlot);
        // NaN is not equal even to itself, so the result is tested with isnan and not compared.
        EXPECT_TRUE(std::isnan(Number(query, {1})));
        EXPECT_EQ(AcqorError(), 10055);
        EXPECT_EQ(AcqorErrorString(), "You used a different slot number from the one used when configuring Acqor");
    }
}

TEST_F(ResetBoard, OutputChannelsTakeTheCodeOffsetAndNeverMoreThanSixteen) {
    EXPECT_EQ(Number(Fn::fAcqor_SetOutputChans, {2, 4, 12, 1, 0, 0}), 0);
    // The offset goes to the channels the count covers, here the first four; the others keep 0.
    for (int c = 0; c < 16; ++c) EXPECT_EQ(acqor::Board.outputChannels[c].codeOffset, c < 4 ? 1 : 0) << c;
    EXPECT_EQ(Number(Fn::fAcqor_NumAnalogOutputChans, {2}), 4);
    EXPECT_EQ(Number(Fn::fAcqor_AnalogOutputRes, {2}), 12);

    EXPECT_EQ(Number(Fn::fAcqor_SetOutputChans, {2, 16, 16, 3, 0, 0}), 0);
    for (int c = 0; c < 16; ++c) EXPECT_EQ(acqor::Board.outputChannels[c].codeOffset, 3) << c;

    // 17 is just past the 16 entries of the table, and the others are far too large or no number
    // at all. The count is checked before it is used, as the offsets would otherwise be written
    // past the end of the table.
    for (double channels : {17.0, 70000.0, 1e12, std::nan("")}) {
        EXPECT_EQ(Number(Fn::fAcqor_SetOutputChans, {2, channels, 8, 5, 0, 0}), 1) << channels;
        EXPECT_EQ(AcqorError(), 10003) << channels;
        EXPECT_EQ(AcqorErrorString(), "A channel number is out of range");
    }
    EXPECT_EQ(Number(Fn::fAcqor_NumAnalogOutputChans, {2}), 16);
    EXPECT_EQ(Number(Fn::fAcqor_AnalogOutputRes, {2}), 16);
    // The offset 5 of the refused calls has reached no channel.
    for (int c = 0; c < 16; ++c) EXPECT_EQ(acqor::Board.outputChannels[c].codeOffset, 3) << c;
}

// A count of channels no board has (no number, negative, or more than the
// 64 inputs or 16 outputs a board can have) is refused with 10003 and
// nothing of the call is stored, so that the scan or write after it works
// on the channels the board was given before.
TEST_F(ResetBoard, ChannelCountsNoBoardHasAreRefusedAndStoreNothing) {
    nidaq::SetDeviceInfo(2, 11060, 64);
    nidaq::SetClockStepPerCheck(100);
    ASSERT_EQ(Number(Fn::fAcqor_InputConfig, {2, 0, 0, 20}), 0);
    standin::MakeWave("w0", standin::num_type::kFloat64, {4}).SetScaling(0, 1e-3, 0);
    // Scans one channel into w0 and returns the function's result with the recorded error. A
    // missing error variable gives -1, which matches no expected value.
    auto scan = [&](int channel) {
        const FunctionResult r = Call(Fn::fAcqor_ScanWaves, {FunctionArg::Num(2), FunctionArg::Num(1),
                                                             FunctionArg::Str("w0," + std::to_string(channel)),
                                                             FunctionArg::Num(0)});
        EXPECT_EQ(r.error, 0);
        return std::make_pair(r.number, AcqorError().value_or(-1));
    };
    const double nan = std::nan("");
    struct Case {
        double count;
        bool taken;
    };
    // NaN and 1e30 are tried because neither can be converted to an integer with a defined result,
    // so they have to be refused as doubles. 64 and 65 lie on either side of the limit.
    const Case inputs[] = {{nan, false}, {-1e30, false}, {-3, false}, {1e30, false},
                           {0, true},    {64, true},     {65, false}, {5.7, true}};
    double inputCount = 8;
    ASSERT_EQ(Number(Fn::fAcqor_SetInputChans, {2, inputCount, 16, 1, 1}), 0);
    for (const Case& c : inputs) {
        SCOPED_TRACE("inputs " + std::to_string(c.count));
        // A refused call carries a resolution of 12 and no interval scanning, where an accepted
        // one carries 16 and 1. A call stored in part would therefore fail the checks on these two
        // values below.
        EXPECT_EQ(Number(Fn::fAcqor_SetInputChans, {2, c.count, c.taken ? 16.0 : 12.0, 1, c.taken ? 1.0 : 0.0}),
                  c.taken ? 0 : 1);
        EXPECT_EQ(AcqorError(), c.taken ? 0 : 10003);
        // 5.7 is accepted and counts as 5; after a refusal the earlier count goes on being
        // expected.
        if (c.taken) inputCount = std::trunc(c.count);
        EXPECT_EQ(Number(Fn::fAcqor_NumAnalogInputChans, {2}), inputCount);
        EXPECT_EQ(Number(Fn::fAcqor_AnalogInputRes, {2}), 16);
        EXPECT_EQ(Number(Fn::fAcqor_IntervalScanningOK, {2}), 1);
        // With a count of 0 there is no channel to scan, and the check further down shows that
        // even channel 0 is then refused.
        if (inputCount > 0) {
            EXPECT_EQ(scan(int(inputCount) - 1), std::make_pair(0.0, 0.0));
            // The simulated board gives 100 counts per channel number plus the index of the point,
            // and 16 bits over 20 V make 20 / 65536 V per count. With 64 inputs, point 3 of
            // channel 63 is 6303 counts, about 1.9235 V.
            EXPECT_FLOAT_EQ(float(standin::LookUpWave("w0")->Real(3)), float((100 * (inputCount - 1) + 3) * 20 / 65536));
        }
        // Channels count from 0, so the count itself is the first number past the end.
        EXPECT_EQ(scan(int(inputCount)), std::make_pair(1.0, 10003.0));
    }

    const Case outputs[] = {{nan, false}, {-1e30, false}, {-3, false}, {1e30, false},
                            {0, true},    {16, true},     {17, false}, {2.5, true}};
    double outputCount = 2;
    for (const Case& c : outputs) {
        SCOPED_TRACE("outputs " + std::to_string(c.count));
        // The resolutions are swapped against the inputs: a refused call carries 16, so that the
        // 12 expected below would be lost if it were stored.
        EXPECT_EQ(Number(Fn::fAcqor_SetOutputChans, {2, c.count, c.taken ? 12.0 : 16.0, 0, 0, 0}), c.taken ? 0 : 1);
        EXPECT_EQ(AcqorError(), c.taken ? 0 : 10003);
        if (c.taken) outputCount = std::trunc(c.count);
        EXPECT_EQ(Number(Fn::fAcqor_NumAnalogOutputChans, {2}), outputCount);
        EXPECT_EQ(Number(Fn::fAcqor_AnalogOutputRes, {2}), 12);
        nidaq::ClearLog();
        if (outputCount > 0) {
            const double last = outputCount - 1;
            // The channel just below the count is configured and written, which shows that the
            // last accepted count is the one in force.
            EXPECT_EQ(Number(Fn::fAcqor_OutputConfig, {2, last, 0, 10}), 0);
            EXPECT_EQ(Number(Fn::fAcqor_WriteChan, {2, last, 5}), 0);
            const std::vector<std::string> log = nidaq::LogLines();
            ASSERT_FALSE(log.empty());
            // 5 V at 4096 counts over 20 V are 5 * 204.8 = 1024 counts.
            EXPECT_EQ(log.back(), "Write_Channel(2, " + std::to_string(int(last)) + ", 1024) -> 0");
        }
        nidaq::ClearLog();
        EXPECT_EQ(Number(Fn::fAcqor_WriteChan, {2, outputCount, 5}), 1);
        EXPECT_EQ(AcqorError(), 10003);
        // The channel is refused before any driver call, so the log cleared above stays empty.
        EXPECT_TRUE(nidaq::LogLines().empty());
    }
}

TEST_F(ResetBoard, CounterTypesChooseTheKindOfCounters) {
    struct Case {
        double type;
        int16_t interval, generalPurpose, eSeries;
    } cases[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 1, 1}, {7, 1, 0, 0}, {-1, 1, 0, 0}, {2.9, 0, 1, 1}};
    for (const Case& c : cases) {
        // The conflict flag is passed as 1 only with type 0, so it is seen both set and cleared,
        // apart from the counter type.
        EXPECT_EQ(Number(Fn::fAcqor_SetCounters, {2, c.type, c.type == 0 ? 1.0 : 0.0, 0}), 0);
        EXPECT_EQ(acqor::Board.intervalCounters, c.interval) << c.type;
        EXPECT_EQ(acqor::Board.generalPurposeCounters, c.generalPurpose) << c.type;
        EXPECT_EQ(acqor::Board.ESeries, c.eSeries) << c.type;
        EXPECT_EQ(acqor::Board.possibleCounterConflict, c.type == 0 ? 1 : 0) << c.type;
    }
}

TEST_F(AcqorTest, BoardsAreListedByTheSlotsTheDriverKnows) {
    StartAndIdle();
    // The returned text includes its closing zero, so the expected strings are built with an
    // explicit length; from the literal alone the string would end before the zero.
    const std::string none("\0", 1);
    EXPECT_EQ(Text(Fn::fAcqor_ListBoards, {-1}), none);
    nidaq::SetBoard(1, 204);
    nidaq::SetBoard(3, 25);
    nidaq::SetBoard(16, 204);
    // Seven visible characters and the zero make 8. The argument -1 lists boards of every type,
    // while another number keeps those of that type.
    EXPECT_EQ(Text(Fn::fAcqor_ListBoards, {-1}), std::string("1;3;16;\0", 8));
    EXPECT_EQ(Text(Fn::fAcqor_ListBoards, {204}), std::string("1;16;\0", 6));
    // The type is cut to a whole number, so 25.5 finds the board of type 25.
    EXPECT_EQ(Text(Fn::fAcqor_ListBoards, {25.5}), std::string("3;\0", 3));
    EXPECT_EQ(Text(Fn::fAcqor_ListBoards, {7}), none);
    nidaq::RemoveBoard(16);
    EXPECT_EQ(Text(Fn::fAcqor_ListBoards, {-1}), std::string("1;3;\0", 5));
    // Each slot is asked for its type.
    EXPECT_EQ(nidaq::Log().back().Text(), "Get_DAQ_Device_Info(16, 15300) -> -10401");
    EXPECT_EQ(AcqorError(), 0);

    // Demo mode pretends a board in slot 5 only when there is none.
    Call(Fn::fAcqor_SetDemoMode, {1});
    EXPECT_EQ(Text(Fn::fAcqor_ListBoards, {-1}), std::string("1;3;\0", 5));
    // No board has type 7, so the list would be empty and demo mode puts slot 5 in. The line
    // before shows that real boards keep it out.
    EXPECT_EQ(Text(Fn::fAcqor_ListBoards, {7}), std::string("5;\0", 3));
}

TEST_F(AcqorTest, ListingWithoutMemoryGivesNoTextAndAnswers1) {
    StartAndIdle();
    nidaq::SetBoard(1, 204);
    // Only the text's block ("1;" and its zero) cannot be had.
    TheHost().Memory().SetFailurePolicy([](const standin::AllocationRequest& r) {
        // The size is that of '1', ';' and the closing zero, and no other handle of a different
        // size is refused.
        return r.kind == standin::AllocationRequest::NewHandle && r.size == 3;
    });
    FunctionResult r = Call(Fn::fAcqor_ListBoards, {-1});
    EXPECT_EQ(r.error, 1);
    EXPECT_EQ(r.text, "");
}

TEST_F(AcqorTest, BoardsAreNamedFromTheTypeTableOrTheDriversRefusal) {
    StartAndIdle();
    nidaq::SetBoard(1, 204);
    // Slot 2 holds a type missing from the table and slot 3 the type -1, while slot 6 stays empty
    // so that the driver refuses it. Each of the three has its own text.
    nidaq::SetBoard(2, 999);
    nidaq::SetBoard(3, -1);
    // Type 0 is a real board in the table and must not be taken for an empty slot.
    nidaq::SetBoard(4, 0);
    nidaq::SetBoard(5, 263);
    struct Case {
        double slot;
        std::string name;
    } cases[] = {
        {1, "PCI-MIO-16XE-10"},
        {2, "Unknown DAQ board"},
        {3, "Not a National Instruments DAQ device"},
        {4, "AT-MIO-16L-9"},
        {5, "PCI-6713"},
        {6, "Not a known National Instruments DAQ Board"},
    };
    // Naming a board leaves the error as it was.
    Call(Fn::fAcqor_ReadChan, {1, 0, 1});
    for (const Case& c : cases) EXPECT_EQ(Text(Fn::fAcqor_BoardName, {c.slot}), c.name) << c.slot;
    EXPECT_EQ(AcqorError(), 10047);
    // A refusal other than the one for an unknown device is returned with its number in place of
    // the name.
    nidaq::InjectStatus(203, -10003);
    EXPECT_EQ(Text(Fn::fAcqor_BoardName, {1}), "Get_DAQ_Device_Info error: -10003");
    Call(Fn::fAcqor_SetDemoMode, {1});
    // The injected failure is still in force, so this name shows that demo mode does not depend on
    // the driver's answer.
    EXPECT_EQ(Text(Fn::fAcqor_BoardName, {1}), "DEMO_MODE");
}

TEST_F(AcqorTest, TheBoardIdIsTheDriversTypeCodeOrMinusOne) {
    StartAndIdle();
    nidaq::SetBoard(1, 204);
    nidaq::SetBoard(2, -1);
    EXPECT_EQ(Number(Fn::fAcqor_BoardID, {1}), 204);
    // The driver's type -1 comes back as 2^32 - 1, which keeps it apart from the plain -1 given
    // below for a slot the driver refuses.
    EXPECT_EQ(Number(Fn::fAcqor_BoardID, {2}), 4294967295.0);  // read as unsigned
    // No board has been reset yet, so this call fails and leaves an error; the 0 further down
    // therefore comes from BoardID itself.
    Call(Fn::fAcqor_ReadChan, {1, 0, 1});
    EXPECT_EQ(Number(Fn::fAcqor_BoardID, {3}), -1);
    EXPECT_EQ(AcqorError(), 0);  // a refusal is no error
}

TEST_F(AcqorTest, TheCurrentSlotIsTheResetOneUntilANewExperiment) {
    StartAndIdle();
    EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 0);
    ResetBoardIn(7);
    EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 7);
    TheHost().NewExperiment();
    EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 0);
    // The new experiment clears the slot reported to the user, but the description still holds the
    // board it was filled for.
    EXPECT_EQ(acqor::Board.SlotNumber, 7);
}

TEST_F(AcqorTest, AnOldDriverIsRefusedWithAnAlertAndAHistoryLine) {
    StartAndIdle();
    nidaq::SetBoard(1, 204);
    // 0x050F is one below the oldest version accepted here, 0x0510. 0x1050F is larger as a whole
    // number but has the same low 16 bits, so it is refused too.
    for (uint32_t version : {0x050Fu, 0x1050Fu, 0u}) {
        nidaq::SetDriverVersion(version);
        // The alerts and the history are emptied in each round, because each refusal must add
        // exactly one of both.
        win32::ClearRecords();
        TheHost().ClearHistory();
        FunctionResult r = Call(Fn::fAcqor_BoardReset, {1});
        // The host gets the general driver error 10009, while the package variable below holds the
        // exact reason, 10067.
        EXPECT_EQ(r.error, 10009) << version;
        EXPECT_EQ(r.number, 10009);
        EXPECT_EQ(TheHost().ErrorText(&plugin(), r.error), "Acqor driver error");
        ASSERT_EQ(MessageBoxes().size(), 1u);
        EXPECT_EQ(MessageBoxes()[0].caption, "Acqor Initialization Error");
        EXPECT_EQ(MessageBoxes()[0].text,
                  "The National Instruments NI-DAQ driver installed on your computer is an old version no longer "
                  "supported by Acqor Tools");
        EXPECT_EQ(AcqorError(), 10067);
        EXPECT_EQ(AcqorErrorString(),
                  "You have used a function that requires v. 4.8 of the National Instruments NI-DAQ driver, but you "
                  "have an older driver installed.");
        EXPECT_EQ(TheHost().HistoryLines(), std::vector<std::string>{"***** Acqor: Board Reset failed *****"});
        EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 0);
    }
    // The low 16 bits are what counts.
    nidaq::SetDriverVersion(0x20510);
    EXPECT_EQ(Call(Fn::fAcqor_BoardReset, {1}).error, 0);
    EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 1);
}

TEST_F(AcqorTest, AFailedResetRecordsTheDriverStatusAndKeepsTheDescription) {
    StartAndIdle();
    ResetBoardIn(2, 204);
    // Four inputs instead of the default 8, so that a kept description can be told from one filled
    // in anew.
    Call(Fn::fAcqor_SetInputChans, {2, 4, 12, 1, 1});
    nidaq::ClearLog();
    FunctionResult r = Call(Fn::fAcqor_BoardReset, {9});
    EXPECT_EQ(r.error, 10009);
    EXPECT_EQ(r.number, 10009);
    EXPECT_EQ(AcqorError(), -10401);
    EXPECT_EQ(AcqorErrorString(), "NI-DAQ Error # -10401: unknownDeviceError");
    // The version is asked before the board is initialised, and after the failed Init_Board no
    // further driver call is made.
    EXPECT_EQ(nidaq::LogLines(), (std::vector<std::string>{"Get_Driver_Version() -> 0", "Init_Board(9) -> -10401"}));
    EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 2);
    EXPECT_EQ(Number(Fn::fAcqor_NumAnalogInputChans, {2}), 4);
    EXPECT_EQ(acqor::Board.deviceType, 204);

    nidaq::InjectStatus(2, -10240);
    EXPECT_EQ(Call(Fn::fAcqor_BoardReset, {2}).error, 10009);
    EXPECT_EQ(AcqorErrorString(), "NI-DAQ Error # -10240: noDriverError");
}

TEST_F(AcqorTest, DemoModeResetsAnyBoardWithoutTheDriver) {
    StartAndIdle();
    // Any number whose integer part is not 0 turns demo mode on, including a negative one.
    EXPECT_EQ(Number(Fn::fAcqor_SetDemoMode, {-1}), 0);
    EXPECT_EQ(Call(Fn::fAcqor_BoardReset, {3}).error, 0);
    EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 3);
    // The type -2 marks a demo board in the description; BoardID does not return it but still asks
    // the driver.
    EXPECT_EQ(acqor::Board.deviceType, -2);
    EXPECT_EQ(Number(Fn::fAcqor_BoardID, {3}), -1);
    // The one driver call comes from BoardID. The reset made none, not even to ask for the
    // version.
    EXPECT_EQ(nidaq::LogLines(), std::vector<std::string>{"Get_DAQ_Device_Info(3, 15300) -> -10401"});

    // Slot 0 is a demo board too.
    EXPECT_EQ(Call(Fn::fAcqor_BoardReset, {0}).error, 0);
    EXPECT_EQ(acqor::Board.boardReset, 1);
    EXPECT_EQ(acqor::Board.SlotNumber, 0);
    // Outside demo mode a reset of slot 0 arms the configuration replay; here it fills the
    // description and the replay state stays done.
    EXPECT_EQ(acqor::AutoConfigurationState, acqor::kAutoConfigurationDone);

    // Only the integer part switches.
    EXPECT_EQ(Number(Fn::fAcqor_SetDemoMode, {0.7}), 0);
    nidaq::SetBoard(3, 204);
    EXPECT_EQ(Text(Fn::fAcqor_BoardName, {3}), "PCI-MIO-16XE-10");
    Call(Fn::fAcqor_SetDemoMode, {-1});
    EXPECT_EQ(Text(Fn::fAcqor_BoardName, {3}), "DEMO_MODE");
    // A new experiment keeps demo mode.
    TheHost().NewExperiment();
    EXPECT_EQ(Text(Fn::fAcqor_BoardName, {3}), "DEMO_MODE");
}

TEST_F(AcqorTest, ResettingSlot0ArmsTheConfigurationReplayInstead) {
    StartAndIdle();
    ResetBoardIn(4, 204);
    // Cleared after the real reset of slot 4, so that the empty log below speaks for the reset of
    // slot 0 alone.
    nidaq::ClearLog();
    FunctionResult r = Call(Fn::fAcqor_BoardReset, {0});
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.number, 0);
    EXPECT_TRUE(nidaq::Log().empty());
    EXPECT_EQ(Number(Fn::fAcqor_CurrentSlot), 4);
    // The call returns 0 before anything has been replayed, and the board of slot 4 stays the
    // current one until then; the stored lines run with the next idle message.
    EXPECT_EQ(acqor::AutoConfigurationState, acqor::kAutoConfigurationRearmed);
}

}  // namespace
}  // namespace acqor_test
