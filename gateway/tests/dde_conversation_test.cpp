/*
 * Runs the gateway's side of a DDE conversation against scripted hosts: connecting, poking a
 * block, fetching the reply, and the two calls built on these, which set a string variable and ask
 * whether a name exists. A host must exist before the gateway connects, because connecting begins
 * with a broadcast, and its answers are scripted before the call that needs them. The
 * conversation's state lives in the global Gateway(), so tests that loop over several hosts reset
 * it between rows. Counts of global blocks and atoms show who frees what.
 */
#include "dde_blocks.h"
#include "dde_client.h"
#include "gateway_test_support.h"
#include "host_variables.h"
#include "scripted_host.h"

#include <cmath>
#include <limits>

namespace {

using namespace orvikcgi;
using namespace gateway_test;
using standin::win32::GlobalAtomCount;
using standin::win32::GlobalBlockCount;

class DdeConversation : public GatewayTest {
protected:
    void SetUp() override {
        GatewayTest::SetUp();
        // The order of answers is kept for all hosts together, so entries of an earlier test would
        // otherwise stand before this test's.
        ScriptedHost::AnswerOrder().clear();
    }
    // A gateway connected to the host.
    HWND Connected(ScriptedHost&) {
        // Taking a host as parameter makes callers create one first, so that somebody is there to
        // answer the broadcast. The check below is an EXPECT because an ASSERT cannot be used in a
        // function that returns a value.
        HWND window = OpenGateway(instance());
        EXPECT_EQ(ConnectToHost(window), 0);
        return window;
    }
};

TEST_F(DdeConversation, TheFirstHostToAnswerTheBroadcastServes) {
    ScriptedHost first(instance()), second(instance());
    HWND window = OpenGateway(instance());
    ASSERT_EQ(ConnectToHost(window), 0);
    ASSERT_EQ(ScriptedHost::AnswerOrder().size(), 2u);
    // Which host answers first is not assumed: the winner is read from the recorded order, and the
    // checks below follow it.
    HWND winner = ScriptedHost::AnswerOrder()[0];
    EXPECT_EQ(Gateway().serverWindow, winner);
    ScriptedHost& served = winner == first.window() ? first : second;
    ScriptedHost& other = winner == first.window() ? second : first;

    ASSERT_EQ(PokeOrvikDDE(window, "x", 1, kBlockCommands), 0);
    // The second host's WM_DDE_TERMINATE is only posted, so its count is right only after the
    // hosts have handled their messages.
    LetHostsRun();
    EXPECT_EQ(served.pokes.size(), 1u);
    EXPECT_TRUE(other.pokes.empty());
    // The host left over is told its conversation is over; the answers'
    // atoms are all gone.
    EXPECT_EQ(other.terminates, 1);
    EXPECT_EQ(served.terminates, 0);
    EXPECT_EQ(GlobalAtomCount(), 0u);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"DDE link established."});
}

