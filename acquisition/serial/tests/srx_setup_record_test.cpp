// The setup record: its bytes against a record packed from the record's
// table by an outside script, what it restores, what it refuses without
// changing anything, and its trips through the preferences and experiments.
#include "srx_test_host.h"

#include "setup_record.h"

#include <window_placement.h>

#include <cstring>

namespace srx_test {
namespace {

// Feeds ReadSetupRecord with byte blocks, some taken from the fixture and some built here, and
// compares the ports, roles and window that result. WriteSetupRecord closes the circle: Current
// turns the present setup back into bytes, so one comparison shows whether anything changed.
// Header and WithEntry build small records, the Put helpers alter single fields and Block turns
// bytes into the handle that SRX reads. SrxSetupKept then takes the same record through clean-up,
// start-up and experiments.
std::vector<uint8_t> FixtureBytes() {
    const std::string s = ReadFile(Fixture("setup4.bin"));
    return {s.begin(), s.end()};
}

std::vector<uint8_t> Bytes(Handle h) {
    // A handle points to the block's address, so it is dereferenced once to reach the bytes. They
    // are copied, and the result stays valid after the handle is disposed.
    const auto* p = reinterpret_cast<const uint8_t*>(*h);
    return {p, p + GetHandleSize(h)};
}

class SrxSetupRecord : public SrxHost {
protected:
    void SetUp() override {
        SrxHost::SetUp();
        ASSERT_EQ(Start(), 0);
    }
    void TearDown() override {
        // The blocks are released while the host is still up, before its own TearDown runs.
        for (Handle h : handles_) DisposeHandle(h);
        SrxHost::TearDown();
    }

    // The handle has exactly the size of the bytes, which the tests of shortened records depend
    // on. The fixture keeps it and disposes of it in TearDown, so a test must not dispose of it.
    Handle Block(const std::vector<uint8_t>& bytes) {
        Handle h = NewHandle(Size(bytes.size()));
        std::memcpy(*h, bytes.data(), bytes.size());
        handles_.push_back(h);
        return h;
    }
    // The current setup as a record.
    std::vector<uint8_t> Current() {
        Handle h = nullptr;
        EXPECT_EQ(srx::WriteSetupRecord(&h), 0);
        // When writing fails the result is empty, which matches no real record. A handle that was
        // written belongs to the caller and is disposed of here.
        if (h == nullptr) return {};
        std::vector<uint8_t> bytes = Bytes(h);
        DisposeHandle(h);
        return bytes;
    }
    // Stores the low byte first, whatever the machine's own order: 0x0300 becomes the bytes 00 03.
    static void Put16(std::vector<uint8_t>& b, size_t at, int32_t v) {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
    }
    static void PutName(std::vector<uint8_t>& b, size_t at, const char* name) {
        // The whole field is cleared first so that nothing of a longer old name remains. The name
        // must be shorter than 32 characters to keep a terminator.
        std::memset(&b[at], 0, 32);
        std::memcpy(&b[at], name, std::strlen(name));
    }
    // A record of no ports: roles and window only.
    static std::vector<uint8_t> Header(const char* operations, const char* terminal, int32_t state,
                                       HostRect rect) {
        std::vector<uint8_t> b(srx::kSetupHeaderSize, 0);
        // 3 is the version that ReadSetupRecord accepts.
        Put16(b, 0, 3);
        PutName(b, srx::kSetupOperationsPortAt, operations);
        PutName(b, srx::kSetupTerminalPortAt, terminal);
        Put16(b, srx::kSetupWindowStateAt, state);
        // The rectangle is four 16-bit numbers in the order top, left, bottom, right.
        Put16(b, 72, rect.top);
        Put16(b, 74, rect.left);
        Put16(b, 76, rect.bottom);
        Put16(b, 78, rect.right);
        return b;
    }
    // The header with one port entry of that name, its settings those of
    // the fixture's COM2.
    static std::vector<uint8_t> WithEntry(std::vector<uint8_t> b, const std::vector<uint8_t>& name) {
        const std::vector<uint8_t> fixture = FixtureBytes();
        // COM2 is the fixture's second entry, so it begins one entry's length after the header.
        const size_t com2 = srx::kSetupHeaderSize + srx::kSetupPortEntrySize;
        b.insert(b.end(), fixture.begin() + com2, fixture.begin() + com2 + srx::kSetupPortEntrySize);
        // An entry begins with its name. A name shorter than the field overwrites only its own
        // bytes, so it should bring its terminator with it.
        std::copy(name.begin(), name.end(), b.begin() + srx::kSetupHeaderSize);
        // The header was made for no ports; without this count the added entry would not be used.
        Put16(b, srx::kSetupPortCountAt, 1);
        return b;
    }
    HostRect WindowRect() {
        HostRect r{};
        int32_t state = 0;
        // Reads the window's normal place, which it has even while hidden; the state is required
        // by the call but not used.
        GetWindowNormalRect(Window()->window, &r, &state);
        return r;
    }

