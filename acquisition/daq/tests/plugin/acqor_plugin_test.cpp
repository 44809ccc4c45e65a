// libacqor.so as the host loads it: its two exports, its resources (the
// operation, the 88 functions parsed back, the texts, the menu item, the
// dialogs) and calls through the host's function path.
#include "function_table.h"
#include "resources/acqor_dialog_ids.h"

#include <orvik/host_record.h>
#include <orvik/resource_formats.h>
#include <standin/host.h>
#include <standin/nidaq.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <span>
#include <string>
#include <vector>

namespace {

using standin::FunctionArg;
using standin::TheHost;

// Looks up a resource by numeric id and four-character type. A missing resource gives an empty
// span, so a caller's parser sees no bytes rather than a null pointer. Nothing is copied here: the
// span points at what LockResource returned, so use it while the module is still loaded.
std::span<const uint8_t> Resource(HMODULE module, int id, const char* type) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCE(id), type);
    if (found == nullptr) return {};
    HGLOBAL data = LoadResource(module, found);
    return {static_cast<const uint8_t*>(LockResource(data)), size_t(SizeofResource(module, found))};
}

// Each test begins with a reset host and a reset simulated driver. The plug-in is not loaded in
// SetUp, so a test has to call Load() itself before it touches any export, resource or function.
class AcqorPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        standin::nidaq::Reset();
    }
    void TearDown() override { TheHost().Reset(); }
    standin::Plugin& Load() { return TheHost().Load("acqor", ORVIK_PLUGIN_DIR); }
};

TEST_F(AcqorPlugin, ExportsMainAndGoAndNothingOfItsOwn) {
    standin::Plugin& p = Load();
    EXPECT_NE(dlsym(p.library, "main"), nullptr);
    EXPECT_NE(dlsym(p.library, "Go"), nullptr);
    EXPECT_NE(dlsym(p.library, "orvik_resources_begin"), nullptr);
    // The two mangled names are acqor::AcqorMessageEntry() and acqor::Board. Null means the
    // dynamic symbol table does not offer them. A renamed symbol also gives null, so keep these
    // strings in step with the code.
    EXPECT_EQ(dlsym(p.library, "_ZN5acqor17AcqorMessageEntryEv"), nullptr);
    EXPECT_EQ(dlsym(p.library, "_ZN5acqor5BoardE"), nullptr);
    EXPECT_EQ(p.startupResult, 0);
    EXPECT_EQ(p.ModeFlags(), 3);
}

TEST_F(AcqorPlugin, GoIsTheSameStartUpAsMain) {
    standin::Plugin& p = Load();
    TheHost().Send(p, MessageIdle);
    standin::nidaq::SetBoard(2, 204);
    const int reset = acqor::Index(acqor::Fn::fAcqor_BoardReset);
    const int slot = acqor::Index(acqor::Fn::fAcqor_CurrentSlot);
    // Each pass first makes slot 2 current, so that the 0 read after the entry point has run shows
    // a real change. The second pass needs its own board reset because the first has just wiped
    // that state.
    for (const char* entry : {"Go", "main"}) {
        ASSERT_EQ(TheHost().CallFunction(p, reset, {FunctionArg::Num(2)}).error, 0);
        EXPECT_EQ(TheHost().CallFunction(p, slot, {}).number, 2);
        auto start = reinterpret_cast<void (*)(Handle)>(dlsym(p.library, entry));
        ASSERT_NE(start, nullptr);
        start(p.record);
        EXPECT_EQ(p.ModeFlags(), 3) << entry;
        EXPECT_EQ(TheHost().CallFunction(p, slot, {}).number, 0) << entry;
        // 10047 is the code whose text asks for fAcqor_BoardReset() first. Board 2 was reset at
        // the top of this pass, so getting the code here shows that the start-up forgot it.
        EXPECT_EQ(TheHost().CallFunction(p, acqor::Index(acqor::Fn::fAcqor_NumAnalogInputChans),
                                         {FunctionArg::Num(2)})
                      .error,
                  10047)
            << entry;
    }
}

TEST_F(AcqorPlugin, ListsItsOperationAndTheEightyEightFunctionsOfItsTable) {
    standin::Plugin& p = Load();
    ASSERT_EQ(p.operations.size(), 1u);
    EXPECT_EQ(p.operations[0].name, "Acqor_Test");
    // Fatal on a mismatch, because the loop below indexes p.functions up to kFunctionCount.
    ASSERT_EQ(p.functions.size(), size_t(acqor::kFunctionCount));
    for (int32_t i = 0; i < acqor::kFunctionCount; ++i) {
        // Two different FunctionEntry types meet here: acqor's is the plug-in's own table, orvik's
        // is what the host holds after loading. They are paired by position, so the order must
        // agree as well as the contents.
        const acqor::FunctionEntry& entry = acqor::kFunctionTable[i];
        const orvik::FunctionEntry& f = p.functions[size_t(i)];
        EXPECT_EQ(f.name, entry.name);
        EXPECT_EQ(f.category, 0x2100) << entry.name;
        EXPECT_EQ(f.returnType, entry.resultType) << entry.name;
        // Only the first paramCount elements of params count. Comparing whole vectors also catches
        // a parameter too many or too few.
        EXPECT_EQ(f.paramTypes, std::vector<uint16_t>(entry.params.begin(), entry.params.begin() + entry.paramCount))
            << entry.name;
        // The blocks the host builds are the ones the plug-in reads.
        const orvik::ParamBlockLayout layout = orvik::ComputeParamBlockLayout(f);
        for (int j = 0; j < entry.paramCount; ++j)
            EXPECT_EQ(layout.paramOffsets[size_t(j)], acqor::ParamOffset(i, j)) << entry.name << " " << j;
        EXPECT_EQ(layout.resultOffset, acqor::ResultOffset(i)) << entry.name;
    }
    // The loop only compares the two lists with each other, so a reordering made in both would
    // pass it. These literals pin the first and last of the 88 positions.
    EXPECT_EQ(p.functions[0].name, "fAcqor_ReadChan");
    EXPECT_EQ(p.functions[87].name, "fAcqor_WF_Check");
}

