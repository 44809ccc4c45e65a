// What the host keeps for the plug-ins: handed-over command text, the
// clipboard, preferences per plug-in, colour tables, the close question and
// recreation macros, and the plug-ins' own string lists.
#include <standin/host.h>

#include <orvik/host_record.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using standin::TheHost;

// Each test starts on a freshly reset host with one plug-in, "self", attached and its record
// bound. The HostCall functions therefore act for "self" until a test binds another plug-in's
// record.
class HostServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host is one object shared by the whole test program, so anything left by an earlier
        // test has to go before "self" is attached. Resetting after Attach would also drop the
        // plug-in that self_ points to.
        TheHost().Reset();
        self_ = &TheHost().Attach("self", {});
        BindHostRecord(self_->record);
    }
    void TearDown() override { TheHost().Reset(); }

    // The block is exactly as long as the text, with no terminating NUL, and may contain NULs
    // itself. The calling test has to dispose of it.
    Handle Block(const std::string& bytes) {
        Handle h = NewHandle(Size(bytes.size()));
        std::memcpy(*h, bytes.data(), bytes.size());
        return h;
    }

    // The host owns the plug-in; the fixture only keeps its address so that a test can bind the
    // record of "self" again after binding another one.
    standin::Plugin* self_ = nullptr;
};

TEST_F(HostServicesTest, CommandTextIsKeptInOrderWithItsCodeAndAnsweredFromTheScript) {
    // Only code 70 gets a scripted answer. The other codes below have none and answer 0.
    TheHost().SetRequestAnswer(70, 123);
    EXPECT_EQ(HostCall1(9, "Edit w0"), 0);
    EXPECT_EQ(HostCall1(70, "Make w1"), 123);
    EXPECT_EQ(HostCall2(49, "Display w1", 3), 0);
    EXPECT_EQ(HostCall2(49, "Print 1", 1), 0);
    EXPECT_EQ(HostCall0(71), 0);
    // A null text is kept as an empty string, just like a request that carries no text at all.
    EXPECT_EQ(HostCall1(9, nullptr), 0);
    const auto& handed = TheHost().Commands().handed;
    ASSERT_EQ(handed.size(), 6u);
    int codes[] = {9, 70, 49, 49, 71, 9};
    const char* texts[] = {"Edit w0", "Make w1", "Display w1", "Print 1", "", ""};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(handed[i].code, codes[i]);
        EXPECT_EQ(handed[i].text, texts[i]);
    }
    EXPECT_EQ(handed[2].mode, 3);
    EXPECT_EQ(handed[3].mode, 1);
    // Only mode 1 places the text in the command line.
    EXPECT_EQ(TheHost().Commands().commandLine, "Print 1");
}

TEST_F(HostServicesTest, TheClipboardHoldsOneTypeAndEachStoreReplacesIt) {
    const ResType text = MakeResType("TEXT");
    const ResType own = MakeResType("vlPD");
    // The four characters are packed with the first in the highest byte: 'T' is 0x54, 'E' 0x45,
    // 'X' 0x58.
    EXPECT_EQ(text, 0x54455854u);
    EXPECT_EQ(GetScrapData(nullptr, text, nullptr), noTypeErr);

    // The length is passed separately, so three bytes are stored and the literal's NUL is not
    // among them.
    ASSERT_EQ(SetScrapData(3, text, "abc"), noErr);
    Handle h = NewHandle(0);
    int32_t offset = -1;
    // The handle starts empty and is resized to the data. The answer is the byte count, 3, not an
    // error code of 0.
    EXPECT_EQ(GetScrapData(h, text, &offset), 3);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(GetHandleSize(h), 3);
    EXPECT_EQ(std::string(*h, 3), "abc");
    EXPECT_EQ(GetScrapData(nullptr, own, nullptr), noTypeErr);

    ASSERT_EQ(SetScrapData(2, own, "\x01\x02"), noErr);
    EXPECT_EQ(GetScrapData(nullptr, text, nullptr), noTypeErr);
    EXPECT_EQ(GetScrapData(h, own, nullptr), 2);
    EXPECT_EQ(GetHandleSize(h), 2);

    // A refused store must leave the clipboard as it was, so the type is still the earlier one
    // afterwards. Null data is refused with a length of 4 but accepted with a length of 0.
    EXPECT_EQ(SetScrapData(-1, text, "x"), paramErr);
    EXPECT_EQ(SetScrapData(4, text, nullptr), paramErr);
    EXPECT_EQ(TheHost().Scrap().type, own);
    EXPECT_EQ(SetScrapData(0, text, nullptr), noErr);
    // An empty entry of the right type answers 0, which differs from noTypeErr for a type that is
    // not there.
    EXPECT_EQ(GetScrapData(h, text, nullptr), 0);
    DisposeHandle(h);
}

