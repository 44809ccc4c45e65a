// Start-up, the plug-in's resources and the dispatcher's answers to the
// host's messages.
#include "dalvex_test_host.h"

#include "dalvex_errors.h"
#include "plot_view.h"
#include "shared_routines.h"

#include <orvik/resource_formats.h>

#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>

namespace dalvex_test {
namespace {

using dalvex::PlotWindow;

class DalvexEntry : public DalvexHost {};

TEST_F(DalvexEntry, StartsOnHost313WithModeFlags7AndRefusesOlderHostsAfterRegistering) {
    // The version is compared as a whole, major part first: 4.0.0 passes although its minor and
    // third parts are below those of 3.1.3, and 2.5.0 is refused although its minor part is
    // higher. 3.1.3 and 3.1.2 sit on either side of the limit.
    struct Case {
        uint16_t major, minor, third;
        int32_t result;
        int32_t mode;
    } cases[] = {{3, 1, 3, 0, 7}, {4, 0, 0, 0, 7}, {3, 1, 2, 10006, 0}, {2, 5, 0, 10006, 0}};
    for (const Case& c : cases) {
        Fresh();
        standin::Plugin& p = Start(c.major, c.minor, c.third);
        EXPECT_EQ(p.startupResult, c.result) << c.major << c.minor << c.third;
        // A refused start must leave the mode flags at 0, so the flags show whether start-up got
        // past the version gate.
        EXPECT_EQ(p.ModeFlags(), c.mode);
        // The entry is registered before the version gate.
        EXPECT_TRUE(p.HasEntry());
        // 10006 is 10000 + 6, so the host finds the sixth entry of the plug-in's own error texts.
        // The lookup has to work even though start-up failed.
        if (c.result != 0) {
            EXPECT_EQ(host().ErrorText(&p, c.result), "The Dalvex requires ORVIK Pro 3.13 or later.");
        }
    }
}

TEST_F(DalvexEntry, AManagerThatCannotBeMadeFailsStartUpWithoutAnEntryAndLeavesNothing) {
    // The window list's sentinel is made first, then the manager itself:
    // each fails by its own size.
    static_assert(sizeof(dalvex::WindowListNode) != sizeof(dalvex::PlotWindowManager));
    // In the second round the sentinel already exists when the manager's block is refused, so that
    // round also checks that start-up gives back what it had made.
    for (size_t size : {sizeof(dalvex::WindowListNode), sizeof(dalvex::PlotWindowManager)}) {
        SCOPED_TRACE("a block of " + std::to_string(size) + " bytes refused");
        Fresh();
        // Counted after Fresh and before Start, so that the comparison at the end covers exactly
        // the blocks start-up takes.
        const size_t before = host().Memory().LivePtrCount();
        FailPtrOfSize(int32_t(size));
        standin::Plugin& p = Start();
        ServeAllocations();
        EXPECT_EQ(p.startupResult, -2);
        // Unlike a refusal for the host's version, which leaves the entry registered, this failure
        // must come before registration.
        EXPECT_FALSE(p.HasEntry());
        EXPECT_EQ(dalvex::TheWindowManager(), nullptr);
        EXPECT_EQ(host().Memory().LivePtrCount(), before);
    }
}

TEST_F(DalvexEntry, CarriesItsFiveOperationsInOrderAndItsErrorTexts) {
    standin::Plugin& p = Start();
    // The order matters as well as the names, since the host's operation message picks an
    // operation by its index.
    const std::vector<std::string> operations = {"CreateVelmar", "ModifyVelmar", "GetVelmar", "ExportVelmar",
                                                 "PrintVelmar"};
    // Stops the test here on a wrong count, because the loop below indexes the plug-in's list by
    // the length of this one.
    ASSERT_EQ(p.operations.size(), operations.size());
    for (size_t i = 0; i < operations.size(); ++i) {
        EXPECT_EQ(p.operations[i].name, operations[i]);
        EXPECT_EQ(p.operations[i].category, 0x0030);
    }
    // A text's position is its code: the first is 10001 and the last, the 33rd, is 10033. A text
    // inserted in the middle would shift the code of every one after it.
    const std::vector<std::string> texts = {
        "Unknown error 42",
        "bad string encountered",
        "bad pane reference",
        "Dalvex not initialized",
        "event order mix",
        "The Dalvex requires ORVIK Pro 3.13 or later.",
        "The Dalvex must be active for this command",
        "Single or Double precision waves only.",
        "Bad M_color wave",
        "You really should not try this!",
        "Offscreen Pixmap Error: low memory condition.",
        "A Dalvex is already open.",
        "NaNs are not permitted.",
        "Flat data cannot be displayed.",
        "Empty Rectangle.",
        "Empty Handle.",
        "Bad source wave.  The Dalvex does not support this type of wave.",
        "Expected base name",
        "A wave by that name already exists. If you wish to overwrite this wave use the /O option.",
        "Specified value is outside data limits.",
        "Bad palette name",
        "A Dalvex window by that name does not exist.",
        "Printing resources not initialized.",
        "Bad Window Name",
        "Number of lines must be greater than 1.  Check step size in Parameter View.",
        "Unsupported wave type.",
        "Bad specification of 3 1-D waves. Use: ModifyVelmar srcWave=(wave1, wave2, wave3)",
        "All three waves must have same number of points.",
        "Bad image wave assignment.",
        "String name is too long.",
        "Duplicate object name.",
        "No such object name.",
        "Palette does not exist.",
    };
    ASSERT_EQ(texts.size(), size_t(dalvex::kErrorTextCount));
    EXPECT_EQ(p.errorTexts, texts);
    // Code 10000 + n shows item n.
    for (size_t n = 1; n <= texts.size(); ++n) EXPECT_EQ(host().ErrorText(&p, int32_t(10000 + n)), texts[n - 1]);
    // Ties the named constants to the table: these are its fourth and its last text, so a constant
    // that drifts from its position shows up here.
    EXPECT_EQ(host().ErrorText(&p, dalvex::kErrorNotInitialized), "Dalvex not initialized");
    EXPECT_EQ(host().ErrorText(&p, dalvex::kErrorNoPalette), "Palette does not exist.");
}

TEST_F(DalvexEntry, ItsMenuItemOpensANewWindowEachTime) {
    Start();
    const standin::MenuChoice first = host().ChooseMenuItem(8, 3);
    ASSERT_EQ(first.outcome, standin::MenuChoice::Sent);
    EXPECT_EQ(first.result, 0);
    // The second choice is checked through the names alone: a second window must appear and take
    // the next free default name.
    host().ChooseMenuItem(8, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Surface0", "Surface1"}));
}

TEST_F(DalvexEntry, LoadSettingsWithoutARecordClearsTheFrontPlotWithoutAsking) {
    Start();
    // Without a window nothing changes.
    EXPECT_EQ(Send(8, {0}), 0);
    EXPECT_EQ(manager().Count(), 0);

    ASSERT_EQ(Run("CreateVelmar/N=back"), 0);
    ASSERT_EQ(Run("CreateVelmar/N=front"), 0);
    PlotWindow* back = Window("back");
    PlotWindow* front = Window("front");
    Handle wave = NewHandle(8);
    // Every slot of both windows gets the same non-null handle, so a cleared slot can be told from
    // an untouched one, and a change to the wrong window would show.
    for (PlotWindow* w : {back, front})
        for (int slot = 0; slot < 6; ++slot) w->sources[slot].wave = wave;
    EXPECT_EQ(Send(8, {0}), 0);
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(front->sources[slot].wave, nullptr) << slot;
        EXPECT_EQ(back->sources[slot].wave, wave) << slot;
    }
    // The marker slot and later ones stay.
    EXPECT_EQ(front->sources[5].wave, wave);
    EXPECT_TRUE(standin::win32::MessageBoxes().empty());
    DisposeHandle(wave);
}

TEST_F(DalvexEntry, QueryModifiedAnswersOneAsSoonAsOneWindowIsModified) {
    Start();
    EXPECT_EQ(Send(9), 0);
    ASSERT_EQ(Run("CreateVelmar"), 0);
    ASSERT_EQ(Run("CreateVelmar"), 0);
    // New windows are modified; saving the settings clears every mark.
    EXPECT_EQ(Send(9), 1);
    EXPECT_EQ(Send(7), 0);
    EXPECT_EQ(Send(9), 0);
    // Only the second window is marked, so the answer must come from a search that goes on past an
    // unmarked first one.
    Window("Surface1")->modified = 1;
    EXPECT_EQ(Send(9), 1);
    // Message 21 must clear the marks just as message 7 does.
    EXPECT_EQ(Send(21), 0);
    EXPECT_EQ(Send(9), 0);
}

// Every route that makes a plot window asks the host's folder request 125
// once as the window is built: the command, the menu item and a window
// rebuilt from its macro.
TEST_F(DalvexEntry, EachWindowMadeSendsTheFolderRequestOnce) {
    Start();
    // Counts over the whole log, so the log has to be cleared before each route for the expected
    // number to be one.
    auto sent = [&] {
        size_t n = 0;
        for (const standin::RequestLogEntry& e : host().RequestLog()) n += e.code == 125 ? 1 : 0;
        return n;
    };
    host().ClearRequestLog();
    ASSERT_EQ(Run("CreateVelmar/N=w"), 0);
    EXPECT_EQ(sent(), 1u);
    host().ClearRequestLog();
    ASSERT_EQ(Send(10, {50, 1}), 0);
    EXPECT_EQ(manager().Count(), 2);
    EXPECT_EQ(sent(), 1u);
    // The macro is taken while the window still exists. The window is then closed so that its name
    // is free when the macro builds it again.
    const std::string macro = MacroOf(Window("w"));
    dalvex::SetCurrentWindow(Window("w"));
    ASSERT_EQ(Run("ModifyVelmar quit"), 0);
    ASSERT_EQ(host().Execute(macro).code, 0);
    // Cleared after the macro text has been executed, so that only the run of the macro is
    // counted.
    host().ClearRequestLog();
    ASSERT_EQ(Run("w()"), 0);
    EXPECT_NE(Window("w"), nullptr);
    EXPECT_EQ(sent(), 1u);
}

TEST_F(DalvexEntry, APositiveCodeOfTheMenuMessageIsDroppedButReachesTheHostFromAnOperation) {
    Start();
    // No memory for the window's list node: the window manager's code 1.
    FailPtrOfSize(sizeof(dalvex::WindowListNode));
    EXPECT_EQ(Send(10, {50, 1}), 0);
    EXPECT_EQ(manager().Count(), 0);
    EXPECT_TRUE(host().Alerts().empty());
    EXPECT_TRUE(standin::win32::MessageBoxes().empty());

    // The same failure by the other route: an operation passes the code 1 on, where the menu
    // message answered 0.
    FailPtrOfSize(sizeof(dalvex::WindowListNode));
    EXPECT_EQ(Run("CreateVelmar"), 1);
    EXPECT_EQ(manager().Count(), 0);
    ServeAllocations();
}

// An allocation refused by an exception inside a handler (a container that
// grows, an object made with new) answers -2, as a refused host block does,
// so that the failure is never taken for success; any other exception only
// beeps, and the result stays what it was.
TEST_F(DalvexEntry, AnExceptionInAHandlerAnswersMinus2ForWantOfMemoryAndOnlyBeepsOtherwise) {
    Start();
    ASSERT_EQ(Run("CreateVelmar/N=v"), 0);
    PlotWindow* w = Window("v");
    ASSERT_NE(w, nullptr);
    // A focused control of the panel whose Select All throws.
    struct Throwing : dalvex::BasicControl {
        std::function<void()> raise;
        int32_t SelectAll() override {
            if (raise) raise();
            return 0;
        }
    };
    auto* control = new Throwing;
    control->visible = 1;
    control->focused = 1;
    ASSERT_EQ(w->rootControl->AddChild(control), 0);
    // A message item is 32 bits wide. Windows keeps window handles within 32 significant bits, so
    // the narrowed value still identifies the window.
    const int32_t hwnd = int32_t(reinterpret_cast<uintptr_t>(w->Hwnd()));
    constexpr int16_t kSelectAll = 537;
    const struct {
        const char* what;
        std::function<void()> raise;
        int32_t result;
        size_t beeps;
    } cases[] = {
        {"no memory", [] { throw std::bad_alloc(); }, dalvex::kOutOfMemory, 0},
        {"another exception", [] { throw std::logic_error("not memory"); }, 0, 1},
        {"nothing thrown", nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        control->raise = c.raise;
        // The list of beeps grows over the rounds, so each round compares against its own starting
        // size.
        const size_t before = standin::win32::Beeps().size();
        EXPECT_EQ(Send(kSelectAll, {hwnd}), c.result);
        EXPECT_EQ(standin::win32::Beeps().size() - before, c.beeps);
        EXPECT_TRUE(host().Alerts().empty());
    }
    // Disarms the control, so that nothing later in the window's life can throw through it.
    control->raise = nullptr;
}

TEST_F(DalvexEntry, RecreationMacroMessageWithItem2DoesNothing) {
    Start();
    ASSERT_EQ(Run("CreateVelmar/N=w"), 0);
    HWND hwnd = Window("w")->Hwnd();
    Handle cell = nullptr;
    // Building the window sends host requests of its own, so the log is emptied before the message
    // under test.
    host().ClearRequestLog();
    EXPECT_EQ(Send(16, {ItemOf(hwnd), 0, 1, ItemOf(&cell)}), 0);
    EXPECT_EQ(cell, nullptr);
    EXPECT_TRUE(host().RequestLog().empty());
}

TEST_F(DalvexEntry, WindowNameMessagesFindRenameRetitleAndReportWindows) {
    Start();
    ASSERT_EQ(Run("CreateVelmar/N=first/T=\"First\""), 0);
    ASSERT_EQ(Run("CreateVelmar/N=second"), 0);
    PlotWindow* first = Window("first");
    HWND hwnd = first->Hwnd();

    // 19: by name, without case; an unknown name writes null.
    HWND cell = reinterpret_cast<HWND>(uintptr_t(0x1234));
    EXPECT_EQ(Send(19, {ItemOf("FIRST"), ItemOf(&cell)}), 0);
    EXPECT_EQ(cell, hwnd);
    // The result is 0 for an unknown name too. The cell still holds the handle found above, so
    // null proves that the message wrote it.
    EXPECT_EQ(Send(19, {ItemOf("nosuch"), ItemOf(&cell)}), 0);
    EXPECT_EQ(cell, nullptr);

    // 17: the name of the window.
    char name[32] = "untouched";
    EXPECT_EQ(Send(17, {ItemOf(hwnd), ItemOf(name)}), 0);
    EXPECT_STREQ(name, "first");
    std::strcpy(name, "untouched");
    // With no window the message leaves the caller's buffer alone, unlike message 19, which
    // overwrites its cell when nothing is found.
    EXPECT_EQ(Send(17, {ItemOf(nullptr), ItemOf(name)}), 0);
    EXPECT_STREQ(name, "untouched");

    // 18 renames without retitling; 20 retitles; both mark the window.
    Send(7);
    EXPECT_EQ(Send(18, {ItemOf(hwnd), ItemOf("renamed")}), 0);
    EXPECT_STREQ(first->settings.name, "renamed");
    EXPECT_EQ(TitleOf(first), "First");
    EXPECT_EQ(first->modified, 1);
    // Clears the mark the rename left, so that the one checked below can only come from the
    // retitling.
    Send(7);
    EXPECT_EQ(Send(20, {ItemOf(hwnd), ItemOf("Retitled")}), 0);
    EXPECT_EQ(TitleOf(first), "Retitled");
    EXPECT_STREQ(first->settings.title, "Retitled");
    EXPECT_EQ(first->settings.titleSet, 1);
    EXPECT_EQ(first->modified, 1);

    // The report joins the names, not the titles, with semicolons in window order, and stores them
    // in a string variable of the current data folder.
    EXPECT_EQ(manager().ReportWindowNames(), 0);
    EXPECT_EQ(host().CurrentFolder().FindVariable("S_VelmarNames")->text, "renamed;second");
}

TEST_F(DalvexEntry, ObjectInUseAsksEveryWindowAndCountsOnlyItem1EqualToOne) {
    Start();
    ASSERT_EQ(Run("CreateVelmar"), 0);
    ASSERT_EQ(Run("CreateVelmar"), 0);
    Handle wave = NewHandle(8);
    // Only the second window holds the wave, and in a late slot, so a search that stopped at the
    // first window or the first few slots would miss it.
    Window("Surface1")->sources[9].wave = wave;
    EXPECT_EQ(Send(13, {ItemOf(wave), 1}), 1);
    EXPECT_EQ(Send(13, {ItemOf(wave), 0}), 0);
    Handle other = NewHandle(8);
    EXPECT_EQ(Send(13, {ItemOf(other), 1}), 0);
    DisposeHandle(wave);
    DisposeHandle(other);
}

TEST_F(DalvexEntry, CleanupDeletesEveryWindowAndLaterMessagesAnswerZero) {
    Start();
    ASSERT_EQ(Run("CreateVelmar"), 0);
    // The handle is kept aside because the window object cannot be asked for it once the cleanup
    // has deleted it.
    HWND hwnd = Window("Surface0")->Hwnd();
    EXPECT_EQ(Send(12), 0);
    EXPECT_EQ(dalvex::TheWindowManager(), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
    // With the manager gone, each of these messages has to be answered without reaching for it.
    for (int16_t message : {2, 3, 9, 10, 13, 533}) EXPECT_EQ(Send(message, {0, 0}), 0) << message;
}

TEST_F(DalvexEntry, AnOperationIndexThePlugInDoesNotKnowGives2003) {
    Start();
    // Index 7 lies beyond the five operations, and the code comes back as the result of the
    // message itself.
    EXPECT_EQ(Send(3, {0, 7}), 2003);
}

}  // namespace
}  // namespace dalvex_test
