// Start-up, opening the board, and the grabber object's life between
// commands: the host-version gate, the failures of opening, one opening for
// many commands, the wave the grabber holds, quitting and closing the
// window.
#include "fotrel_test.h"

#include "fotrel_errors.h"

#include <orvik/host_record.h>
#include <standin/win32_user.h>

namespace fotrel::test {
namespace {

class FotrelLifecycle : public FotrelTest {};

TEST_F(FotrelLifecycle, HostsUpTo312AreRefusedWithoutModeFlags) {
    struct Case {
        uint16_t major, minor, third;
        int32_t result, flags;
    };
    for (Case c : {Case{3, 1, 2, kOrvikTooOld, 0}, Case{2, 9, 9, kOrvikTooOld, 0}, Case{3, 1, 3, 0, 7},
                   Case{4, 0, 0, 0, 7}}) {
        host().Reset();
        host().SetVersion(c.major, c.minor, c.third);
        standin::Plugin& p = Attach();
        EXPECT_EQ(p.startupResult, c.result) << c.major << "." << c.minor << "." << c.third;
        EXPECT_EQ(p.ModeFlags(), c.flags);
        EXPECT_EQ(host().ErrorText(&p, kOrvikTooOld), "Orvik version is too old");
    }
    // A refused plug-in gets no messages: no command reaches it.
    host().Reset();
    host().SetVersion(3, 1, 2);
    Attach();
    EXPECT_NE(Run("Grabber GRABFRAME"), 0);
    EXPECT_EQ(CurrentGrabber(), nullptr);
    EXPECT_TRUE(ol::Log().empty());
}

TEST_F(FotrelLifecycle, OpeningFailuresNameTheRoutineAndKeepTheObject) {
    struct Case {
        const char* what;
        int devices;
        int faultOrdinal;
        int32_t result;
        const char* history;
    };
    const Case cases[] = {
        {"no device", 0, 0, kMultipleDevices, nullptr},
        {"two devices", 2, 0, kMultipleDevices, nullptr},
        {"device count", 1, 11, kBoardInitFailed, "OlImgGetDeviceCount failed (status = 0x10000042)."},
        {"device info", 1, 12, kBoardInitFailed, "OlImgGetDeviceInfo failed (status = 0x10000042)."},
        {"open", 1, 14, kOpenDeviceFailed, "OlImgOpenDevice failed (status = 0x10000042)."},
        {"time-out", 1, 18, kCapabilitiesFailed, "OlImgSetTimeoutPeriod failed (status = 0x10000042)."},
    };
    for (const Case& c : cases) {
        Restart();
        ol::SetDeviceCount(c.devices);
        if (c.faultOrdinal != 0) ol::InjectStatus(c.faultOrdinal, 0x10000042);
        Attach();
        EXPECT_EQ(Run("Grabber GRABFRAME"), c.result) << c.what;
        if (c.history != nullptr) {
            EXPECT_EQ(History(), std::vector<std::string>{c.history}) << c.what;
        }
        // The object stays, and later commands do not open the device again:
        // with no board open they answer the opening's error.
        ASSERT_NE(Grabber(), nullptr) << c.what;
        EXPECT_EQ(Run("Grabber GRABFRAME"), c.result) << c.what;
        EXPECT_EQ(CallsOf("OlImgGetDeviceCount"), 1) << c.what;
        EXPECT_EQ(WaveNamed("M_Frame"), nullptr) << c.what;
    }
}

TEST_F(FotrelLifecycle, TwoCommandsOpenTheDeviceOnce) {
    ASSERT_EQ(Run("Fotrel GRABFRAME"), 0);
    ASSERT_EQ(Run("Grabber GRABFRAME"), 0);
    EXPECT_EQ(CallsOf("OlImgOpenDevice"), 1);
    EXPECT_EQ(CallsOf("OLFG32_Acquire"), 2);
    EXPECT_EQ(Calls()[0], "OlImgGetDeviceCount() -> 0");
    // Both operations are the same and keep the plug-in loaded and idling.
    EXPECT_EQ(plugin().ModeFlags(), 7);
}

TEST_F(FotrelLifecycle, TheFrameWaveIsInUseOnlyWhileTheGrabberHoldsIt) {
    ASSERT_EQ(Run("Make/N=3 other"), 0);
    ASSERT_EQ(Run("Grabber GRABFRAME"), 0);
    Handle frame = WaveNamed("M_Frame")->Block();
    Handle other = WaveNamed("other")->Block();
    auto item = [](Handle h) { return int32_t(reinterpret_cast<uintptr_t>(h)); };
    EXPECT_EQ(Send(MessageObjectInUse, {item(frame), 1}), 1);
    EXPECT_EQ(Send(MessageObjectInUse, {item(frame), 0}), 0);
    EXPECT_EQ(Send(MessageObjectInUse, {item(other), 1}), 0);
    EXPECT_EQ(Run("KillWaves M_Frame"), 733);
    // A new size forgets the wave: it may go.
    ASSERT_EQ(Run("Grabber SETFRAME={100, 80}"), 0);
    EXPECT_EQ(Send(MessageObjectInUse, {item(frame), 1}), 0);
    EXPECT_EQ(Run("KillWaves M_Frame"), 0);
}

TEST_F(FotrelLifecycle, QuitEndsTheGrabberAtTheNextIdleAndTheNextCommandOpensAgain) {
    ASSERT_EQ(Run("Grabber GRABFRAME, QUIT"), 0);
    HWND first = Window();
    ASSERT_NE(Grabber(), nullptr);
    EXPECT_TRUE(ol::Settings().open);
    EXPECT_EQ(Send(MessageIdle), 0);
    EXPECT_EQ(Grabber(), nullptr);
    EXPECT_FALSE(ol::Settings().open);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_NE(WaveNamed("M_Frame"), nullptr);  // the wave stays in the host

    ASSERT_EQ(Run("Grabber GRABFRAME"), 0);
    EXPECT_EQ(CallsOf("OlImgOpenDevice"), 2);
    EXPECT_TRUE(IsWindow(Window()));
    EXPECT_NE(Window(), first);
}

TEST_F(FotrelLifecycle, ClosingTheWindowEndsTheGrabberAtTheNextIdle) {
    ASSERT_EQ(Run("Grabber GRABFRAME"), 0);
    HWND window = Window();
    ASSERT_TRUE(standin::win32::CloseWithCloseBox(window));
    EXPECT_FALSE(IsWindow(window));
    ASSERT_NE(Grabber(), nullptr);
    EXPECT_TRUE(Grabber()->QuitRequested());
    Send(MessageIdle);
    EXPECT_EQ(Grabber(), nullptr);
    EXPECT_FALSE(ol::Settings().open);
    ASSERT_EQ(Run("Grabber GRABFRAME"), 0);
    EXPECT_TRUE(IsWindowVisible(Window()));
    EXPECT_EQ(CallsOf("OlImgOpenDevice"), 2);
}

TEST_F(FotrelLifecycle, ACommandBeforeTheIdleClosesTheQuittingGrabberAndOpensTheBoardAnew) {
    ASSERT_EQ(Run("Grabber GRABFRAME"), 0);
    HWND window = Window();
    ASSERT_TRUE(standin::win32::CloseWithCloseBox(window));
    ASSERT_NE(Grabber(), nullptr);
    EXPECT_TRUE(Grabber()->QuitRequested());
    // The command does not work on the device of a grabber that is going:
    // it opens the board and a window anew, and the next idle time closes
    // nothing of it.
    EXPECT_EQ(Run("Grabber GRABCONTINUOUS"), 0);
    EXPECT_EQ(CallsOf("OlImgOpenDevice"), 2);
    EXPECT_TRUE(IsWindowVisible(Window()));
    EXPECT_FALSE(Grabber()->QuitRequested());
    Send(MessageIdle);
    ASSERT_NE(Grabber(), nullptr);
    EXPECT_TRUE(ol::Settings().open);
}

TEST_F(FotrelLifecycle, NewExperimentCleanUpAndCloseWindowEndTheGrabberAtOnce) {
    for (int16_t message : {int16_t(MessageNewExperiment), int16_t(MessageCleanup), int16_t(MessageCloseWindow)}) {
        ASSERT_EQ(Run("Grabber STARTPREVIEW"), 0) << message;
        HWND window = Window();
        EXPECT_EQ(ol::Settings().runningPassthroughs, 1);
        EXPECT_EQ(Send(message), 0);
        EXPECT_EQ(Grabber(), nullptr) << message;
        // The running passthrough stopped before the device closed.
        EXPECT_EQ(Calls()[Calls().size() - 3].rfind("OLFG32_StopPassthrough(", 0), 0u) << message;
        EXPECT_EQ(Calls().back(), "OLIMG32_CloseDevice(0x00D00001) -> 0");
        EXPECT_FALSE(IsWindow(window));
    }
    // Idle and window messages without a grabber do nothing.
    EXPECT_EQ(Send(MessageIdle), 0);
    EXPECT_EQ(Send(515), 0);
}

TEST_F(FotrelLifecycle, TheDeviceAliasIsTakenWhole) {
    ol::SetDeviceAlias(0, "Board-of-exactly-19");
    ASSERT_EQ(Run("Grabber GRABFRAME"), 0);
    Restart();
    // A longer alias is kept whole: cut, it would name no device.
    ol::SetDeviceAlias(0, "A-much-longer-alias-of-the-board-in-rack-2");
    Attach();
    EXPECT_EQ(Run("Grabber GRABFRAME"), 0);
    EXPECT_EQ(Calls()[2], "OlImgOpenDevice(\"A-much-longer-alias-of-the-board-in-rack-2\") -> 0");
}

}  // namespace
}  // namespace fotrel::test
