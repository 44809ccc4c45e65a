// The request catalogue: every wrapper sends its own code with its own number
// of items, in argument order, and hands back what the host answers.
#include <orvik/read_write_engine.h>
#include <orvik/request_catalogue.h>

#include <standin/host.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using standin::TheHost;

class RequestCatalogueTest : public ::testing::Test {
protected:
    // The record is bound after the reset, so the wrappers talk to the freshly reset host. No
    // version is set, as these tests do not depend on one.
    void SetUp() override {
        TheHost().Reset();
        BindHostRecord(TheHost().Attach("self", {}).record);
    }
    void TearDown() override { TheHost().Reset(); }
};

// One row per wrapper. The call returns a plain int32_t so that one loop can compare all answers;
// the wrapper that returns a handle is cast to fit.
struct CatalogueCase {
    int code;
    size_t itemCount;
    std::function<int32_t()> call;
};

// The wrappers pass their arguments through unchanged, so each gets the
// values 1, 2, 3, ... and the items must come out in that order.
std::vector<CatalogueCase> Catalogue() {
    // The lambdas run after this function has returned and capture nothing, so whatever they point
    // to must be static. Locals would be gone by then.
    static char fifoName[] = "fifo";
    static int block = 0;
    return {
        {20, 2, [] { return HostRequest20(1, 2); }},
        {24, 1, [] { return HostRequest24(1); }},
        {38, 0, [] { return HostRequest38(); }},
        {39, 1, [] { static ReadWriteEngineBlock engine{}; return HostReadWriteEngine(&engine); }},
        {40, 1, [] { return HostRequest40(1); }},
        {41, 1, [] { return HostRequest41(1); }},
        {47, 4, [] { return HostWaveRequest47(1, 2, 3, 4); }},
        {61, 1, [] { return HostMenuRequest61(1); }},
        {64, 2, [] { return HostMenuRequest64(1, 2); }},
        {65, 4, [] { return HostRequest65(1, 2, 3, 4); }},
        {67, 1, [] { return int32_t(reinterpret_cast<uintptr_t>(FindFifoByName(fifoName))); }},
        {68, 1, [] { return NotifyFifoDataAdded(reinterpret_cast<Handle>(&block)); }},
        {74, 4, [] { return HostRequest74(1, 2, 3, 4); }},
        {75, 3, [] { return HostRequest75(1, 2, 3); }},
        {101, 2, [] { return HostFolderRequest101(1, 2); }},
        {102, 2, [] { return HostFolderRequest102(1, 2); }},
        {103, 2, [] { return HostFolderRequest103(1, 2); }},
        {104, 3, [] { return HostFolderRequest104(1, 2, 3); }},
        {109, 2, [] { return HostFolderRequest109(1, 2); }},
        {110, 2, [] { return HostFolderRequest110(1, 2); }},
        {111, 2, [] { return HostFolderRequest111(1, 2); }},
        {112, 3, [] { return HostFolderRequest112(1, 2, 3); }},
        {115, 1, [] { return HostFolderRequest115(1); }},
        {116, 3, [] { return HostFolderRequest116(1, 2, 3); }},
        {117, 2, [] { return HostFolderRequest117(1, 2); }},
        {118, 2, [] { return HostFolderRequest118(1, 2); }},
        {121, 3, [] { return HostFolderRequest121(1, 2, 3); }},
        {122, 4, [] { return HostFolderRequest122(1, 2, 3, 4); }},
        {123, 4, [] { return HostFolderRequest123(1, 2, 3, 4); }},
        {125, 0, [] { return HostFolderRequest125(); }},
        {126, 0, [] { return HostFolderRequest126(); }},
        {127, 2, [] { return HostFolderRequest127(1, 2); }},
        {128, 6, [] { return HostFolderRequest128(1, 2, 3, 4, 5, 6); }},
        {153, 3, [] { return HostRequest153(1, 2, 3); }},
        {154, 4, [] { return HostRequest154(1, 2, 3, 4); }},
        {155, 3, [] { return HostRequest155(1, 2, 3); }},
        {158, 1, [] { return HostRequest158(1); }},
        {163, 1, [] { static int32_t v; return HostRequest163(&v); }},
        {177, 2, [] { return HostRequest177(1, 2); }},
        {178, 3, [] { return HostRequest178(1, 2, 3); }},
        {180, 2, [] { static char text[8] = "x"; return HostRequest180(1, text); }},
        {181, 3, [] { return HostRequest181(1, 2, 3); }},
    };
}