TEST_F(AcqorPlugin, CarriesItsErrorTextsMenuItemAndHelpFile) {
    standin::Plugin& p = Load();
    ASSERT_EQ(p.errorTexts.size(), 71u);
    EXPECT_EQ(p.errorTexts[0], "Waveform generator already running");
    EXPECT_EQ(p.errorTexts[8], "Acqor driver error");
    EXPECT_EQ(p.errorTexts[24], " ");
    // rfind with position 0 can match only at the start, which makes this a prefix test. The
    // remainder is checked just for an '@'.
    EXPECT_EQ(p.errorTexts[51].rfind("Bug in Acqor Qel parsing board name- please report to ", 0), 0u);
    EXPECT_NE(p.errorTexts[51].find('@'), std::string::npos);
    EXPECT_EQ(p.errorTexts[70], "Expected closing single quote.");
    EXPECT_EQ(TheHost().ErrorText(&p, 10047), "Please execute fAcqor_BoardReset() before doing anything else");
    EXPECT_EQ(orvik::ReadStringList(Resource(p.module, 1101, "STR#")),
              (std::vector<std::string>{"8", "Configure Acqor...", "Acqor Reference"}));
}

// The information record every plug-in carries: 4, then 0 for a plug-in
// that is no NMR function plug-in and has no window of its own.
TEST_F(AcqorPlugin, CarriesTheInformationRecordOfAPluginWithoutWindow) {
    standin::Plugin& p = Load();
    const std::optional<std::vector<uint16_t>> info = orvik::ReadPluginInfo(Resource(p.module, 1100, "QelI"));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(*info, (std::vector<uint16_t>{4, 0, 0, 0, 0}));
}

TEST_F(AcqorPlugin, HasBothConfigurationDialogsWithTheirControls) {
    standin::Plugin& p = Load();
    struct Dialog {
        int id;
        const char* caption;
        std::vector<int> controls;
    } dialogs[] = {
        {ACQOR_CONFIGURATION_DIALOG,
         "Acqor Configuration",
         {1, 2, 3, 4, 5, 9, 10, 13, 16, 17, 18, 20, 27, 28, 29, 30, 32, 35, 36, 37, 39, 41, 45, 47, 50, 51, 53, 58,
          63, 64, 65, 68}},
        {ACQOR_CONFIGURATIONS_DIALOG, "Save and Load Acqor Configurations", {2, 3, 5, 6, 7, 8, 9}},
    };
    for (const Dialog& d : dialogs) {
        // With a null dialog procedure no plug-in code handles the dialog's messages, so the
        // caption and controls come from the template alone.
        HWND dialog = CreateDialogParamA(p.module, MAKEINTRESOURCE(d.id), TheHost().ClientWindow(), nullptr, 0);
        ASSERT_NE(dialog, nullptr) << d.id;
        char caption[64] = {};
        GetWindowTextA(dialog, caption, sizeof caption);
        EXPECT_STREQ(caption, d.caption);
        // The list is a minimum: a control missing from the dialog fails, an extra one goes
        // unnoticed.
        for (int control : d.controls) EXPECT_NE(GetDlgItem(dialog, control), nullptr) << d.id << " " << control;
        DestroyWindow(dialog);
    }
}

TEST_F(AcqorPlugin, FunctionsAreCalledThroughTheRecordFromTheCommandLanguage) {
    standin::Plugin& p = Load();
    TheHost().Send(p, MessageIdle);
    const standin::FunctionResult r = TheHost().CallFunction(p, acqor::Index(acqor::Fn::fAcqor_ErrorString), {});
    EXPECT_FALSE(r.calledDirectly);
    EXPECT_EQ(r.text, "No Error");
    standin::nidaq::SetBoard(1, 204);
    // The \r separates two commands in one call. /G makes the results global, which lets
    // FindVariable find them in the root folder afterwards; the assertion stops the test before a
    // lookup of variables that were never made.
    ASSERT_EQ(TheHost().Execute("Variable/G id = fAcqor_BoardID(1)\rString/G name = fAcqor_BoardName(1)").code, 0);
    EXPECT_EQ(TheHost().RootFolder().FindVariable("id")->real, 204);
    EXPECT_EQ(TheHost().RootFolder().FindVariable("name")->text, "PCI-MIO-16XE-10");
}

}  // namespace
