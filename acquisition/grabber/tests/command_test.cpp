// The grabber operation's flags and keywords: lists with and without
// commas, /Z, syntax errors that leave everything as it was, the window
// variables, the record file, camera controls, filters and lookup tables,
// and passthrough.
#include "fotrel_test.h"

#include "fotrel_errors.h"

#include <filesystem>

namespace fotrel::test {
namespace {

// Drives the Grabber operation by command text and checks what can be seen from outside. A test
// sends text through Run, which attaches the plug-in if needed, then compares the returned code,
// the Grabber_Error variable, the printed history and the log of simulated board calls. That log
// and the history pile up over commands, so tests clear them or look only at the last entry.
// Injected statuses and query answers belong to the simulated board, which Restart resets, so they
// are set after it.
class FotrelCommand : public FotrelTest {
protected:
    // Opens the board with one grab; the log starts empty afterwards.
    void Grabbed() {
        // The grab also makes the window and M_Frame, which later checks compare against. A fatal
        // failure here leaves only this helper, and the calling test carries on.
        ASSERT_EQ(Run("Grabber GRABFRAME"), 0);
        ol::ClearLog();
        host().ClearHistory();
    }
};

TEST_F(FotrelCommand, KeywordsRunInOrderWithOrWithoutCommas) {
    // The third spelling uses the other operation name. Each round starts on a fresh board, so the
    // call count and frame number begin again from zero.
    for (const char* command : {"Grabber GRABFRAME, GRABFRAME", "Grabber GRABFRAME GRABFRAME", "Fotrel GRABFRAME,GRABFRAME"}) {
        Restart();
        EXPECT_EQ(Run(command), 0) << command;
        EXPECT_EQ(CallsOf("OLFG32_Acquire"), 2) << command;
        // The pattern's first pixel carries the frame number, counted from 0, so 1 means that the
        // wave holds the second of the two grabs.
        EXPECT_EQ(BytesOf(*WaveNamed("M_Frame"))[0], 1) << command;
    }
    // Keywords without effect, and none at all.
    EXPECT_EQ(Run("Grabber INIT, ENDRECORD, TEST, STARTRECORD, PREFS, MAXRECORDTIME=100, GETCONTRAST, GETHUE, "
                  "GETSATURATION, GETBRIGHTNESS, GETBLACKLEVEL, GETWHITELEVEL, GETSHARPNESS, SETCONTRAST=1, "
                  "SETHUE=2, SETSATURATION=3, SETBRIGHTNESS=4, SETSHARPNESS=5, SETSYNCCHANNEL=1"),
              0);
    EXPECT_EQ(Run("Grabber"), 0);
    EXPECT_EQ(Variable("Grabber_Error"), 0);
}

TEST_F(FotrelCommand, UnderZErrorsGoToGrabberErrorAndTheCommandSucceeds) {
    // The flag moves the error from the command's result into Grabber_Error, so a caller using /Z
    // has to read that variable to notice the failure.
    EXPECT_EQ(Run("Grabber/Z SETBPP=8"), 0);
    EXPECT_EQ(Variable("Grabber_Error"), kUnsupportedFeature);
    // Without /Z the same code comes back as the result.
    EXPECT_EQ(Run("Grabber SETBPP=8"), kUnsupportedFeature);
    // Every command starts with Grabber_Error at 0.
    EXPECT_EQ(Run("Grabber INIT"), 0);
    EXPECT_EQ(Variable("Grabber_Error"), 0);
    EXPECT_EQ(Run("Grabber/Z NOSUCHWORD"), 0);
    EXPECT_EQ(Variable("Grabber_Error"), 83);
}

TEST_F(FotrelCommand, BadInputGetsItsCodeAndLeavesTheFrameAndTheBoardAlone) {
    Grabbed();
    // BytesOf returns a copy of the values, so this stays as the reference even if a later command
    // rewrites the wave.
    const std::vector<uint8_t> frame = BytesOf(*WaveNamed("M_Frame"));
    RECT window{};
    GetWindowRect(Window(), &window);
    struct Case {
        const char* command;
        int32_t result;
        // For most rows the code moves from the result to Grabber_Error. Where zResult is not 0,
        // the command failed in a way that /Z does not catch, and Grabber_Error keeps its starting
        // 0.
        int32_t zResult, grabberError;  // the same command under /Z
    };
    const Case cases[] = {
        {"Grabber SETFRAME=5", 3, 0, 3},
        {"Grabber SETFRAME", 3, 0, 3},
        {"Grabber SETFRAME={5}", 709, 0, 709},
        {"Grabber MOVEWINDOW={1, 2", 712, 0, 712},
        {"Grabber INTERESTRECT={1, 2, 3}", 709, 0, 709},
        {"Grabber SETBLUELUT", 3, 3, 0},  // ends the command at once, even under /Z
        {"Grabber SETGRAYLUT", 3, 0, 3},
        {"Grabber SETFILTER", 3, 0, 3},
        {"Grabber SETFILTER=5", kNoSuchFilter, 0, kNoSuchFilter},
        {"Grabber SETFILTER=-1", kNoSuchFilter, 0, kNoSuchFilter},
        {"Grabber SETCONTRAST=NaN", kBadCommand, 0, kBadCommand},
        {"Grabber SETBLACKLEVEL=3e9", kBadCommand, 0, kBadCommand},
        {"Grabber MOVEWINDOW={1e10, 0}", kBadCommand, 0, kBadCommand},
        {"Grabber SAVEPLANE=nosuch", 703, 0, 703},
        {"Grabber SETTIMEOUT=NaN", 716, 0, 716},
        {"Grabber GRABBER", 83, 0, 83},
        {"Grabber/Q GRABFRAME", kHostBadFlag, 0, kHostBadFlag},
        {"Grabber/P GRABFRAME", kHostPathFlagWithoutEquals, kHostPathFlagWithoutEquals, 0},
    };
    // The rows share one session without a restart, so a side effect of one bad command would
    // still show in the checks of the rows after it.
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.command), c.result) << c.command;
        // "Grabber" has seven letters, so the flag lands right after the name: "Grabber
        // SETFRAME=5" becomes "Grabber/Z SETFRAME=5", and "Grabber/Q GRABFRAME" becomes
        // "Grabber/Z/Q GRABFRAME". A row that used the shorter name Fotrel would be split in the
        // wrong place.
        const std::string zCommand = std::string(c.command).insert(7, "/Z");
        EXPECT_EQ(Run(zCommand), c.zResult) << zCommand;
        EXPECT_EQ(Variable("Grabber_Error"), c.grabberError) << zCommand;
        EXPECT_EQ(BytesOf(*WaveNamed("M_Frame")), frame) << c.command;
        RECT now{};
        GetWindowRect(Window(), &now);
        // All four edges are compared because a bad SETFRAME could change the size and a bad
        // MOVEWINDOW the position.
        EXPECT_TRUE(now.left == window.left && now.top == window.top && now.right == window.right &&
                    now.bottom == window.bottom)
            << c.command;
    }
    // Nothing reached the board, and the one grab is still the last frame.
    EXPECT_EQ(Calls(), std::vector<std::string>{});
}