TEST_F(HostServicesTest, PreferencesAreKeptPerPluginAsCopies) {
    Handle mine = Block("self prefs");
    // Request 161 copies the block and files it under the name of the bound plug-in, so disposing
    // of the block right afterwards does not touch the stored bytes.
    ASSERT_EQ(HostCall1(161, mine), 0);
    DisposeHandle(mine);
    EXPECT_EQ(HostCall1(161, mine), nilHandleErr);  // a disposed block is no record
    auto& stored = TheHost().Preferences();
    ASSERT_EQ(stored.count("self"), 1u);
    EXPECT_EQ(std::string(stored["self"].begin(), stored["self"].end()), "self prefs");

    // Another plug-in has nothing stored.
    standin::Plugin& other = TheHost().Attach("other", {});
    BindHostRecord(other.record);
    Handle got = nullptr;
    // Having nothing stored counts as success. A caller has to look at the handle, which stays
    // null, and not at the code alone.
    EXPECT_EQ(HostCall1(162, &got), 0);
    EXPECT_EQ(got, nullptr);

    // A copy that cannot be made is the host's out-of-memory error.
    BindHostRecord(self_->record);
    // The policy answers true for an allocation that is to fail. Here that is each NewHandle
    // request, which the copy for request 162 depends on.
    TheHost().Memory().SetFailurePolicy(
        [](const standin::AllocationRequest& r) { return r.kind == standin::AllocationRequest::NewHandle; });
    EXPECT_EQ(HostCall1(162, &got), 1);
    EXPECT_EQ(got, nullptr);
    // With the policy removed the same request succeeds, which shows that the failed attempt did
    // not harm the stored preferences.
    TheHost().Memory().SetFailurePolicy(nullptr);
    EXPECT_EQ(HostCall1(162, &got), 0);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::string(*got, size_t(GetHandleSize(got))), "self prefs");
    // Request 162 hands out a new handle that belongs to the caller.
    DisposeHandle(got);
}

TEST_F(HostServicesTest, ColourTableRequestsRefuseUnknownTablesAndIndicesOutOfRange) {
    char name[32];
    // The loop counts upwards until request 164 refuses an index, so it ends on the number of
    // tables, which is also the first index out of range.
    int32_t tables = 0;
    while (HostCall2(164, tables, name) == 0) ++tables;
    EXPECT_EQ(tables, int32_t(TheHost().ColorTables().size()));
    EXPECT_EQ(HostCall2(164, tables, name), 414);
    EXPECT_EQ(HostCall2(164, -1, name), 414);

    Handle table = nullptr;
    ASSERT_EQ(HostCall2(165, "Rainbow", &table), 0);
    ASSERT_NE(table, nullptr);
    int32_t count = 0;
    ASSERT_EQ(HostCall3(166, table, nullptr, &count), 0);
    uint8_t entries[10 * 3];
    // Both ends of the range are included: count - 3 to count - 1 is three entries, or 30 bytes,
    // which fills the buffer exactly. For the same reason count itself is already out of range.
    EXPECT_EQ(HostCall5(167, table, count - 3, count - 1, 0, entries), 0);
    EXPECT_EQ(HostCall5(167, table, 0, count, 0, entries), 414);
    EXPECT_EQ(HostCall5(167, table, 2, 1, 0, entries), 414);
    EXPECT_EQ(HostCall5(167, table, -1, 0, 0, entries), 414);

    // The address of plain bytes poses as a table handle. Both requests have to answer 2012 for it
    // instead of reading it as a table.
    Handle bogus = reinterpret_cast<Handle>(entries);
    EXPECT_EQ(HostCall3(166, bogus, name, &count), 2012);
    EXPECT_EQ(HostCall5(167, bogus, 0, 0, 0, entries), 2012);
    EXPECT_EQ(HostCall3(166, nullptr, name, &count), 2012);

    // The first entry of the rainbow is red: value 0, then red, green, blue.
    ASSERT_EQ(HostCall5(167, table, 0, 0, 0, entries), 0);
    // An entry takes ten bytes: four for the value, then three 16-bit colours with the low byte
    // first. Full red, 0xFFFF, therefore sits in bytes 4 and 5.
    EXPECT_EQ(std::vector<uint8_t>(entries, entries + 10),
              (std::vector<uint8_t>{0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0}));
}

