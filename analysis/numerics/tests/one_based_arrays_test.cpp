// One-based vectors and matrices in the host's fixed blocks, and their
// allocation-failure notice.
#include <orvik/numerics/one_based_arrays.h>

#include "numerics_test_support.h"

#include <orvik_host.h>

namespace {

using numerics_test::HostTest;
using standin::AllocationRequest;
using standin::TheHost;

// requested_ keeps the sizes in the order they were asked for. Tests clear it between calls, so an
// expected list describes just the allocations since the last clear.
class OneBasedArraysTest : public HostTest {
protected:
    // Records the size of every NewPtr request and lets it through.
    void SpyOnAllocations() {
        TheHost().Memory().SetFailurePolicy([this](const AllocationRequest& r) {
            // Requests of other kinds pass unrecorded. Returning false means "do not fail this
            // one".
            if (r.kind == AllocationRequest::NewPtr) requested_.push_back(r.size);
            return false;
        });
    }
    std::vector<int32_t> requested_;
};

// An index range lo to hi has hi - lo + 1 elements and the block holds one more in front. For {1,
// 10} that is 11 elements, 88 bytes of doubles; for {-3, 2} it is 7 elements, 56 bytes. The ranges
// starting at 0 or below show that the spare element goes with lo and not with index 0.
TEST_F(OneBasedArraysTest, AVectorAsksForOneSpareElementBeforeItsFirstIndex) {
    struct Case {
        int32_t lo, hi;
    } cases[] = {{1, 10}, {0, 9}, {1, 1}, {0, 0}, {5, 7}, {-3, 2}};
    SpyOnAllocations();
    for (const Case& c : cases) {
        requested_.clear();
        double* v = dvector(c.lo, c.hi);
        ASSERT_NE(v, nullptr);
        const int32_t count = c.hi - c.lo + 2;
        EXPECT_EQ(requested_, std::vector<int32_t>{count * 8}) << c.lo << " " << c.hi;
        // v[lo] is the block's second element, v[hi] its last.
        Ptr block = reinterpret_cast<Ptr>(&v[c.lo - 1]);
        // GetPtrSize takes the address the block starts at, which is that of the spare element
        // v[lo - 1], not the pointer dvector returned.
        EXPECT_EQ(GetPtrSize(block), count * 8);
        for (int32_t i = c.lo; i <= c.hi; ++i) v[i] = i;
        EXPECT_EQ(v[c.hi], c.hi);
        dispose_dvector(v, c.lo, c.hi);

        // Cleared again, so that the list compared below holds only the two integer vectors, 4
        // bytes an element each.
        requested_.clear();
        int32_t* iv = ivector(c.lo, c.hi);
        int32_t* lv = lvector(c.lo, c.hi);
        ASSERT_NE(iv, nullptr);
        ASSERT_NE(lv, nullptr);
        EXPECT_EQ(requested_, (std::vector<int32_t>{count * 4, count * 4}));
        EXPECT_EQ(GetPtrSize(reinterpret_cast<Ptr>(&iv[c.lo - 1])), count * 4);
        iv[c.hi] = lv[c.lo] = 7;
        dispose_ivector(iv, c.lo, c.hi);
        dispose_lvector(lv, c.lo, c.hi);
    }
    EXPECT_EQ(TheHost().Memory().LivePtrCount(), 0u);
    EXPECT_EQ(History(), "");
}

// The data block is one run of doubles with m[1][0] as its spare first element. Row i starts 4
// elements after row i - 1, so m[3][4] is element 2 * 4 + 4 = 12, the last of the 13.
TEST_F(OneBasedArraysTest, MatrixRowsFollowEachOtherInOneDataBlock) {
    SpyOnAllocations();
    double** m = matrix(1, 3, 1, 4);
    ASSERT_NE(m, nullptr);
    // A row table of 4 addresses, then 3 x 4 + 1 doubles.
    EXPECT_EQ(requested_, (std::vector<int32_t>{4 * 4, 13 * 8}));
    EXPECT_EQ(m[2] - m[1], 4);
    EXPECT_EQ(m[3] - m[2], 4);
    // One step past the end of row 1 is the first element of row 2, which holds only while the
    // rows lie without gaps.
    EXPECT_EQ(&m[2][1], &m[1][5]);
    Ptr data = reinterpret_cast<Ptr>(&m[1][0]);
    EXPECT_EQ(GetPtrSize(data), 13 * 8);
    EXPECT_EQ(GetPtrSize(reinterpret_cast<Ptr>(&m[0])), 4 * 4);
    for (int32_t i = 1; i <= 3; ++i)
        for (int32_t j = 1; j <= 4; ++j) m[i][j] = 10 * i + j;
    EXPECT_EQ(m[3][4], 34);
    dispose_matrix(m, 1, 3, 1, 4);
    EXPECT_EQ(TheHost().Memory().LivePtrCount(), 0u);
}

// For {3, 5, 2, 7} there are 3 rows of 6 columns: the data block has 19 elements, 76 bytes, and
// starts at m[3][1], while the row table has 4 entries, 16 bytes, and starts at m[2]. The range
// {1, 2, 0, 0} checks rows of a single column.
TEST_F(OneBasedArraysTest, MatricesOverOtherRangesPutTheirFirstElementSecondInTheBlock) {
    struct Case {
        int32_t rlo, rhi, clo, chi;
    } cases[] = {{0, 2, 0, 3}, {1, 2, 0, 0}, {3, 5, 2, 7}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        int32_t** m = lmatrix(c.rlo, c.rhi, c.clo, c.chi);
        ASSERT_NE(m, nullptr);
        const int32_t ncol = c.chi - c.clo + 1;
        const int32_t nrow = c.rhi - c.rlo + 1;
        EXPECT_EQ(GetPtrSize(reinterpret_cast<Ptr>(&m[c.rlo][c.clo - 1])), (nrow * ncol + 1) * 4);
        EXPECT_EQ(GetPtrSize(reinterpret_cast<Ptr>(&m[c.rlo - 1])), (nrow + 1) * 4);
        // Compares neighbouring rows, so a matrix of one row has nothing to check here.
        for (int32_t i = c.rlo + 1; i <= c.rhi; ++i) EXPECT_EQ(m[i] - m[i - 1], ncol);
        m[c.rhi][c.chi] = 1;
        dispose_lmatrix(m, c.rlo, c.rhi, c.clo, c.chi);
    }
    EXPECT_EQ(TheHost().Memory().LivePtrCount(), 0u);
}

TEST_F(OneBasedArraysTest, AFailingDataBlockPrintsTheFiveLineNoticeAndGivesNoMatrix) {
    // The argument is the number of requests let through before one fails: the row table succeeds
    // and the data block is refused.
    TheHost().Memory().FailAllocations(1);
    EXPECT_EQ(matrix(1, 3, 1, 4), nullptr);
    // Spelled out in full instead of built with FailureNotice, so the wording that helper gives
    // the other tests is itself pinned down here.
    EXPECT_EQ(History(), "\tError!!!\r"
                         "allocation failure 2 in matrix()\r"
                         "Save your work, exit Orvik and increase its memory allocation!\r"
                         "If you don't you are going to live dangerously!!!\r"
                         "Now exiting to Orvik\r");
    // The row table obtained before is given back.
    EXPECT_EQ(TheHost().Memory().LivePtrCount(), 0u);
}

// The number in a matrix notice tells which block was refused: 1 for the row table, 2 for the
// data. A skip of 0 hits the first and a skip of 1 the second.
TEST_F(OneBasedArraysTest, EachAllocatorNamesItselfWhenItsBlockCannotBeHad) {
    struct Case {
        int skip;
        void (*allocate)();
        const char* text;
    } cases[] = {
        {0, [] { EXPECT_EQ(ivector(1, 5), nullptr); }, "allocation failure in ivector()"},
        {0, [] { EXPECT_EQ(lvector(1, 5), nullptr); }, "allocation failure in lvector()"},
        {0, [] { EXPECT_EQ(dvector(1, 5), nullptr); }, "allocation failure in dvector()"},
        {0, [] { EXPECT_EQ(matrix(1, 2, 1, 2), nullptr); }, "allocation failure 1 in matrix()"},
        {0, [] { EXPECT_EQ(lmatrix(1, 2, 1, 2), nullptr); }, "allocation failure 1 in lmatrix()"},
        {1, [] { EXPECT_EQ(lmatrix(1, 2, 1, 2), nullptr); }, "allocation failure 2 in lmatrix()"},
    };
    for (const Case& c : cases) {
        // The history is compared as a whole, so the notice of the case before must be gone.
        TheHost().ClearHistory();
        TheHost().Memory().FailAllocations(c.skip);
        c.allocate();
        EXPECT_EQ(History(), FailureNotice(c.text));
        EXPECT_EQ(TheHost().Memory().LivePtrCount(), 0u) << c.text;
    }
}

// The first range gives 2 - 5 + 2 = -1 elements and the second 0x80000000. Both are turned down
// before NewPtr is called, which is why requested_ has no entry for them. The matrix needs 0x10000
// rows of 0x10000 columns, 2^32 elements, so its row table of 0x10001 entries is obtained first
// and has to be given back.
TEST_F(OneBasedArraysTest, ARangeNoBlockCanHoldFailsLikeARefusedAllocation) {
    SpyOnAllocations();
    EXPECT_EQ(dvector(5, 2), nullptr);                    // hi below lo - 1
    EXPECT_EQ(dvector(1, 0x7fffffff), nullptr);           // beyond 32-bit block sizes
    EXPECT_EQ(matrix(1, 0x10000, 1, 0x10000), nullptr);   // data block too large
    // Only the last row table was asked for.
    EXPECT_EQ(requested_, std::vector<int32_t>{0x10001 * 4});
    EXPECT_EQ(History(), FailureNotice("allocation failure in dvector()") +
                             FailureNotice("allocation failure in dvector()") +
                             FailureNotice("allocation failure 2 in matrix()"));
    EXPECT_EQ(TheHost().Memory().LivePtrCount(), 0u);
}

TEST_F(OneBasedArraysTest, OwnersGiveTheirBlocksBackOnEveryWayOut) {
    {
        DVector v(1, 10);
        LVector l(0, 3);
        DMatrix m(1, 3, 1, 3);
        ASSERT_TRUE(v && l && m);
        v[10] = 1.0;
        m[3][3] = 2.0;
        // One block for each vector and two for the matrix, its row table and its data.
        EXPECT_EQ(TheHost().Memory().LivePtrCount(), 4u);
        // The move hands both blocks over and leaves m empty, so each block is disposed of once
        // although both owners are destroyed at the end of the scope.
        DMatrix moved = std::move(m);
        EXPECT_FALSE(m);
        EXPECT_EQ(moved[3][3], 2.0);
    }
    EXPECT_EQ(TheHost().Memory().LivePtrCount(), 0u);

    // The first vector gets its block and the second is refused; an owner without a block must
    // still be destroyed without harm.
    TheHost().Memory().FailAllocations(1);
    {
        DVector first(1, 4);
        DVector second(1, 4);
        EXPECT_TRUE(first);
        EXPECT_FALSE(second);
    }
    EXPECT_EQ(TheHost().Memory().LivePtrCount(), 0u);
}

TEST_F(OneBasedArraysTest, TheNoticeCutsALongTextToItsBuffer) {
    numerics_error_notice(std::string(400, 'x').c_str());
    std::vector<std::string> lines = TheHost().HistoryLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], std::string(254, 'x'));
}

}  // namespace