    std::vector<Handle> handles_;
};

// The fixture's setup made by hand, as a user would have set it.
void SetFixturesSetup(standin::HostTextWindow* w) {
    srx::State().saveSetupWithExperiment = 1;
    srx::SetOperationsPort(srx::FindPortByName("COM3"));
    srx::SerialPort* com2 = srx::FindPortByName("COM2");
    // Index 7 is 38400 baud. It differs from the default index 5, so the tests below use it to
    // recognise a port that took this entry.
    com2->baudIndex = 7;
    com2->parity = 2;
    com2->stopBits = 0;
    com2->dataBits = 0;
    com2->echo = 0;
    com2->inputHandshake = srx::kHandshakeCtsDtr;
    com2->outputHandshake = srx::kHandshakeXonXoff;
    com2->terminalEol = srx::kEolCrLf;
    com2->inputBufferSize = 512;
    srx::FindPortByName("COM4")->selected = 1;
    // In the order top, left, bottom, right: a window 200 high and 400 wide.
    const HostRect place{40, 30, 240, 430};
    SetWindowNormalRect(w->window, &place, kPlaceShow);
}

TEST_F(SrxSetupRecord, FourPortsMake882BytesEqualToTheRecordPackedFromTheTable) {
    SetFixturesSetup(Window());
    const std::vector<uint8_t> written = Current();
    // The length is checked separately so that a missing or extra field shows as a number and not
    // only as two unequal byte lists.
    EXPECT_EQ(written.size(), 882u);
    EXPECT_EQ(written, FixtureBytes());
}

TEST_F(SrxSetupRecord, TheFixtureRestoresEverySettingTheRolesAndTheVisibleWindow) {
    // The window has to start hidden, or its being visible afterwards would prove nothing about
    // the record.
    ASSERT_FALSE(IsWindowVisible(Window()->window));
    ASSERT_EQ(srx::ReadSetupRecord(Block(FixtureBytes()), 1), 0);
    srx::SerialPort* com2 = srx::FindPortByName("COM2");
    EXPECT_EQ(com2->baudIndex, 7);
    EXPECT_EQ(com2->parity, 2);
    EXPECT_EQ(com2->stopBits, 0);
    EXPECT_EQ(com2->dataBits, 0);
    EXPECT_EQ(com2->echo, 0);
    EXPECT_EQ(com2->inputHandshake, srx::kHandshakeCtsDtr);
    EXPECT_EQ(com2->outputHandshake, srx::kHandshakeXonXoff);
    EXPECT_EQ(com2->terminalEol, srx::kEolCrLf);
    EXPECT_EQ(com2->inputBufferSize, 512);
    EXPECT_EQ(srx::FindPortByName("COM4")->selected, 1);
    EXPECT_EQ(srx::FindPortByName("COM1")->baudIndex, 5);
    EXPECT_EQ(srx::OperationsPort(), srx::FindPortByName("COM3"));
    EXPECT_EQ(srx::TerminalPort(), nullptr);
    EXPECT_EQ(srx::State().saveSetupWithExperiment, 1);
    EXPECT_TRUE(IsWindowVisible(Window()->window));
    const HostRect r = WindowRect();
    EXPECT_EQ(std::vector<int>({r.top, r.left, r.bottom, r.right}), std::vector<int>({40, 30, 240, 430}));
    EXPECT_EQ(Window()->status, "Terminal port: Off line.  Operations port: COM3.");
    // What was read is written back byte for byte.
    EXPECT_EQ(Current(), FixtureBytes());
}

TEST_F(SrxSetupRecord, RecordsThatCannotBeAppliedAnswerWhyAndChangeNothing) {
    std::vector<uint8_t> good = FixtureBytes();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t answer;
    };
    // Works on a fresh copy of the good record each time, so a case has only the one defect it
    // names.
    auto with = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    // The two cases answered with 3 have a first word whose low byte is 0. 0x0103 has the right
    // low byte but is still refused, so the whole word counts as the version. The count of 5 is
    // refused because the block holds only four entries.
    const std::vector<Case> cases{
        {"written high byte first", with([](auto& b) { Put16(b, 0, 0x0300); }), 3},
        {"version 0", with([](auto& b) { Put16(b, 0, 0); }), 3},
        {"version 2", with([](auto& b) { Put16(b, 0, 2); }), 1},
        {"version 0x0103", with([](auto& b) { Put16(b, 0, 0x0103); }), 1},
        {"one byte", {3}, 1},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 145), 1},
        {"last entry cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), 1},
        {"more ports claimed than held", with([](auto& b) { Put16(b, 144, 5); }), 1},
        {"a negative count", with([](auto& b) { Put16(b, 144, -1); }), 1},
        {"a huge count", with([](auto& b) { Put16(b, 144, 0x7FFF); }), 1},
    };
    // COM1 is neither the default of no port nor the fixture's COM3, so a record applied in part
    // would show in the comparison.
    srx::SetOperationsPort(srx::FindPortByName("COM1"));
    const std::vector<uint8_t> before = Current();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(srx::ReadSetupRecord(Block(c.bytes), 1), c.answer);
        EXPECT_EQ(Current(), before);
        EXPECT_FALSE(IsWindowVisible(Window()->window));
    }
    // A null handle has an answer of its own, 2, distinct from those for a bad version or length.
    EXPECT_EQ(srx::ReadSetupRecord(nullptr, 1), 2);
    EXPECT_EQ(Current(), before);
}