// Every table has 100 colours, "Grays" too: black to white in even steps,
// so that a plot that takes a table's first 100 colours gets the whole ramp.
TEST_F(HostServicesTest, EveryColourTableHas100ColoursAndGraysRunsFromBlackToWhite) {
    char name[32];
    for (int32_t i = 0; HostCall2(164, i, name) == 0; ++i) {
        SCOPED_TRACE(name);
        Handle table = nullptr;
        ASSERT_EQ(HostCall2(165, name, &table), 0);
        int32_t count = 0;
        ASSERT_EQ(HostCall3(166, table, nullptr, &count), 0);
        EXPECT_EQ(count, 100);
    }
    Handle grays = nullptr;
    ASSERT_EQ(HostCall2(165, "Grays", &grays), 0);
    std::vector<uint8_t> entries(10 * 100);
    ASSERT_EQ(HostCall5(167, grays, 0, 99, 0, entries.data()), 0);
    for (int i = 0; i < 100; ++i) {
        const uint8_t* e = entries.data() + 10 * i;
        const uint16_t red = uint16_t(e[4] | e[5] << 8), green = uint16_t(e[6] | e[7] << 8),
                       blue = uint16_t(e[8] | e[9] << 8);
        // Each step is 65535 / 99, rounded to the nearest whole number: entry 1 is 661.97, so 662,
        // and entry 99 is exactly 65535.
        EXPECT_EQ(red, uint16_t(i * 65535.0 / 99 + 0.5)) << i;
        EXPECT_EQ(green, red) << i;
        EXPECT_EQ(blue, red) << i;
    }
}

TEST_F(HostServicesTest, AnUnscriptedCloseQuestionIsCancelled) {
    char name[32] = "Velmar0";
    // With no scripted answer the question returns 0, leaves the name alone and puts a note in the
    // request log.
    EXPECT_EQ(HostCall1(176, name), 0);
    EXPECT_STREQ(name, "Velmar0");
    EXPECT_EQ(TheHost().RequestLog().back().note, "unscripted close question: cancelled");

    // Scripted answers are used in order; a name longer than a window name is
    // cut to 31 characters.
    TheHost().Windows().closeAnswers.push_back({3, std::nullopt});
    TheHost().Windows().closeAnswers.push_back({1, std::string(40, 'n')});
    // An answer without a name leaves the caller's buffer as it was.
    EXPECT_EQ(HostCall1(176, name), 3);
    EXPECT_STREQ(name, "Velmar0");
    EXPECT_EQ(HostCall1(176, name), 1);
    // 31 characters and the NUL fill the 32-byte buffer exactly.
    EXPECT_EQ(std::strlen(name), 31u);
    // Both scripted answers are used up, so the question is cancelled again.
    EXPECT_EQ(HostCall1(176, name), 0);
}

TEST_F(HostServicesTest, ARecreationMacroIsCopiedAndReplacesOneOfTheSameName) {
    Handle first = Block("first");
    // The length of 11 takes in the NUL and the four letters behind it. The stored macro has to
    // stop at that NUL and read "second".
    Handle second = Block(std::string("second\0junk", 11));
    ASSERT_EQ(HostCall3(179, "Velmar0", first, 5), 0);
    // Names are matched without regard to case, and the entry then carries the newer spelling.
    ASSERT_EQ(HostCall3(179, "VELMAR0", second, 5), 0);
    DisposeHandle(first);
    DisposeHandle(second);
    const auto& macros = TheHost().Windows().recreationMacros;
    ASSERT_EQ(macros.size(), 1u);
    EXPECT_EQ(macros.begin()->first, "VELMAR0");
    EXPECT_EQ(macros.begin()->second, "second");
    // The block was disposed of above, so the call fails and must not add an entry for the new
    // name.
    EXPECT_EQ(HostCall3(179, "Velmar1", first, 5), nilHandleErr);
    EXPECT_EQ(macros.size(), 1u);
}

