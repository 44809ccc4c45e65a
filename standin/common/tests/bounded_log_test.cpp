// The bounded call log: what it keeps once it is full, how records are found
// by their numbers, and what a reader of the records since a number gets.
#include <standin/bounded_log.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace {

using standin::BoundedLog;

std::vector<int> Kept(const BoundedLog<int>& log) { return log.Records(); }

TEST(BoundedLog, KeepsTheLatestRecordsInOrderAndCountsTheOthers) {
    struct Case {
        int added;
        std::vector<int> kept;
    } cases[] = {
        {0, {}},
        {3, {0, 1, 2}},
        {4, {0, 1, 2, 3}},            // full
        {5, {2, 3, 4}},               // the older half went for the fifth
        {6, {2, 3, 4, 5}},
        {7, {4, 5, 6}},
        {1000, {996, 997, 998, 999}},
    };
    for (const Case& c : cases) {
        BoundedLog<int> log(4);
        size_t largest = 0;
        for (int i = 0; i < c.added; ++i) {
            EXPECT_EQ(log.Add(i), uint64_t(i));
            largest = std::max(largest, log.Records().size());
        }
        EXPECT_EQ(Kept(log), c.kept) << c.added;
        EXPECT_LE(largest, 4u) << c.added;
        EXPECT_EQ(log.Added(), uint64_t(c.added));
        EXPECT_EQ(log.Dropped(), uint64_t(c.added) - c.kept.size());
    }
}

TEST(BoundedLog, FindsAKeptRecordByItsNumberAndNoneThatWent) {
    BoundedLog<int> log(4);
    for (int i = 0; i < 5; ++i) log.Add(10 * i);  // keeps numbers 2 to 4
    struct Case {
        uint64_t number;
        const int* value;  // null: not kept
    } cases[] = {{0, nullptr}, {1, nullptr}, {2, &log.Records()[0]}, {4, &log.Records()[2]}, {5, nullptr}};
    for (const Case& c : cases) EXPECT_EQ(log.Find(c.number), c.value) << c.number;
    *log.Find(3) = 7;
    EXPECT_EQ(Kept(log), (std::vector<int>{20, 7, 40}));
}

TEST(BoundedLog, GivesTheRecordsSinceANumberThatAreStillKept) {
    BoundedLog<int> log(4);
    for (int i = 0; i < 7; ++i) log.Add(i);  // keeps 4 to 6
    struct Case {
        uint64_t first;
        std::vector<int> since;
    } cases[] = {{0, {4, 5, 6}}, {5, {5, 6}}, {6, {6}}, {7, {}}, {100, {}}};
    for (const Case& c : cases) {
        auto since = log.Since(c.first);
        EXPECT_EQ(std::vector<int>(since.begin(), since.end()), c.since) << c.first;
    }
}

TEST(BoundedLog, StartsAgainFromNothingWhenCleared) {
    BoundedLog<int> log(4);
    for (int i = 0; i < 9; ++i) log.Add(i);
    log.Clear();
    EXPECT_TRUE(log.Records().empty());
    EXPECT_EQ(log.Dropped(), 0u);
    EXPECT_EQ(log.Add(42), 0u);
    EXPECT_EQ(log.Find(0), &log.Records()[0]);
}

}  // namespace