TEST_F(FotrelCommand, ChannelsOutsideZeroToFourAreIgnored) {
    Grabbed();
    // These values are dropped before the board is asked, and they count as success.
    EXPECT_EQ(Run("Grabber SETINPUTCHANNEL=7, SETINPUTCHANNEL=-1, SETSYNCCHANNEL=9"), 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    // Selecting a channel the board does not have fails quietly.
    EXPECT_EQ(Run("Grabber SETINPUTCHANNEL=2, SETINPUTCHANNEL=4"), 0);
    // Channel 4 is within the accepted range, so it is passed on and the board itself refuses it.
    // That status reaches neither the result nor the history.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"OLFG32_SelectInput(0x00D00001, 2) -> 0",
                                                 "OLFG32_SelectInput(0x00D00001, 4) -> 0x10000008"}));
    EXPECT_TRUE(History().empty());
    // Camera controls stay on input channel 0.
    EXPECT_EQ(Run("Grabber SETBLACKLEVEL=12.9"), 0);
    // The level is cut to a whole number, 12.9 to 12, and the second argument is still 0 although
    // channel 2 was selected above.
    EXPECT_EQ(Calls().back(), "OLFG32_CameraControl(0x00D00001, 0, 273, 12) -> 0");
}

TEST_F(FotrelCommand, CameraControlsFiltersAndTheVideoArea) {
    Grabbed();
    struct Case {
        const char* command;
        std::vector<std::string> calls;
    };
    // A filter number n is sent as the single bit 1 << n, so 0, 2 and 3 give 1, 4 and 8. Levels
    // are cut toward zero, so -7.9 gives -7 and not -8. The rectangle is left, top, right, bottom,
    // but the board gets widths and heights: {1, 2, 11, 22} sends left 1, width 11 - 1 = 10, top 2
    // and height 22 - 2 = 20. The order of the calls is compared too.
    const Case cases[] = {
        {"Grabber SETFILTER=0", {"OLFG32_CameraControl(0x00D00001, 0, 256, 1) -> 0"}},
        {"Grabber SETFILTER=2", {"OLFG32_CameraControl(0x00D00001, 0, 256, 4) -> 0"}},
        {"Grabber SETFILTER=3", {"OLFG32_CameraControl(0x00D00001, 0, 256, 8) -> 0"}},
        {"Grabber SETTIMEOUT=9", {"OlImgSetTimeoutPeriod(0x00D00001, 9) -> 0"}},
        {"Grabber SETINPUTTYPE=1", {"OLFG32_CameraControl(0x00D00001, 0, 288, 1) -> 0"}},
        {"Grabber SETWHITELEVEL=-7.9", {"OLFG32_CameraControl(0x00D00001, 0, 275, -7) -> 0"}},
        {"Grabber INTERESTRECT={1, 2, 11, 22}",
         {"OLFG32_CameraControl(0x00D00001, 0, 337, 40) -> 0", "OLFG32_CameraControl(0x00D00001, 0, 337, 1) -> 0",
          "OLFG32_CameraControl(0x00D00001, 0, 338, 10) -> 0", "OLFG32_CameraControl(0x00D00001, 0, 336, 2) -> 0",
          "OLFG32_CameraControl(0x00D00001, 0, 339, 20) -> 0"}},
    };
    for (const Case& c : cases) {
        ol::ClearLog();
        EXPECT_EQ(Run(c.command), 0) << c.command;
        EXPECT_EQ(Calls(), c.calls) << c.command;
    }
    // The last filter row set 8, and the rows after it left that control alone.
    EXPECT_EQ(ol::Settings().controls.at(256), 8);
    // A failing control of the video area is the result: printed as a board
    // error, the controls after it not sent.
    ol::ClearLog();
    // The last argument limits the fault to one call, after which the routine works again.
    ol::InjectStatus(114, 0x10000005, 1);
    EXPECT_EQ(Run("Grabber INTERESTRECT={0, 0, 8, 8}"), 0);
    // A complete rectangle takes five calls, as in the table above.
    EXPECT_EQ(Calls().size(), 2u);
    EXPECT_EQ(History(), std::vector<std::string>{"DT board error: SimOL status 0x10000005"});
    // The active video area forgets the frame wave: the next frame makes it
    // again.
    EXPECT_EQ(Grabber()->FrameWave(), nullptr);
}

