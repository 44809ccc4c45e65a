// The names of one load's objects: apart from one another, letter case
// ignored, and from the load's output variables.
#include <loaders/load_names.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A host that keeps every wish, with overwrite.
int32_t Overwrite(const std::string& wish, std::string& name) { return KeepWish(wish, name); }

TEST(LoadNames, NamesTheHostTakesForOneAreGivenOnce) {
    struct Case {
        std::vector<std::string> wishes;
        std::vector<std::string> expected;
    } cases[] = {
        {{"a", "a"}, {"a", "a0"}},
        {{"Vm", "VM", "vm"}, {"Vm", "VM0", "vm1"}},
        {{"V_flag", "v_FLAG0"}, {"V_flag0", "v_FLAG00"}},
        {{std::string(31, 'a'), std::string(31, 'a')}, {std::string(31, 'a'), std::string(30, 'a') + "0"}},
        {{"S_waveNames"}, {"S_waveNames0"}},
    };
    for (const Case& c : cases) {
        LoadNames names{"V_flag", "S_waveNames"};
        std::vector<std::string> got;
        for (const std::string& wish : c.wishes) {
            std::string name;
            ASSERT_EQ(names.Claim(wish, Overwrite, name), 0);
            got.push_back(name);
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(LoadNames, NumberedNamesGoOnPastTheNumbersTaken) {
    LoadNames names;
    std::vector<std::string> got;
    for (int matrix = 0; matrix < 3; ++matrix) {
        int32_t number = 0;
        for (int wave = 0; wave < 2; ++wave) {
            std::string name;
            ASSERT_EQ(names.ClaimNumbered("w", number, Overwrite, name), 0);
            got.push_back(name);
        }
    }
    EXPECT_EQ(got, (std::vector<std::string>{"w0", "w1", "w2", "w3", "w4", "w5"}));
    // A 30-character base numbered past 9 keeps its numbers apart.
    LoadNames cut;
    std::set<std::string> seen;
    int32_t number = 0;
    for (int i = 0; i < 12; ++i) {
        std::string name;
        ASSERT_EQ(cut.ClaimNumbered(std::string(30, 'b'), number, Overwrite, name), 0);
        EXPECT_LE(name.size(), kLoadNameLength);
        EXPECT_TRUE(seen.insert(name).second) << name;
    }
}

TEST(LoadNames, TheHostsOwnRenameStandsAndAFurtherOneIsReported) {
    // A host that renames a name in use to the next free one, as without
    // overwrite, and holds a wave "x" of the user's.
    std::set<std::string> objects = {"x"};
    auto unique = [&](const std::string& wish, std::string& name) {
        name = wish;
        for (int n = 0; objects.count(name) != 0; ++n) name = wish + std::to_string(n);
        objects.insert(name);
        return int32_t(0);
    };
    LoadNames names{"x0"};
    std::string name;
    bool renamed = true;
    ASSERT_EQ(names.Claim("y", unique, name, &renamed), 0);
    EXPECT_EQ(name, "y");
    EXPECT_FALSE(renamed);
    // The host's answer for x is x0, an output variable's name.
    ASSERT_EQ(names.Claim("x", unique, name, &renamed), 0);
    EXPECT_NE(name, "x0");
    EXPECT_TRUE(renamed);
    // A host error ends the claim with it.
    auto refuse = [](const std::string&, std::string&) { return int32_t(2011); };
    EXPECT_EQ(names.Claim("z", refuse, name), 2011);
    // A host that gives one name whatever is wished: no number helps.
    auto stuck = [](const std::string&, std::string& out) {
        out = "y";
        return int32_t(0);
    };
    EXPECT_EQ(names.Claim("q", stuck, name), kLoadNameInUse);
}

TEST(LoadNames, ANewLoadForgetsTheNamesGivenButNotTheReserved) {
    LoadNames names{"V_flag"};
    std::string name;
    ASSERT_EQ(names.Claim("a", Overwrite, name), 0);
    EXPECT_TRUE(names.Taken("A"));
    names.Clear();
    EXPECT_FALSE(names.Taken("a"));
    EXPECT_TRUE(names.Taken("v_flag"));
}

}  // namespace
