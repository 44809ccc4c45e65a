// The host's side of the gateway's conversation, driven in-process by a
// client window that records what the host posts back.
#include <standin/dde_service.h>
#include <standin/host.h>
#include <standin/win32.h>

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using standin::TheHost;

// One DDE message as the client window received it. low and high are the two halves of lParam: for
// WM_DDE_DATA low is the handle of the data block, for WM_DDE_ACK on a poke or request it is the
// status word, and high is the atom whose text goes into item. block is a copy of the bytes, since
// the global memory is freed before a test looks.
struct Received {
    UINT message;
    HWND from;
    UINT_PTR low, high;
    std::string item;
    std::vector<uint8_t> block;
};

// Shared through a function-local static because the window procedure has no pointer to the
// fixture. It outlives each test, so SetUp has to clear it.
std::vector<Received>& Inbox() {
    static std::vector<Received> inbox;
    return inbox;
}

// GlobalGetAtomNameA returns the length without the terminator and 0 on failure, so a null or
// unknown atom gives an empty string.
std::string AtomText(UINT_PTR atom) {
    char name[256];
    UINT n = atom ? GlobalGetAtomNameA(ATOM(atom), name, sizeof name) : 0;
    return std::string(name, n);
}

LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message < WM_DDE_FIRST || message > WM_DDE_LAST) return DefWindowProcA(window, message, wParam, lParam);
    Received r{message, HWND(wParam), 0, 0, {}, {}};
    // These two carry a packed lParam. It has to be unpacked before FreeDDElParam releases it, as
    // the halves cannot be read afterwards.
    if (message == WM_DDE_ACK || message == WM_DDE_DATA) {
        UnpackDDElParam(message, lParam, &r.low, &r.high);
        FreeDDElParam(message, lParam);
    } else {
        r.low = LOWORD(lParam);
        r.high = HIWORD(lParam);
    }
    r.item = AtomText(r.high);
    // The receiver drops the atom that came with the message. This comes after AtomText has copied
    // the name, because deleting the last reference would lose it.
    if (r.high) GlobalDeleteAtom(ATOM(r.high));
    // The client owns a data block it is sent, so it copies the bytes and then unlocks and frees
    // the block. A zero handle means that no data came, and block stays empty.
    if (message == WM_DDE_DATA && r.low) {
        HGLOBAL block = reinterpret_cast<HGLOBAL>(r.low);
        auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
        r.block.assign(bytes, bytes + GlobalSize(block));
        GlobalUnlock(block);
        GlobalFree(block);
    }
    Inbox().push_back(r);
    return 0;
}

class DdeServiceTest : public ::testing::Test {
protected:
    // The host is reset before the service is opened on it, so each test starts with a fresh host,
    // an empty inbox and its own client window.
    void SetUp() override {
        TheHost().Reset();
        Inbox().clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = ClientProc;
        wc.lpszClassName = "TestDdeClient";
        RegisterClassA(&wc);
        client = CreateWindowExA(0, "TestDdeClient", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
        service = standin::OpenDdeService(TheHost());
        ASSERT_NE(service, nullptr);
    }
    void TearDown() override { TheHost().Reset(); }

    // Sends a block as the gateway does and returns the host's acknowledgement.
    Received Poke(const char* item, const std::vector<uint8_t>& payload) {
        // The block is an eight-byte header followed by the payload: flags at 0, format at 2,
        // payload length at 4. Text("x") is two bytes long, so it makes a ten-byte block with 2 at
        // offset 4. The format is the number that Fetch asks for.
        HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, payload.size() + 8);
        auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
        uint16_t flags = 0xA000, format = 512;
        uint32_t length = uint32_t(payload.size());
        std::memcpy(bytes, &flags, 2);
        std::memcpy(bytes + 2, &format, 2);
        std::memcpy(bytes + 4, &length, 4);
        std::memcpy(bytes + 8, payload.data(), payload.size());
        GlobalUnlock(block);
        PostMessageA(service, WM_DDE_POKE, WPARAM(client),
                     PackDDElParam(WM_DDE_POKE, UINT_PTR(block), GlobalAddAtomA(item)));
        // The poke was only posted. Pumping runs the service's handler and then ClientProc for the
        // acknowledgement, so the answer is in the inbox when this returns.
        standin::win32::PumpMessages();
        EXPECT_FALSE(Inbox().empty());
        Received r = Inbox().empty() ? Received{} : Inbox().back();
        // Bit 0x8000 of the status says that the service accepted the block and now owns it. After
        // a refusal, or with no answer at all, the block still belongs to the sender and is freed
        // here.
        if (!(r.low & 0x8000)) GlobalFree(block);
        return r;
    }