TEST_F(FotrelCommand, WindowInfoGivesTheWindowsScreenRectangle) {
    // No frame has been grabbed here: WINDOWINFO alone opens the board and its window, which
    // therefore still has its starting size.
    ASSERT_EQ(Run("Grabber WINDOWINFO"), 0);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(Window(), &r));
    EXPECT_EQ(Variable("Grabber_digLeft"), r.left);
    EXPECT_EQ(Variable("Grabber_digTop"), r.top);
    EXPECT_EQ(Variable("Grabber_digRight"), r.right);
    EXPECT_EQ(Variable("Grabber_digBottom"), r.bottom);
    EXPECT_EQ(Variable("Grabber_windowWidth"), r.right - r.left);
    EXPECT_EQ(Variable("Grabber_windowHeight"), r.bottom - r.top);
    // The window is at 50, 50 in the MDI client's area.
    POINT origin{0, 0};
    // GetWindowRect answers in screen coordinates while the window is placed relative to the MDI
    // client, so the client's corner has to be converted before the two can be compared.
    ClientToScreen(host().ClientWindow(), &origin);
    EXPECT_EQ(r.left, origin.x + 50);
    EXPECT_EQ(r.top, origin.y + 50);
    // Its 300 x 300 client area inside a frame of 4 pixels and a caption
    // of 19.
    EXPECT_EQ(r.right - r.left, 300 + 8);
    // The frame counts on both sides, 2 x 4 = 8, and the caption only in the height: 300 + 8 + 19
    // = 327.
    EXPECT_EQ(r.bottom - r.top, 300 + 8 + 19);
}