TEST_F(HostServicesTest, TheClientWindowIsAnMdiClientFillingTheHostsFrame) {
    HWND client = GetOrvikClientHWND();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(GetOrvikClientHWND(), client);
    char className[32] = "";
    GetClassNameA(client, className, sizeof className);
    EXPECT_STREQ(className, "MDICLIENT");
    HWND frame = TheHost().FrameWindow();
    EXPECT_EQ(GetParent(client), frame);
    RECT frameArea{}, clientRect{};
    ASSERT_TRUE(GetClientRect(frame, &frameArea));
    ASSERT_TRUE(GetClientRect(client, &clientRect));
    EXPECT_EQ(clientRect.right, frameArea.right - frameArea.left);
    EXPECT_EQ(clientRect.bottom, frameArea.bottom - frameArea.top);
    EXPECT_GT(clientRect.right, 0);

    // A reset makes them anew.
    TheHost().Reset();
    // Windows may give an old handle value to a new window, so the check is that the old client no
    // longer exists under the old frame, not merely that the handle is dead.
    EXPECT_FALSE(IsWindow(client) && GetParent(client) == frame);
    EXPECT_NE(GetOrvikClientHWND(), nullptr);
}

TEST_F(HostServicesTest, CenterHWNDCentresAWindowOverItsOwnerOrTheFrame) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Centred";
    RegisterClassA(&wc);
    HWND frame = TheHost().FrameWindow();
    HWND owned = CreateWindowExA(0, "Centred", "owned", WS_POPUP, 5, 5, 200, 100, GetOrvikClientHWND(), nullptr,
                                 nullptr, nullptr);
    HWND alone = CreateWindowExA(0, "Centred", "alone", WS_POPUP, 5, 5, 2000, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owned, nullptr);
    ASSERT_NE(alone, nullptr);
    RECT area{}, r{};
    // The owner is read back from the window because Windows replaces a child window given as
    // owner, such as the MDI client, by its top-level parent.
    GetWindowRect(GetWindow(owned, GW_OWNER), &area);
    CenterHWND(owned);
    GetWindowRect(owned, &r);
    EXPECT_EQ(r.left - area.left, area.right - r.right);
    // An odd number of spare pixels cannot be split evenly, so the top and bottom margins may
    // differ by one.
    EXPECT_LE(std::abs((r.top - area.top) - (area.bottom - r.bottom)), 1);
    EXPECT_EQ(r.right - r.left, 200);
    // Wider than the frame: kept at the screen's left edge.
    GetWindowRect(frame, &area);
    // This window has no owner, so the frame is what it is centred over.
    CenterHWND(alone);
    GetWindowRect(alone, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_LE(std::abs((r.top - area.top) - (area.bottom - r.bottom)), 1);
}

TEST_F(HostServicesTest, IndexedStringsComeFromTheModulesStringListCutTo255Characters) {
    standin::Plugin& p = TheHost().Load("testplugin", ORVIK_TEST_PLUGIN_DIR);
    char buffer[400];
    std::memset(buffer, '#', sizeof buffer);
    GetWinIndString(p.module, buffer, 1200, 2);
    // The string in the list is longer than 255 characters. It is cut there and the NUL goes into
    // buffer[255], so buffer[256] must still hold its filler.
    EXPECT_EQ(std::strlen(buffer), 255u);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(buffer[256], '#');

    std::strcpy(buffer, "untouched");
    GetWinIndString(p.module, buffer, 1200, 1);
    EXPECT_STREQ(buffer, "short");
    // Indices start at 1 and this list ends at 2. An index outside it writes nothing, not even an
    // empty string, and so do an unknown list and a null module further down.
    for (int32_t index : {0, 3, -1}) {
        std::strcpy(buffer, "untouched");
        GetWinIndString(p.module, buffer, 1200, index);
        EXPECT_STREQ(buffer, "untouched") << index;
    }
    GetWinIndString(p.module, buffer, 999, 1);
    EXPECT_STREQ(buffer, "untouched");
    GetWinIndString(nullptr, buffer, 1200, 1);
    EXPECT_STREQ(buffer, "untouched");
}

}  // namespace