    // Asks for the pending reply and returns the newest message. Earlier acknowledgements may
    // still be in the inbox, hence back(). A refused request comes back as WM_DDE_ACK, so the
    // message has to be checked where that matters.
    Received Fetch() {
        PostMessageA(service, WM_DDE_REQUEST, WPARAM(client), MAKELPARAM(512, GlobalAddAtomA("PPCResults")));
        standin::win32::PumpMessages();
        EXPECT_FALSE(Inbox().empty());
        return Inbox().empty() ? Received{} : Inbox().back();
    }

    std::vector<uint8_t> Text(const std::string& text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        return bytes;
    }

    HWND client = nullptr;
    HWND service = nullptr;
};

// Copies four bytes rather than casting, as the offset need not be aligned. The caller makes sure
// that at + 4 lies within the block.
int32_t I32(const std::vector<uint8_t>& b, size_t at) {
    int32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}

// The application name matches in either case, and a null topic, sent as atom 0, stands for
// whatever topic the service has.
TEST_F(DdeServiceTest, TheInitiateIsAnsweredOnlyForOrvikAndItsTopic) {
    struct Case {
        const char* application;
        const char* topic;
        bool answered;
    } cases[] = {{"Orvik", "VERIriroz", true}, {"ORVIK", nullptr, true}, {"Orvik", "System", false},
                 {"Other", "VERIriroz", false}};
    for (const Case& c : cases) {
        Inbox().clear();
        ATOM application = GlobalAddAtomA(c.application);
        ATOM topic = c.topic ? GlobalAddAtomA(c.topic) : 0;
        // Sent rather than posted, so the answer has to be in the inbox as soon as the call
        // returns, without pumping.
        SendMessageA(service, WM_DDE_INITIATE, WPARAM(client), MAKELPARAM(application, topic));
        EXPECT_EQ(Inbox().size(), c.answered ? 1u : 0u) << c.application;
        GlobalDeleteAtom(application);
        if (topic) GlobalDeleteAtom(topic);
    }
}

TEST_F(DdeServiceTest, ACommandsBlockRunsAndItsReplyCarriesHistoryErrorAndData) {
    TheHost().DefineUserFunction("QZ_CGI", {{"q", "e"}, "WritePacket 0, \"h\", q + e\n"});
    Received ack = Poke("Commands", Text("Variable/G v=exists(\"QZ_CGI\"); FBinWrite/F=5 0,v; Print \"done\""));
    EXPECT_EQ(ack.low & 0x8000, 0x8000u);
    EXPECT_EQ(ack.item, "Commands");
    Received data = Fetch();
    ASSERT_EQ(data.message, UINT(WM_DDE_DATA));
    EXPECT_EQ(data.item, "Command reply");
    // The payload starts after the eight-byte header of the DDE block; the offsets below count
    // from there.
    std::vector<uint8_t> payload(data.block.begin() + 8, data.block.end());
    ASSERT_GE(payload.size(), 310u);
    EXPECT_EQ(I32(payload, 8), 0);
    EXPECT_EQ(I32(payload, 4), 1) << "one history line";
    EXPECT_STREQ(reinterpret_cast<const char*>(&payload[308]), "done\r");
    // The history text starts at 308 and its length is at 300, so the data begins at 308 plus that
    // length. The length of the data is at 304: 8 here, for the one double that FBinWrite/F=5
    // wrote.
    size_t dataAt = 308 + size_t(I32(payload, 300));
    ASSERT_EQ(I32(payload, 304), 8);
    double value;
    std::memcpy(&value, &payload[dataAt], 8);
    EXPECT_EQ(value, 6.0) << "a user function";

    Poke("Commands", Text("QZ_CGI(\"ab\", \"cd\")"));
    Received again = Fetch();
    payload.assign(again.block.begin() + 8, again.block.end());
    dataAt = 308 + size_t(I32(payload, 300));
    // WritePacket puts 44 bytes in front of its string, and "ab" + "cd" adds four. The comparison
    // below runs to the end of the block, so stray trailing bytes would fail it too.
    ASSERT_EQ(I32(payload, 304), 44 + 4);
    EXPECT_EQ(std::string(payload.begin() + long(dataAt) + 44, payload.end()), "abcd");
    EXPECT_EQ(TheHost().CurrentFolder().FindVariable("q"), nullptr) << "parameters go with the call";
}