TEST_F(SrxSetupRecord, NoPortEntriesStillRestoreTheRolesAndTheWindowsPlace) {
    // Marks COM2 with an index other than the default; it must still be there afterwards, since a
    // record without entries has no settings to apply.
    srx::FindPortByName("COM2")->baudIndex = 8;
    const HostRect place{50, 60, 150, 360};
    // Role names go through the aliases too: "Printer" gives the role to COM2.
    ASSERT_EQ(srx::ReadSetupRecord(Block(Header("Printer", "", 0, place)), 1), 0);
    EXPECT_EQ(srx::OperationsPort(), srx::FindPortByName("COM2"));
    EXPECT_EQ(srx::FindPortByName("COM2")->baudIndex, 8);
    const HostRect r = WindowRect();
    EXPECT_EQ(std::vector<int>({r.top, r.left, r.bottom, r.right}), std::vector<int>({50, 60, 150, 360}));
    // Unknown role names become none.
    srx::SetTerminalPort(srx::FindPortByName("COM4"));
    // Both roles are held at this point, COM2 from the record before and COM4 set just above, so
    // the two null results show that unknown names clear them.
    ASSERT_EQ(srx::ReadSetupRecord(Block(Header("COM9", "LPT1", 0, place)), 1), 0);
    EXPECT_EQ(srx::OperationsPort(), nullptr);
    EXPECT_EQ(srx::TerminalPort(), nullptr);
}

