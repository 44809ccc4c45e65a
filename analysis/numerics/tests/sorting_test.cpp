// The in-place quicksorts of one array and of two arrays together.
#include <orvik/numerics/sorting.h>

#include "numerics_test_support.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using numerics_test::HostTest;
using numerics_test::Lcg;
using standin::TheHost;

class SortingTest : public HostTest {};

std::vector<double> RandomValues(uint64_t seed, int32_t n, int32_t distinct) {
    Lcg lcg(seed);
    std::vector<double> v(n + 1, 0.0);
    for (int32_t i = 1; i <= n; ++i)
        v[i] = distinct > 0 ? std::floor((lcg.Next() + 0.5) * distinct) : lcg.Next();
    return v;
}

TEST_F(SortingTest, SortOrdersAscendingInPlace) {
    // Lengths 0 and 1 leave nothing to order, and 5000 values out of only 3 make long stretches of
    // equal keys.
    struct Case {
        uint64_t seed;
        int32_t n, distinct;
    } cases[] = {{1, 0, 0}, {2, 1, 0}, {3, 7, 0}, {4, 8, 0}, {5, 100, 0},
                 {6, 5000, 0}, {7, 5000, 3}, {8, 777, 50}};
    for (const Case& c : cases) {
        std::vector<double> v = RandomValues(c.seed, c.n, c.distinct);
        std::vector<double> want(v.begin() + 1, v.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(sort(c.n, v.data()), 0);
        EXPECT_EQ(std::vector<double>(v.begin() + 1, v.end()), want) << c.n;
    }
    EXPECT_EQ(History(), "");
}

TEST_F(SortingTest, SortedAndReversedInputOfAThousandSortWithoutRunningOutOfStack) {
    std::vector<double> up(1001), down(1001);
    for (int32_t i = 1; i <= 1000; ++i) {
        up[i] = i;
        down[i] = 1001 - i;
    }
    EXPECT_EQ(sort(1000, up.data()), 0);
    EXPECT_EQ(sort(1000, down.data()), 0);
    for (int32_t i = 1; i <= 1000; ++i) {
        ASSERT_EQ(up[i], i);
        ASSERT_EQ(down[i], i);
    }
    EXPECT_EQ(History(), "");
}

// The companion is a function of its key, computed by the same expression before and after, so
// exact equality holds only if each pair stayed together.
TEST_F(SortingTest, Sort2CarriesTheCompanionAlong) {
    for (int32_t n : {5, 300, 4000}) {
        std::vector<double> arr = RandomValues(n, n, 0);
        std::vector<double> brr(n + 1);
        for (int32_t i = 1; i <= n; ++i) brr[i] = 1000.0 * arr[i] + 3.0;
        sort2(n, arr.data(), brr.data());
        for (int32_t i = 1; i <= n; ++i) {
            ASSERT_EQ(brr[i], 1000.0 * arr[i] + 3.0);
            if (i > 1) {
                ASSERT_LE(arr[i - 1], arr[i]);
            }
        }
    }
}

// The key 0 comes from position 7, the 1s from 2, 4 and 6, and the 2s from 1, 3 and 5; within each
// group the positions still rise.
TEST_F(SortingTest, RunsOfSevenOrFewerKeepEqualKeysInTheirOrder) {
    // Positions carried in brr show the order among equal keys.
    std::vector<double> arr{0, 2, 1, 2, 1, 2, 1, 0};
    std::vector<double> pos{0, 1, 2, 3, 4, 5, 6, 7};
    sort2(7, arr.data(), pos.data());
    EXPECT_EQ(arr, (std::vector<double>{0, 0, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(pos, (std::vector<double>{0, 7, 2, 4, 6, 1, 3, 5}));
}

// Even three elements need the work stack, and it is asked for before anything moves, so the
// arrays stay as they were. The notices show that sort takes it from ivector and sort2 from
// lvector.
TEST_F(SortingTest, WithoutItsStackSortFailsAndSort2LeavesBothArraysAlone) {
    std::vector<double> arr{0, 3, 1, 2};
    std::vector<double> brr{0, 30, 10, 20};
    TheHost().Memory().FailAllocations(0);
    EXPECT_EQ(sort(3, arr.data()), 1);
    EXPECT_EQ(History(), FailureNotice("allocation failure in ivector()"));
    EXPECT_EQ(arr, (std::vector<double>{0, 3, 1, 2}));

    TheHost().ClearHistory();
    TheHost().Memory().FailAllocations(0);
    sort2(3, arr.data(), brr.data());
    EXPECT_EQ(History(), FailureNotice("allocation failure in lvector()"));
    EXPECT_EQ(arr, (std::vector<double>{0, 3, 1, 2}));
    EXPECT_EQ(brr, (std::vector<double>{0, 30, 10, 20}));
    EXPECT_EQ(TheHost().Memory().LivePtrCount(), 0u);
}

TEST_F(SortingTest, ValuesThatAreNotNumbersStayInsideTheArray) {
    // Not a meaningful order, but every scan stops inside l ... ir.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> v = RandomValues(11, 200, 0);
    for (int32_t i = 1; i <= 200; i += 9) v[i] = nan;
    // Copied before v is sorted, so sort2 gets scattered NaNs as keys too, with the already
    // processed v as companion.
    std::vector<double> carried(v);
    EXPECT_EQ(sort(200, v.data()), 0);
    sort2(200, carried.data(), v.data());
    int nans = 0;
    for (int32_t i = 1; i <= 200; ++i) nans += std::isnan(carried[i]);
    // Indices 1, 10, ... 199 were set, (199 - 1) / 9 + 1 = 23 of them; the same count afterwards
    // shows that no NaN was lost or duplicated among the keys.
    EXPECT_EQ(nans, 23);
}

}  // namespace