TEST_F(DdeConversation, APokedBlockCarriesItsHeaderAndItemName) {
    ScriptedHost host(instance());
    HWND window = Connected(host);
    // Counted after connecting, so that only what the poke allocates can change the number.
    size_t blocks = GlobalBlockCount();
    ASSERT_EQ(PokeOrvikDDE(window, "abc", 3, kBlockPutObj), 0);
    ASSERT_EQ(host.pokes.size(), 1u);
    EXPECT_EQ(host.pokes[0].itemName, "PutObj");
    EXPECT_EQ(host.pokes[0].flags, 0xA000);
    EXPECT_EQ(host.pokes[0].format, 512);
    // The length field counts the payload alone, without the eight header bytes before it.
    EXPECT_EQ(host.pokes[0].lengthField, 3u);
    EXPECT_EQ(host.pokes[0].payload, (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(GlobalBlockCount(), blocks) << "the host freed the block it took";
    EXPECT_EQ(GlobalAtomCount(), 0u);
}

TEST_F(DdeConversation, ANegativeAcknowledgementGivesMinus4AndEndsTheConversation) {
    ScriptedHost host(instance());
    HWND window = Connected(host);
    host.pokeAnswers = {PokeAnswer::Nack};
    size_t blocks = GlobalBlockCount();
    // A refusal costs more than the one block: the host is forgotten and told to terminate, so a
    // later poke needs a new connection.
    EXPECT_EQ(PokeOrvikDDE(window, "x", 1, kBlockCommands), kPokeRefused);
    EXPECT_EQ(Gateway().serverWindow, nullptr);
    LetHostsRun();
    EXPECT_EQ(host.terminates, 1);
    EXPECT_EQ(GlobalBlockCount(), blocks) << "a refused block goes back to its sender, who frees it";
    EXPECT_EQ(GlobalAtomCount(), 0u);
}

// Silence gives the same result as a refusal and ends the conversation in the same way, so a
// caller cannot tell the two apart by the code.
TEST_F(DdeConversation, SilenceAfterAPokeGivesMinus4After30000VirtualMilliseconds) {
    ScriptedHost host(instance());
    HWND window = Connected(host);
    host.pokeAnswers = {PokeAnswer::Silence};
    DWORD start = GetTickCount();
    EXPECT_EQ(PokeOrvikDDE(window, "x", 1, kBlockCommands), kPokeRefused);
    DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited, 30000u);
    EXPECT_LE(waited, 30001u);
    EXPECT_EQ(Gateway().serverWindow, nullptr);
    LetHostsRun();
    EXPECT_EQ(host.terminates, 1);
}

// The gateway window is opened but ConnectToHost is not called, so there is no server window. Poke
// and fetch each have their own code for this, and no atom for an item name is left behind.
TEST_F(DdeConversation, APokeWithoutAHostDoesNotGetPosted) {
    HWND window = OpenGateway(instance());
    EXPECT_EQ(PokeOrvikDDE(window, "x", 1, kBlockCommands), kPokeNotConnected);
    HostReply reply;
    EXPECT_EQ(FetchOrvikDDEResults(window, reply), kFetchNotConnected);
    EXPECT_EQ(GlobalAtomCount(), 0u);
}

// In rows that fail the block type is 0: the reply must stay empty, so that a caller cannot take a
// rejected block for a real one.
struct FetchCase {
    const char* name;
    ReplyScript script;
    int result;
    uint32_t blockType;
};

// Changes only what the header claims; the payload keeps its real size.
ReplyScript WithLengthField(ReplyScript script, uint32_t length) {
    script.lengthField = length;
    return script;
}

// Makes the host answer with a data message that carries no memory block.
ReplyScript WithoutData(ReplyScript script) {
    script.noDataHandle = true;
    return script;
}

// Fetching checks that the item name is known, not that it fits the request: an Echo reply passes
// here, and the caller must compare the type. The length 0xFFFFFFFF matters because adding the
// eight header bytes in 32 bits wraps to 7, which would look small enough for any block.
TEST_F(DdeConversation, TheReplyIsCheckedBeforeItIsHandedOn) {
    const FetchCase cases[] = {
        {"a PutWave reply", ReplyScript::Data("PutWave reply", PutWaveReplyPayload(0)), 0, kBlockPutWaveReply},
        {"an Echo reply is accepted here", ReplyScript::Data("Echo reply", {1, 2}), 0, kBlockEchoReply},
        {"an empty payload", ReplyScript::Data("Command reply", {}), 0, kBlockCommandReply},
        {"a block shorter than its length field",
         WithLengthField(ReplyScript::Data("PutWave reply", PutWaveReplyPayload(0)), 41), kFetchShortBlock, 0},
        {"a length field past any block",
         WithLengthField(ReplyScript::Data("Command reply", {}), 0xFFFFFFFF), kFetchShortBlock, 0},
        {"an unknown item name", ReplyScript::Data("Bogus reply", {1}), kFetchUnknownItem, 0},
        {"item names compare with case", ReplyScript::Data("putwave reply", {1}), kFetchUnknownItem, 0},
        {"no item atom", ReplyScript::Data("", {1}), kFetchNoItemName, 0},
        {"no data block", WithoutData(ReplyScript::Data("PutWave reply", {})), kFetchNoData, 0},
        {"the host refuses", ReplyScript::Refuse(), kFetchRefused, 0},
    };
    for (const FetchCase& c : cases) {
        ScriptedHost host(instance());
        HWND window = Connected(host);
        size_t blocks = GlobalBlockCount();
        host.replies = {c.script};
        HostReply reply;
        EXPECT_EQ(FetchOrvikDDEResults(window, reply), c.result) << c.name;
        EXPECT_EQ(reply.blockType(), c.blockType) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(reply.payload().size(), c.script.payload.size()) << c.name;
        }
        // The reply owns the fetched block until it is freed, so the count below can match only
        // after this call. Free must also work for the rows that fetched nothing.
        reply.Free();
        EXPECT_EQ(GlobalBlockCount(), blocks) << c.name << ": the reply block is freed";
        EXPECT_EQ(GlobalAtomCount(), 0u) << c.name;
        DestroyWindow(window);
        // A host's answer is accepted only while serverWindow is null. A value left over from this
        // row would make the gateway turn the next row's host away.
        Gateway().serverWindow = nullptr;
    }
}