TEST_F(FotrelCommand, TheRecordFileIsAPathOfAtMost255Characters) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char directory[] = "/tmp/fotrelXXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    standin::win32::MapDrive('R', directory);
    // The compiler halves the backslashes, so the host receives two of them inside its own quoted
    // string.
    ASSERT_EQ(Run("NewPath films, \"R:\\\\\""), 0);
    struct Case {
        std::string command;
        int32_t result;
    };
    // The last row has 256 characters, one more than allowed. It must stay last, because the check
    // after the loop reads the Grabber_Error it leaves and another command would set that back to
    // 0.
    const Case cases[] = {
        {"Grabber FILE", 0},
        {"Grabber FILE=\"R:\\\\take1.rec\"", 0},
        {"Grabber/P=films FILE=\"take2.rec\"", 0},
        {"Grabber FILE=\"R:\\\\" + std::string(300, 'a') + "\"", kFilePathTooLong},
        {"Grabber/P=nosuchpath FILE=\"x\"", 734},
        // A host code below 0 is no board status: it fails the command.
        {"Grabber FILE=\"Volume:dir:x\"", -35},
        {"Grabber/Z FILE=\"" + std::string(256, 'b') + "\"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.command), c.result) << c.command;
    EXPECT_EQ(Variable("Grabber_Error"), kFilePathTooLong);
    // Neither the too long paths nor the host's -35 may be printed as a board error.
    EXPECT_TRUE(History().empty());
    // The drive is unmapped before the directory behind it is deleted.
    standin::win32::UnmapDrives();
    std::filesystem::remove_all(directory);
}

TEST_F(FotrelCommand, TheGrayTableGoesToABoardWithAnInputTable) {
    // This answer makes the board report an input table; without it SETGRAYLUT writes nothing, as
    // the next test shows.
    ol::SetQueryAnswer(100, 8, 1);
    Grabbed();
    // The table falls from 255.9 in row 0 to 0.9 in row 255, so its fractions show how values are
    // converted. Row 3 of bad is 3 / 0, which is not finite.
    ASSERT_EQ(Run("Make/N=256/D table = 255.9 - p; Make/N=100/D short = p; Make/N=256/D bad = p / (p - 3)"), 0);
    ASSERT_EQ(Run("Grabber SETGRAYLUT=table"), 0);
    std::vector<int32_t> expected(256);
    // Fractions are cut, not rounded: 255.9 becomes 255 and 0.9 becomes 0.
    for (int i = 0; i < 256; ++i) expected[size_t(i)] = 255 - i;
    EXPECT_EQ(ol::Settings().inputTable, expected);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"OLFG32_QueryDevice(0x00D00001, 8, 4) -> 0",
                                                 "OLFG32_WriteInputTable(0x00D00001, 0, 0, 256) -> 0"}));
    struct Case {
        const char* command;
        int32_t result;
    };
    // A colour table with a good wave still ends in an error, yet the wave is checked first, so a
    // missing wave gives the wave error instead.
    const Case cases[] = {
        {"Grabber SETREDLUT=table", kUnsupportedFeature},
        {"Grabber SETGREENLUT=table", kUnsupportedFeature},
        {"Grabber SETBLUELUT=table", kUnsupportedFeature},
        {"Grabber SETGRAYLUT=short", 0},  // fewer than 256 rows: ignored
        {"Grabber SETGRAYLUT=bad", kBadWaveArgument},
        {"Grabber SETGRAYLUT=nosuchwave", kBadWaveArgument},
        // No wave is a bad wave for the colour tables too, not a want of
        // memory.
        {"Grabber SETREDLUT=nosuchwave", kBadWaveArgument},
        {"Grabber SETGREENLUT=5", kBadWaveArgument},
        {"Grabber SETBLUELUT=nosuchwave", kBadWaveArgument},
    };
    for (const Case& c : cases) {
        ol::ClearLog();
        EXPECT_EQ(Run(c.command), c.result) << c.command;
        EXPECT_EQ(Calls(), std::vector<std::string>{}) << c.command;
    }
    EXPECT_EQ(ol::Settings().inputTable, expected);
    // The ignored and refused waves did not replace the stored entries: row 0 of both short and
    // bad would have given 0.
    EXPECT_EQ(Grabber()->LookupTableEntries(kGrayTable)[0], 255);
    // The red table was stored in the grabber although its command answered kUnsupportedFeature,
    // so that error does not mean that nothing changed.
    EXPECT_EQ(Grabber()->LookupTableEntries(kRedTable)[0], 255);
    // A failing write is printed at once and again at the command's end.
    ol::InjectStatus(120, 0x10000009, 1);
    EXPECT_EQ(Run("Grabber SETGRAYLUT=table"), 0);
    EXPECT_EQ(History(), std::vector<std::string>(2, "DT board error: SimOL status 0x10000009"));
}