TEST_F(DdeServiceTest, AFailingCommandIsReportedInTheReply) {
    Poke("Commands", Text("NoSuchOperation 1"));
    Received data = Fetch();
    std::vector<uint8_t> payload(data.block.begin() + 8, data.block.end());
    EXPECT_NE(I32(payload, 8), 0);
    EXPECT_NE(payload[44], 0) << "the error's text";
}

TEST_F(DdeServiceTest, APutObjSetsAGlobalStringAndNeverRunsItsText) {
    // The text closes a string literal and goes on with a command. Pasted into a command line it
    // would run KillVariables; stored as plain data it prints back unchanged.
    std::string text = "x\"; KillVariables/Z all; \"";
    // A PutObj payload has a 172-byte header and then the text: header size at 0, text length at
    // 4, name at 8, kind at 44. The zero fill also ends the name, of which only its 14 letters are
    // copied.
    std::vector<uint8_t> payload(172 + text.size(), 0);
    uint32_t header = 172, length = uint32_t(text.size()), kind = 5;
    std::memcpy(&payload[0], &header, 4);
    std::memcpy(&payload[4], &length, 4);
    std::memcpy(&payload[8], "QZ_QueryString", 14);
    std::memcpy(&payload[44], &kind, 4);
    std::memcpy(&payload[172], text.data(), text.size());
    EXPECT_EQ(Poke("PutObj", payload).low & 0x8000, 0x8000u);
    Received data = Fetch();
    EXPECT_EQ(data.item, "PutWave reply");
    // This reply keeps its error code at offset 32, where the reply to a command has it at 8.
    EXPECT_EQ(I32(std::vector<uint8_t>(data.block.begin() + 8, data.block.end()), 32), 0);
    EXPECT_EQ(TheHost().Execute("Print QZ_QueryString").code, 0);
    EXPECT_NE(TheHost().HistoryText().find(text), std::string::npos);

    // Nine bytes go over the old fourteen, so the name now reads "1bad nametring": it starts with
    // a digit and holds a space, and the reply must carry an error.
    std::memcpy(&payload[8], "1bad name", 9);
    Poke("PutObj", payload);
    data = Fetch();
    EXPECT_NE(I32(std::vector<uint8_t>(data.block.begin() + 8, data.block.end()), 32), 0);
}

// Both refusals are acknowledgements with bit 0x8000 clear. For the poke this also makes Poke free
// the block itself; for the request no data message follows.
TEST_F(DdeServiceTest, AnUnknownItemOrRequestIsRefused) {
    EXPECT_EQ(Poke("PutWave", Text("x")).low & 0x8000, 0u);
    PostMessageA(service, WM_DDE_REQUEST, WPARAM(client), MAKELPARAM(512, GlobalAddAtomA("Other")));
    standin::win32::PumpMessages();
    ASSERT_FALSE(Inbox().empty());
    EXPECT_EQ(Inbox().back().message, UINT(WM_DDE_ACK));
    EXPECT_EQ(Inbox().back().low & 0x8000, 0u);
}

}  // namespace
