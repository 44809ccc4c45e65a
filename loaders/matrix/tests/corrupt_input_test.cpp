// Cut and damaged copies of every fixture: an error code or a clean load of
// whole matrices, never a crash, a read outside a buffer or garbled data.
#include "marvo_errors.h"
#include "test_support.h"

#include <map>

namespace marvo::testing {
namespace {

struct Fixture {
    const char* name;
    const char* flags;  // the reader and its options
};
// Level-4 files through both readers, level-5 files through the libraries.
const Fixture kFixtures[] = {
    {"m4-double.mat", "/D=0"},     {"m4-kinds.mat", "/D=0"},    {"m4-kinds-be.mat", "/D=0"},
    {"m4-vaxg.mat", "/D=0"},       {"m4-kinds.mat", ""},        {"m4-double-be.mat", ""},
    {"m5-cube.mat", ""},           {"m5-cube-z.mat", ""},       {"m5-complex.mat", "/R"},
    {"m5-kinds.mat", ""},          {"m5-kinds-z.mat", "/M=3"},  {"m5-text.mat", "/S=3"},
    {"m5-text-z.mat", ""},         {"m5-skipped.mat", ""},      {"m5-sparse-logical.mat", "/M=2"},
};

class CorruptInputTest : public MarvoTest {
protected:
    // What a load made: each wave's and variable's contents by name, without
    // the operation's own outputs.
    std::map<std::string, std::string> Objects() const {
        std::map<std::string, std::string> out;
        for (const FakeWave& w : host->waves) {
            std::string text;
            for (int32_t s : w.sizes) text += std::to_string(s) + "x";
            for (double v : w.Values()) text += " " + std::to_string(v);
            for (const std::string& t : w.texts) text += " " + t;
            out["wave " + w.name] = text;
        }
        for (const auto& [name, v] : host->variables) {
            if (name.rfind("V", 0) == 0 || name.rfind("S_", 0) == 0) continue;
            out["variable " + name] = std::to_string(v.real) + " " + std::to_string(v.imaginary) +
                                      " " + v.text;
        }
        return out;
    }

    int32_t Load(const Fixture& f, const std::string& path) {
        host->Clear();
        return Run(std::string("/O") + f.flags + " \"" + path + "\"");
    }
};

TEST_F(CorruptInputTest, ACutCopyLoadsOnlyWholeMatricesOfTheFile) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(std::string(f.name) + " " + f.flags);
        ASSERT_EQ(Load(f, std::string("F:") + f.name), 0);
        const auto full = Objects();
        ASSERT_FALSE(full.empty());
        auto bytes = FixtureBytes(f.name);
        for (size_t length = 0; length < bytes.size(); length += length < 140 ? 1 : 3) {
            auto cut = bytes;
            cut.resize(length);
            Load(f, WriteScratch("cut.mat", cut));
            for (const auto& [name, contents] : Objects()) {
                auto it = full.find(name);
                ASSERT_NE(it, full.end()) << length << " made " << name;
                EXPECT_EQ(contents, it->second) << length << " " << name;
            }
            EXPECT_EQ(host->openFiles, 0);
        }
        // Without its last byte the last matrix is incomplete.
        bytes.pop_back();
        EXPECT_NE(Load(f, WriteScratch("cut.mat", bytes)), 0);
    }
}

TEST_F(CorruptInputTest, DamagedBytesGiveAnErrorOrALoadButNeverACrash) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(std::string(f.name) + " " + f.flags);
        auto bytes = FixtureBytes(f.name);
        for (size_t at = 0; at < bytes.size(); at += at < 140 ? 1 : 5) {
            for (uint8_t value : {uint8_t(0xFF), uint8_t(bytes[at] ^ 0x80), uint8_t(0x7F)}) {
                auto damaged = bytes;
                damaged[at] = value;
                Load(f, WriteScratch("damaged.mat", damaged));
                for (const FakeWave& w : host->waves) EXPECT_LE(w.Points(), 1 << 20) << at;
                EXPECT_EQ(host->openFiles, 0);
                EXPECT_EQ(host->sequencesBegun, host->sequencesEnded);
            }
        }
    }
}

}  // namespace
}  // namespace marvo::testing