TEST_F(FotrelCommand, ABoardWithoutAnInputTableIsNotWritten) {
    Grabbed();
    ASSERT_EQ(Run("Make/N=256/D table = p"), 0);
    // Unlike the colour tables, a gray table that the board cannot take is no error.
    EXPECT_EQ(Run("Grabber SETGRAYLUT=table"), 0);
    EXPECT_EQ(CallsOf("OLFG32_WriteInputTable"), 0);
    EXPECT_TRUE(ol::Settings().inputTable.empty());
}

TEST_F(FotrelCommand, PreviewRunsInTheBackgroundAndPausesForControlsAndGrabs) {
    Grabbed();
    ASSERT_EQ(Run("Grabber STARTPREVIEW"), 0);
    // The arguments are copied from the log itself, so this checks only that there was one call,
    // its routine and its status.
    EXPECT_EQ(Calls(), std::vector<std::string>{"OLFG32_StartPassthrough(" +
                                                std::string(ol::Log()[0].arguments) + ") -> 0"});
    EXPECT_EQ(ol::Settings().runningPassthroughs, 1);
    ol::ClearLog();
    ASSERT_EQ(Run("Grabber SETBLACKLEVEL=3, GRABFRAME"), 0);
    std::vector<std::string> routines;
    for (const auto& r : ol::Log()) routines.push_back(r.routine);
    // Each keyword stops and restarts the preview by itself. SETBLACKLEVEL gives the first four
    // calls and GRABFRAME the last five. One acquisition follows each stop, so GRABFRAME shows
    // two, and only the second is copied out.
    EXPECT_EQ(routines, (std::vector<std::string>{
                            "OLFG32_StopPassthrough", "OLFG32_Acquire", "OLFG32_CameraControl",
                            "OLFG32_StartPassthrough", "OLFG32_StopPassthrough", "OLFG32_Acquire",
                            "OLFG32_Acquire", "OLFG32_CopyFrame", "OLFG32_StartPassthrough"}));
    EXPECT_EQ(ol::Settings().runningPassthroughs, 1);
    ASSERT_EQ(Run("Grabber ENDPREVIEW"), 0);
    EXPECT_EQ(ol::Settings().runningPassthroughs, 0);
}

