// The error state: its texts (plug-in texts, driver status names, context),
// the two variables and where they are made, the tables behind the texts.
#include "acqor_fixture.h"

#include "board_types.h"
#include "driver_status_table.h"
#include "error_state.h"

#include <set>

namespace acqor_test {
namespace {

// Sets errors through the plug-in's own setter or through failing function calls, then reads them
// back in three places: the state in memory, the number variable Acqor_ERROR and the text
// variable. Context has to be set before the error, because the text is built when the error is
// set, and the next successful function call clears both. Further cases make the host refuse to
// store the number or to create folders, and check where the values land. The last two walk the
// driver status and board type tables, whose order and closing entries are fixed.
TEST_F(AcqorTest, ErrorsReadAsTheirTextsInBothVariablesAndInErrorString) {
    StartAndIdle();
    struct Case {
        int32_t code, status;
        const char* context;
        double variable;
        std::string text;
    } cases[] = {
        {0, 0, "", 0, "No Error"},
        {10009, -10401, "", -10401, "NI-DAQ Error # -10401: unknownDeviceError"},
        {10009, -10811, "", -10811, "NI-DAQ Error # -10811: internalKernelError"},
        {10009, 10800, "", 10800, "NI-DAQ Warning # 10800: timeOutError"},
        {10009, -10036, "", -10036, "NI-DAQ Error # -10036"},
        {10009, 12345, "", 12345, "NI-DAQ Warning # 12345"},
        {10009, 0, "", 0, "NI-DAQ Error # 0: noError"},
        {10009, -10608, "From NI function DAQ_Start", -10608,
         "NI-DAQ Error # -10608: noTransferInProgError: From NI function DAQ_Start"},
        {10013, 0, "'my wave'", 10013, "One or more of the waves in the list does not exist: 'my wave'"},
        {1, 0, "", 1, "Orvik or OS error"},
        {-108, 0, "", -108, "Orvik or OS error"},
        {10001, 0, "", 10001, "Waveform generator already running"},
        {10025, 0, "", 10025, " "},
        {10047, 0, "", 10047, "Please execute fAcqor_BoardReset() before doing anything else"},
        {10061, 0, "", 10061,
         "The MIO-16X board will accept analog input range of 10 (\xB1" "5, 0-10) or 20 (\xB1" "10) Volts only"},
        {10065, 0, "", 10065,
         "Auto Configuration failed. Use the configuration dialog: Select \"Acqor: Configure Board...\" from the "
         "Misc menu."},
        {10071, 0, "", 10071, "Expected closing single quote."},
        {10072, 0, "", 10072, ""},
    };
    for (const Case& c : cases) {
        // Clears the previous case first, so that its context cannot end up in this case's text.
        acqor::SetAcqorError(0, 0);
        acqor::SetAcqorErrorContext(c.context);
        acqor::SetAcqorError(c.code, c.status);
        // For code 10009 the variable shows the driver status, otherwise the code itself. A
        // positive status reads as a warning but is named after its negative twin: 10800 gets the
        // name listed for -10800. A status without a name, such as -10036, shows its number alone.
        EXPECT_EQ(AcqorError(), c.variable) << c.text;
        EXPECT_EQ(AcqorErrorString(), c.text);
        // fAcqor_ErrorString gives the same text and leaves the error alone.
        EXPECT_EQ(Text(Fn::fAcqor_ErrorString), c.text);
        EXPECT_EQ(Text(Fn::fAcqor_ErrorString), c.text);
        // The state keeps the plug-in's code even where the variable shows the status: 10009 here
        // against -10401 there.
        EXPECT_EQ(acqor::ErrorState.code, c.code);
    }
    // Any function clears it, context and all.
    Call(Fn::fAcqor_CurrentSlot);
    EXPECT_EQ(AcqorError(), 0);
    EXPECT_EQ(AcqorErrorString(), "No Error");
    EXPECT_EQ(acqor::ErrorState.context[0], '\0');
}

TEST_F(AcqorTest, ALongContextIsCutToTheTextBuffer) {
    StartAndIdle();
    const std::string context(400, 'x');
    acqor::SetAcqorErrorContext(context.c_str());
    acqor::SetAcqorError(10009, -10401);
    const std::string text = AcqorErrorString().value_or("");
    // The cut takes the end of the context only; the number and the status name in front of it
    // stay whole. A length below 256 leaves room for the closing zero.
    EXPECT_EQ(text.rfind("NI-DAQ Error # -10401: unknownDeviceError: xxx", 0), 0u);
    EXPECT_LT(text.size(), 256u);
}

// A call before the first idle message records its error as any call
// does; the replay at that idle message records none and leaves the state
// as the call before it left it.
TEST_F(AcqorTest, OnlyTheReplayAfterLoadingRecordsNothing) {
    // Stored before the start, so that the first idle message finds a configuration to replay.
    StoreConfigurations({ConfigurationRecordBytes("Current", "fAcqor_BoardReset(3)")});
    Start();
    EXPECT_EQ(Call(Fn::fAcqor_ReadChan, {1, 0, 1}).error, 10047);
    EXPECT_EQ(acqor::ErrorState.code, 10047);
    EXPECT_EQ(AcqorError(), 10047);
    Idle();
    // Had the replay recorded anything, success would have put 0 here and a failure its own code.
    EXPECT_EQ(acqor::ErrorState.code, 10047);
    EXPECT_EQ(AcqorError(), 10047);
    // Slot 0 shows that the replayed reset did not take. This ordinary call records again and
    // therefore clears the 10047.
    EXPECT_EQ(Call(Fn::fAcqor_CurrentSlot).number, 0);
    EXPECT_EQ(AcqorError(), 0);
}

TEST_F(AcqorTest, OnAnOlderHostTheNumberLandsInTheCurrentFolder) {
    TheHost().SetVersion(2, 5, 0);
    StartAndIdle();
    // The /S flag makes the new folder current, which separates the current folder from both the
    // root and the package folder.
    ASSERT_EQ(TheHost().Execute("NewDataFolder/S data").code, 0);
    standin::DataFolder& data = TheHost().CurrentFolder();
    Call(Fn::fAcqor_ReadChan, {1, 0, 1});
    ASSERT_NE(data.FindVariable("Acqor_ERROR"), nullptr);
    EXPECT_EQ(data.FindVariable("Acqor_ERROR")->real, 10047);
    // Only the number goes to the current folder on this host; the text is still read in the usual
    // way below.
    EXPECT_EQ(PackageVariable("Acqor_ERROR"), nullptr);
    EXPECT_EQ(AcqorErrorString(), "Please execute fAcqor_BoardReset() before doing anything else");
    Call(Fn::fAcqor_CurrentSlot);
    EXPECT_EQ(data.FindVariable("Acqor_ERROR")->real, 0);
    EXPECT_EQ(&TheHost().CurrentFolder(), &data);
}

TEST_F(AcqorTest, WhenTheHostWillNotStoreTheNumberItIsMadeInThePackageFolder) {
    StartAndIdle();
    ASSERT_EQ(TheHost().Execute("NewDataFolder/S data").code, 0);
    standin::DataFolder& data = TheHost().CurrentFolder();
    // Makes the host answer request 160 with 473, the one refusal in this test that the plug-in
    // works around.
    TheHost().SetRequestAnswer(160, 473);
    Call(Fn::fAcqor_ReadChan, {1, 0, 1});
    EXPECT_EQ(AcqorError(), 10047);
    EXPECT_EQ(data.FindVariable("Acqor_ERROR"), nullptr);
    // Publishing in the package folder must not leave the user in another current folder.
    EXPECT_EQ(&TheHost().CurrentFolder(), &data);
    // A refusal of another kind is not worked around.
    TheHost().SetRequestAnswer(160, 2011);
    Call(Fn::fAcqor_CurrentSlot);
    // The two variables are stored separately: the number could not be replaced and keeps the old
    // 10047, while the text has already moved on to "No Error".
    EXPECT_EQ(AcqorError(), 10047);
    EXPECT_EQ(AcqorErrorString(), "No Error");
}

TEST_F(AcqorTest, WithoutThePackageFolderNothingIsPublished) {
    StartAndIdle();
    TheHost().SetRequestAnswer(114, 1);  // no folder can be made
    Call(Fn::fAcqor_ReadChan, {1, 0, 1});
    // The error is still kept in memory, so a failure to publish does not lose it.
    EXPECT_EQ(acqor::ErrorState.code, 10047);
    EXPECT_EQ(TheHost().RootFolder().FindChild("Packages"), nullptr);
    EXPECT_EQ(TheHost().RootFolder().FindVariable("Acqor_ERROR_STRING"), nullptr);
}

TEST(DriverStatusTable, HoldsTheDriversStatusesDescendingFromNoError) {
    const acqor::DriverStatusName* t = acqor::DriverStatusTable;
    EXPECT_EQ(t[0].code, 0);
    EXPECT_STREQ(t[0].name, "noError");
    // Strictly smaller at each step, so no code can appear twice.
    for (int i = 1; i < acqor::kDriverStatusCount; ++i) EXPECT_LT(t[i].code, t[i - 1].code) << t[i].name;
    // The entry after the counted ones closes the table. Its code 1 lies outside the descending
    // order, and its name is empty.
    EXPECT_EQ(t[acqor::kDriverStatusCount].code, 1);
    EXPECT_STREQ(t[acqor::kDriverStatusCount].name, "");
    // The first and last name of each run, and the names the callers test.
    struct Named {
        int32_t code;
        const char* name;
    } named[] = {
        {-10001, "syntaxError"},          {-10035, "irrelevantAttributeError"}, {-10080, "badGainError"},
        {-10093, "fifoModeError"},        {-10100, "badPortWidthError"},        {-10125, "gpctrBadActionError"},
        {-10201, "EEPROMwriteError"},     {-10240, "noDriverError"},            {-10241, "oldDriverError"},
        {-10261, "userModeToKernelModeCallError"}, {-10349, "SCXIModuleTypeConflictError"},
        {-10360, "DSPInitError"},         {-10370, "badScanListError"},         {-10401, "unknownDeviceError"},
        {-10415, "externalMuxSupportError"}, {-10460, "interfaceInteractionError"}, {-10561, "DSPDataPathBusyError"},
        {-10600, "noSetupError"},         {-10608, "noTransferInProgError"},    {-10609, "transferInProgError"},
        {-10637, "bufferAlreadyConfigError"}, {-10702, "prePostTriggerError"},  {-10710, "noHandshakeModeError"},
        {-10720, "noEventCtrError"},      {-10740, "SCXITrackHoldError"},       {-10783, "calConstPolarityConflictError"},
        {-10800, "timeOutError"},         {-10802, "dataNotAvailError"},        {-10809, "gateSignalError"},
        {-10811, "internalKernelError"},  {-10846, "overWriteError"},           {-10856, "osError"},
        {-10884, "pretrigReorderError"},  {-10920, "gpctrDataLossError"},       {-10943, "chassisLockupError"},
    };
    char name[64];
    for (const Named& n : named) {
        EXPECT_EQ(acqor::FindDriverStatusName(n.code, name), 0) << n.code;
        EXPECT_STREQ(name, n.name);
    }
    // Looks up each counted entry by its own code, which would also reveal an entry that the
    // search cannot reach.
    for (int i = 0; i < acqor::kDriverStatusCount; ++i) {
        EXPECT_EQ(acqor::FindDriverStatusName(t[i].code, name), 0);
        EXPECT_STREQ(name, t[i].name);
    }
    // 1 is the closing entry's own code and must still not be found. 10800 has the wrong sign,
    // -10036, -10079 and -10944 lie just outside listed runs, and -20000 is below them all.
    for (int32_t missing : {1, 10800, -10036, -10079, -10944, -20000}) {
        EXPECT_EQ(acqor::FindDriverStatusName(missing, name), -1) << missing;
        // A failed search empties the buffer, so a caller that ignores the result does not show
        // the name found before.
        EXPECT_STREQ(name, "");
    }
}

TEST(BoardTypeTable, NamesEachDeviceTypeCodeOnce) {
    const acqor::BoardType* t = acqor::BoardTypeTable;
    // Entry 0 is the answer for a slot without such a board. Its -1 also starts the ascending
    // order checked below.
    EXPECT_EQ(t[0].code, -1);
    EXPECT_STREQ(t[0].name, "Not a National Instruments DAQ device");
    std::set<int32_t> codes;
    for (int i = 1; i < acqor::kBoardTypeCount; ++i) {
        EXPECT_GT(t[i].code, t[i - 1].code) << t[i].name;
        codes.insert(t[i].code);
    }
    // The loop starts at entry 1, so the set holds one code fewer than the table counts.
    EXPECT_EQ(codes.size(), size_t(acqor::kBoardTypeCount - 1));
    // The closing entry has -2, below all the others, and supplies the name for a code that is not
    // listed.
    EXPECT_EQ(t[acqor::kBoardTypeCount].code, -2);
    EXPECT_STREQ(t[acqor::kBoardTypeCount].name, "Unknown DAQ board");
    EXPECT_STREQ(t[1].name, "AT-MIO-16L-9");
    EXPECT_STREQ(t[acqor::kBoardTypeCount - 1].name, "DAQPad-6052E for 1394");
}

}  // namespace
}  // namespace acqor_test
