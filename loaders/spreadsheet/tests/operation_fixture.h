// The Tabrin plug-in loaded into a fresh host as the host loads it, a
// scratch directory as drive C, and readers of what a command left behind.
#pragma once

#include "test_support.h"

#include <standin/host.h>
#include <standin/win32.h>

#include <string>
#include <vector>

namespace tabrin::test {

class TabrinOperationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const fs::path& Dir() const { return dir_; }
    std::string CopyFixture(const std::string& name);
    // A BIFF8 workbook of one sheet "Small": x, y and Label in the first row,
    // then 1 2 3 in A, 10 20 30 in B and a b c in C (C as shared strings).
    void WriteSmallBook(const std::string& name);

    // Runs command text as typed; its code.
    int32_t Run(const std::string& command);
    // The history and the plug-in's requests, for failure messages.
    std::string Dump() const;
    bool HasHistory(const std::string& line, bool anywhere = false) const;

    double NumberVariable(const std::string& name) const;
    std::string StringVariable(const std::string& name) const;
    bool HasVariable(const std::string& name) const;
    std::vector<double> WaveValues(const std::string& name) const;
    std::vector<std::string> WaveNameList() const;  // S_waveNames split
    std::vector<std::string> TableCommands() const;

    standin::Plugin* plugin_ = nullptr;

private:
    fs::path dir_;
};

// The host's repair of a names-row text, as the load applies it.
void RepairWaveNameForTest(char* name);

}  // namespace tabrin::test
