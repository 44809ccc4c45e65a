// The drawing and memory helpers.
#include "dalvex_test_host.h"

#include "drawing_helpers.h"

#include <cstring>

namespace dalvex_test {
namespace {

// Fixture for the drawing and memory helpers. The base class sets up the host before Start runs,
// so each test finds a started host it can give failures, commands or a last error, and then calls
// the helpers directly.
class DrawingHelpers : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
    }
};

TEST_F(DrawingHelpers, ClearedBlocksAreZeroAndANegativeSizeNeverReachesTheHost) {
    // A failure waiting for the next allocation shows whether the host was
    // asked.
    host().Memory().FailAllocations(0, 1);
    // The two negative calls must leave the waiting failure unused. If either one reached the host
    // it would use the failure up, and the 16-byte call below would then succeed.
    EXPECT_EQ(dalvex::NewClearedPtr(-1), nullptr);
    EXPECT_EQ(dalvex::NewClearedHandle(-1), nullptr);
    EXPECT_EQ(dalvex::NewClearedPtr(16), nullptr);  // the waiting failure

    // Either answer is accepted for size 0, as long as it agrees with NewPtr(0).
    Ptr empty = dalvex::NewClearedPtr(0);
    Ptr asked = NewPtr(0);
    EXPECT_EQ(empty == nullptr, asked == nullptr) << "the host's own answer for an empty block";
    if (empty) DisposePtr(empty);
    if (asked) DisposePtr(asked);

    Ptr p = dalvex::NewClearedPtr(64);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(p[i], 0) << i;
    DisposePtr(p);

    Handle h = dalvex::NewClearedHandle(100);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetHandleSize(h), 100);
    EXPECT_FALSE(host().Memory().IsLocked(h)) << "unlocked again after clearing";
    for (int i = 0; i < 100; ++i) ASSERT_EQ((*h)[i], 0) << i;
    DisposeHandle(h);

    host().Memory().FailAllocations(0, 1);
    EXPECT_EQ(dalvex::NewClearedHandle(8), nullptr);
}

// 0x0060 is 96, once in the high and once in the low 16 bits.
TEST_F(DrawingHelpers, ScreenDpiPacksBothResolutions) { EXPECT_EQ(dalvex::GetScreenDpi(), 0x00600060); }

TEST_F(DrawingHelpers, UpcaseTextChangesOnlyLowerCaseAsciiLetters) {
    struct Case {
        const char* in;
        const char* out;
        int32_t length;
    } cases[] = {
        {"abcxyz", "ABCXYZ", 6},
        {"a1-b_Z.9", "A1-B_Z.9", 8},
        {"\xe4\xf6\xfc{`~", "\xe4\xf6\xfc{`~", 6},  // bytes above 127 and the neighbours of a..z
        {"abcd", "ABcd", 2},                      // only the given length
    };
    for (const Case& c : cases) {
        char text[16];
        std::strcpy(text, c.in);
        dalvex::UpcaseText(text, c.length);
        // The whole string is compared, so "abcd" with length 2 also shows that "cd" stayed as it
        // was.
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST_F(DrawingHelpers, RectanglesPointsAndErrors) {
    // HostRect lists top, left, bottom, right, while RECT starts with left, so the pairs trade
    // places.
    const HostRect host = {-5, 10, 300, 400};
    RECT r;
    EXPECT_EQ(dalvex::HostRectToRECT(&r, &host), &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, -5);
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.bottom, 300);

    EXPECT_TRUE(dalvex::EqualPoints({3, 4}, {3, 4}));
    EXPECT_FALSE(dalvex::EqualPoints({3, 4}, {4, 3}));
    EXPECT_FALSE(dalvex::EqualPoints({3, 4}, {3, 5}));

    SetLastError(87);
    EXPECT_EQ(dalvex::ErrorOrLastError(0), 87);
    // A non-zero code wins even though 87 is still the last error.
    EXPECT_EQ(dalvex::ErrorOrLastError(12), 12);
}

TEST_F(DrawingHelpers, TheRootFindsNothingWithoutAPanel) {
    ASSERT_EQ(Run("CreateVelmar"), 0);
    dalvex::PlotWindow* w = manager().WindowAt(0);
    // Finding 42 first shows that the nulls below come from the removal.
    EXPECT_NE(dalvex::Control::FindById(w->rootControl, 42), nullptr);
    RemovePanel(w);
    EXPECT_EQ(w->rootControl, nullptr);
    for (int32_t id : {0, 1, 2, 42, 68}) EXPECT_EQ(dalvex::Control::FindById(w->rootControl, id), nullptr) << id;
}

}  // namespace
}  // namespace dalvex_test