TEST_F(DdeConversation, AReplyThatNeverComesGivesMinus3After30000VirtualMilliseconds) {
    ScriptedHost host(instance());
    HWND window = Connected(host);
    host.replies = {ReplyScript::Silence()};
    DWORD start = GetTickCount();
    HostReply reply;
    EXPECT_EQ(FetchOrvikDDEResults(window, reply), kFetchTimedOut);
    EXPECT_GE(GetTickCount() - start, 30000u);
    // The request is sent once and not repeated during the wait.
    EXPECT_EQ(host.requests, 1);
}

// The tick count is 32 bits of milliseconds and wraps after 49.7 days: the
// wait for a reply lasts its 30000 milliseconds wherever the count stands,
// also when it wraps during the wait, and never ends at the wrap.
TEST_F(DdeConversation, TheWaitForAReplyHoldsAcrossTheTickCountsWrap) {
    // Counted from the clock set here, a wait of 30000 ms crosses the sign bit in the second case,
    // ends exactly on 0 in the third (0xFFFFFFFF - 29999 + 30000), wraps after about 10 seconds in
    // the fourth and at the next millisecond in the last. The first case has no wrap and serves
    // for comparison.
    for (DWORD clock : {DWORD(0), DWORD(0x7FFFFFFF) - 10000, DWORD(0xFFFFFFFF) - 29999, DWORD(0xFFFFFFFF) - 10000,
                        DWORD(0xFFFFFFFF)}) {
        FreshLayer();
        standin::win32::SetClock(clock);
        ScriptedHost host(instance());
        HWND window = Connected(host);
        host.replies = {ReplyScript::Silence()};
        // Read after connecting, so that time spent on the connection does not count as waiting.
        const DWORD start = GetTickCount();
        HostReply reply;
        EXPECT_EQ(FetchOrvikDDEResults(window, reply), kFetchTimedOut) << clock;
        // Unsigned subtraction stays right across the wrap: from 0xFFFFFFFF to 29999 it gives
        // 30000.
        const DWORD waited = GetTickCount() - start;
        EXPECT_GE(waited, 30000u) << clock;
        EXPECT_LT(waited, 31000u) << clock;
        reply.Free();
        DestroyWindow(window);
        Gateway().serverWindow = nullptr;
    }
}

// The log lists the lines one call must write, in order, and so shows how far it came.
struct VariableCase {
    const char* name;
    std::deque<PokeAnswer> pokes;
    ReplyScript reply;
    int result;
    std::vector<std::string> log;
};

// The host's own error, such as 2011, is passed on unchanged, while a reply of the wrong type
// gives 4 and one that is too short gives 8. A refused block and a refused request both end in
// "Error -4"; only the line "Sent. Analysing response..." tells them apart, as it is written once
// the block has been accepted.
TEST_F(DdeConversation, SettingAStringVariableReadsTheHostsAnswer) {
    // The three dots follow the text even when it is shown whole, as here.
    const std::string set = "Setting string variable QZ_QueryString to \"a=1&b=2...\"";
    const VariableCase cases[] = {
        {"the host stores it", {}, ReplyScript::Data("PutWave reply", PutWaveReplyPayload(0)), 0,
         {set, "Sending DDE block...", "Sent. Analysing response...", "OK"}},
        {"the host's error", {}, ReplyScript::Data("PutWave reply", PutWaveReplyPayload(2011)), 2011,
         {set, "Sending DDE block...", "Sent. Analysing response...", "Error 2011"}},
        {"a reply of another type", {}, ReplyScript::Data("Echo reply", PutWaveReplyPayload(0)), 4,
         {set, "Sending DDE block...", "Sent. Analysing response...", "Error 4"}},
        {"a reply too short", {}, ReplyScript::Data("PutWave reply", PutWaveReplyPayload(0, 35)), 8,
         {set, "Sending DDE block...", "Sent. Analysing response...", "Error 8"}},
        {"a refused block", {PokeAnswer::Nack}, ReplyScript::Data("PutWave reply", {}), kPokeRefused,
         {set, "Sending DDE block...", "Error -4"}},
        {"a refused request", {}, ReplyScript::Refuse(), kFetchRefused,
         {set, "Sending DDE block...", "Sent. Analysing response...", "Error -4"}},
    };
    for (const VariableCase& c : cases) {
        ScriptedHost host(instance());
        HWND window = Connected(host);
        // Connecting has logged a line of its own, which must go before the call's lines are
        // compared.
        Gateway().statusLog.clear();
        host.pokeAnswers = c.pokes;
        host.replies = {c.reply};
        EXPECT_EQ(SetHostStringVariable(window, "QZ_QueryString", "a=1&b=2"), c.result) << c.name;
        EXPECT_EQ(LogLines(), c.log) << c.name;
        // One poke in all rows: a failure of any kind is reported and the block is not sent again.
        ASSERT_EQ(host.pokes.size(), 1u) << c.name;
        std::vector<uint8_t> expected = BuildPutObjPayload("QZ_QueryString", "a=1&b=2");
        EXPECT_EQ(host.pokes[0].payload, expected) << c.name;
        EXPECT_EQ(host.pokes[0].itemName, "PutObj") << c.name;
        DestroyWindow(window);
        Gateway().serverWindow = nullptr;
    }
}