// Three things are checked for each row: the code, the number of items and the answer. The order
// of the items is checked only where they are plain numbers.
TEST_F(RequestCatalogueTest, EachWrapperSendsItsCodeWithItsItemsAndReturnsTheAnswer) {
    for (const CatalogueCase& c : Catalogue()) {
        SCOPED_TRACE(c.code);
        // A handler of the test's own answers in place of anything the host
        // may do with the code; the answer differs from code to code.
        int32_t answer = 1000 + c.code;
        // The handler keeps its own copy of the answer. With 1000 added, code 20 answers 1020 and
        // code 181 answers 1181, so a wrapper that sent a neighbour's code could not pass by
        // chance. For code 67 the number 1067 only travels through a handle and back and is not
        // followed as an address.
        TheHost().SetRequestHandler(c.code, [answer](standin::RequestCall& call) { call.result = answer; });
        TheHost().ClearRequestLog();
        EXPECT_EQ(c.call(), answer);
        const auto& log = TheHost().RequestLog();
        // Exactly one entry is required before log[0] is read; a wrapper that sent nothing or
        // asked twice stops the test.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].code, c.code);
        ASSERT_EQ(log[0].items.size(), c.itemCount);
        // Plain numbers arrive in argument order; addresses are checked below.
        bool numbers = !(c.code == 39 || c.code == 67 || c.code == 68 || c.code == 163 || c.code == 180);
        // Item i must hold i + 1: request 128, for example, has to log 1, 2, 3, 4, 5, 6. Swapped
        // arguments would show up at once.
        for (size_t i = 0; numbers && i < c.itemCount; ++i) EXPECT_EQ(log[0].items[i], i + 1);
    }
}

// Items and answers are 32 bits wide, so these comparisons count on addresses that fit into 32
// bits.
TEST_F(RequestCatalogueTest, AddressItemsReachTheHostUnchanged) {
    char name[] = "scans";
    int block = 0;
    std::string seen;
    // The handler reads the text through the item it was given, which proves that the address
    // itself arrived and still points at the name.
    TheHost().SetRequestHandler(67, [&](standin::RequestCall& call) {
        seen = call.Text(0);
        call.result = int32_t(reinterpret_cast<uintptr_t>(&block));
    });
    EXPECT_EQ(FindFifoByName(name), reinterpret_cast<Handle>(&block));
    EXPECT_EQ(seen, "scans");
    // This replaces the first handler. An answer of 0 has to come out as a null handle, the sign
    // that no such name was found.
    TheHost().SetRequestHandler(67, [](standin::RequestCall& call) { call.result = 0; });
    EXPECT_EQ(FindFifoByName(name), nullptr);

    ReadWriteEngineBlock engine{};
    // The result is left aside, because no handler is set for this code; only the logged item
    // matters.
    HostReadWriteEngine(&engine);
    EXPECT_EQ(TheHost().RequestLog().back().items[0], uint32_t(reinterpret_cast<uintptr_t>(&engine)));
}

TEST_F(RequestCatalogueTest, Request163SetsItsValueTo1BeforeAsking) {
    // The start value -7 can be told from both the 0 the caller stores and the 1 the wrapper must
    // store, so a handler that never ran would be noticed.
    int32_t seenByHost = -7;
    TheHost().SetRequestHandler(163, [&](standin::RequestCall& call) {
        int32_t* value = call.Pointer<int32_t>(0);
        seenByHost = *value;
        *value = 42;
        // Answer and value travel separately: 5 is returned, while the 42 written through the
        // pointer stays in the caller's variable.
        call.result = 5;
    });
    int32_t value = 0;
    EXPECT_EQ(HostRequest163(&value), 5);
    EXPECT_EQ(seenByHost, 1);
    EXPECT_EQ(value, 42);
}

TEST_F(RequestCatalogueTest, Request180EmptiesItsBufferOnlyWhenTheAnswerIsNonZero) {
    struct Case {
        int32_t answer;
        const char* left;
    } cases[] = {{0, "from host"}, {12, ""}, {-1, ""}};
    // Both a positive and a negative answer are tried, since a test for "greater than 0" would
    // leave the text standing for -1.
    for (const Case& c : cases) {
        TheHost().SetRequestHandler(180, [&](standin::RequestCall& call) {
            EXPECT_EQ(call.Int(0), 9);
            // The handler fills the buffer even when it reports a failure. An empty text
            // afterwards can therefore only be the wrapper's doing.
            std::strcpy(call.Pointer<char>(1), "from host");
            call.result = c.answer;
        });
        char text[32] = "before";
        EXPECT_EQ(HostRequest180(9, text), c.answer);
        EXPECT_STREQ(text, c.left);
    }
}

}  // namespace