TEST_F(SrxSetupRecord, EntryNamesGoThroughTheAliasesAndAreReadOnlyTo32Bytes) {
    const HostRect place{160, 5, 260, 500};
    const std::vector<uint8_t> header = Header("", "", 0, place);
    // Fills the field to its 32 bytes with zeros, so nothing of the fixture's own name is left in
    // the entry.
    auto name = [](const std::string& s) {
        std::vector<uint8_t> n(32, 0);
        std::copy(s.begin(), s.end(), n.begin());
        return n;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> name;
        const char* configured;  // none: no port changes
    };
    // The field reads "COM3" followed by 28 letters C with no zero. Taken as a name of 32
    // characters it matches no port, and it must not be cut down to COM3.
    std::vector<uint8_t> unterminated(32, 'C');
    std::memcpy(unterminated.data(), "COM3", 4);
    const std::vector<Case> cases{
        {"Modem", name("Modem"), "COM1"},
        {"printer in lower case", name("printer"), "COM2"},
        {"a port's own name", name("com4"), "COM4"},
        {"an unknown name", name("COM7"), nullptr},
        {"32 bytes and no terminator", unterminated, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every port goes back to index 5 before each case. The entry carries index 7, so
        // afterwards a 7 marks the port that was configured.
        for (srx::SerialPort* p = srx::FirstPort(); p != nullptr; p = p->next) p->baudIndex = 5;
        // The name at the block's very end: reading past its 32 bytes would
        // leave the block.
        ASSERT_EQ(srx::ReadSetupRecord(Block(WithEntry(header, c.name)), 1), 0);
        for (srx::SerialPort* p = srx::FirstPort(); p != nullptr; p = p->next) {
            const bool configured = c.configured != nullptr && std::string(p->name) == c.configured;
            EXPECT_EQ(p->baudIndex, configured ? 7 : 5) << p->name;
        }
    }
}

TEST_F(SrxSetupRecord, StoredValuesOutsideTheirRangesAreBroughtIn) {
    struct Case {
        int32_t baudIndex, bufferSize;
        int32_t keptIndex, keptSize;
    };
    // Baud indexes 0 to 10 are kept, and 11 and 0xFFFF become the default 5. Sizes are held
    // between 32 and 65536: 10 and -5 are raised to 32, and 1 << 20 is lowered to 65536.
    const std::vector<Case> cases{
        {10, 65536, 10, 65536}, {11, 10, 5, 32}, {0xFFFF, 1 << 20, 5, 65536}, {0, -5, 0, 32},
    };
    const HostRect place{160, 5, 260, 500};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baudIndex);
        std::vector<uint8_t> b = WithEntry(Header("", "", 0, place), std::vector<uint8_t>{'C', 'O', 'M', '2', 0});
        Put16(b, srx::kSetupHeaderSize + srx::kEntryBaudIndexAt, c.baudIndex);
        const size_t size = srx::kSetupHeaderSize + srx::kEntryInputBufferSizeAt;
        // Four bytes, low byte first, so -5 is stored as FB FF FF FF. It must be read as a signed
        // number: unsigned it would be huge and end at 65536 instead of 32.
        for (int i = 0; i < 4; ++i) b[size + i] = uint8_t(uint32_t(c.bufferSize) >> (8 * i));
        ASSERT_EQ(srx::ReadSetupRecord(Block(b), 1), 0);
        EXPECT_EQ(srx::FindPortByName("COM2")->baudIndex, c.keptIndex);
        EXPECT_EQ(srx::FindPortByName("COM2")->inputBufferSize, c.keptSize);
    }
}

TEST_F(SrxSetupRecord, AnOpenPortTakesTheStoredSettingsOnItsDeviceAndTheTerminalPortOpens) {
    auto com2 = Peer("COM2");
    auto com4 = Peer("COM4");
    srx::SerialPort* port = nullptr;
    ASSERT_EQ(srx::OpenPortByName("COM2", &port), 0);
    termios t = com2->Settings();
    // Shows the device at the default rate first, so the later B38400 can only come from the
    // record.
    EXPECT_EQ(cfgetospeed(&t), B9600);
    std::vector<uint8_t> b = FixtureBytes();
    // The fixture names no terminal port. Putting COM4 there makes reading the record open that
    // port, which has a peer to open.
    PutName(b, srx::kSetupTerminalPortAt, "COM4");
    ASSERT_EQ(srx::ReadSetupRecord(Block(b), 1), 0);
    t = com2->Settings();
    // A pseudo-terminal keeps the rate; parity and character size it does
    // not show.
    EXPECT_EQ(cfgetospeed(&t), B38400);
    EXPECT_TRUE(srx::FindPortByName("COM4")->open);
    EXPECT_EQ(srx::TerminalPort(), srx::FindPortByName("COM4"));
    EXPECT_TRUE(MessageBoxTexts().empty());
}