TEST_F(FotrelCommand, PassthroughVariantsFollowTheBoardsFlags) {
    struct Case {
        uint32_t flags;
        const char* routine;
        int running;
    };
    const Case cases[] = {
        {1, "OLFG32_StartPassthrough", 1},       // in the background, without a frame
        {4, "OLFG32_StartPassthroughFrame", 1},  // in the background, through the frame
        {2, "OLFG32_Passthrough", 0},            // returns when it ends
        {0, "OLFG32_PassthroughFrame", 0},
        {8, "OLFG32_PassthroughFrame", 0},
    };
    for (const Case& c : cases) {
        Restart();
        // The answer has to come after Restart, which resets the board, and before the preview
        // picks its routine.
        ol::SetQueryAnswer(509, 257, c.flags);
        Grabbed();
        EXPECT_EQ(Run("Grabber STARTPREVIEW"), 0) << c.flags;
        ASSERT_EQ(ol::Log().size(), 1u) << c.flags;
        EXPECT_EQ(ol::Log()[0].routine, c.routine) << c.flags;
        // A passthrough that returns only when it ends leaves nothing running, hence the 0 in
        // those rows.
        EXPECT_EQ(ol::Settings().runningPassthroughs, c.running) << c.flags;
    }
    // A failing start is printed; the command goes on.
    Restart();
    ol::InjectStatus(501, 0x10000007, 1);
    EXPECT_EQ(Run("Grabber STARTPREVIEW, WINDOWINFO"), 0);
    // This text lacks the "DT board error:" prefix that failing controls and table writes get.
    EXPECT_EQ(History(), std::vector<std::string>{"SimOL status 0x10000007"});
    // Variable gives NaN for a missing variable, so a number proves that WINDOWINFO ran after the
    // failed start.
    EXPECT_FALSE(std::isnan(Variable("Grabber_windowWidth")));
}

TEST_F(FotrelCommand, AFailingPassthroughScalingEndsTheCommandWithMinusOne) {
    ol::SetQueryAnswer(509, 272, 1);
    ol::InjectStatus(504, 0x10000001, 1);
    // Compare the failing start in the test before: there the next keyword still ran, while here
    // the command stops and WINDOWINFO leaves no variables.
    EXPECT_EQ(Run("Grabber STARTPREVIEW, WINDOWINFO"), -1);
    EXPECT_EQ(History(), std::vector<std::string>{"SimOL status 0x10000001"});
    EXPECT_TRUE(std::isnan(Variable("Grabber_windowWidth")));
    // The fault was set for one call only, so the same grabber can start its preview on the second
    // try.
    EXPECT_EQ(Run("Grabber STARTPREVIEW"), 0);
    // Searching backwards from position 0 tests for a prefix. The bracket belongs to it, since
    // without it OLFG32_StartPassthroughFrame would match as well.
    EXPECT_EQ(Calls().back().rfind("OLFG32_StartPassthrough(", 0), 0u);
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "OLFG32_PassthroughScaling(0x00D00001, 0, 0) -> 0"),
              Calls().end());
}

}  // namespace
}  // namespace fotrel::test