TEST_F(DdeConversation, AFortyCharacterNameIsStoredAs31) {
    ScriptedHost host(instance());
    HWND window = Connected(host);
    std::string name = "V" + std::string(39, 'a');
    // The long name is cut without an error, so the caller is not told that the host stores it
    // under a shorter one.
    EXPECT_EQ(SetHostStringVariable(window, name.c_str(), "t"), 0);
    ASSERT_EQ(host.pokes.size(), 1u);
    const std::vector<uint8_t>& payload = host.pokes[0].payload;
    // The fixed part must be there before byte 8 is read as the start of the name.
    ASSERT_GE(payload.size(), 172u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&payload[8])), name.substr(0, 31));
}

struct ExistsCase {
    const char* name;
    ReplyScript reply;
    int answer;
};

// Wraps the given bytes as the data section of a command reply, where the host's answer is looked
// for.
ReplyScript ExistsReply(std::vector<uint8_t> data) {
    CommandReplyFields fields;
    fields.history = "";
    fields.data = std::move(data);
    return ReplyScript::Data("Command reply", CommandReplyPayload(fields));
}

// The answer must be exactly eight bytes, one double, so seven or nine are refused. It is cut
// towards zero, 5.9 to 5. NaN and 1e300 have to be caught before the conversion, because C++
// leaves turning them into an int undefined. -1 stands for any failure and is not the same as 0, a
// name the host does not have.
TEST_F(DdeConversation, ANameExistsAsTheHostsCommandsWroteIt) {
    const ExistsCase cases[] = {
        {"a function", ExistsReply(DoubleBytes(6.0)), 6},
        {"a missing name", ExistsReply(DoubleBytes(0.0)), 0},
        {"a fraction is cut", ExistsReply(DoubleBytes(5.9)), 5},
        {"seven data bytes", ExistsReply({0, 0, 0, 0, 0, 0, 0}), -1},
        {"nine data bytes", ExistsReply({0, 0, 0, 0, 0, 0, 0, 0, 0}), -1},
        {"not a number", ExistsReply(DoubleBytes(std::numeric_limits<double>::quiet_NaN())), -1},
        {"beyond any integer", ExistsReply(DoubleBytes(1e300)), -1},
        {"a reply of another type", ReplyScript::Data("PutWave reply", PutWaveReplyPayload(0)), -1},
        {"a reply too short", ReplyScript::Data("Command reply", std::vector<uint8_t>(309, 0)), -1},
        {"a refused request", ReplyScript::Refuse(), -1},
    };
    for (const ExistsCase& c : cases) {
        ScriptedHost host(instance());
        HWND window = Connected(host);
        host.replies = {c.reply};
        EXPECT_EQ(HostNameExists(window, "QZ_CGI"), c.answer) << c.name;
        ASSERT_EQ(host.pokes.size(), 1u) << c.name;
        EXPECT_EQ(host.pokes[0].itemName, "Commands");
        // The command stores the answer in a temporary variable, writes it out and then removes
        // the variable, so that nothing stays behind in the host.
        const char command[] =
            "Variable/G QZ_DDE_Val=exists(\"QZ_CGI\"); FBinWrite/F=5 0,QZ_DDE_Val; KillVariables/Z QZ_DDE_Val";
        EXPECT_EQ(host.pokes[0].payload, std::vector<uint8_t>(command, command + sizeof command))
            << "the command goes with its zero";
        DestroyWindow(window);
        Gateway().serverWindow = nullptr;
    }
}

TEST_F(DdeConversation, OnlyAStandardNameIsEverPutIntoCommandText) {
    ScriptedHost host(instance());
    HWND window = Connected(host);
    // The name is placed between quotes in the command, so a quote inside it would end the string
    // early and the rest would run as commands. The last name has 32 characters, one more than the
    // 31 a name may have.
    for (const char* name : {"a\"); KillWaves/A; //", "", "1abc", "has blank", "N2345678901234567890123456789012"})
        EXPECT_EQ(HostNameExists(window, name), -1) << name;
    // -1 could also come from a failed reply; that no block arrived shows the names were refused
    // before anything was sent.
    EXPECT_TRUE(host.pokes.empty());
}

}  // namespace
