// The operations' flags swept: every operation of the plug-in's operation
// list, every flag letter it reads a number after (learnt from the host: the
// letter's "=1" read as a number, requests 13, 16 or 17 answered 0), given
// every number. An operation or flag added later is swept as it is.
#include "number_sweep.h"

namespace dalvex_test {
namespace {

// The page's sentences that let a flag's number keep its low bits.
const char kCreateQuiet[] = "the low 8 bits of n, when not 0: the window closes without asking";
const char kModifyQuiet[] = "n ≥ 0: the window closes without asking (low 8 bits)";

std::vector<WrapException> FlagExceptions() {
    return {{"CreateVelmar/K", 8, kCreateQuiet}, {"ModifyVelmar/K", 8, kModifyQuiet}};
}

struct NumberFlag {
    std::string operation;
    char letter;
    bool makesWindow;  // the operation makes a window of its own
};

class FlagNumbers : public NumberSweep {
protected:
    size_t NumbersRead(uint64_t mark) {
        size_t read = 0;
        for (const standin::RequestLogEntry& e : host().RequestLogSince(mark))
            if ((e.code == 13 || e.code == 16 || e.code == 17) && e.result == 0) ++read;
        return read;
    }

    std::vector<NumberFlag> Flags() {
        std::vector<NumberFlag> flags;
        for (const orvik::OperationEntry& op : plugin_->operations)
            for (char letter = 'A'; letter <= 'Z'; ++letter) {
                FreshWindow();
                const int32_t before = manager().Count();
                // A number the flag reads is not the one of a keyword after it.
                const uint64_t mark = host().RequestsLogged();
                host().Execute(op.name + "/" + letter + "=1");
                if (NumbersRead(mark) == 1) flags.push_back({op.name, letter, manager().Count() > before});
            }
        return flags;
    }
};

TEST_F(FlagNumbers, NoFlagKeepsTheLowBitsOfANumberUnlessThePageSaysItIsCut) {
    const std::vector<WrapException> exceptions = FlagExceptions();
    ExpectSentencesOnPage(exceptions);
    const std::vector<NumberFlag> flags = Flags();
    // /K of CreateVelmar and ModifyVelmar, /C of PrintVelmar, /O /I /Q of
    // ExportVelmar at least.
    ASSERT_GE(flags.size(), 6u);
    for (size_t index = 0; index < flags.size(); ++index) {
        const NumberFlag& f = flags[index];
        Entry entry;
        entry.name = f.operation + "/" + f.letter;
        entry.run = [&](const std::string& number) {
            const std::string flag = f.operation + "/" + f.letter + "=";
            int32_t result = 0;
            if (f.makesWindow) {
                CloseWindows();
                host().Preferences().clear();
                result = host().Execute(flag + number + " /N=" + kWindow).code;
                Run("ModifyVelmar update=0, debugMode=0, srcWave=bump");
            } else {
                FreshWindow();
                host().Execute(flag + kUntouched);
                result = host().Execute(flag + number).code;
            }
            return Settled(result);
        };
        SweepEntry(entry, index, exceptions, 0);
    }
    std::printf("[sweep] %zu number flags\n", flags.size());
}

}  // namespace
}  // namespace dalvex_test