// The setup between sessions and with experiments, as the host keeps it.
class SrxSetupKept : public SrxHost {};

TEST_F(SrxSetupKept, CleanUpStoresTheSetupAndStartUpRestoresItWithTheWindowHidden) {
    // This fixture does not start SRX by itself, because the tests must be able to fill the
    // preferences before Start reads them.
    ASSERT_EQ(Start(), 0);
    // Nothing stored yet: the setup is to be saved at clean-up.
    EXPECT_TRUE(srx::State().setupChanged);
    SetFixturesSetup(Window());
    Send(MessageCleanup);
    ASSERT_EQ(host().Preferences().count("srx"), 1u);
    // The preferences hold the same bytes that WriteSetupRecord produces for this setup, with
    // nothing added around them.
    EXPECT_EQ(host().Preferences()["srx"], FixtureBytes());

    host().Reset();
    host().Preferences()["srx"] = FixtureBytes();
    ASSERT_EQ(Start(), 0);
    EXPECT_FALSE(srx::State().setupChanged);
    // The same record makes the window visible when it is read directly in the test above; at
    // start-up its place and settings are used but the window stays hidden.
    EXPECT_FALSE(IsWindowVisible(Window()->window));
    EXPECT_EQ(srx::OperationsPort(), srx::FindPortByName("COM3"));
    EXPECT_EQ(srx::FindPortByName("COM2")->baudIndex, 7);

    // A stored record of another version is left; the setup is saved anew.
    host().Reset();
    std::vector<uint8_t> other = FixtureBytes();
    // Changes the low byte of the version from 3 to 2 and leaves the rest intact, so the version
    // is the only reason to refuse the record.
    other[0] = 2;
    host().Preferences()["srx"] = other;
    ASSERT_EQ(Start(), 0);
    EXPECT_TRUE(srx::State().setupChanged);
    // The fixture's COM3 was not taken over, so the refused record left the role empty.
    EXPECT_EQ(srx::OperationsPort(), nullptr);
}

TEST_F(SrxSetupKept, AnExperimentKeepsTheSetupAndShowsTheWindowItWasSavedWith) {
    ASSERT_EQ(Start(), 0);
    SetFixturesSetup(Window());
    ASSERT_EQ(host().SaveExperiment("C:\\setup.exp"), 0);

    // The window, the role and the rate are all changed after saving, so each check after loading
    // depends on the record in the experiment.
    HideWindowPassActivation(Window()->window);
    srx::SetOperationsPort(nullptr);
    srx::FindPortByName("COM2")->baudIndex = 5;
    ASSERT_EQ(host().LoadExperiment("C:\\setup.exp"), 0);
    EXPECT_TRUE(IsWindowVisible(Window()->window));
    EXPECT_EQ(srx::OperationsPort(), srx::FindPortByName("COM3"));
    EXPECT_EQ(srx::FindPortByName("COM2")->baudIndex, 7);

    // Without the choice no record goes with the experiment.
    srx::State().saveSetupWithExperiment = 0;
    ASSERT_EQ(host().SaveExperiment("C:\\bare.exp"), 0);
    // Loading a record would bring the operations port back. The role stays empty because this
    // experiment has none.
    srx::SetOperationsPort(nullptr);
    ASSERT_EQ(host().LoadExperiment("C:\\bare.exp"), 0);
    EXPECT_EQ(srx::OperationsPort(), nullptr);
}

}  // namespace
}  // namespace srx_test
